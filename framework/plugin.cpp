#include "plugin.h"

#include <cstring>

namespace hue {

// strchr finds each candidate at the C library's speed; only its neighbour
// needs a look.
bool lineContainsPair(const char* line, char first, char second) {
    for (const char* p = std::strchr(line, first); p != nullptr; p = std::strchr(p + 1, first))
        if (p[1] == second) return true;
    return false;
}

// Both marks hold a "/", so only the neighbours of each "/" need a look.
bool lineHasBlockCommentMark(const char* line) {
    for (const char* p = std::strchr(line, '/'); p != nullptr; p = std::strchr(p + 1, '/'))
        if (p[1] == '*' || (p > line && p[-1] == '*')) return true;
    return false;
}

}  // namespace hue
