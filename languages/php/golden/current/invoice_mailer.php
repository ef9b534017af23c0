<?php

declare(strict_types=1);

namespace Billing\Mail;

use Billing\Model\{Invoice, Customer};
use DateTimeImmutable as Clock;

/**
 * Writes the reminder mail for an overdue invoice, as text and as HTML.
 * Amounts are integer cents; 1_000_00 is a thousand.
 */
enum Tone: string
{
    case Friendly = 'friendly';
    case Firm = 'firm';
    case Overdue = 'overdue';

    public static function forDays(int $days): self
    {
        return match (true) {
            $days < 0b1110 => self::Friendly,
            $days < 0o36 => self::Firm,
            default => self::Overdue,
        };
    }
}

#[\Attribute(\Attribute::TARGET_CLASS)]
final class Template
{
    public function __construct(public readonly string $name) {}
}

#[Template("reminder")]
final readonly class ReminderMailer
{
    private const LATE_FEE = 0x7D0;      // 20.00
    private const RATE = 1.5e-2;         // a month
    private const ROUNDING = .5;

    public function __construct(
        private Clock $today,
        private ?\Closure $onSend = null,
    ) {}

    public function subject(Invoice $invoice): string
    {
        // Single quotes keep "$" as it is: this is no variable.
        $prefix = $invoice->isDisputed() ? 'Re: $dispute' : 'Reminder';
        return "{$prefix}: invoice #{$invoice->number} of {$invoice->issued->format('d.m.Y')}";
    }

    public function text(Invoice $invoice, Customer $customer): string
    {
        $days = $this->today->diff($invoice->due)->days;
        $tone = Tone::forDays($days);
        $größe = \count($invoice->lines);
        $fee = $days > 30 ? self::LATE_FEE : 0;

        $body = <<<TEXT
            Dear $customer->name,

            our invoice $invoice->number ($größe items, {$this->money($invoice->total + $fee)})
            was due on {$invoice->due->format('j F')}; that is $days days ago.
            Your reference: $customer?->reference, account {$customer->accounts[0]}.
            TEXT;

        $footer = <<<'RAW'
            Bank: IBAN DE00 1234 5678 /* not a comment */ $notAVariable
            RAW;

        return match ($tone) {
            Tone::Friendly => $body . "\n\nKind regards\n" . $footer,
            Tone::Firm, Tone::Overdue => \sprintf(
                "%s\n\nPlease pay within %d days.\n%s",
                $body,
                $tone === Tone::Overdue ? 7 : 14,
                $footer,
            ),
        };
    }

    /** @return iterable<int, string> */
    public function lines(Invoice $invoice): iterable
    {
        foreach ($invoice->lines as $i => $line) {
            yield $i => \sprintf('%-30s %10s', $line->label, $this->money($line->cents));
        }
        yield from $this->totals($invoice);
    }

    private function totals(Invoice $invoice): \Generator
    {
        $interest = (int) \round($invoice->total * self::RATE + self::ROUNDING);
        yield 'interest' => $this->money($interest);
        yield 'total' => $this->money($invoice->total + $interest);
    }

    private function money(int $cents): string
    {
        return \number_format($cents / 100, 2, ',', '.') . ' EUR';
    }

    public function send(string $to, string $subject, string $html): bool
    {
        try {
            $sent = ($this->onSend)?->__invoke($to, $subject, $html) ?? false;
        } catch (\Throwable $e) {
            throw new \RuntimeException("Mail to \"$to\" failed: {$e->getMessage()}", 0, $e);
        } finally {
            $this->onSend = null;
        }
        return $sent === TRUE;
    }
}

$mailer = new ReminderMailer(new Clock('now'));
?>
<table class="lines">
  <caption>It's your invoice {number}</caption>
<?php foreach ($mailer->lines($invoice) as $label => $amount): ?>
  <tr><td><?= \htmlspecialchars((string) $label) ?></td><td><?= $amount ?></td></tr>
<?php endforeach; ?>
</table>
