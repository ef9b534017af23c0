// Shared libraries on Windows: LoadLibrary.
#include <windows.h>

#include "library.h"

namespace hue::host::library {

void* open(const std::string& path, std::string& error) {
    HMODULE handle = LoadLibraryA(path.c_str());
    // The code is read at once, before another system call can replace it, and is given as a bare
    // number.
    if (handle == nullptr) error = "error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(handle);
}

void* symbol(void* handle, const char* name) {
    // The function's address travels as a plain pointer; the caller must cast it back to the
    // function's true type before calling.
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void close(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }

}  // namespace hue::host::library
