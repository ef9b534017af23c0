// OrderReport.cs: a small report writer, in the C# of today.
#nullable enable
#pragma warning disable CS1591 // public members without documentation
using System;
using System.Collections.Generic;
using System.Linq;
using System.Text;
using System.Threading.Tasks;
using static System.Math;

namespace Shop.Reports;

/// <summary>An order line: what was bought, how many, at what price.</summary>
/// <param name="Sku">The article's stock-keeping unit.</param>
public sealed record OrderLine(string Sku, int Quantity, decimal UnitPrice)
{
    public decimal Total => Quantity * UnitPrice;
}

public enum Status : byte { Open = 0b0000_0001, Paid = 0b0000_0010, Shipped = 0x_04 }

file static class Limits
{
    public const long MaxBytes = 1_048_576L;
    public const ulong Mask = 0xFFFF_FFFFUL;
    public const double Tolerance = 1e-3;
    public const float Ratio = 1.5f;
    public const decimal VatRate = 0.19m;
}

public partial class OrderReport
{
    private readonly List<OrderLine> _lines = new();
    private string _title = "Orders";
    private volatile int _version;

    public required string Customer { get; init; }
    public int Count => _lines.Count;

    public string Title
    {
        get => _title;
        set
        {
            if (string.IsNullOrWhiteSpace(value))
                throw new ArgumentException("empty title", nameof(value));
            _title = value.Trim();
        }
    }

    public event EventHandler? Changed
    {
        add { _changed += value; }
        remove { _changed -= value; }
    }
    private EventHandler? _changed;

    public void Add(string sku, int quantity, decimal price)
    {
        var line = new OrderLine(sku, quantity, price);
        _lines.Add(line with { Quantity = Max(quantity, 1) });
        _version++;
        _changed?.Invoke(this, EventArgs.Empty);
    }

    public async Task<string> RenderAsync(Status status)
    {
        await Task.Yield();
        var byArticle = from l in _lines
                        where l.Quantity > 0 && !l.Sku.StartsWith('#')
                        group l by l.Sku into g
                        orderby g.Key descending
                        select new { Sku = g.Key, Sum = g.Sum(x => x.Total) };

        var text = new StringBuilder();
        text.AppendLine($"{Title} for {Customer}: {Count,4} lines, {status:G}");
        text.AppendLine($@"Saved to C:\reports\{Customer}.txt");
        text.AppendLine(@"Path: C:\dir\");
        foreach (var (sku, sum) in byArticle.Select(a => (a.Sku, a.Sum)))
            text.AppendLine($"  {sku,-12}{sum,10:N2} {(sum > 100m ? "large" : "small")}");
        text.Append($@"Total: {_lines.Sum(l => l.Total)
            * (1 + Limits.VatRate):C}
Thank you, {Customer}.
");
        return text.ToString();
    }

    public string ToJson()
    {
        var items = string.Join(", ", _lines.Select(l => $$"""{"sku": "{{l.Sku}}", "qty": {{l.Quantity}}}"""));
        return $$"""
            {
              "customer": "{{Customer}}",
              "lines": [{{items}}],
              "version": {{_version}}
            }
            """;
    }

    public static string Legend => """
        Quotes "inside" are kept, and so is \n as two characters.
        """;

    public ReadOnlySpan<byte> Header => "ORDER"u8;

    public static char Separator(Status status) => status switch
    {
        Status.Open => '\u2026',
        Status.Paid or Status.Shipped => '\'',
        _ => ';',
    };

    public static IEnumerable<int> Quantities(IEnumerable<OrderLine> lines)
    {
        foreach (var line in lines)
        {
            if (line is not { Quantity: > 0 and < 1000 }) continue;
            yield return line.Quantity;
        }
    }

    public static bool Matches(object? value, string @class) =>
        value is string text && text.Contains(@class, StringComparison.Ordinal);

#region Helpers
    private static dynamic Box(nint handle) => (dynamic)handle;
#endregion
}
