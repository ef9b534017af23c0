// What the library asks of the operating system: where the program and the
// module holding this code stand, what a shared library's file is called,
// and whether a path names a file. One form for POSIX systems
// (platform_posix.cpp), one for Windows (platform_windows.cpp).
#pragma once

#include <string>

namespace hue::host::platform {

// The file name ending of a shared library: ".so", ".dll".
const char* librarySuffix();

// The folder of the running program, with a trailing separator.
std::string programDirectory();
// The folder of the module this code is part of, with a trailing separator:
// the shared library (libhue.so, hue.dll) when it is one, else the program.
std::string moduleDirectory();

// Whether a path names a regular file (links followed).
bool isFile(const std::string& path);

}  // namespace hue::host::platform
