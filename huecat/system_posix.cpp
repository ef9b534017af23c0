// huecat's system interface on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <locale.h>
#include <mutex>

#include "system.h"

namespace hue::cat::sys {

namespace {

// A link counts as Other here, which can only come up through kindOfPath: its lstat is the one
// call feeding this that reports the link itself rather than what it leads to.
FileKind kindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Directory;
    return FileKind::Other;
}

}  // namespace

std::string errorText(int error) { return std::strerror(error); }

// With O_NONBLOCK, opening a pipe that has no writer returns at once; without it the call would
// sit in open until one appears. The flag stays set on the descriptor afterwards. `error` is
// touched only on failure, so the caller goes by the returned descriptor.
int openRead(const std::string& path, int& error, bool noWait) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (noWait ? O_NONBLOCK : 0));
    if (fd < 0) error = errno;
    return fd;
}

long long fileSize(int fd) {
    struct stat info;
    // For a pipe or terminal st_size is no count of what can be read, so anything but a regular
    // file gives -1, just as a failed fstat does.
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : -1;
}

FileKind kindOf(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 ? kindOfMode(info.st_mode) : FileKind::Missing;
}

// Missing stands for any failed lstat, so a path behind a folder that may not be searched looks
// the same as one that does not exist.
FileKind kindOfPath(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? kindOfMode(info.st_mode) : FileKind::Missing;
}

FileKind kindOfTarget(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? kindOfMode(info.st_mode) : FileKind::Missing;
}

long readSome(int fd, char* into, std::size_t size, int& error) {
    for (;;) {
        const ssize_t n = ::read(fd, into, size);
        if (n >= 0) return static_cast<long>(n);
        // EINTR means a signal arrived before any data did, so nothing was lost and the read is
        // simply repeated; any other error ends the call.
        if (errno != EINTR) {
            error = errno;
            return -1;
        }
    }
}

bool wouldWait(int fd) {
    struct pollfd ready = {fd, POLLIN, 0};
    // With a timeout of 0, poll returns at once, and 0 means nothing is ready. A closed writer or
    // a poll error gives a nonzero result, so the caller goes on to read and meets the end or the
    // error there.
    return ::poll(&ready, 1, 0) == 0;
}

void closeFile(int fd) { ::close(fd); }

bool writeAll(int fd, const char* data, std::size_t size, int& error) {
    // A write to a pipe or a terminal may take only part of the data, so the loop moves on by what
    // was taken: of 10 bytes with 4 written, the next call starts at byte 4 with 6 left. A size of
    // 0 succeeds without a call.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno != 0 ? errno : EIO;
            return false;
        }
        // A write that takes nothing and reports no error would make the loop spin for ever, so it
        // is turned into EIO.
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
    // O_NOFOLLOW looks at the last part of the path only; links in the folders before it are still
    // followed. The mode 0666 is cut down by the process's umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (noLink ? O_NOFOLLOW : 0), 0666);
    if (fd < 0) error = errno;
    return fd;
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

bool makeFolder(const std::string& path, int& error) {
    // EEXIST is let through because it does not say what stands there; the lstat below settles
    // that. Being lstat and not stat, it sees a link to a folder as a link, and the call fails
    // with ENOTDIR.
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
        error = errno;
        return false;
    }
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

// Entries are appended, so whatever the caller's vector already holds stays in it. An entry that
// cannot be looked at is kept with its error instead of failing the whole listing.
bool listFolder(const std::string& path, std::vector<FolderEntry>& entries, int& error) {
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr) {
        error = errno;
        return false;
    }
    const std::string prefix = path.empty() || path.back() == '/' ? path : path + "/";
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info;
        if (lstat((prefix + name).c_str(), &info) != 0) {
            entries.push_back({name, FileKind::Missing, errno});
            continue;
        }
        const FileKind kind = S_ISLNK(info.st_mode) ? FileKind::Other : kindOfMode(info.st_mode);
        entries.push_back({name, kind, 0});
    }
    closedir(folder);
    return true;
}

// Device and inode number together name a file on a running system; hard links to one file give
// the same text. Two paths that lead nowhere both give "", so a caller must rule out the empty
// text before it takes equality as a match.
std::string identity(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return "";
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

std::string identityOf(int fd) {
    struct stat info;
    if (fstat(fd, &info) != 0) return "";
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

std::string realPath(const std::string& path) {
    // Given a null buffer, realpath allocates the result with malloc, hence the free once it is
    // copied.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return "";
    std::string text = resolved;
    std::free(resolved);
    return text;
}

namespace {

// The parts of a path plainly under a folder: no "..", "." or empty part,
// not absolute. False when it is anything else.
bool partsOf(const std::string& relative, std::vector<std::string>& parts) {
    if (relative.empty() || relative[0] == '/') return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = relative.find('/', start);
        std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // An empty part covers "a//b" as well as a trailing slash ("a/"). A NUL is refused because
        // c_str() would end the name there, and the system would be asked for a different name
        // than the one checked. On true, `parts` holds at least one part, which openFolders relies
        // on for the file name.
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos) return false;
        parts.push_back(std::move(part));
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// The folders of `relative` opened one inside the other from `root`,
// never through a link: the descriptors into `folders` (the root first),
// the file's name into `name`. False with `error` set; what was opened is
// in `folders` either way, for the caller to close.
bool openFolders(const std::string& root, const std::string& relative, std::vector<int>& folders,
                 std::string& name, int& error) {
    std::vector<std::string> parts;
    if (!partsOf(relative, parts)) {
        error = EINVAL;
        return false;
    }
    // The root itself may be a link: it is opened without O_NOFOLLOW, and only what lies below it
    // is held to the rule.
    const int top = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) {
        error = errno;
        return false;
    }
    folders.push_back(top);
    // The last part is the file and is left unopened: "a/b/c.html" leaves the descriptors of root,
    // a and b in `folders` and "c.html" in `name`. Each step starts from the descriptor just
    // opened, so swapping a folder for a link afterwards cannot redirect the steps that follow.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const int next = ::openat(folders.back(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            // O_NOFOLLOW on a link says ELOOP, or ENOTDIR with O_DIRECTORY.
            struct stat info;
            error = fstatat(folders.back(), parts[i].c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)
                        ? ELOOP
                        : errno;
            return false;
        }
        folders.push_back(next);
    }
    name = parts.back();
    return true;
}

void closeAll(const std::vector<int>& fds) {
    for (const int fd : fds) ::close(fd);
}

// The mode bits a new file is created without; read once, before any
// thread could create a file while it is changed and set back.
mode_t creationMask() {
    static const mode_t mask = [] {
        // umask can only be read by setting it, so a passing value is put in and the old one set
        // back at once. A file created by another thread in between would get the wrong mode.
        const mode_t old = umask(022);
        umask(old);
        return old;
    }();
    return mask;
}

}  // namespace

int openUnder(const std::string& root, const std::string& relative, int& error) {
    std::vector<int> folders;
    std::string name;
    int fd = -1;
    if (openFolders(root, relative, folders, name, error)) {
        // O_NONBLOCK keeps a pipe lying under this name from holding up the open. The kind is then
        // checked on the open descriptor, so the file checked is the very file returned, even if
        // the name is given to something else meanwhile.
        fd = ::openat(folders.back(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat info;
        if (fd < 0) {
            error = fstatat(folders.back(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)
                        ? ELOOP
                        : errno;
        } else if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            error = fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
            ::close(fd);
            fd = -1;
        }
    }
    closeAll(folders);
    return fd;
}

bool removeUnder(const std::string& root, const std::string& relative, int& error) {
    std::vector<int> folders;
    std::string name;
    bool removed = false;
    if (openFolders(root, relative, folders, name, error)) {
        struct stat info;
        if (fstatat(folders.back(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            error = errno;
        } else if (!S_ISREG(info.st_mode)) {
            error = S_ISLNK(info.st_mode) ? ELOOP : S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
        } else if (::unlinkat(folders.back(), name.c_str(), 0) != 0) {
            error = errno;
        } else {
            removed = true;
            // Each folder on the way that is empty now goes too; the first
            // that is not (or cannot go) ends it.
            std::size_t end = relative.rfind('/');
            // The walk goes from the innermost folder outwards, and `end` is the slash that closes
            // the folder's name. For "a/b/c.html", end is 3 and start 1, so "b" is removed through
            // the descriptor of a; then end is 1 and "a" is removed through that of the root.
            // Stopping at i > 0 keeps the root itself. AT_REMOVEDIR refuses a folder that still
            // has entries, so nothing needs counting.
            for (std::size_t i = folders.size() - 1; i > 0 && end != std::string::npos; --i) {
                const std::size_t start = relative.rfind('/', end - 1);
                const std::string folder = relative.substr(start == std::string::npos ? 0 : start + 1,
                                                           end - (start == std::string::npos ? 0 : start + 1));
                if (::unlinkat(folders[i - 1], folder.c_str(), AT_REMOVEDIR) != 0) break;
                end = start;
            }
        }
    }
    closeAll(folders);
    return removed;
}

// The lock belongs to this opening of the folder, so the returned descriptor is the lock: it must
// stay open as long as the folder is to be held, and closing it lets the next waiter in. The
// system also drops it when the process ends.
int lockFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    while (flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        ::close(fd);
        return -1;
    }
    return fd;
}

void unlockFolder(int lock) {
    if (lock >= 0) ::close(lock);
}

namespace {

// The new files of replacements not yet finished: a run stopped by a
// signal removes them, so that it leaves nothing half-written behind. A
// slot is claimed, then filled, then marked ready; the handler reads only
// ready slots, and only the thread that holds a slot touches it.
constexpr int TemporarySlots = 256;
// SlotFree must stay first: temporarySlot has no initializer, so its slots start at 0 and thereby
// free.
enum : int { SlotFree, SlotFilling, SlotReady };
// Fixed storage, since a signal handler must not allocate or touch a std::string another thread
// may be changing.
char temporaryPaths[TemporarySlots][4096];
std::atomic<int> temporarySlot[TemporarySlots];

// The handler makes the stop happen after the cleaning up: it restores the default action and
// raises the signal again. That signal is blocked while its handler runs, so it takes effect on
// return, and the process ends as killed by it, which is what a waiting shell sees.
extern "C" void removeTemporaries(int signal) {
    for (int i = 0; i < TemporarySlots; ++i)
        if (temporarySlot[i].load() == SlotReady) ::unlink(temporaryPaths[i]);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void catchStops() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int stop : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction now {};
            // A signal the caller chose to ignore stays ignored.
            if (sigaction(stop, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
            // sa_flags stays 0, so a caught signal remains blocked during its own handler.
            struct sigaction action {};
            action.sa_handler = removeTemporaries;
            sigemptyset(&action.sa_mask);
            sigaction(stop, &action, nullptr);
        }
    });
}

// Keeps `path` for removal on a stop; -1 when every slot is taken (the
// file is then only removed by a run that ends normally).
int holdTemporary(const std::string& path) {
    // The path needs room for its closing NUL, so 4095 bytes is the longest that fits.
    if (path.size() >= sizeof temporaryPaths[0]) return -1;
    for (int i = 0; i < TemporarySlots; ++i) {
        // A failed exchange writes the slot's present state into `expected`, so it has to be set
        // afresh for each slot. The exchange lets just one thread claim a slot, without a lock.
        int expected = SlotFree;
        if (!temporarySlot[i].compare_exchange_strong(expected, SlotFilling)) continue;
        std::memcpy(temporaryPaths[i], path.c_str(), path.size() + 1);
        // Marked ready only after the copy is complete, so the handler cannot unlink a half-copied
        // path.
        temporarySlot[i].store(SlotReady);
        return i;
    }
    return -1;
}

void releaseTemporary(int slot) {
    if (slot >= 0) temporarySlot[slot].store(SlotFree);
}

}  // namespace

bool beginReplacement(const std::string& path, Replacement& replacement, int& error, ReplaceAs as) {
    replacement = Replacement{};
    const bool page = as == ReplaceAs::Page;
    // Set before any early return, so finishReplacement finds the right choice whichever way the
    // file is opened.
    replacement.durable = !page;
    struct stat info;
    if (page && lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        error = ELOOP;
        return false;
    }
    const bool exists = stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        error = EISDIR;
        return false;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        // A device or a pipe is written to, never replaced.
        replacement.fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (replacement.fd < 0) error = errno;
        return replacement.fd >= 0;
    }
    // A link is followed: the file it names is the one replaced.
    replacement.target = exists ? realPath(path) : path;
    if (replacement.target.empty()) replacement.target = path;
    const std::size_t slash = replacement.target.rfind('/');
    // The new file goes in the target's own folder because rename cannot cross file systems. A
    // page at "/site/a.html" is written as "/site/.huecat-page-" and six characters; a target
    // without a slash gets its new file in the current folder.
    const std::string folder = slash == std::string::npos ? std::string() : replacement.target.substr(0, slash + 1);
    std::string temporary = folder + (page ? pageTemporaryPrefix : ".huecat-") + "XXXXXX";
    catchStops();
    // mkostemp creates the file readable by its owner alone, so the mode is worked out here and
    // set by fchmod below. For a new file and a mask of 022, 0666 becomes 0644.
    const mode_t mode = exists ? info.st_mode & 07777 : 0666 & ~creationMask();
    replacement.fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (replacement.fd < 0) {
        error = errno;
        return false;
    }
    replacement.slot = holdTemporary(temporary);
    replacement.temporary = temporary;
    if (fchmod(replacement.fd, mode) != 0) {
        error = errno;
        // With `keep` false, finishReplacement leaves `error` alone, so the fchmod failure is what
        // the caller sees.
        finishReplacement(replacement, false, error);
        return false;
    }
    return true;
}

// Must be called once for each successful beginReplacement, or the descriptor, the new file and
// its slot stay behind. A further call finds fd at -1 and does nothing: it returns true when asked
// to discard and false when asked to keep.
bool finishReplacement(Replacement& replacement, bool keep, int& error) {
    if (replacement.fd < 0) return !keep;
    bool ok = true;
    if (replacement.temporary.empty()) {
        ok = ::close(replacement.fd) == 0 || !keep;
        if (!ok) error = errno;
        replacement.fd = -1;
        return ok;
    }
    // The order matters: the data is flushed, the descriptor closed and only then the name moved,
    // so that a write error reported late, by fsync or close, still leaves the old file in place.
    if (keep && replacement.durable && fsync(replacement.fd) != 0) {
        error = errno;
        ok = false;
    }
    if (::close(replacement.fd) != 0 && keep && ok) {
        error = errno;
        ok = false;
    }
    replacement.fd = -1;
    if (keep && ok && std::rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!keep || !ok) ::unlink(replacement.temporary.c_str());
    // The slot is given up only after the new file has been renamed or unlinked. Freed earlier, a
    // stop in between would leave the file behind; freed here, the handler at worst unlinks a name
    // that is already gone.
    releaseTemporary(replacement.slot);
    replacement.slot = -1;
    return keep && ok;
}

bool replaceFile(const std::string& path, const std::string& content, int& error, ReplaceAs as) {
    Replacement replacement;
    if (!beginReplacement(path, replacement, error, as)) return false;
    // A failed write has already set `error`, and discarding the new file does not overwrite it.
    const bool written = writeAll(replacement.fd, content.data(), content.size(), error);
    if (!written) {
        finishReplacement(replacement, false, error);
        return false;
    }
    return finishReplacement(replacement, true, error);
}

std::string localTime() {
    const std::time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

bool isOwnProgram(const std::string& program) {
    // Without /proc this gives "", and the answer is then false for every program.
    const std::string self = identity("/proc/self/exe");
    if (self.empty() || program.empty()) return false;
    // A name with a slash is not looked for along PATH, as in a shell.
    if (program.find('/') != std::string::npos) return identity(program) == self;
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    for (;;) {
        const std::size_t colon = rest.find(':');
        const std::string folder(rest.substr(0, colon));
        // An empty entry in PATH means the current folder, so "/bin::/usr/bin" also tries "./"
        // between the two. An unset PATH is read as one empty entry.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        // The first one found is the one a shell would start.
        if (access(candidate.c_str(), X_OK) == 0 && kindOfTarget(candidate) == FileKind::Regular)
            return identity(candidate) == self;
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

bool pipeThrough(const std::vector<std::string>& words, int fd, const char* mark) {
    if (words.empty()) return false;
    int data[2], status[2];
    if (::pipe2(data, O_CLOEXEC) != 0) return false;
    // Both ends are close-on-exec, and that carries the news of a start: a successful execvp
    // closes the child's end and the parent reads 0 bytes, while a failed one writes its errno
    // first.
    if (::pipe2(status, O_CLOEXEC) != 0) {
        ::close(data[0]);
        ::close(data[1]);
        return false;
    }
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        ::dup2(data[0], 0);
        setenv(mark, "1", 1);
        execvp(argv[0], argv.data());
        // The parent learns of the failure through the status pipe.
        const int code = errno;
        (void)!::write(status[1], &code, sizeof code);
        _exit(127);
    }
    ::close(data[0]);
    ::close(status[1]);
    int code = 0;
    // The parent has to close its own status[1] before this read, or the read would never see the
    // end. It waits until the child has either become the program or failed.
    const bool started = pid > 0 && ::read(status[0], &code, sizeof code) == 0;
    ::close(status[0]);
    if (!started) {
        ::close(data[1]);
        // Collects the child that could not become the program, so it does not linger as a zombie
        // or get picked up by awaitPipe.
        if (pid > 0) waitpid(pid, nullptr, 0);
        return false;
    }
    // A pager the reader quits closes the pipe: the next write fails with
    // EPIPE, which the caller takes as the end.
    std::signal(SIGPIPE, SIG_IGN);
    ::dup2(data[1], fd);
    ::close(data[1]);
    return true;
}

// Closing comes first: the program sees the end of its input only when the last write end is gone,
// and waiting before that could last for ever. The loop repeats after an interruption and ends
// when no child is left.
void awaitPipe(int fd) {
    ::close(fd);
    // The pager is the one child huecat starts.
    while (::wait(nullptr) > 0 || errno == EINTR) {
    }
}

int characterWidth(char32_t codePoint) {
    // The C library's width table, read through its UTF-8 locale in this
    // thread only: the process's own locale stays "C".
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8 == static_cast<locale_t>(nullptr)) return 1;
    const locale_t before = uselocale(utf8);
    const int width = wcwidth(static_cast<wchar_t>(codePoint));
    uselocale(before);
    // wcwidth gives -1 for control and unassigned characters; these count as one column so that a
    // sum of widths never shrinks.
    return width < 0 ? 1 : width;
}

bool isTerminal(int fd) { return ::isatty(fd) != 0; }

const char* environment(const char* name) { return std::getenv(name); }

// Called for its side effect: it stores the creation mask, so beginReplacement later uses the
// stored value and does not change umask while other threads run. It therefore has to come before
// any thread is started.
void prepareStandardStreams() { creationMask(); }

}  // namespace hue::cat::sys
