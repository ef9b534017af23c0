// ParseHeaderVersion, in a file of its own: testhue has it, testhue_old does
// not, and its absence is what gives testhue_old the older layout.
#include "scanner.h"

HUE_EXPORT int16_t HUE_CDECL ParseHeaderVersion() { return 201; }
