// A scanner: one constructed context of a plug-in, driven over a whole text
// or line by line from a state the caller kept. The state after a line is
// lineState and tokenClass as the plug-in left them plus what it carries in
// its private block (its language's Carry); scanning from the state kept after line N-1
// gives line N exactly the tokens a scan from the top gives it.
//
// One scanner is for one thread at a time; any number of scanners may use
// one Plugin at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"
#include "line_driver.h"

namespace hue::host {

struct ScanState {
    int32_t lineState = LineNormal;
    int32_t tokenClass = Plain;
    CarryValue carry;
    bool operator==(const ScanState&) const = default;
};

// A span of the text and its class; offsets in bytes.
struct Span {
    std::size_t offset;
    std::size_t length;
    int32_t tokenClass;
};

class Scanner {
public:
    // Under `rules`, which the plug-in must follow (Plugin::follows).
    Scanner(const Plugin& plugin, std::vector<std::string> keywords, Rules rules = Rules::Classic);
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // Constructs the context; false with `error` set when the plug-in fails.
    bool open(std::string& error);
    // A new context with these custom keywords; false with `error` set.
    bool setKeywords(std::vector<std::string> keywords, std::string& error);
    const std::vector<std::string>& keywords() const { return keywords_; }
    Rules rules() const { return rules_; }
    // The display names of the plug-in's own classes.
    const std::vector<std::string>& classNames() const { return classNames_; }
    // Whether the last failure was a state the plug-in cannot be brought to
    // (one that no scanner of this plug-in made), not the plug-in's own.
    bool stateRefused() const { return stateRefused_; }

    // Scans a whole text from the start: lines end at LF, CRLF or a lone CR,
    // and no token covers a line break. `visit(const Span&)` returns false to
    // stop (then scanText returns true with `stopped` set). False with `error`
    // set when the plug-in fails.
    template <class Visit>
    bool scanText(std::string_view text, Visit&& visit, bool& stopped, std::string& error);
    // Scans the lines of `text` (cut as scanText cuts them) from `before`,
    // or, with `before` null, from where the last scan of lines left the
    // context (only when continuable()). `visit(const Span&)` takes each
    // token (offsets in `text`); after each line `lineDone(const ScanState&
    // after, size_t next)` takes the state to give the next line and the
    // offset where that line starts, and returns false to stop there. False
    // with `error` set when the plug-in fails or `before` is refused.
    // With `atStart` the first line starts a text (its byte-order mark is
    // passed, as scanText passes it).
    template <class Visit, class LineDone>
    bool scanLines(std::string_view text, const ScanState* before, Visit&& visit, LineDone&& lineDone,
                   std::string& error, bool atStart = false);
    // Scans one line (no line break in it) from `before`, or with `before`
    // null from where the last scan left the context (only when
    // continuable()), visiting its spans (offsets within the line); `after`
    // is the state to give the next line. `mayHoldNul` false: the caller
    // knows the line holds no NUL byte.
    template <class Visit>
    bool scanLine(std::string_view line, const ScanState* before, Visit&& visit, ScanState& after, std::string& error,
                  bool mayHoldNul = true, bool atStart = false);
    // Whether the context still stands where the last scan of lines left it
    // (nothing else has used the scanner since, and that scan succeeded).
    bool continuable() const { return continuable_; }

private:
    bool rebuild(std::string& error);
    // Brings the context to `state`; false with `error` set when the plug-in
    // cannot be brought there.
    bool restore(const ScanState& state, std::string& error);
    // One line through the driver; `visit(start, end, class)`. With
    // `atStart`, a UTF-8 byte-order mark that starts the line is a Plain
    // token of its own that the plug-in never sees; the offsets of the
    // tokens after it stay those of the line.
    template <class Visit>
    bool drive(std::string_view line, Visit&& visit, bool mayHoldNul, std::string& error, bool atStart = false);
    // The same without a mark to pass: what drive runs for every line.
    template <class Visit>
    bool driveText(std::string_view line, Visit&& visit, bool mayHoldNul, std::string& error);
    // The state the context stands in, into `state`.
    void current(ScanState& state) const;

    const Plugin& plugin_;
    std::vector<std::string> keywords_;
    std::vector<std::string> classNames_;
    std::unique_ptr<Context> context_;
    std::unique_ptr<LineDriver> driver_;
    const Carry* carry_;
    Rules rules_;
    void* block_ = nullptr;  // the plug-in's private block, fixed once constructed
    std::string clean_;  // a line with its NUL bytes made blanks
    ScanState probe_;  // a state worked out to compare, kept for its buffer
    bool known_ = false;  // the context is where current() says
    bool continuable_ = false;  // ... and where the last scan of lines left it
    bool stateRefused_ = false;
};

inline void Scanner::current(ScanState& state) const {
    state.lineState = driver_->lineState();
    state.tokenClass = driver_->tokenClass();
    if (carry_) {
        carry_->value(state.lineState, state.tokenClass, block_, state.carry);
    } else {
        state.carry.kind = state.carry.quote = 0;
        state.carry.text.clear();
    }
}

template <class Visit>
bool Scanner::drive(std::string_view line, Visit&& visit, bool mayHoldNul, std::string& error, bool atStart) {
    if (!atStart || !startsWithByteOrderMark(line)) return driveText(line, visit, mayHoldNul, error);
    // The mark's offsets are added here only, keeping every other line's
    // token road as it was.
    visit(0, 3, Plain);
    return driveText(
        line.substr(3), [&visit](int start, int end, int32_t tokenClass) { visit(start + 3, end + 3, tokenClass); },
        mayHoldNul, error);
}

template <class Visit>
bool Scanner::driveText(std::string_view line, Visit&& visit, bool mayHoldNul, std::string& error) {
    // A NUL byte would end the line for the plug-in: it sees a blank there.
    if (mayHoldNul && std::memchr(line.data(), '\0', line.size()) != nullptr) {
        clean_.assign(line);
        for (char& c : clean_)
            if (c == '\0') c = ' ';
        line = clean_;
    }
    return driver_->visitLine(
        line, [&visit](const Token& t) { visit(t.start, t.end, t.tokenClass); }, error);
}

template <class Visit>
bool Scanner::scanText(std::string_view text, Visit&& visit, bool& stopped, std::string& error) {
    stopped = false;
    continuable_ = false;
    if (!restore(ScanState{}, error)) return false;
    Lines lines(text);
    std::string_view line;
    std::size_t offset = lines.offset();
    while (lines.next(line)) {
        bool going = true;
        const bool ok = drive(
            line,
            [&](int start, int finish, int32_t tokenClass) {
                if (!going) return;
                going = visit(Span{offset + static_cast<std::size_t>(start), static_cast<std::size_t>(finish - start),
                                   tokenClass});
            },
            lines.lineHasNul(), error, offset == 0);
        if (!ok) {
            known_ = false;
            return false;
        }
        if (!going) {
            stopped = true;
            return true;
        }
        offset = lines.offset();
    }
    return true;
}

template <class Visit, class LineDone>
bool Scanner::scanLines(std::string_view text, const ScanState* before, Visit&& visit, LineDone&& lineDone,
                        std::string& error, bool atStart) {
    const bool restart = before != nullptr || !continuable_;
    continuable_ = false;
    if (restart && !restore(before != nullptr ? *before : ScanState{}, error)) return false;
    Lines lines(text);
    std::string_view line;
    std::size_t offset = lines.offset();
    ScanState& after = probe_;
    bool scanned = false;
    while (lines.next(line)) {
        const bool ok = drive(
            line,
            [&](int start, int finish, int32_t tokenClass) {
                visit(Span{offset + static_cast<std::size_t>(start), static_cast<std::size_t>(finish - start),
                           tokenClass});
            },
            lines.lineHasNul(), error, atStart && !scanned);
        if (!ok) {
            known_ = false;
            return false;
        }
        offset = lines.offset();
        current(after);
        scanned = true;
        if (!lineDone(static_cast<const ScanState&>(after), offset)) break;
    }
    // The context stands after the last line scanned; with none, where the
    // caller's last state said only if it was not restored here.
    continuable_ = scanned || !restart;
    return true;
}

template <class Visit>
bool Scanner::scanLine(std::string_view line, const ScanState* before, Visit&& visit, ScanState& after,
                       std::string& error, bool mayHoldNul, bool atStart) {
    const bool restart = before != nullptr || !continuable_;
    continuable_ = false;
    if (restart && !restore(before != nullptr ? *before : ScanState{}, error)) return false;
    const bool ok = drive(
        line,
        [&](int start, int finish, int32_t tokenClass) {
            visit(Span{static_cast<std::size_t>(start), static_cast<std::size_t>(finish - start), tokenClass});
        },
        mayHoldNul, error, atStart);
    if (!ok) {
        known_ = false;
        return false;
    }
    current(after);
    continuable_ = true;
    return true;
}

}  // namespace hue::host
