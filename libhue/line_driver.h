// Drives the lines of a text through one constructed context, as the
// editor does: each line handed over NUL-terminated, ParseToken called
// until the cursor stands on the NUL, state carried to the next line.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hue::host {

struct Token {
    int line;        // 1-based
    int start, end;  // byte offsets in the line, before and after the call
    int32_t tokenClass;
    int32_t lineState;
    int16_t result;
};

// How a line reaches the plug-in. Exact copies it into a block of its own
// size, so that the sanitizers catch a read past the NUL (tests, fuzzing).
// Reused copies it into one buffer kept from line to line, grown to the
// longest line: no allocation per line. Terminated hands the caller's bytes
// over as they are: the caller has put a NUL right after the line.
enum class LineCopy { Exact, Reused, Terminated };

#if defined(__SANITIZE_ADDRESS__)
#define HUE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HUE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(HUE_ADDRESS_SANITIZER)
constexpr LineCopy defaultLineCopy = LineCopy::Exact;
#else
constexpr LineCopy defaultLineCopy = LineCopy::Reused;
#endif

struct DriveOptions {
    bool resume = true;         // resumeIndex 0, resumeLimit 1; else both 0
    bool initEachLine = false;  // call ParseInitParser before every line
    LineCopy copy = defaultLineCopy;
    // Call ParseBackscan on every line as the editor does. Its answer (where
    // a backward search for a safe start may stop) is for a host without
    // states; a scanner that keeps every line's state has no use for it.
    // Fixed when the driver is made.
    bool backscan = true;
};

// Drives lines through one constructed context, carrying lineState and
// tokenClass from line to line as the editor does.
class LineDriver {
public:
    LineDriver(Context& context, DriveOptions options);
    // Scans one line (no line break in it), handing each token to `visit` as
    // it is taken. False, with `error` set, when the plug-in did not move the
    // cursor forward or moved it past the NUL; the tokens before it have been
    // visited.
    template <class Visit>
    bool visitLine(std::string_view line, Visit&& visit, std::string& error);
    // The same, appending the tokens to `out`.
    bool scanLine(std::string_view line, std::vector<Token>& out, std::string& error);
    int lineNumber() const { return lineNumber_; }
    int32_t lineState() const { return lineState_; }
    int32_t tokenClass() const { return tokenClass_; }
    DriveOptions& options() { return options_; }

private:
    // Starts a line: ParseInitParser if asked, the line's text (null for an
    // empty line), ParseBackscan, and the fields set for the first call.
    // Inline: it runs once a line, and lines are short.
    char* beginLine(std::string_view line);
    // A block of at least `size` bytes for the line's copy.
    char* copyRoom(std::size_t size);
    void fail(const char* begin, const char* before, const char* after, std::string& error) const;

    Context& context_;
    DriveOptions options_;
    int lineNumber_ = 0;
    std::unique_ptr<char[]> copy_;
    std::size_t reusable_ = 0;  // bytes in copy_ when it is the reused buffer
    // The exports and fields used on every line and every call, resolved
    // once for the context's layout.
    ContextFn token_;
    ContextFn backscan_;
    ContextFn initParser_;
    void* raw_;
    char*& cursor_;
    int32_t& tokenIndex_;
    int32_t& tokenClass_;
    int32_t& lineState_;
    int32_t& resumeIndex_;
    int32_t& resumeLimit_;
    int16_t& backscanStop_;
};

inline char* LineDriver::beginLine(std::string_view line) {
    ++lineNumber_;
    if (options_.initEachLine && initParser_ != nullptr) initParser_(raw_);
    if (line.empty()) return nullptr;
    char* begin;
    if (options_.copy == LineCopy::Terminated) {
        begin = const_cast<char*>(line.data());
    } else {
        begin = options_.copy == LineCopy::Reused && line.size() < reusable_ ? copy_.get() : copyRoom(line.size() + 1);
        std::memcpy(begin, line.data(), line.size());
        begin[line.size()] = '\0';
    }
    if (backscan_ != nullptr) {
        cursor_ = begin;
        backscanStop_ = 0;
        backscan_(raw_);
    }
    cursor_ = begin;
    resumeIndex_ = 0;
    resumeLimit_ = options_.resume ? 1 : 0;
    return begin;
}

template <class Visit>
bool LineDriver::visitLine(std::string_view line, Visit&& visit, std::string& error) {
    char* const begin = beginLine(line);
    if (begin == nullptr) return true;  // no call: the state carries over unchanged
    char* const end = begin + line.size();
    for (int32_t index = 0; cursor_ != end; ++index) {
        char* const before = cursor_;
        tokenIndex_ = index;
        const int16_t result = token_(raw_);
        char* const after = cursor_;
        if (after <= before || after > end) {
            fail(begin, before, after, error);
            return false;
        }
        visit(Token{lineNumber_, static_cast<int>(before - begin), static_cast<int>(after - begin), tokenClass_,
                    lineState_, result});
    }
    return true;
}

// Whether a line starts with the UTF-8 byte-order mark. At the start of a
// text it is a mark, not text: the scanner never sees it.
inline bool startsWithByteOrderMark(std::string_view line) {
    return line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF";
}

// The lines of a text: a line ends at LF, at CRLF or at a lone CR; a last
// line without a break is kept, and a break at the very end adds no empty line.
std::vector<std::string_view> splitLines(std::string_view text);

// Where the line that starts at `from` ends: the first CR or LF before
// `end`, or `end`.
inline const char* lineEnd(const char* from, const char* end) {
    while (from != end && *from != '\n' && *from != '\r') ++from;
    return from;
}

// The first LF, CR or NUL in [p, end), or end; sixteen bytes a step where
// the processor has the instructions for it.
inline const char* findLineStop(const char* p, const char* const end) {
#if defined(__SSE2__)
    if (end - p >= 16) {
        const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), nul = _mm_setzero_si128();
        const auto stops = [&](const char* at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            return static_cast<unsigned>(_mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, nul))));
        };
        for (; end - p >= 16; p += 16)
            if (const unsigned mask = stops(p)) return p + __builtin_ctz(mask);
        if (p == end) return end;
        // The last sixteen bytes, some of them seen already and free of stops.
        const unsigned mask = stops(end - 16) >> (16 - (end - p));
        return mask != 0 ? p + __builtin_ctz(mask) : end;
    }
#endif
    while (p != end && *p != '\n' && *p != '\r' && *p != '\0') ++p;
    return p;
}

// The lines of a text one after another, as splitLines cuts them, without
// a vector: each line's end found in one pass that looks for LF, CR and NUL
// at once and stops there (having read at most fifteen bytes beyond it), so
// that a caller who takes a few lines of a long text pays for those lines
// only.
class Lines {
public:
    explicit Lines(std::string_view text) : base_(text.data()), p_(base_), end_(base_ + text.size()) {}

    // The next line into `line` (no break in it), the text past its break;
    // false when the text is done.
    bool next(std::string_view& line) {
        if (p_ == end_) return false;
        const char* stop = findLineStop(p_, end_);
        lineHasNul_ = false;
        while (stop != end_ && *stop == '\0') {
            lineHasNul_ = true;
            stop = findLineStop(stop + 1, end_);
        }
        line = std::string_view(p_, static_cast<std::size_t>(stop - p_));
        p_ = stop;
        if (p_ != end_ && *p_++ == '\r' && p_ != end_ && *p_ == '\n') ++p_;
        return true;
    }
    // Bytes from the text's start to where the next line starts.
    std::size_t offset() const { return static_cast<std::size_t>(p_ - base_); }
    // Whether the line next() gave last holds a NUL byte.
    bool lineHasNul() const { return lineHasNul_; }

private:
    const char* const base_;
    const char* p_;
    const char* const end_;
    bool lineHasNul_ = false;
};

}  // namespace hue::host
