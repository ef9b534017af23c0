#include "plugin.h"

#include <cstring>

namespace hue {

bool lineEndsInBackslash(const char* line) {
    const std::size_t length = std::strlen(line);
    return length >= 2 && line[length - 1] == '\\';
}

bool lineContains(const char* line, const char* needle) { return std::strstr(line, needle) != nullptr; }

bool lineContainsChar(const char* line, char c) { return std::strchr(line, c) != nullptr; }

// Both marks hold a "/", so only the neighbours of each "/" need a look.
bool lineHasBlockCommentMark(const char* line) {
    for (const char* p = std::strchr(line, '/'); p != nullptr; p = std::strchr(p + 1, '/'))
        if (p[1] == '*' || (p > line && p[-1] == '*')) return true;
    return false;
}

}  // namespace hue
