// huecat's system interface on Windows.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "system.h"

namespace hue::cat::sys {

namespace {

// The type bits are compared as a whole after masking, because they form a code and not separate
// flags. Whatever is neither a regular file nor a folder, such as a pipe or a console, is Other.
FileKind kindOfMode(unsigned short mode) {
    if ((mode & _S_IFMT) == _S_IFREG) return FileKind::Regular;
    if ((mode & _S_IFMT) == _S_IFDIR) return FileKind::Directory;
    return FileKind::Other;
}

}  // namespace

std::string errorText(int error) { return std::strerror(error); }

// Returns a descriptor that the caller must close, or -1 with `error` set. On success `error` is
// left untouched, so callers must test the return value. Binary mode keeps "\r\n" and a Ctrl-Z
// byte as they stand in the file, and _O_NOINHERIT keeps child processes from inheriting the
// descriptor.
int openRead(const std::string& path, int& error, bool) {
    if (kindOfTarget(path) == FileKind::Directory) {
        // The C runtime cannot open a folder; say what it is.
        error = EISDIR;
        return -1;
    }
    const int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) error = errno;
    return fd;
}

// Only a regular file has a size here: a pipe, a console or a failed query gives -1, which can't
// be confused with the 0 of an empty file.
long long fileSize(int fd) {
    struct _stat64 info;
    return _fstat64(fd, &info) == 0 && kindOfMode(info.st_mode) == FileKind::Regular
               ? static_cast<long long>(info.st_size)
               : -1;
}

FileKind kindOf(int fd) {
    struct _stat64 info;
    return _fstat64(fd, &info) == 0 ? kindOfMode(info.st_mode) : FileKind::Missing;
}

// Looks at the path itself, whereas kindOfTarget follows links. The reparse bit has to be tested
// before the call to kindOfTarget, which would report what a link leads to, so a link to a folder
// comes back as Other and not as Directory.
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

// Returns the bytes read, 0 at the end or -1 with `error` set. One call may deliver less than
// `size`, so a caller that wants everything has to loop until 0.
long readSome(int fd, char* into, std::size_t size, int& error) {
    // _read takes an unsigned count but returns an int, so a request is cut to 1 GiB to keep the
    // result in range.
    const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    const int n = _read(fd, into, chunk);
    if (n < 0) {
        // A pipe whose writer has gone reads as its end.
        if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
        error = errno;
    }
    return n;
}

// Tells whether a read could block. A disk file never counts as waiting, and a pipe is peeked at,
// which leaves its bytes in place for the later read.
bool wouldWait(int fd) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (GetFileType(handle) == FILE_TYPE_DISK) return false;
    DWORD available = 0;
    if (GetFileType(handle) == FILE_TYPE_PIPE && PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr))
        return available == 0;
    return true;  // a console: assume it waits for the user
}

void closeFile(int fd) { _close(fd); }

// Loops because _write may take only part of a chunk; `data` and `size` move on by what was really
// written. A size of 0 succeeds at once without touching the descriptor.
bool writeAll(int fd, const char* data, std::size_t size, int& error) {
    while (size > 0) {
        const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
        const int written = _write(fd, data, chunk);
        if (written <= 0) {
            // A write that accepts nothing without failing sets no errno, so it is reported as
            // EIO; going round again could loop forever.
            error = written < 0 && errno != 0 ? errno : EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Creates the file or empties an existing one. With `noLink`, the kind is checked before the open
// because _O_TRUNC would already have emptied the file that a link leads to. A missing path passes
// the check, as it is about to be created.
int openWrite(const std::string& path, int& error, bool noLink) {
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

// A folder that exists already counts as success. The second check is needed because
// ERROR_ALREADY_EXISTS also comes back when a file or a link holds the name; both end as ENOTDIR.
bool makeFolder(const std::string& path, int& error) {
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

// Appends to `entries` without clearing it, in the order the system reports.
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
        // A junction or folder link carries the directory bit as well, so the reparse bit is
        // tested first. That gives links the same kind, Other, as kindOfPath does.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            kind = FileKind::Other;
        } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            kind = FileKind::Directory;
        }
        entries.push_back({name, kind, 0});
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
}

std::string identity(const std::string& path) {
    char full[MAX_PATH * 2];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (n == 0 || kindOfTarget(path) == FileKind::Missing) return "";
    std::string text(full, n);
    // Folds ASCII letters only, so that "C:\Src\A.txt" and "c:\src\a.txt" give one identity.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Names an open file by volume serial number and file index, so two descriptors on one file give
// equal strings whatever path each was opened by. The text has another form than that of
// `identity`, so the two kinds can't be compared with each other.
std::string identityOf(int fd) {
    BY_HANDLE_FILE_INFORMATION info;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return "";
    return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":" +
           std::to_string(info.nFileIndexLow);
}

std::string realPath(const std::string& path) {
    char full[MAX_PATH * 2];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    // When the buffer is too small, GetFullPathNameA returns the size it needs and not a length,
    // so `n` may be used as a length only after this test.
    if (n == 0 || n >= sizeof full || kindOfTarget(path) == FileKind::Missing) return "";
    std::string text(full, n);
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

namespace {

// The folders of `relative` under `root`, each checked to be a folder and
// no link, joined into the file's path; "" with `error` set otherwise.
std::string pathUnder(const std::string& root, const std::string& relative, int& error) {
    // Only a path that stays relative is accepted: a leading separator would start at a drive's
    // root, and a colon could name a drive or a file's alternate stream.
    if (relative.empty() || relative[0] == '/' || relative[0] == '\\' || relative.find(':') != std::string::npos) {
        error = EINVAL;
        return "";
    }
    std::string path = root.empty() || root.back() == '/' || root.back() == '\\' ? root : root + "/";
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = relative.find_first_of("/\\", start);
        const std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // An empty part comes from a doubled or trailing separator, as in "a//b" or "a/". It is
        // refused along with "." and "..", so each part goes exactly one level down.
        if (part.empty() || part == "." || part == "..") {
            error = EINVAL;
            return "";
        }
        path += part;
        // Every prefix is checked as it grows: for root "r" and "a/b.txt", first "r/a" must be a
        // folder, then "r/a/b.txt" a regular file. kindOfPath is used since it reports a link as
        // Other, which turns into ELOOP.
        const FileKind kind = kindOfPath(path);
        if (slash == std::string::npos) {
            error = kind == FileKind::Regular ? 0 : kind == FileKind::Missing ? ENOENT : kind == FileKind::Directory ? EISDIR : ELOOP;
            return error == 0 ? path : "";
        }
        if (kind != FileKind::Directory) {
            error = kind == FileKind::Missing ? ENOENT : kind == FileKind::Other ? ELOOP : ENOTDIR;
            return "";
        }
        path += "/";
        start = slash + 1;
    }
}

}  // namespace

// A refused path keeps the error that pathUnder set; an accepted one is opened by openRead, which
// may still fail with its own.
int openUnder(const std::string& root, const std::string& relative, int& error) {
    const std::string path = pathUnder(root, relative, error);
    return path.empty() ? -1 : openRead(path, error);
}

bool removeUnder(const std::string& root, const std::string& relative, int& error) {
    std::string path = pathUnder(root, relative, error);
    if (path.empty()) return false;
    if (_unlink(path.c_str()) != 0) {
        error = errno;
        return false;
    }
    // The folders on the way that this left empty (RemoveDirectory refuses
    // any other).
    const std::string top = root.empty() || root.back() == '/' || root.back() == '\\' ? root : root + "/";
    // Cuts one name off the end per round. With root "r" and path "r/a/b.txt", `top` is "r/" of
    // size 2: the separator at 3 leaves "r/a" to be removed, then the one at 1 ends the loop, so
    // the root itself stays. A folder that can't be removed also ends it, without making the call
    // fail.
    for (std::size_t slash; (slash = path.find_last_of("/\\")) != std::string::npos && slash > top.size();) {
        path.resize(slash);
        if (!RemoveDirectoryA(path.c_str())) break;
    }
    return true;
}

// No folder lock here: a tree run leaves another run's temporaries alone.
int lockFolder(const std::string&) { return -1; }
// Nothing to release, since lockFolder hands out only -1.
void unlockFolder(int) {}

// Opens what the new content is to be written to: normally a temporary file that finishReplacement
// moves over `path`, so the old content stays until the new is complete. On success the caller
// must call finishReplacement exactly once to close the descriptor.
bool beginReplacement(const std::string& path, Replacement& replacement, int& error, ReplaceAs as) {
    replacement = Replacement{};
    const bool page = as == ReplaceAs::Page;
    replacement.durable = !page;
    if (page && kindOfPath(path) == FileKind::Other) {
        error = ELOOP;
        return false;
    }
    const FileKind kind = kindOfTarget(path);
    if (kind == FileKind::Directory) {
        error = EISDIR;
        return false;
    }
    if (kind != FileKind::Missing && kind != FileKind::Regular) {
        // A device or pipe can't be replaced by a rename, so it is written directly. `temporary`
        // stays empty, which tells finishReplacement that there is nothing to move or delete.
        replacement.fd = _open(path.c_str(), _O_WRONLY | _O_BINARY);
        if (replacement.fd < 0) error = errno;
        return replacement.fd >= 0;
    }
    replacement.target = path;
    const std::size_t slash = path.find_last_of("/\\");
    // Keeps the trailing separator, so "out/a.html" gives "out/". The temporary lies beside its
    // target, which keeps the final move on one volume.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary;
        if (page) {
            // Six characters, as the POSIX form names them.
            unsigned long long seed = GetTickCount64() * 1000003ull + GetCurrentProcessId() * 7919ull + attempt;
            temporary = folder + pageTemporaryPrefix;
            // Takes base-36 digits from the lowest up. The attempt number is added to the seed
            // unscaled, so within one clock tick the next attempt changes the very first
            // character.
            for (int i = 0; i < 6; ++i, seed /= 36) temporary += "0123456789abcdefghijklmnopqrstuvwxyz"[seed % 36];
        } else {
            temporary = path + ".huecat-" + std::to_string(GetCurrentProcessId()) + "-" +
                        std::to_string(GetTickCount() + static_cast<DWORD>(attempt));
        }
        // _O_EXCL makes creation fail when the name is taken, so a file of another run is never
        // overwritten. Only that failure, EEXIST, is worth another name; any other ends the loop.
        replacement.fd =
            _open(temporary.c_str(), _O_WRONLY | _O_BINARY | _O_CREAT | _O_EXCL | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (replacement.fd >= 0) {
            replacement.temporary = temporary;
            return true;
        }
        if (errno != EEXIST) break;
    }
    error = errno;
    return false;
}

// With `keep`, moves the temporary over the target; otherwise deletes it. The descriptor is closed
// first because Windows won't move a file that is open this way, and because a failed close may
// mean lost data, in which case the target is left alone.
bool finishReplacement(Replacement& replacement, bool keep, int& error) {
    if (replacement.fd < 0) return !keep;
    bool ok = _close(replacement.fd) == 0;
    if (!ok) error = errno;
    // Marks the replacement as finished, so a repeated call returns early instead of closing a
    // descriptor number that may have been reused.
    replacement.fd = -1;
    if (replacement.temporary.empty()) return ok || !keep;
    if (keep && ok &&
        !MoveFileExA(replacement.temporary.c_str(), replacement.target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | (replacement.durable ? MOVEFILE_WRITE_THROUGH : 0))) {
        error = EACCES;
        ok = false;
    }
    if (!keep || !ok) _unlink(replacement.temporary.c_str());
    return keep && ok;
}

// A failed write discards the temporary and leaves the old file as it was. For a device, which has
// no temporary, the bytes already written stay written.
bool replaceFile(const std::string& path, const std::string& content, int& error, ReplaceAs as) {
    Replacement replacement;
    if (!beginReplacement(path, replacement, error, as)) return false;
    if (!writeAll(replacement.fd, content.data(), content.size(), error)) {
        finishReplacement(replacement, false, error);
        return false;
    }
    return finishReplacement(replacement, true, error);
}

std::string localTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // The fields are zero-padded and run from year to minute, so the texts sort in time order.
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute);
    return text;
}

// No pager on Windows: the text goes to the console as it is.
bool pipeThrough(const std::vector<std::string>&, int, const char*) { return false; }
bool isOwnProgram(const std::string&) { return false; }
void awaitPipe(int) {}

int characterWidth(char32_t codePoint) {
    // The system's character types, for the code points of one UTF-16 unit.
    if (codePoint > 0xFFFF) return codePoint >= 0x20000 && codePoint <= 0x3FFFD ? 2 : 1;
    // GetStringTypeW classifies single UTF-16 units, which is why code points above U+FFFF,
    // needing two, were answered before this. Nonspacing is tested ahead of the wide types so that
    // a combining mark takes no column.
    const wchar_t unit = static_cast<wchar_t>(codePoint);
    WORD type = 0;
    if (!GetStringTypeW(CT_CTYPE3, &unit, 1, &type)) return 1;
    if (type & C3_NONSPACING) return 0;
    return (type & (C3_FULLWIDTH | C3_IDEOGRAPH)) ? 2 : 1;
}

bool isTerminal(int fd) { return _isatty(fd) != 0; }

const char* environment(const char* name) { return std::getenv(name); }

// Text mode would write each "\n" as "\r\n" and end standard input at a Ctrl-Z. The console
// settings that follow matter only when standard output is a terminal.
void prepareStandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);  // the token dump is byte-exact
    _setmode(_fileno(stdin), _O_BINARY);
    if (!_isatty(1)) return;
    SetConsoleOutputCP(CP_UTF8);
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // Adds the bit to the current mode, so the console's other settings survive.
    if (GetConsoleMode(console, &mode)) SetConsoleMode(console, mode | 0x0004);  // virtual terminal processing
}

}  // namespace hue::cat::sys
