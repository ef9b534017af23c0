#include "input.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "system.h"

namespace hue::host {

namespace {

// What one read asks for; the buffer starts this large and grows only for a
// line that does not fit, by at most Step at a time, so that it never holds
// much more than the longest line.
constexpr std::size_t Chunk = 256 * 1024;
constexpr std::size_t Step = 8 << 20;

// The next `byte` at or after `from`, or `end` when none has arrived.
// `cached` remembers the answer between calls: either where the byte stands,
// or how far the buffer is known to hold none, so that every byte is
// searched once however the lines fall.
std::size_t find(const char* buffer, std::size_t& cached, char byte, std::size_t from, std::size_t end) {
    if (cached < from) cached = from;
    if (cached < end && buffer[cached] != byte) {
        const void* found = std::memchr(buffer + cached, byte, end - cached);
        cached = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - buffer) : end;
    }
    return cached < end ? cached : end;
}

}  // namespace

void Input::Free::operator()(char* block) const { std::free(block); }

Input::~Input() {
    if (owned_) sys::closeFile(fd_);
}

bool Input::open(const std::string& path, std::string& error) {
    int code = 0;
    if (path == "-") {
        fd_ = 0;
    } else if ((fd_ = sys::openRead(path, code)) < 0) {
        error = sys::errorText(code);
        return false;
    } else {
        owned_ = true;
    }
    const sys::FileKind kind = sys::kindOf(fd_);
    if (kind == sys::FileKind::Directory) {
        error = sys::errorText(EISDIR);
        return false;
    }
    regular_ = kind == sys::FileKind::Regular;
    buffer_.reset(static_cast<char*>(std::malloc(Chunk + 1)));
    if (!buffer_) {
        error = sys::errorText(ENOMEM);
        return false;
    }
    capacity_ = Chunk + 1;
    return true;
}

bool Input::fill() {
    if (atEnd_ || failed_) return false;
    if (begin_ > 0) {
        // What is left of the buffer is the start of a line: move it to the front.
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        for (std::size_t* cached : {&lf_, &cr_, &nul_}) *cached = *cached > begin_ ? *cached - begin_ : 0;
        begin_ = 0;
    }
    if (end_ + 1 == capacity_) {
        // One line fills the buffer. A large block grows where it stands
        // where the system can, without a second copy alive.
        const std::size_t capacity = capacity_ + (capacity_ < Step ? capacity_ : Step);
        char* const grown = static_cast<char*>(std::realloc(buffer_.get(), capacity));
        if (grown == nullptr) {
            failed_ = true;
            error_ = "line " + std::to_string(lineNumber_ + 1) + ": " + sys::errorText(ENOMEM);
            return false;
        }
        (void)buffer_.release();
        buffer_.reset(grown);
        capacity_ = capacity;
    }
    if (!regular_ && beforeWait && sys::wouldWait(fd_)) beforeWait();
    int code = 0;
    const long n = sys::readSome(fd_, buffer_.get() + end_, capacity_ - 1 - end_, code);
    if (n < 0) {
        failed_ = true;
        error_ = sys::errorText(code);
        return false;
    }
    if (n == 0) {
        atEnd_ = true;
        return false;
    }
    end_ += static_cast<std::size_t>(n);
    bytesRead_ += n;
    return true;
}

bool Input::readFirstBlock(std::string& error) {
    while (end_ < FirstBlock && fill())
        if (!regular_ && sys::wouldWait(fd_)) break;
    if (failed_) {
        error = error_;
        return false;
    }
    const std::size_t looked = end_ < FirstBlock ? end_ : FirstBlock;
    if (std::memchr(buffer_.get(), '\0', looked) != nullptr) {
        error = "binary input (a NUL byte in the first 64 KB), not coloured";
        return false;
    }
    nul_ = looked;  // none before here
    return true;
}

Input::Next Input::nextLine(char*& line, std::size_t& length, std::string& error) {
    for (;;) {
        char* const text = buffer_.get();
        if (skipLf_ && begin_ < end_) {
            skipLf_ = false;
            if (text[begin_] == '\n') ++begin_;
        }
        // The CR and NUL searches run over all that has arrived: in the usual
        // file neither byte occurs, and each is searched for once a chunk.
        const std::size_t lf = find(text, lf_, '\n', begin_, end_);
        const std::size_t cr = find(text, cr_, '\r', begin_, end_);
        const std::size_t stop = cr < lf ? cr : lf;
        if (stop == end_) {
            if (!atEnd_) {
                if (!fill() && failed_) {
                    error = error_;
                    return Next::Failed;
                }
                continue;  // more has come, or the end: then the last line has no break
            }
            if (begin_ == end_) return Next::End;
        }
        if (find(text, nul_, '\0', begin_, end_) < stop) {
            error = "line " + std::to_string(lineNumber_ + 1) + ": a NUL byte (binary input), not coloured further";
            return Next::Failed;
        }
        line = text + begin_;
        length = stop - begin_;
        begin_ = stop + 1;
        if (stop < end_ && text[stop] == '\r') {
            if (begin_ == end_) {
                skipLf_ = true;
            } else if (text[begin_] == '\n') {
                ++begin_;
            }
        }
        if (begin_ > end_) begin_ = end_;
        text[stop] = '\0';
        ++lineNumber_;
        return Next::Line;
    }
}

namespace {

std::string sizeText(std::size_t bytes) {
    return bytes % (1024 * 1024) == 0 ? std::to_string(bytes / (1024 * 1024)) + " MiB"
                                      : std::to_string(bytes / 1024) + " KiB";
}

}  // namespace

bool readWhole(int fd, const SideFile& kind, std::string& content, std::string& error) {
    content.clear();
    const sys::FileKind fileKind = sys::kindOf(fd);
    if (fileKind != sys::FileKind::Regular) {
        error = fileKind == sys::FileKind::Directory ? sys::errorText(EISDIR)
                                                     : std::string("not a regular file (") + kind.what + " must be one)";
        return false;
    }
    const auto tooLarge = [&] {
        error = "larger than " + sizeText(kind.limit) + ", the most " + kind.what + " may hold";
        return false;
    };
    if (const long long size = sys::fileSize(fd); size > static_cast<long long>(kind.limit)) return tooLarge();
    // The file may grow while it is read: no more than the limit is taken.
    char chunk[16 * 1024];
    int code = 0;
    for (long n; (n = sys::readSome(fd, chunk, sizeof chunk, code)) != 0;) {
        if (n < 0) {
            error = sys::errorText(code);
            return false;
        }
        content.append(chunk, static_cast<std::size_t>(n));
        if (content.size() > kind.limit) return tooLarge();
    }
    return true;
}

bool readWhole(const std::string& path, const SideFile& kind, std::string& content, std::string& error,
               bool mustExist) {
    content.clear();
    int code = 0;
    const int fd = sys::openRead(path, code, true);
    if (fd < 0) {
        if (!mustExist && code == ENOENT) return true;
        error = sys::errorText(code);
        return false;
    }
    const bool ok = readWhole(fd, kind, content, error);
    sys::closeFile(fd);
    return ok;
}

}  // namespace hue::host
