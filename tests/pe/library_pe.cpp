// The library seam of the test-only huecat of the 32-bit Linux build: a .dll
// file is mapped by the PE32 test loader, so that the shipped Windows
// plug-ins themselves are driven; any other file goes to dlopen.
#include <dlfcn.h>

#include <cstring>

#include "library.h"
#include "pe_loader.h"

namespace hue::host::library {

namespace {

struct Loaded {
    bool pe;
    void* handle;
};

bool isDll(const std::string& path) {
    if (path.size() < 4) return false;
    const std::string suffix = path.substr(path.size() - 4);
    return suffix == ".dll" || suffix == ".DLL";
}

}  // namespace

void* open(const std::string& path, std::string& error) {
    void* handle = nullptr;
    const bool pe = isDll(path);
    if (pe) {
        handle = pe::loadLibrary(path, error);
    } else if ((handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : "cannot load";
    }
    return handle != nullptr ? new Loaded{pe, handle} : nullptr;
}

void* symbol(void* loaded, const char* name) {
    const auto* l = static_cast<Loaded*>(loaded);
    return l->pe ? pe::findExport(l->handle, name) : dlsym(l->handle, name);
}

void close(void* loaded) {
    const auto* l = static_cast<Loaded*>(loaded);
    if (l->pe) {
        pe::freeLibrary(l->handle);
    } else {
        dlclose(l->handle);
    }
    delete l;
}

}  // namespace hue::host::library
