// The number rule that the Pascal, PHP and SQR scanners share: "0x" and
// hexadecimal digits, "0" and octal digits, or decimal digits with at most
// one point and one exponent.
#pragma once

#include "chars.h"
#include "token.h"

namespace hue {

// ".5": a point followed by a digit belongs to the number after it. The
// number's token still starts where the cursor stood, so the point is in it.
inline char* skipLeadingPoint(NumberFlags& flags, char* p) {
    if (p[0] == '.' && isDigit(p[1])) {
        flags.dotSeen = true;
        return p + 1;
    }
    return p;
}

// From a digit; a leading "." may already have set flags.dotSeen. Returns
// where the number ends, or null when the text is no number (it is then read
// as a word). Only a lower-case "x" makes a hexadecimal number; a letter, or
// in an octal number an 8 or 9, right after the digits rejects it; a point
// after the exponent is still the number's one point.
inline char* scanNumber(NumberFlags& flags, char* p) {
    if (p[0] == '0' && p[1] == 'x' && !flags.dotSeen) {
        p += 2;
        if (!isHexDigit(*p)) return nullptr;
        while (isHexDigit(*p)) ++p;
        return isLetter(*p) ? nullptr : p;
    }
    if (p[0] == '0' && isDigit(p[1]) && !flags.dotSeen) {
        ++p;
        while (*p >= '0' && *p <= '7') ++p;
        return isLetterOrDigit(*p) ? nullptr : p;
    }
    for (;;) {
        while (isDigit(*p)) ++p;
        if (*p == '.') {
            ++p;
            if (flags.dotSeen) return nullptr;
            flags.dotSeen = true;
        } else if (*p == 'e' || *p == 'E') {
            ++p;
            if (flags.exponentSeen) return nullptr;
            flags.exponentSeen = true;
            if (*p == '+' || *p == '-') ++p;
            if (!isDigit(*p)) return nullptr;
        } else {
            return isLetter(*p) ? nullptr : p;
        }
    }
}

}  // namespace hue
