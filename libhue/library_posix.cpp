// Shared libraries on POSIX systems: dlopen.
#include <dlfcn.h>

#include "library.h"

namespace hue::host::library {

void* open(const std::string& path, std::string& error) {
    // RTLD_NOW resolves undefined symbols here, so a missing function fails the load and not a
    // later call. RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : "cannot load";
    }
    return handle;
}

void* symbol(void* handle, const char* name) { return dlsym(handle, name); }

void close(void* handle) { dlclose(handle); }

}  // namespace hue::host::library
