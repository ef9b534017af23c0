// curlyhue's carry, under today's rules: the strings left open at a line's
// end (a verbatim or raw string's text, or the hole of an interpolated
// string whose code goes on), innermost last, and the accessor whose "value"
// is in reach. The editor's rules keep none of it: their block leaves these
// fields zero, and nothing is carried.
#include "carry.h"

#include <string>

#include "scanner.h"

namespace hue::csharp {

namespace {

class CSharpCarry final : public Carry {
public:
    enum : uint8_t { Open = 1 };

    // kind: Open or 0; quote: the AccessorState; text: the accessor's
    // braces, then each open string's six bytes (Frame), outermost first.
    void value(int32_t, int32_t, const void* privateBlock, CarryValue& v) const override {
        const auto* block = static_cast<const Block*>(privateBlock);
        v.text.clear();
        if (block == nullptr || (block->depth == 0 && block->accessor == NoAccessor)) {
            v.kind = 0;
            v.quote = 0;
            return;
        }
        v.kind = Open;
        v.quote = block->accessor;
        v.text.push_back(static_cast<char>(block->accessorBraces));
        for (int i = 0; i < block->depth; ++i) {
            const Frame& f = block->frames[i];
            for (const uint8_t byte : {f.kind, f.quotes, f.dollars, f.mode, f.braces, f.parens})
                v.text.push_back(static_cast<char>(byte));
        }
    }

    // Lines that close every string and the accessor `from` holds open, then
    // open those of `to`: the accessor on a line of its own, the strings on
    // another, outermost first.
    std::vector<PrimerLine> primers(const CarryValue& from, const CarryValue& to) const override {
        std::vector<PrimerLine> lines;
        if (from.kind != 0) lines.push_back({closers(from), LineNormal, Plain});
        if (to.kind == 0) return lines;
        if (to.quote != NoAccessor) lines.push_back({accessorOpener(to), LineNormal, Plain});
        if (to.text.size() > 1) lines.push_back({stringOpeners(to), LineNormal, Plain});
        return lines;
    }

private:
    static Frame frameAt(const CarryValue& v, std::size_t i) {
        const auto byte = [&v, i](std::size_t k) { return static_cast<uint8_t>(v.text[1 + 6 * i + k]); };
        return Frame{byte(0), byte(1), byte(2), byte(3), byte(4), byte(5)};
    }
    static std::size_t frameCount(const CarryValue& v) { return v.text.empty() ? 0 : (v.text.size() - 1) / 6; }

    // A string's closing delimiter.
    static std::string closingQuotes(const Frame& f) {
        return std::string(f.kind == RawString ? f.quotes : 1, '"');
    }
    // The braces that open a hole in the string's text, or close it.
    static std::size_t holeBraces(const Frame& f) { return f.kind == RawString ? f.dollars : 1; }

    // The innermost string first: its hole's braces and the hole, then its
    // quotes; then the accessor's end.
    static std::string closers(const CarryValue& from) {
        std::string text;
        for (std::size_t i = frameCount(from); i-- > 0;) {
            const Frame f = frameAt(from, i);
            if (f.mode == InHole) text.append(f.braces + holeBraces(f), '}');
            if (f.mode == InFormat) text.append(holeBraces(f), '}');
            text += closingQuotes(f);
        }
        if (from.quote == AccessorBody)
            text.append(static_cast<uint8_t>(from.text[0]), '}');
        else if (from.quote != NoAccessor)
            text += ';';
        return text;
    }

    // "set" alone on its line is an accessor's keyword.
    static std::string accessorOpener(const CarryValue& to) {
        std::string text = "set";
        if (to.quote == AccessorArrow) text += " =>";
        if (to.quote == AccessorBody)
            for (int i = 0; i < static_cast<uint8_t>(to.text[0]); ++i) text += " {";
        return text;
    }

    static std::string stringOpeners(const CarryValue& to) {
        std::string text;
        for (std::size_t i = 0; i < frameCount(to); ++i) {
            const Frame f = frameAt(to, i);
            text.append(f.kind == RawString ? f.dollars : (f.dollars != 0 ? 1 : 0), '$');
            if (f.kind == VerbatimString) text += '@';
            text += closingQuotes(f);
            if (f.mode == InText) continue;
            text.append(holeBraces(f), '{');
            if (f.mode == InFormat) {
                text += "x:";
                continue;
            }
            for (int k = 0; k < f.braces; ++k) text += " {";
            for (int k = 0; k < f.parens; ++k) text += " (";
        }
        return text;
    }
};

}  // namespace

const Carry* lineCarry() {
    static const CSharpCarry carry;
    return &carry;
}

}  // namespace hue::csharp
