// A short text in each language, shown coloured under the demo's editor and
// loaded into it with a click.
export const samples = {
  csharp: `// Totals the open orders of one customer.
public static decimal Total(IEnumerable<Order> orders, string who)
{
    var sum = 0m;
    foreach (var order in orders)
        if (order.Customer == who && !order.Paid)
            sum += order.Amount;
    Console.WriteLine("total: " + sum);
    return sum;
}
`,
  pascal: `{ Counts the words of a line. }
function WordCount(const Line: string): Integer;
var
  I: Integer;
  InWord: Boolean;
begin
  Result := 0;
  InWord := False;
  for I := 1 to Length(Line) do
  begin
    if (Line[I] <> ' ') and not InWord then Inc(Result);
    InWord := Line[I] <> ' ';
  end;
  WriteLn('words: ', Result); // one line out
end;
`,
  php: `<?php
// The cart's lines as an HTML table.
function cartTable(array $lines): string
{
    $html = '<table>';
    foreach ($lines as $name => $price) {
        $cell = htmlspecialchars($name);
        $html .= "<tr><td>$cell</td><td>$price</td></tr>";
    }
    return $html . '</table>';
}
echo cartTable(['tea' => 3.5, 'cake & cream' => 4]);
`,
  sqr: `! Lists the vendors with their open balance.
begin-procedure List-Vendors
  let $title = 'Open balances'
  print $title (1, 1)
begin-select
VENDOR_ID    (+1, 1)
BALANCE      (, 20) edit 999,999.99
  add &BALANCE to #total
from PS_VENDOR
where BALANCE > 0
end-select
  display 'total: ' noline
  display #total
end-procedure
`,
  vhdl: `-- A counter that wraps at a limit.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity counter is
  generic (LIMIT : natural := 9);
  port (clk, reset : in std_logic;
        count      : out unsigned(3 downto 0));
end entity counter;

architecture rtl of counter is
  signal value : unsigned(3 downto 0) := (others => '0');
begin
  process (clk)
  begin
    if rising_edge(clk) then
      if reset = '1' or value = LIMIT then
        value <= (others => '0');
      else
        value <= value + 1;
      end if;
    end if;
  end process;
  count <= value;
  assert LIMIT < 16
    report "LIMIT does not fit in four bits" severity failure;
end architecture rtl;
`,
};
