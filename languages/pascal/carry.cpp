// beginhue's carry: which closer an open block comment waits for, "}" or
// "*)". It matters only while a line ends inside the comment; lineState
// says only that a comment is open, the block which kind. Today's rules add
// the directives ("{$", "(*$"), the run of quotes of an open multi-line
// string, and the depth of a property declaration that goes on in the next
// line.
#include "carry.h"

#include "scanner.h"

namespace hue::pascal {

namespace {

class PascalCarry final : public Carry {
public:
    // Flags in the low bits of `kind`; a property declaration's level (at
    // most MaxPropertyLevel) in the bits above them.
    enum : uint8_t { InComment = 1, InText = 2 };
    static constexpr int LevelShift = 2;
    static_assert(MaxPropertyLevel <= 0xFF >> LevelShift);

    void value(int32_t lineState, int32_t, const void* privateBlock, CarryValue& v) const override {
        // Cleared in place: this runs once a line, and the text keeps its room.
        v.kind = v.quote = 0;
        v.text.clear();
        if (privateBlock == nullptr) return;
        const auto& block = *static_cast<const Block*>(privateBlock);
        if (lineState == LineInComment) {
            v.kind = InComment;
            v.quote = static_cast<uint8_t>(block.openCommentKind);
        } else if (lineState == LineContinued && block.textQuotes != 0) {
            v.kind = InText;
            v.quote = static_cast<uint8_t>(block.textQuotes);
        }
        v.kind = static_cast<uint8_t>(v.kind | block.propertyLevel << LevelShift);
    }

    std::vector<PrimerLine> primers(const CarryValue& from, const CarryValue& to) const override {
        std::vector<PrimerLine> lines;
        const int fromLevel = from.kind >> LevelShift;
        const int toLevel = to.kind >> LevelShift;
        if (fromLevel != toLevel) {
            // Out of the brackets and the declaration, then into the one carried.
            if (fromLevel != 0)
                lines.push_back({std::string(static_cast<std::size_t>(fromLevel - 1), ']') + ";", LineNormal, Plain});
            if (toLevel != 0)
                lines.push_back(
                    {"property" + std::string(static_cast<std::size_t>(toLevel - 1), '['), LineNormal, Plain});
        }
        if (to.kind & InComment) {
            static constexpr const char* openers[] = {"{", "(*", "{$", "(*$"};
            lines.push_back({openers[to.quote & 3], LineNormal, Plain});
        }
        if (to.kind & InText) lines.push_back({std::string(to.quote, '\''), LineNormal, Plain});
        return lines;
    }
};

}  // namespace

const Carry* lineCarry() {
    static const PascalCarry carry;
    return &carry;
}

}  // namespace hue::pascal
