// The library's platform seam on POSIX systems.
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform.h"

namespace hue::host::platform {

const char* librarySuffix() { return ".so"; }

std::string programDirectory() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    const std::string path(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {
// The first object dl_iterate_phdr reports is the program itself.
int programBase(struct dl_phdr_info* info, std::size_t, void* base) {
    *static_cast<ElfW(Addr)*>(base) = info->dlpi_addr;
    return 1;
}
}  // namespace

std::string moduleDirectory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&moduleDirectory), &info) == 0 || info.dli_fname == nullptr)
        return programDirectory();
    ElfW(Addr) base = 0;
    dl_iterate_phdr(programBase, &base);
    // The program's own name as dladdr gives it may be relative to a folder
    // it has since left; /proc/self/exe is not.
    if (reinterpret_cast<ElfW(Addr)>(info.dli_fbase) == base || std::strchr(info.dli_fname, '/') == nullptr)
        return programDirectory();
    char* resolved = ::realpath(info.dli_fname, nullptr);
    std::string path = resolved != nullptr ? resolved : info.dli_fname;
    std::free(resolved);
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? programDirectory() : path.substr(0, slash + 1);
}

bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace hue::host::platform
