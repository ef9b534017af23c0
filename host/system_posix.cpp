// The host's system interface on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "system.h"

namespace hue::host::sys {

namespace {

// Symbolic links fall under Other too, which only a mode from lstat can show, as stat follows
// them.
FileKind kindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Directory;
    return FileKind::Other;
}

}  // namespace

std::string errorText(int error) { return std::strerror(error); }

int openRead(const std::string& path, int& error) {
    // O_CLOEXEC keeps the descriptor from leaking into a program started later by exec.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) error = errno;
    return fd;
}

FileKind kindOf(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 ? kindOfMode(info.st_mode) : FileKind::Missing;
}

FileKind kindOfPath(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? kindOfMode(info.st_mode) : FileKind::Missing;
}

FileKind kindOfTarget(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? kindOfMode(info.st_mode) : FileKind::Missing;
}

long readSome(int fd, char* into, std::size_t size, int& error) {
    // A read cut short by a signal before any data arrived is tried again; any other failure ends
    // the loop with -1.
    for (;;) {
        const ssize_t n = ::read(fd, into, size);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EINTR) {
            error = errno;
            return -1;
        }
    }
}

bool wouldWait(int fd) {
    struct pollfd ready = {fd, POLLIN, 0};
    // With a zero timeout poll returns at once, and 0 means nothing is ready. A closed pipe counts
    // as ready, because a read would then return without waiting.
    return ::poll(&ready, 1, 0) == 0;
}

void closeFile(int fd) { ::close(fd); }

bool writeAll(int fd, const char* data, std::size_t size, int& error) {
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop moves on by what was taken: 100 bytes
        // of which 60 are accepted leave 40 for the next turn.
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno != 0 ? errno : EIO;
            return false;
        }
        // Without this case, a write that makes no progress would repeat for ever.
        if (written == 0) {
            error = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

int openWrite(const std::string& path, int& error, bool noLink) {
    // O_NOFOLLOW guards only the last part of the path; links among the folders before it are
    // still followed. The umask narrows the 0666.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (noLink ? O_NOFOLLOW : 0), 0666);
    if (fd < 0) error = errno;
    return fd;
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

bool makeFolder(const std::string& path, int& error) {
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
        error = errno;
        return false;
    }
    // EEXIST says only that something has the name, so its kind is checked here; lstat makes a
    // link to a folder fail with ENOTDIR.
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        error = errno;
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = ENOTDIR;
        return false;
    }
    return true;
}

bool listFolder(const std::string& path, std::vector<FolderEntry>& entries, int& error) {
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr) {
        error = errno;
        return false;
    }
    // The entry names are relative to the folder, so lstat needs them joined to its path.
    const std::string prefix = path.empty() || path.back() == '/' ? path : path + "/";
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info;
        // An entry that cannot be examined, such as one removed since it was read, is left out and
        // the listing goes on.
        if (lstat((prefix + name).c_str(), &info) != 0) continue;
        const FileKind kind = S_ISLNK(info.st_mode) ? FileKind::Other : kindOfMode(info.st_mode);
        entries.push_back({name, kind});
    }
    closedir(folder);
    return true;
}

std::string identity(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return "";
    // An inode number is unique only within its device, so both are needed.
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

bool replaceFile(const std::string& path, const std::string& content, int& error) {
    struct stat info;
    const bool exists = stat(path.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        // A device or a pipe is written to, never replaced.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
            return false;
        }
        const bool ok = writeAll(fd, content.data(), content.size(), error);
        ::close(fd);
        return ok;
    }
    // A link is followed: the file it names is the one replaced.
    std::string target = path;
    // Renaming over the link itself would replace the link and leave the file it names unchanged.
    // A new file has nothing to resolve and keeps the path as given.
    if (char* resolved = exists ? realpath(path.c_str(), nullptr) : nullptr) {
        target = resolved;
        std::free(resolved);
    }
    const std::size_t slash = target.rfind('/');
    // The new file must be in the target's folder, since rename cannot cross file systems.
    // "a/theme" gives "a/", and a bare "theme" gives an empty prefix, the current folder.
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string temporary = folder + ".huecat-XXXXXX";
    // mkstemp writes the chosen name over the X's in place, so temporary names the real file from
    // here on.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = errno;
        return false;
    }
    bool ok = writeAll(fd, content.data(), content.size(), error);
    // mkstemp creates the file for its owner alone, so the old file's permission bits are copied;
    // the mask drops the file type bits.
    if (ok && exists && fchmod(fd, info.st_mode & 07777) != 0) {
        error = errno;
        ok = false;
    }
    // The data must reach the disk before the rename, or a crash could leave the name on an
    // incomplete file.
    if (ok && fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    // The descriptor is closed on failure too, but a close error is recorded only when no earlier
    // step failed, so the first error is the one reported.
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    // rename swaps the name in one step: a reader opens either the old file or the whole new one.
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

bool isTerminal(int fd) { return ::isatty(fd) != 0; }

const char* environment(const char* name) { return std::getenv(name); }

const char* librarySuffix() { return ".so"; }

std::string programDirectory() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no closing NUL, so the string is built from the count; a failure gives an
    // empty path and so an empty folder.
    const std::string path(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// POSIX streams make no difference between text and binary, so there is nothing to set.
void prepareStandardStreams() {}

}  // namespace hue::host::sys
