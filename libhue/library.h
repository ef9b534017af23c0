// The seam between the host and the system's loader of shared libraries:
// open a library file, find a symbol, close it. One form per system
// (library_posix.cpp, library_windows.cpp), linked in by the program; a
// test-only form elsewhere maps the shipped Windows files themselves.
#pragma once

#include <string>

namespace hue::host::library {

// Loads the library at `path`; null with `error` saying why.
void* open(const std::string& path, std::string& error);
// The address of an exported symbol, or null.
void* symbol(void* handle, const char* name);
void close(void* handle);

}  // namespace hue::host::library
