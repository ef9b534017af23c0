// A scanner: one constructed context of a plug-in, driven over a whole text
// or line by line from a state the caller kept. The state after a line is
// lineState and tokenClass as the plug-in left them plus what it carries in
// its private block (carry.h); scanning from the state kept after line N-1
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

#include "carry.h"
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
    Scanner(const Plugin& plugin, std::vector<std::string> keywords);
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // Constructs the context; false with `error` set when the plug-in fails.
    bool open(std::string& error);
    // A new context with these custom keywords; false with `error` set.
    bool setKeywords(std::vector<std::string> keywords, std::string& error);
    const std::vector<std::string>& keywords() const { return keywords_; }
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
    // Scans one line (no line break in it) from `before`, visiting its spans
    // (offsets within the line); `after` is the state to give the next line.
    template <class Visit>
    bool scanLine(std::string_view line, const ScanState& before, Visit&& visit, ScanState& after, std::string& error);
    // Whether the context still stands where the last scanLine left it
    // (nothing else has used the scanner since, and that scan succeeded).
    bool continuable() const { return continuable_; }
    // As scanLine from the state the last scanLine gave, which is where the
    // context stands: nothing to restore. Only when continuable().
    template <class Visit>
    bool scanNextLine(std::string_view line, Visit&& visit, ScanState& after, std::string& error);

private:
    bool rebuild(std::string& error);
    // Brings the context to `state`; false with `error` set when the plug-in
    // cannot be brought there.
    bool restore(const ScanState& state, std::string& error);
    // One line through the driver, and through the carry when `track`;
    // `visit(start, end, class)`.
    template <class Visit>
    bool drive(std::string_view line, Visit&& visit, bool track, std::string& error);
    ScanState current() const;

    const Plugin& plugin_;
    std::vector<std::string> keywords_;
    std::vector<std::string> classNames_;
    std::unique_ptr<Context> context_;
    std::unique_ptr<LineDriver> driver_;
    std::unique_ptr<Carry> carry_;
    std::string clean_;  // a line with its NUL bytes made blanks
    std::vector<Token> lineTokens_;  // the tokens of the line being followed
    bool known_ = false;  // the context is where current() says
    bool continuable_ = false;  // ... and where the last scanLine left it
    bool stateRefused_ = false;
};

template <class Visit>
bool Scanner::drive(std::string_view line, Visit&& visit, bool track, std::string& error) {
    // A NUL byte would end the line for the plug-in: it sees a blank there.
    if (std::memchr(line.data(), '\0', line.size()) != nullptr) {
        clean_.assign(line);
        for (char& c : clean_)
            if (c == '\0') c = ' ';
        line = clean_;
    }
    if (!carry_ || !track) {
        return driver_->visitLine(
            line, [&visit](const Token& t) { return visit(t.start, t.end, t.tokenClass); }, error);
    }
    // The line's tokens first, then the carry follows them in one call,
    // then the caller has them: no virtual call and no copy of the context's
    // fields per token.
    const int32_t lineState = context_->lineState(), tokenClass = context_->tokenClass();
    lineTokens_.clear();
    const bool ok = driver_->visitLine(
        line, [this](const Token& t) { lineTokens_.push_back(t); }, error);
    carry_->line(CarryLine{line.data(), line.size(), lineState, tokenClass, driver_->options().resume,
                           lineTokens_.data(), lineTokens_.size()});
    for (const Token& t : lineTokens_) visit(t.start, t.end, t.tokenClass);
    return ok;
}

template <class Visit>
bool Scanner::scanText(std::string_view text, Visit&& visit, bool& stopped, std::string& error) {
    stopped = false;
    continuable_ = false;
    if (!restore(ScanState{}, error)) return false;
    // A whole text needs no carry: its lines follow each other. The context
    // is then where no carry says, until the next restore starts afresh.
    if (carry_) known_ = false;
    const char* const base = text.data();
    const char* p = base;
    const char* const end = p + text.size();
    while (p != end) {
        const char* const stop = lineEnd(p, end);
        const std::size_t offset = static_cast<std::size_t>(p - base);
        bool going = true;
        const bool ok = drive(
            std::string_view(p, static_cast<std::size_t>(stop - p)),
            [&](int start, int finish, int32_t tokenClass) {
                if (!going) return;
                going = visit(Span{offset + static_cast<std::size_t>(start), static_cast<std::size_t>(finish - start),
                                   tokenClass});
            },
            false, error);
        if (!ok) {
            known_ = false;
            return false;
        }
        if (!going) {
            stopped = true;
            return true;
        }
        p = stop;
        if (p != end && *p++ == '\r' && p != end && *p == '\n') ++p;
    }
    return true;
}

template <class Visit>
bool Scanner::scanLine(std::string_view line, const ScanState& before, Visit&& visit, ScanState& after,
                       std::string& error) {
    continuable_ = false;
    if (!restore(before, error)) return false;
    return scanNextLine(line, visit, after, error);
}

template <class Visit>
bool Scanner::scanNextLine(std::string_view line, Visit&& visit, ScanState& after, std::string& error) {
    continuable_ = false;
    const bool ok = drive(
        line,
        [&](int start, int finish, int32_t tokenClass) {
            visit(Span{static_cast<std::size_t>(start), static_cast<std::size_t>(finish - start), tokenClass});
        },
        true, error);
    if (!ok) {
        known_ = false;
        return false;
    }
    after = current();
    continuable_ = true;
    return true;
}

}  // namespace hue::host
