// The host's system interface on Windows.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "system.h"

namespace hue::host::sys {

namespace {

// The type bits form one field, not separate flags, so the masked value is compared whole. A pipe
// or a character device matches neither test and becomes Other.
FileKind kindOfMode(unsigned short mode) {
    if ((mode & _S_IFMT) == _S_IFREG) return FileKind::Regular;
    if ((mode & _S_IFMT) == _S_IFDIR) return FileKind::Directory;
    return FileKind::Other;
}

}  // namespace

// Takes errno values only, so the functions here turn a failed Windows call into one, as
// makeFolder does with EACCES.
std::string errorText(int error) { return std::strerror(error); }

int openRead(const std::string& path, int& error) {
    if (kindOfTarget(path) == FileKind::Directory) {
        // The C runtime cannot open a folder; say what it is.
        error = EISDIR;
        return -1;
    }
    const int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) error = errno;
    return fd;
}

FileKind kindOf(int fd) {
    struct _stat64 info;
    return _fstat64(fd, &info) == 0 ? kindOfMode(info.st_mode) : FileKind::Missing;
}

// Judges the path itself, where kindOfTarget judges what it leads to. A link to a folder is Other
// here, so the attribute test has to come before that call.
FileKind kindOfPath(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileKind::Other;
    return kindOfTarget(path);
}

FileKind kindOfTarget(const std::string& path) {
    struct _stat64 info;
    return _stat64(path.c_str(), &info) == 0 ? kindOfMode(info.st_mode) : FileKind::Missing;
}

long readSome(int fd, char* into, std::size_t size, int& error) {
    // _read returns an int, so one call is held to 2^30 bytes, a count that still fits. A larger
    // request comes back short, and the caller has to ask again.
    const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    const int n = _read(fd, into, chunk);
    if (n < 0) {
        // A pipe whose writer has gone reads as its end.
        if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
        error = errno;
    }
    return n;
}

bool wouldWait(int fd) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (GetFileType(handle) == FILE_TYPE_DISK) return false;
    DWORD available = 0;
    // Peeking counts the waiting bytes without taking them out, so the next readSome still gets
    // them.
    if (GetFileType(handle) == FILE_TYPE_PIPE && PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr))
        return available == 0;
    return true;  // a console: assume it waits for the user
}

void closeFile(int fd) { _close(fd); }

bool writeAll(int fd, const char* data, std::size_t size, int& error) {
    while (size > 0) {
        const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
        const int written = _write(fd, data, chunk);
        if (written <= 0) {
            // A write that takes nothing counts as a failure, or the loop would never end. EIO
            // stands in when errno gives no reason, so error is never zero on failure.
            error = written < 0 && errno != 0 ? errno : EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

int openWrite(const std::string& path, int& error, bool noLink) {
    // Checked before the open, because _O_TRUNC would empty whatever a link leads to. A missing
    // path or a regular file passes.
    if (noLink && kindOfPath(path) == FileKind::Other) {
        error = EEXIST;
        return -1;
    }
    const int fd =
        _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) error = errno;
    return fd;
}

void removeFile(const std::string& path) { _unlink(path.c_str()); }

bool makeFolder(const std::string& path, int& error) {
    // An existing name is no failure yet, as it may be the folder wanted. The check below decides,
    // and refuses a file or a link with ENOTDIR.
    if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        error = EACCES;
        return false;
    }
    if (kindOfPath(path) != FileKind::Directory) {
        error = ENOTDIR;
        return false;
    }
    return true;
}

bool listFolder(const std::string& path, std::vector<FolderEntry>& entries, int& error) {
    WIN32_FIND_DATAA found;
    const std::string prefix = path.empty() || path.back() == '/' || path.back() == '\\' ? path : path + "\\";
    const HANDLE search = FindFirstFileA((prefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        error = ENOENT;
        return false;
    }
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        FileKind kind = FileKind::Regular;
        // Tested first, since a link to a folder also carries the directory attribute, and a
        // caller that descends into folders would follow it.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            kind = FileKind::Other;
        } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            kind = FileKind::Directory;
        }
        entries.push_back({name, kind});
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
}

std::string identity(const std::string& path) {
    char full[MAX_PATH * 2];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (n == 0 || kindOfTarget(path) == FileKind::Missing) return "";
    std::string text(full, n);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool replaceFile(const std::string& path, const std::string& content, int& error) {
    const FileKind kind = kindOfTarget(path);
    // A device is written in place, as the move below would put a file where it stood. A folder
    // comes this way too and fails at the open.
    if (kind != FileKind::Missing && kind != FileKind::Regular) {
        const int fd = _open(path.c_str(), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            error = errno;
            return false;
        }
        const bool ok = writeAll(fd, content.data(), content.size(), error);
        _close(fd);
        return ok;
    }
    // The old content stays until the new is fully written and closed. Lying beside it, the new
    // file can be moved without crossing to another volume.
    const std::string temporary = path + ".huecat-new";
    const int fd = _open(temporary.c_str(), _O_WRONLY | _O_BINARY | _O_CREAT | _O_EXCL, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        error = errno;
        return false;
    }
    bool ok = writeAll(fd, content.data(), content.size(), error);
    // Closed before the move, which the open file would block. A late write error can show up
    // here, and the first error is the one kept.
    if (_close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = EACCES;
        ok = false;
    }
    if (!ok) _unlink(temporary.c_str());
    return ok;
}

bool isTerminal(int fd) { return _isatty(fd) != 0; }

const char* environment(const char* name) { return std::getenv(name); }

const char* librarySuffix() { return ".dll"; }

// "C:\tools\x.exe" gives "C:\tools\": the separator is kept, so a file name can be appended
// directly.
std::string programDirectory() {
    char buffer[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    const std::string path(buffer, n);
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void prepareStandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);  // the token dump is byte-exact
    _setmode(_fileno(stdin), _O_BINARY);
    if (!_isatty(1)) return;
    SetConsoleOutputCP(CP_UTF8);
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(console, &mode)) SetConsoleMode(console, mode | 0x0004);  // virtual terminal processing
}

}  // namespace hue::host::sys
