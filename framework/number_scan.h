// The number rule of the Pascal, PHP, SQR and C# scanners: "0x" and
// hexadecimal digits, "0" and octal digits, or decimal digits with at most
// one point and one exponent; what letters may end a number is the
// language's suffix policy.
#pragma once

#include "chars.h"
#include "context.h"
#include "platform.h"
#include "token.h"

namespace hue {

// The letters that may end a number ("10L", "1.5f"), lower case; one of them,
// in either case, counts when no letter or digit follows it.
struct NumberSuffixes {
    char integer[3];  // after a number with neither point nor exponent
    char real[3];     // after one with a point or an exponent
};
inline constexpr NumberSuffixes NoSuffixes{"", ""};

// Where the scan of a number stopped. When `valid` is false the text is no
// number: `end` is where the malformed run ends (C# makes that one token),
// and the text is otherwise read again as a word from `digits`.
struct NumberScan {
    char* digits;  // the first digit, after a leading point
    char* end;
    bool valid;
};

namespace detail {
template <std::size_t N>
constexpr char* passSuffix(char* p, const char (&letters)[N]) {
    for (std::size_t i = 0; i + 1 < N && letters[i] != '\0'; ++i)
        if (toLower(*p) == letters[i]) return isLetterOrDigit(p[1]) ? p : p + 1;
    return p;
}
}  // namespace detail

// From a digit, or from a "." before one (".5": the point belongs to the
// number). Only a lower-case "x" makes a hexadecimal number; a letter right
// after the digits (or, in an octal number, a digit 8 or 9) makes the text no
// number; a point after the exponent is still the number's one point.
template <NumberSuffixes Suffixes = NoSuffixes>
constexpr NumberScan scanNumber(char* p) {
    const bool leadingPoint = *p == '.';
    char* const digits = leadingPoint ? p + 1 : p;
    const auto number = [digits](char* end) { return NumberScan{digits, end, true}; };
    const auto malformed = [digits](char* end) { return NumberScan{digits, end, false}; };
    p = digits;
    if (p[0] == '0' && p[1] == 'x' && !leadingPoint) {
        p += 2;
        if (!isHexDigit(*p)) return malformed(p);
        while (isHexDigit(*p)) ++p;
        p = detail::passSuffix(p, Suffixes.integer);
        return isLetter(*p) ? malformed(p + 1) : number(p);
    }
    if (p[0] == '0' && isDigit(p[1]) && !leadingPoint) {
        ++p;
        while (*p >= '0' && *p <= '7') ++p;
        p = detail::passSuffix(p, Suffixes.integer);
        return isLetterOrDigit(*p) ? malformed(p) : number(p);  // the offending character is not in the run
    }
    bool dotSeen = leadingPoint;
    bool exponentSeen = false;
    for (;;) {
        while (isDigit(*p)) ++p;
        if (*p == '.') {
            ++p;
            if (dotSeen) return malformed(p);
            dotSeen = true;
        } else if (*p == 'e' || *p == 'E') {
            ++p;
            if (exponentSeen) return malformed(p);
            exponentSeen = true;
            if (*p == '+' || *p == '-') ++p;
            if (!isDigit(*p)) return malformed(*p != '\0' ? p + 1 : p);
        } else {
            break;
        }
    }
    p = detail::passSuffix(p, dotSeen || exponentSeen ? Suffixes.real : Suffixes.integer);
    return isLetter(*p) ? malformed(p + 1) : number(p);
}

// A number and the blanks after it; text that is no number is read by the
// word rule from its first digit instead.
template <auto Word, class Cur>
HUE_ALWAYS_INLINE Token numberOrWord(const Cur& cur, NumberScan number) {
    return number.valid ? cur.withBlanks(number.end, Number) : Word(cur, number.digits);
}

}  // namespace hue
