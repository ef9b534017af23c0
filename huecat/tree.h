// Whole trees: every file under the paths of the command line that a
// language takes, coloured into a page of its own under the output folder,
// several at once, with an index of them all.
#pragma once

#include "session.h"

namespace hue::host {

// Colours the session's paths into its output folder (-d); links are not
// followed and nothing is written outside that folder.
Status colourTrees(Session& session);

}  // namespace hue::host
