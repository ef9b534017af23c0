// The library's two seams in the WebAssembly module: there is no program
// file, no folder and no loader of shared libraries, so every language is
// the one compiled in (hue_language_open with a NULL folder) and a plug-in
// file is refused with a message that says why.
#include <string>

#include "library.h"
#include "platform.h"

namespace hue::host::platform {

const char* librarySuffix() { return ".so"; }
std::string programDirectory() { return ""; }
std::string moduleDirectory() { return ""; }
bool isFile(const std::string&) { return false; }

}  // namespace hue::host::platform

namespace hue::host::library {

void* open(const std::string&, std::string& error) {
    error = "the WebAssembly module loads no plug-in files: its languages are compiled in";
    return nullptr;
}
void* symbol(void*, const char*) { return nullptr; }
void close(void*) {}

}  // namespace hue::host::library

// A thread_local object with a destructor registers it for the thread's
// exit; the module's one thread never exits.
extern "C" int __cxa_thread_atexit(void (*)(void*), void*, void*) { return 0; }
