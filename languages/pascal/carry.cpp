// beginhue's carry: which closer an open block comment waits for, "}" or
// "*)". It matters only while a line ends inside the comment; lineState
// says only that a comment is open, the block which kind.
#include "carry.h"

#include "scanner.h"

namespace hue::pascal {

namespace {

class PascalCarry final : public Carry {
public:
    enum : uint8_t { InComment = 1 };

    void value(int32_t lineState, int32_t, const void* block, CarryValue& v) const override {
        const bool open = lineState == LineInComment && block != nullptr;
        v.kind = open ? InComment : 0;
        v.quote = open ? static_cast<uint8_t>(static_cast<const Block*>(block)->openCommentKind) : 0;
        v.text.clear();
    }

    std::vector<PrimerLine> primers(const CarryValue&, const CarryValue& to) const override {
        if (to.kind != InComment) return {};
        return {{to.quote == ParenStarComment ? "(*" : "{", LineNormal, Plain}};
    }
};

}  // namespace

const Carry* lineCarry() {
    static const PascalCarry carry;
    return &carry;
}

}  // namespace hue::pascal
