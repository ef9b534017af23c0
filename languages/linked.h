// How a language folder is compiled into the library that hosts it, rather
// than loaded from a plug-in file: its contract exports by name, as a loader
// would find them, and its carry. The build writes one entry per language
// from the language's registry line, so the host names no language itself
// and includes nothing from inside a language's folder.
#pragma once

#include <cstddef>

#include "carry.h"

namespace hue {

struct LinkedExport {
    const char* name;     // ParseToken
    void (*function)();   // the export, to be cast back to its own type
};

struct LinkedLanguage {
    const char* plugin;            // webhue: the name its plug-in file has
    const LinkedExport* exports;   // ends with a {nullptr, nullptr} entry
    const Carry* (*carry)();       // null for a language that carries nothing
};

}  // namespace hue
