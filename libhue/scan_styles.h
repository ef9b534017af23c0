// The Scintilla lexers' way into a scan: each byte's style (its token's
// class) written straight into the editor's style buffer, with no token
// array between. Linked in with libhue.a; not part of the C interface.
#pragma once

#include <cstddef>

#include "hue/hue.h"

namespace hue::capi {

// As hue_scan_lines, but each byte of `text` gets its token's class in
// `styles` (0 for line breaks), which has room for `length` + 8 bytes (a
// token is written a word at a time). The tokens and statuses are
// hue_scan_lines' own; on an error `styles` holds no meaning.
hue_status scanStyles(hue_scanner* scanner, const hue_state* before, const char* text, size_t length, char* styles,
                      hue_state* states, size_t max_lines, size_t* lines);

}  // namespace hue::capi
