// Loads a 32-bit Windows DLL (PE32, i386) into this 32-bit Linux process, so
// that the host can drive the shipped plug-in files themselves.
#pragma once

#include <string>

namespace hue::pe {

// Maps the DLL at its preferred base (elsewhere with its base relocations
// applied; HUE_PE_RELOCATE=1 forces that), binds its imports to this
// loader's own KERNEL32 and msvcrt, applies the sections' protections and
// runs the TLS callbacks and DllMain(DLL_PROCESS_ATTACH). Null, with `error`
// set, on failure. HUE_PE_VERBOSE=1 reports where each DLL was mapped.
void* loadLibrary(const std::string& path, std::string& error);

// Address of an export by name; null when the DLL does not export it.
void* findExport(void* module, const char* name);

// Runs DllMain and the TLS callbacks with DLL_PROCESS_DETACH, reports heap
// blocks the DLL still holds on stderr, and unmaps it.
void freeLibrary(void* module);

}  // namespace hue::pe
