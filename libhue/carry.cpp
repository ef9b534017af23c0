#include "carry.h"

#include "context.h"
#include "pascal/scanner.h"
#include "php/scanner.h"

namespace hue::host {

namespace {

// webhue: an open here-document and its terminator, a string left open by a
// variable that ends a line (with its quote), a variable due next: the
// fields of its private block that outlive a token.
class PhpCarry final : public Carry {
public:
    enum : uint8_t { HereDoc = 1, InString = 2, Pending = 4 };

    void value(int32_t, int32_t, const void* block, CarryValue& v) const override {
        if (block == nullptr) {
            v = CarryValue{};
            return;
        }
        const auto& state = *static_cast<const php::ScannerState*>(block);
        const bool hereDoc = state.hereDocOpen != 0 && state.hereDocTerminator != nullptr;
        v.kind = static_cast<uint8_t>((hereDoc ? HereDoc : 0) | (state.inString != 0 ? InString : 0) |
                                      (state.pendingVariable != 0 ? Pending : 0));
        v.quote = state.inString != 0 ? static_cast<uint8_t>(state.quoteChar) : 0;
        if (hereDoc)
            v.text.assign(state.hereDocTerminator);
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

// beginhue: which closer an open block comment waits for, "}" or "*)". It
// matters only while a line ends inside the comment; lineState says only
// that a comment is open, the block which kind.
class PascalCarry final : public Carry {
public:
    enum : uint8_t { InComment = 1 };

    void value(int32_t lineState, int32_t, const void* block, CarryValue& v) const override {
        const bool open = lineState == LineInComment && block != nullptr;
        v.kind = open ? InComment : 0;
        v.quote = open ? static_cast<uint8_t>(static_cast<const pascal::ScannerState*>(block)->openCommentKind) : 0;
        v.text.clear();
    }

    std::vector<PrimerLine> primers(const CarryValue&, const CarryValue& to) const override {
        if (to.kind != InComment) return {};
        return {{to.quote == pascal::ParenStarComment ? "(*" : "{", LineNormal, Plain}};
    }
};

}  // namespace

std::unique_ptr<Carry> carryFor(const std::string& pluginName) {
    if (pluginName == "webhue") return std::make_unique<PhpCarry>();
    if (pluginName == "beginhue") return std::make_unique<PascalCarry>();
    return nullptr;
}

}  // namespace hue::host
