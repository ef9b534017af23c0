// webhue's carry: an open here-document and its terminator, a string left
// open by a variable that ends a line (with its quote), a variable due next:
// the fields of its private block that outlive a token.
#include "carry.h"

#include "scanner.h"

namespace hue::php {

namespace {

class PhpCarry final : public Carry {
public:
    enum : uint8_t { HereDoc = 1, InString = 2, Pending = 4 };

    void value(int32_t, int32_t, const void* privateBlock, CarryValue& v) const override {
        if (privateBlock == nullptr) {
            v = CarryValue{};
            return;
        }
        const auto& block = *static_cast<const Block*>(privateBlock);
        const bool hereDoc = block.hereDocOpen != 0 && block.hereDocTerminator != nullptr;
        v.kind = static_cast<uint8_t>((hereDoc ? HereDoc : 0) | (block.inString != 0 ? InString : 0) |
                                      (block.pendingVariable != 0 ? Pending : 0));
        v.quote = block.inString != 0 ? static_cast<uint8_t>(block.quoteChar) : 0;
        if (hereDoc)
            v.text.assign(block.hereDocTerminator);
        else
            v.text.clear();
    }

    std::vector<PrimerLine> primers(const CarryValue& from, const CarryValue& to) const override {
        std::vector<PrimerLine> lines;
        // ParseInitParser has closed the here-document; a string still open
        // closes at the end of any line.
        if (from.kind & InString) lines.push_back({"x", LineNormal, Plain});
        // A string the quote opened, stopped before a variable that ends the line.
        if (to.kind & InString) lines.push_back({std::string(1, static_cast<char>(to.quote)) + "$x", LineContinued, String});
        if (to.kind & HereDoc) lines.push_back({"<<<" + to.text, LineNormal, Plain});
        return lines;
    }
};

}  // namespace

const Carry* lineCarry() {
    static const PhpCarry carry;
    return &carry;
}

}  // namespace hue::php
