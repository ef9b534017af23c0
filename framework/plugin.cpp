#include "plugin.h"

#include <cstring>

namespace hue {

bool lineEndsInBackslash(const char* line) {
    const std::size_t length = std::strlen(line);
    return length >= 2 && line[length - 1] == '\\';
}

bool lineContains(const char* line, const char* needle) { return std::strstr(line, needle) != nullptr; }

bool lineContainsChar(const char* line, char c) { return std::strchr(line, c) != nullptr; }

}  // namespace hue
