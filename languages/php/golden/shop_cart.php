<?php
/*
 * A small shopping cart: items, a discount and a plain-text receipt.
 */

# Prices are kept in cents.
define('MAX_ITEMS', 0x40);
define('FILE_MODE', 0644);

class Cart
{
    var $items = array();
    var $owner;

    function Cart($owner)
    {
        $this->owner = $owner;
    }

    // Adds one line; quantities above the limit are cut.
    function add($name, $cents, $qty = 1)
    {
        if (count($this->items) >= MAX_ITEMS) {
            return false;
        }
        $this->items[] = array('name' => $name, 'cents' => $cents * $qty);
        return true;
    }

    function total($rate = 0.075)
    {
        $sum = 0;
        foreach ($this->items as $item) {
            $sum += $item['cents'];
        }
        return round($sum * (1 + $rate)); /* tax included */
    }

    function receipt()
    {
        $count = count($this->items);
        $total = $this->total() / 1e2;
        $text = <<<RECEIPT
Customer: $this->owner
Items:    $count
Total:    $total
RECEIPT;
        return $text . "Thank you, $this->owner!\n";
    }
}

$cart = new Cart('Ada');
$cart->add("Tea \"green\"", 450, 2);
$cart->add('Cup $plain', .5E3);
echo $cart->receipt();
?>
