// The host's system interface on POSIX systems.
#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <fcntl.h>
#include <poll.h>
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

namespace hue::host::sys {

namespace {

FileKind kindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Directory;
    return FileKind::Other;
}

}  // namespace

std::string errorText(int error) { return std::strerror(error); }

int openRead(const std::string& path, int& error) {
    // Close-on-exec keeps this descriptor out of the program that pipeThrough starts.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) error = errno;
    return fd;
}

FileKind kindOf(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 ? kindOfMode(info.st_mode) : FileKind::Missing;
}

// Judges the path itself: a symbolic link is Other here, whatever it names. kindOfTarget follows
// the link instead, so a dangling one is Missing there.
FileKind kindOfPath(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? kindOfMode(info.st_mode) : FileKind::Missing;
}

FileKind kindOfTarget(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? kindOfMode(info.st_mode) : FileKind::Missing;
}

// One read, repeated only when a signal interrupts it. It may return fewer bytes than asked for; 0
// is the end of the input, and error is set only along with -1.
long readSome(int fd, char* into, std::size_t size, int& error) {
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
    // A zero timeout makes poll answer at once, and only 0 means nothing is there yet. Data, a
    // hang-up or a failed poll all count as not waiting.
    return ::poll(&ready, 1, 0) == 0;
}

void closeFile(int fd) { ::close(fd); }

// write may take only part of the data, so the loop moves on by what was taken: of 10 bytes with 4
// written, the next call offers the last 6.
bool writeAll(int fd, const char* data, std::size_t size, int& error) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno != 0 ? errno : EIO;
            return false;
        }
        // Without this a write that takes nothing would loop forever; errno says nothing then, so
        // EIO stands in.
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
    // O_NOFOLLOW refuses a link only as the last part of the path; folders before it may still be
    // links.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (noLink ? O_NOFOLLOW : 0), 0666);
    if (fd < 0) error = errno;
    return fd;
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

bool makeFolder(const std::string& path, int& error) {
    // An existing name is no failure yet: the check below decides whether it is a folder.
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
        error = errno;
        return false;
    }
    struct stat info;
    // lstat does not follow links, so a link to a folder ends in ENOTDIR as well.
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
    const std::string prefix = path.empty() || path.back() == '/' ? path : path + "/";
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info;
        if (lstat((prefix + name).c_str(), &info) != 0) {
            // An entry that cannot be examined, such as one removed since readdir gave its name,
            // stays in the list with its own error; the listing goes on.
            entries.push_back({name, FileKind::Missing, errno});
            continue;
        }
        const FileKind kind = S_ISLNK(info.st_mode) ? FileKind::Other : kindOfMode(info.st_mode);
        entries.push_back({name, kind, 0});
    }
    closedir(folder);
    return true;
}

// Device and inode together name a file, so two paths reaching it through links give the same
// text. Empty means the file could not be examined, so two empty results do not show the same
// file.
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
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return "";
    std::string text = resolved;
    std::free(resolved);
    return text;
}

namespace {

// The mode bits a new file is created without; read once, before any
// thread could create a file while it is changed and set back.
mode_t creationMask() {
    // umask can be read only by setting it, hence the second call that puts the old value back.
    // The static keeps the answer, so the mask is disturbed just once.
    static const mode_t mask = [] {
        const mode_t old = umask(022);
        umask(old);
        return old;
    }();
    return mask;
}

// The new files of replacements not yet finished: a run stopped by a
// signal removes them, so that it leaves nothing half-written behind. A
// slot is claimed, then filled, then marked ready; the handler reads only
// ready slots, and only the thread that holds a slot touches it.
constexpr int TemporarySlots = 256;
enum : int { SlotFree, SlotFilling, SlotReady };
char temporaryPaths[TemporarySlots][4096];
std::atomic<int> temporarySlot[TemporarySlots];

// Runs as a signal handler, so it keeps to calls allowed there: no allocation and no locks.
// Restoring the default action and raising the signal again ends the process by that signal, so
// its parent sees the true cause.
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
    // The terminating null must fit too, so the longest path held is 4095 bytes.
    if (path.size() >= sizeof temporaryPaths[0]) return -1;
    for (int i = 0; i < TemporarySlots; ++i) {
        int expected = SlotFree;
        // The exchange lets just one thread take a free slot; the others move on to the next.
        if (!temporarySlot[i].compare_exchange_strong(expected, SlotFilling)) continue;
        std::memcpy(temporaryPaths[i], path.c_str(), path.size() + 1);
        // Marked ready only after the copy, so the handler cannot unlink a half-copied path.
        temporarySlot[i].store(SlotReady);
        return i;
    }
    return -1;
}

void releaseTemporary(int slot) {
    if (slot >= 0) temporarySlot[slot].store(SlotFree);
}

}  // namespace

// Opens replacement.fd for the new content; the caller writes to it and then calls
// finishReplacement. A regular or new file is written under a temporary name, so the old content
// stays in place until the rename. A device or pipe is opened directly and leaves `temporary`
// empty, which is how finishReplacement tells the two apart.
bool beginReplacement(const std::string& path, Replacement& replacement, int& error, bool noLink) {
    replacement = Replacement{};
    struct stat info;
    if (noLink && lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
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
    // The temporary file goes in the target's own folder, because rename cannot cross file
    // systems: "docs/a.txt" gives "docs/.huecat-XXXXXX", and "a.txt" gives a name in the current
    // folder.
    const std::size_t slash = replacement.target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : replacement.target.substr(0, slash + 1);
    std::string temporary = folder + ".huecat-XXXXXX";
    catchStops();
    // An existing file passes on its permission bits; a new one gets what open would have given,
    // so a mask of 022 makes 0666 into 0644. mkostemp creates files as 0600, hence the fchmod
    // below.
    const mode_t mode = exists ? info.st_mode & 07777 : 0666 & ~creationMask();
    // Fills in the X's within the string itself, so `temporary` holds the real name only after
    // this call.
    replacement.fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (replacement.fd < 0) {
        error = errno;
        return false;
    }
    replacement.slot = holdTemporary(temporary);
    replacement.temporary = temporary;
    if (fchmod(replacement.fd, mode) != 0) {
        error = errno;
        // Discarding leaves `error` alone, so the fchmod failure is what the caller sees.
        finishReplacement(replacement, false, error);
        return false;
    }
    return true;
}

bool finishReplacement(Replacement& replacement, bool keep, int& error) {
    // Nothing is open, either because the start failed or because this was already finished.
    if (replacement.fd < 0) return !keep;
    bool ok = true;
    if (replacement.temporary.empty()) {
        ok = ::close(replacement.fd) == 0 || !keep;
        if (!ok) error = errno;
        replacement.fd = -1;
        return ok;
    }
    // The content must reach the disk before the rename; otherwise a crash could leave the
    // target's name on an incomplete file.
    if (keep && fsync(replacement.fd) != 0) {
        error = errno;
        ok = false;
    }
    if (::close(replacement.fd) != 0 && keep && ok) {
        error = errno;
        ok = false;
    }
    replacement.fd = -1;
    // rename swaps the name in one step: whoever opens the target gets the whole old file or the
    // whole new one.
    if (keep && ok && std::rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!keep || !ok) ::unlink(replacement.temporary.c_str());
    // Released only after the rename or unlink, so a stop before that still removes the temporary
    // file.
    releaseTemporary(replacement.slot);
    replacement.slot = -1;
    return keep && ok;
}

bool replaceFile(const std::string& path, const std::string& content, int& error) {
    Replacement replacement;
    if (!beginReplacement(path, replacement, error)) return false;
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

// Starts a program and makes `fd` the writing end of a pipe to its standard input. The status pipe
// tells whether it started: a successful exec closes its end and the parent reads 0 bytes, while a
// failed one sends errno. Call awaitPipe with the same `fd` afterwards.
bool pipeThrough(const std::vector<std::string>& words, int fd) {
    if (words.empty()) return false;
    int data[2], status[2];
    if (::pipe2(data, O_CLOEXEC) != 0) return false;
    if (::pipe2(status, O_CLOEXEC) != 0) {
        ::close(data[0]);
        ::close(data[1]);
        return false;
    }
    std::vector<char*> argv;
    // The pointers borrow from `words`, which outlives their use; execvp needs the null added
    // after them.
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        ::dup2(data[0], 0);
        execvp(argv[0], argv.data());
        // The parent learns of the failure through the status pipe.
        const int code = errno;
        (void)!::write(status[1], &code, sizeof code);
        // _exit skips the exit handlers and stream buffers copied from the parent, which would
        // otherwise run or be written twice.
        _exit(127);
    }
    ::close(data[0]);
    ::close(status[1]);
    int code = 0;
    // Blocks until the child has either become the program or reported failure.
    const bool started = pid > 0 && ::read(status[0], &code, sizeof code) == 0;
    ::close(status[0]);
    if (!started) {
        ::close(data[1]);
        // Collects the failed child, so that it does not remain as a zombie.
        if (pid > 0) waitpid(pid, nullptr, 0);
        return false;
    }
    ::dup2(data[1], fd);
    ::close(data[1]);
    return true;
}

// The close must come before the wait: the child sees the end of its input only then, and both
// would otherwise wait on each other. The loop ends when no child is left.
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
    // wcwidth gives -1 for what it cannot print, counted here as one column; 0, as for combining
    // marks, is kept.
    return width < 0 ? 1 : width;
}

bool isTerminal(int fd) { return ::isatty(fd) != 0; }

const char* environment(const char* name) { return std::getenv(name); }

const char* librarySuffix() { return ".so"; }

// readlink adds no terminating null, so the string is built from the returned length.
// "/usr/bin/huecat" gives "/usr/bin/"; a failed read gives an empty string.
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
    // A nonzero result stops the iteration, so later libraries cannot overwrite the program's
    // base.
    return 1;
}
}  // namespace

// Finds the module through this function's own address, then compares load bases: an equal base
// means the code is linked into the program itself.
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
    // If the path cannot be resolved, the loader's name for the module is used as it stands.
    std::string path = resolved != nullptr ? resolved : info.dli_fname;
    std::free(resolved);
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? programDirectory() : path.substr(0, slash + 1);
}

// Opens or changes no stream: it reads the creation mask early, for beginReplacement to use later.
// Call it before starting threads, since the mask is changed for a moment.
void prepareStandardStreams() { creationMask(); }

}  // namespace hue::host::sys
