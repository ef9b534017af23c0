// replayhue has it, replayhue_old (the older layout, beginhue's) does not.
#include <cstdint>

#include "platform.h"

HUE_EXPORT int16_t HUE_CDECL ParseHeaderVersion() { return 201; }
