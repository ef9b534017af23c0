#include "plugin.h"

#include <cstring>

namespace hue {

// Both marks hold a "/", so only the neighbours of each "/" need a look.
bool lineHasBlockCommentMark(const char* line) {
    for (const char* p = std::strchr(line, '/'); p != nullptr; p = std::strchr(p + 1, '/'))
        if (p[1] == '*' || (p > line && p[-1] == '*')) return true;
    return false;
}

}  // namespace hue
