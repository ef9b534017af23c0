// Inventory: a small stock ledger with reorder alerts.
#region Usings
using System;
using System.Collections.Generic;
#endregion

#define TRACE_LEDGER
#if DEBUG && \
    TRACE_LEDGER
#warning Ledger tracing is on
#endif

namespace Shop.Stock
{
    /* A ledger keeps the quantity on hand for each item code.
       Quantities never go below zero; a withdrawal that would
       overdraw the stock is refused and reported. */
    public sealed class Ledger
    {
        private readonly Dictionary<string, int> onHand = new Dictionary<string, int>();
        private const uint Flags = 0x1Fu;
        private const long Limit = 1000000L;
        private static readonly char Separator = ';';
        private static readonly char Tab = '\t';

        public int ReorderLevel { get; set; } = 10;
        public double Margin { get; private set; } = 1.5e-2;

        public event Action<string> LowStock;

        public bool Withdraw(string code, int amount)
        {
            int current;
            if (!onHand.TryGetValue(code, out current) || current < amount)
            {
                Console.WriteLine("refused: \"{0}\" has {1}\n", code, current);
                return false;
            }
            onHand[code] = current - amount;
            if (onHand[code] < ReorderLevel && LowStock != null)
                LowStock(code);   // tell the buyer
            return true;
        }

        public string Report()
        {
            var text = "code" + Separator + "qty" + Tab;
            foreach (var pair in onHand)
                text += pair.Key + Separator + pair.Value.ToString() + '\n';
            return text;
        }

        public decimal Price(int units) => units * 2.50m + 0.75f;
    }
}
