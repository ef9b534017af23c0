// webhue's carry: an open here-document and its terminator, a string left
// open by a variable that ends a line (with its quote), a variable due next:
// the fields of its private block that outlive a token. Under today's rules:
// whether the line ends inside PHP, the construct left open there (its kind)
// and a here-document's terminator.
#include "carry.h"

#include "scanner.h"

namespace hue::php {

namespace {

class PhpCarry final : public Carry {
public:
    // The editor's rules use the first three bits, today's the rest: InPhp
    // with the kind of the open construct above it. Today's rules carry
    // nothing (0) outside PHP, and InPhp always inside.
    enum : uint8_t { HereDoc = 1, InString = 2, Pending = 4, InPhp = 8, OpenShift = 4 };

    void value(int32_t, int32_t, const void* privateBlock, CarryValue& v) const override {
        if (privateBlock == nullptr) {
            v = CarryValue{};
            return;
        }
        const auto& block = *static_cast<const Block*>(privateBlock);
        if (block.rules == Rules::Current) {
            v.kind = block.inPhp != 0 ? static_cast<uint8_t>(InPhp | static_cast<uint8_t>(block.open) << OpenShift) : 0;
            v.quote = 0;
            if (block.open == Open::HereDoc || block.open == Open::NowDoc)
                v.text.assign(block.hereDocTerminator);
            else
                v.text.clear();
            return;
        }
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
        // Today's rules: ParseInitParser has left the scan outside PHP, with
        // nothing open.
        if (to.kind & InPhp) {
            std::string line = "<?php ";
            switch (static_cast<Open>(to.kind >> OpenShift)) {
            case Open::None: break;
            case Open::Comment: line += "/*"; break;
            case Open::SingleQuoted: line += "'"; break;
            case Open::DoubleQuoted: line += "\""; break;
            case Open::Backtick: line += "`"; break;
            case Open::HereDoc: line += "<<<" + to.text; break;
            case Open::NowDoc: line += "<<<'" + to.text + "'"; break;
            }
            lines.push_back({line, LineNormal, Plain});
            return lines;
        }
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
