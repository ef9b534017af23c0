// buffer_document.h: a document over a byte buffer, as an editor hands it to
// a lexer (lines end at LF, CRLF or a lone CR; one style byte, one line state
// and one fold level per line), with the bookkeeping an editor does on an
// edit: styles of inserted text are 0, a line's state follows its line, new
// lines take the state of the line they split, and the styled end moves back
// to the start of the edited line. For the tests and the benchmark.
#ifndef HUELEXERS_BUFFER_DOCUMENT_H
#define HUELEXERS_BUFFER_DOCUMENT_H

#include "lexer_interface.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace hue::lexers {

// styles_ runs parallel to text_ byte by byte, while states_ and levels_ run parallel to starts_
// line by line. The accessors index on the strength of that, so whatever changes the text has to
// go through edit, which resizes them all together. A lexer calls StartStyling once, then
// SetStyles or SetStyleFor for each run, which advance cursor_ and raise endStyled_.
class BufferDocument final : public Scintilla::IDocument {
public:
    using Position = Scintilla::Sci_Position;

    // Members are initialised in the order they are declared, so text_ already holds the moved
    // string when styles_ takes its size.
    explicit BufferDocument(std::string text) : text_(std::move(text)), styles_(text_.size(), '\0') {
        // Has to come first: lines() counts starts_, which is empty until now.
        findLines();
        states_.assign(lines(), 0);
        levels_.assign(lines(), Scintilla::FoldLevelBase);
    }

    const std::string& text() const { return text_; }
    const std::string& styles() const { return styles_; }
    Position lines() const { return static_cast<Position>(starts_.size()); }
    Position endStyled() const { return endStyled_; }

    void insert(Position at, const std::string& data) { edit(at, 0, data); }
    void erase(Position at, Position length) { edit(at, length, {}); }

    // What an editor asks for to show the text up to `to`: styling from the
    // start of the line holding the styled end.
    void styleTo(Scintilla::ILexer5& lexer, Position to) {
        // The styled end itself is passed, and HueLexer::Lex widens the range to whole lines, so
        // endStyled_ may finish beyond `to`.
        if (to > endStyled_)
            lexer.Lex(static_cast<Scintilla::Sci_PositionU>(endStyled_), to - endStyled_, 0, this);
    }

    // IDocument
    int HUE_SCI_METHOD Version() const override { return Scintilla::dvRelease4; }
    void HUE_SCI_METHOD SetErrorStatus(int status) override { errorStatus_ = status; }
    Position HUE_SCI_METHOD Length() const override { return static_cast<Position>(text_.size()); }
    // Bytes of the range outside the text read as 0. With 5 bytes of text, position 3 and length 4
    // copy 2 bytes and leave 2 zeros; position -2 and length 4 put the first 2 bytes of text at
    // buffer + 2.
    void HUE_SCI_METHOD GetCharRange(char* buffer, Position position, Position length) const override {
        const Position from = std::clamp<Position>(position, 0, Length());
        const Position to = std::clamp<Position>(position + length, from, Length());
        std::memset(buffer, 0, static_cast<size_t>(std::max<Position>(length, 0)));
        std::memcpy(buffer + (from - position), text_.data() + from, static_cast<size_t>(to - from));
    }
    char HUE_SCI_METHOD StyleAt(Position position) const override {
        return position >= 0 && position < Length() ? styles_[static_cast<size_t>(position)] : '\0';
    }
    Position HUE_SCI_METHOD LineFromPosition(Position position) const override {
        if (position <= 0)
            return 0;
        return static_cast<Position>(std::upper_bound(starts_.begin(), starts_.end(), position) - starts_.begin()) - 1;
    }
    Position HUE_SCI_METHOD LineStart(Position line) const override {
        if (line <= 0)
            return 0;
        // Lines past the last one start at the end of the text, so LineStart(last + 1) closes a
        // range without a special case; HueLexer::Lex depends on this.
        return line < lines() ? starts_[static_cast<size_t>(line)] : Length();
    }
    int HUE_SCI_METHOD GetLevel(Position line) const override {
        return line >= 0 && line < lines() ? levels_[static_cast<size_t>(line)] : Scintilla::FoldLevelBase;
    }
    int HUE_SCI_METHOD SetLevel(Position line, int level) override {
        if (line < 0 || line >= lines())
            return Scintilla::FoldLevelBase;
        // Stores the new level and returns the one it replaces.
        return std::exchange(levels_[static_cast<size_t>(line)], level);
    }
    int HUE_SCI_METHOD GetLineState(Position line) const override {
        return line >= 0 && line < lines() ? states_[static_cast<size_t>(line)] : 0;
    }
    int HUE_SCI_METHOD SetLineState(Position line, int state) override {
        if (line < 0 || line >= lines())
            return 0;
        return std::exchange(states_[static_cast<size_t>(line)], state);
    }
    void HUE_SCI_METHOD StartStyling(Position position) override { cursor_ = std::clamp<Position>(position, 0, Length()); }
    bool HUE_SCI_METHOD SetStyleFor(Position length, char style) override {
        // A run that would pass the end is refused whole, with the cursor left where it was.
        if (length < 0 || cursor_ + length > Length())
            return false;
        std::memset(&styles_[static_cast<size_t>(cursor_)], style, static_cast<size_t>(length));
        cursor_ += length;
        // Styling earlier text again must not pull the styled end back.
        endStyled_ = std::max(endStyled_, cursor_);
        return true;
    }
    bool HUE_SCI_METHOD SetStyles(Position length, const char* styles) override {
        if (length < 0 || cursor_ + length > Length())
            return false;
        std::memcpy(&styles_[static_cast<size_t>(cursor_)], styles, static_cast<size_t>(length));
        cursor_ += length;
        endStyled_ = std::max(endStyled_, cursor_);
        return true;
    }
    void HUE_SCI_METHOD DecorationSetCurrentIndicator(int) override {}
    void HUE_SCI_METHOD DecorationFillRange(Position, int, Position) override {}
    void HUE_SCI_METHOD ChangeLexerState(Position, Position) override {}
    int HUE_SCI_METHOD CodePage() const override { return 65001; }
    bool HUE_SCI_METHOD IsDBCSLeadByte(char) const override { return false; }
    // The pointer holds only until the next insert or erase, which may reallocate the text.
    const char* HUE_SCI_METHOD BufferPointer() override { return text_.c_str(); }
    int HUE_SCI_METHOD GetLineIndentation(Position) override { return 0; }
    Position HUE_SCI_METHOD LineEnd(Position line) const override {
        // The last line has no break to take off.
        if (line >= lines() - 1)
            return Length();
        Position end = LineStart(line + 1);
        if (end > 0 && text_[static_cast<size_t>(end - 1)] == '\n')
            --end;
        if (end > LineStart(line) && text_[static_cast<size_t>(end - 1)] == '\r')
            --end;
        return end;
    }
    Position HUE_SCI_METHOD GetRelativePosition(Position start, Position offset) const override {
        const Position at = start + offset;
        // The end of the text counts as a valid position.
        return at < 0 || at > Length() ? -1 : at;
    }
    int HUE_SCI_METHOD GetCharacterAndWidth(Position position, Position* width) const override {
        if (width != nullptr)
            *width = 1;
        // The cast keeps bytes from 0x80 up positive where char is signed.
        return position >= 0 && position < Length() ? static_cast<unsigned char>(text_[static_cast<size_t>(position)]) : 0;
    }

private:
    void findLines() {
        // Even an empty text has one line, so starts_ is never empty.
        starts_.assign(1, 0);
        for (size_t i = 0; i < text_.size(); ++i) {
            // A CR directly before an LF is left for the LF to count: "a\rb\r\nc" gives starts 0,
            // 2 and 5.
            if (text_[i] == '\n' || (text_[i] == '\r' && (i + 1 == text_.size() || text_[i + 1] != '\n')))
                starts_.push_back(static_cast<Position>(i + 1));
        }
    }

    void edit(Position at, Position length, const std::string& data) {
        at = std::clamp<Position>(at, 0, Length());
        length = std::clamp<Position>(length, 0, Length() - at);
        // The line and the line count must be taken before the text changes, as they are compared
        // with the new starts below.
        const Position line = LineFromPosition(at);
        const Position before = lines();
        text_.replace(static_cast<size_t>(at), static_cast<size_t>(length), data);
        styles_.replace(static_cast<size_t>(at), static_cast<size_t>(length), data.size(), '\0');
        findLines();
        const Position added = lines() - before;
        auto stateAt = states_.begin() + line + 1;
        auto levelAt = levels_.begin() + line + 1;
        if (added > 0) {
            states_.insert(stateAt, static_cast<size_t>(added), states_[static_cast<size_t>(line)]);
            levels_.insert(levelAt, static_cast<size_t>(added), levels_[static_cast<size_t>(line)]);
        } else if (added < 0) {
            states_.erase(stateAt, stateAt - added);
            levels_.erase(levelAt, levelAt - added);
        }
        // A styled end that already lay earlier stays put.
        endStyled_ = std::min(endStyled_, LineStart(line));
    }

    std::string text_;
    std::string styles_;
    std::vector<Position> starts_;
    std::vector<int> states_;
    std::vector<int> levels_;
    // Where the next run of styles goes. edit leaves it alone, so styling after an edit has to
    // begin with StartStyling.
    Position cursor_ = 0;
    // Raised by the styling calls and lowered only by edit.
    Position endStyled_ = 0;
    int errorStatus_ = 0;
};

} // namespace hue::lexers

#endif
