// One run of huecat: the command line read, the plug-ins found, every input
// read and coloured through the writer of the chosen format.
#pragma once

#include "session.h"

namespace hue::host {

Status runCommandLine(int argc, char** argv);

}  // namespace hue::host
