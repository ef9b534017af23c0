/*
 * Gathers bytes in the buffer and passes them on in order, to a descriptor or a string, when room
 * runs out. Once error_ is set, nothing more is written. The formatters check no bounds and return
 * the end they reached, which commit turns into used_.
 */
#include "output.h"

#include <cerrno>

#include "system.h"

namespace hue::host {

void Output::putNumber(int64_t value) { commit(formatNumber(reserve(24), value)); }

void Output::putNumber(int64_t value, std::size_t width) {
    char digits[24];
    const auto n = static_cast<std::size_t>(formatNumber(digits, value) - digits);
    // At most width + n bytes, so that sum must not exceed Capacity.
    char* p = reserve(width + n);
    for (std::size_t pad = n; pad < width; ++pad) *p++ = ' ';
    commit(append(p, std::string_view(digits, n)));
}

void Output::putLarge(const char* data, std::size_t size) {
    // Buffered bytes go first, or the direct write below would overtake them.
    flush();
    if (size >= Capacity) {
        if (error_ == 0) write(data, size);
    } else {
        std::memcpy(buffer_.get(), data, size);
        used_ = size;
    }
}

bool Output::flush() {
    const std::size_t size = used_;
    // Emptied even on failure, so callers find room again.
    used_ = 0;
    if (error_ != 0) return false;
    return size == 0 || write(buffer_.get(), size);
}

bool Output::write(const char* data, std::size_t size) {
    if (into_ != nullptr) {
        into_->append(data, size);
        return true;
    }
    return sys::writeAll(fd_, data, size, error_);
}

char* formatNumber(char* p, int64_t value) {
    char digits[20];
    int n = 0;
    // Negated as unsigned: the lowest int64_t has no positive counterpart.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *p++ = '-';
    while (n > 0) *p++ = digits[--n];
    return p;
}

char* formatHexByte(char* p, unsigned char byte) {
    static const char hex[] = "0123456789abcdef";
    *p++ = hex[byte >> 4];
    *p++ = hex[byte & 15];
    return p;
}

char* formatColour(char* p, uint32_t rgb) {
    *p++ = '#';
    // The cast keeps the low byte: 0x12ab34 gives 12, ab, 34.
    for (int shift = 16; shift >= 0; shift -= 8) p = formatHexByte(p, static_cast<unsigned char>(rgb >> shift));
    return p;
}

}  // namespace hue::host
