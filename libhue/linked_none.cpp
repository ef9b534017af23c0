// The form of the linked-languages seam with no language in it: a program
// that links this reaches every language as a plug-in file.
#include <span>

#include "linked.h"

namespace hue::linked {

std::span<const LinkedLanguage> languages() { return {}; }

}  // namespace hue::linked
