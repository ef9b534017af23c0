// toyhue's carry: the terminator of an open here-text. lineState says only
// that something is open; which line closes it is in the private block.
#include "carry.h"

#include "scanner.h"

namespace hue::toy {

namespace {

class ToyCarry final : public Carry {
public:
    enum : uint8_t { HereText = 1 };

    void value(int32_t, int32_t, const void* privateBlock, CarryValue& v) const override {
        const auto* block = static_cast<const Block*>(privateBlock);
        const bool open = block != nullptr && block->hereTextOpen();
        v.kind = open ? HereText : 0;
        v.quote = 0;
        if (open)
            v.text.assign(block->terminator);
        else
            v.text.clear();
    }

    std::vector<PrimerLine> primers(const CarryValue& from, const CarryValue& to) const override {
        std::vector<PrimerLine> lines;
        // A here-text still open ends at its terminator line; then the
        // opener of the one wanted.
        if (from.kind & HereText) lines.push_back({from.text, LineContinued, String});
        if (to.kind & HereText) lines.push_back({"<<" + to.text, LineNormal, Plain});
        return lines;
    }
};

}  // namespace

const Carry* lineCarry() {
    static const ToyCarry carry;
    return &carry;
}

}  // namespace hue::toy
