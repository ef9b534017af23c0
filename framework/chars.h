// Locale-free ASCII character classes: a byte means the same in every locale,
// and bytes 0x80..0xFF belong to no class.
#pragma once

#include <cstdint>
#include <cstring>

namespace hue {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool isLetter(char c) { return isUpper(c) || isLower(c); }
constexpr bool isLetterOrDigit(char c) { return isLetter(c) || isDigit(c); }
constexpr bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Printable ASCII that is neither letter, digit, "_" nor space.
constexpr bool isPunct(char c) { return c > ' ' && c < 0x7F && !isLetterOrDigit(c) && c != '_'; }
constexpr bool isWordChar(char c) { return isLetterOrDigit(c) || c == '_'; }
// Space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr char toLower(char c) { return isUpper(c) ? static_cast<char>(c + ('a' - 'A')) : c; }

// The terminating NUL of the line at p (the C library's strlen: a comment
// to the end of the line is passed a word at a time, not a byte).
template <class Char>
inline Char* endOfLine(Char* p) {
    return p + std::strlen(p);
}

// The first byte of the line at p that is one of `set` (NUL-terminated), or
// null at the line's end: strpbrk's rule, kept here because a plug-in may
// import only a few C library functions, and strpbrk is not one of them.
// One bit per byte value, the NUL's among them, makes a byte one test
// however large the set.
template <class Char>
inline Char* findAnyOf(Char* p, const char* set) {
    uint32_t stops[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    for (const char* s = set; *s != '\0'; ++s) {
        const unsigned char c = static_cast<unsigned char>(*s);
        stops[c >> 5] |= uint32_t{1} << (c & 31);
    }
    for (;; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if ((stops[c >> 5] >> (c & 31)) & 1) return c != 0 ? p : nullptr;
    }
}

}  // namespace hue
