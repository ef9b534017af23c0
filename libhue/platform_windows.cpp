// The library's platform seam on Windows.
#include <sys/stat.h>
#include <windows.h>

#include "platform.h"

namespace hue::host::platform {

const char* librarySuffix() { return ".dll"; }

// A failed call returns 0, which leaves the path empty and the result too; "C:\bin\hue.exe" gives
// "C:\bin\", as the cut keeps the separator.
std::string programDirectory() {
    char buffer[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    const std::string path(buffer, n);
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string moduleDirectory() {
    HMODULE module = nullptr;
    // The function's own address picks the module holding this code. With the reference count
    // unchanged, no FreeLibrary is owed.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&moduleDirectory), &module))
        return programDirectory();
    char buffer[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameA(module, buffer, sizeof buffer);
    const std::string path(buffer, n);
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? programDirectory() : path.substr(0, slash + 1);
}

bool isFile(const std::string& path) {
    struct _stat64 info;
    // The type is one field within st_mode, so it is masked out before comparing; permission bits
    // would otherwise spoil the match.
    return _stat64(path.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
}

}  // namespace hue::host::platform
