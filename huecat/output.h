// Where huecat's output goes: one fixed buffer, written to a descriptor (or
// collected in a string) whenever it fills. Nothing grows with the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace hue::host {

// After a failed write everything further is dropped; error() keeps the
// system's error number.
class Output {
public:
    static constexpr std::size_t Capacity = 64 * 1024;

    explicit Output(int fd) : fd_(fd) {}
    explicit Output(std::string& into) : into_(&into) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void put(const char* data, std::size_t size) {
        if (size <= Capacity - used_) {
            char* const to = buffer_.get() + used_;
            // Most tokens are short: copied in a few moves, not a call.
            if (size >= 8 && size <= 16) {
                std::memcpy(to, data, 8);
                std::memcpy(to + size - 8, data + size - 8, 8);
            } else if (size >= 4 && size < 8) {
                std::memcpy(to, data, 4);
                std::memcpy(to + size - 4, data + size - 4, 4);
            } else if (size > 0 && size < 4) {
                to[0] = data[0];
                to[size / 2] = data[size / 2];
                to[size - 1] = data[size - 1];
            } else {
                std::memcpy(to, data, size);
            }
            used_ += size;
        } else {
            putLarge(data, size);
        }
    }
    void put(std::string_view text) { put(text.data(), text.size()); }
    void put(char c) {
        if (used_ == Capacity) flush();
        buffer_[used_++] = c;
    }
    void putNumber(int64_t value);
    // A number right-aligned in `width` columns (wider when it needs more).
    void putNumber(int64_t value, std::size_t width);
    // Room for `size` (at most Capacity) bytes, to be filled and then taken
    // with commit(end of what was written).
    char* reserve(std::size_t size) {
        if (size > Capacity - used_) flush();
        return buffer_.get() + used_;
    }
    void commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }

    // Writes what the buffer holds; false once a write has failed.
    bool flush();
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

private:
    void putLarge(const char* data, std::size_t size);
    bool write(const char* data, std::size_t size);

    int fd_ = -1;
    std::string* into_ = nullptr;
    int error_ = 0;
    std::size_t used_ = 0;
    std::unique_ptr<char[]> buffer_{new char[Capacity]};
};

// The decimal digits of `value` at `p`; returns their end.
char* formatNumber(char* p, int64_t value);
// "#rrggbb" of a colour 0xRRGGBB at `p` (7 bytes); returns the end.
char* formatColour(char* p, uint32_t rgb);
// Two lower-case hexadecimal digits of a byte at `p`; returns the end.
char* formatHexByte(char* p, unsigned char byte);
inline char* append(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

}  // namespace hue::host
