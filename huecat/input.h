// Reading one input — a file, a pipe, a device or standard input — in
// chunks, handing over each complete line as soon as it has arrived. Memory
// is the longest line plus a fixed amount, whatever the input's size.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace hue::host {

class Input {
public:
    // How much of an input is looked at before anything is written for it:
    // a NUL byte there makes it binary.
    static constexpr std::size_t FirstBlock = 64 * 1024;

    Input() = default;
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Opens `path` ("-": standard input). False, with `error` saying why in
    // the system's words, for anything that cannot be read as a file.
    bool open(const std::string& path, std::string& error);

    // Reads the first block: until FirstBlock bytes, the end, or (for an
    // input that is not a regular file) until nothing more is ready. False
    // with `error` set when it cannot be read or holds a NUL byte.
    bool readFirstBlock(std::string& error);

    // Called before a read that would wait for more input (a pipe, a
    // terminal): what has been written so far should reach the reader.
    std::function<void()> beforeWait;

    enum class Next { Line, End, Failed };
    // The next line, without its break and NUL-terminated in place; the
    // text stays valid until the next call. Failed with `error` set when the
    // input cannot be read further, holds a NUL byte or a line does not fit
    // in memory.
    Next next(char*& line, std::size_t& length, std::string& error) {
        // The usual line: it ends at an LF that has arrived, and no CR or
        // NUL is known to come before it.
        char* const text = buffer_.get();
        if (!skipLf_ && begin_ < end_) {
            const void* lf = std::memchr(text + begin_, '\n', end_ - begin_);
            if (lf != nullptr) {
                const auto stop = static_cast<std::size_t>(static_cast<const char*>(lf) - text);
                if (stop < cr_ && stop < nul_ && cr_ >= begin_ && nul_ >= begin_) {
                    line = text + begin_;
                    length = stop - begin_;
                    text[stop] = '\0';
                    begin_ = stop + 1;
                    ++lineNumber_;
                    return Next::Line;
                }
            }
        }
        return nextLine(line, length, error);
    }

    // The first line as far as it has been read (after readFirstBlock, before next).
    std::string_view firstLine() const {
        const char* const text = buffer_.get();
        std::size_t end = 0;
        while (end < end_ && text[end] != '\n' && text[end] != '\r') ++end;
        return std::string_view(text, end);
    }

    // The number of the line last handed over (1-based).
    long lineNumber() const { return lineNumber_; }
    // How many bytes have been read.
    long long bytesRead() const { return bytesRead_; }
    // Whether the input is a regular file (which never waits).
    bool regular() const { return regular_; }

private:
    // next() for every other case: a CR or NUL to look for, a line to read more of, the end.
    Next nextLine(char*& line, std::size_t& length, std::string& error);
    // Reads more into the buffer (growing it when a line fills it). False at
    // the end or on an error (`failed_` and `error_` then set).
    bool fill();

    int fd_ = -1;
    bool owned_ = false;  // closed with the Input (not standard input)
    bool regular_ = false;
    struct Free {
        void operator()(char* block) const;
    };
    std::unique_ptr<char, Free> buffer_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;  // the next line starts here
    std::size_t end_ = 0;    // the bytes read end here
    // Where the next LF, CR and NUL stand, or how far none is known to.
    std::size_t lf_ = 0;
    std::size_t cr_ = 0;
    std::size_t nul_ = 0;
    bool atEnd_ = false;
    bool skipLf_ = false;  // a CR ended the last line: an LF right after it belongs to it
    bool failed_ = false;
    std::string error_;
    long lineNumber_ = 0;
    long long bytesRead_ = 0;
};

// A file huecat reads beside the text: what it is called in a message, and
// the most bytes it may hold (the man page lists them).
struct SideFile {
    const char* what;
    std::size_t limit;
};
constexpr SideFile configurationFile{"a configuration file", 64 * 1024};
constexpr SideFile themeFile{"a theme file", 1024 * 1024};
constexpr SideFile keywordsFile{"a keywords file", 1024 * 1024};
constexpr SideFile manifestFile{"a manifest", 64 * 1024 * 1024};

// Reads a side file whole. It must be a regular file of at most its kind's
// limit: a device, a pipe or a folder is refused at once, without reading
// (or waiting for) a byte. False with `error` saying why; a missing file is
// an error only when `mustExist`.
bool readWhole(const std::string& path, const SideFile& kind, std::string& content, std::string& error,
               bool mustExist = true);
// The same for an open descriptor, which it does not close.
bool readWhole(int fd, const SideFile& kind, std::string& content, std::string& error);

}  // namespace hue::host
