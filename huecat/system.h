// What huecat asks of the operating system, in one small interface: files
// read and written through descriptors, the errors as the system words them,
// terminals, the pager and the signals that stop a run. One form for POSIX systems
// (system_posix.cpp), one for Windows (system_windows.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace hue::cat::sys {

// What a path or an open descriptor is.
enum class FileKind { Missing, Regular, Directory, Other };

// The system's own words for an error number ("No such file or directory").
std::string errorText(int error);

// Opens a file for reading; -1 with `error` set to the system's error number.
// With `noWait`, opening a pipe does not wait for a writer.
int openRead(const std::string& path, int& error, bool noWait = false);
// The size of an open regular file in bytes; -1 when it cannot be told.
long long fileSize(int fd);
// The kind of an open descriptor.
FileKind kindOf(int fd);
// The kind of what a path names, links not followed; Missing when nothing.
FileKind kindOfPath(const std::string& path);
// The kind of what a path names, links followed.
FileKind kindOfTarget(const std::string& path);
// Reads up to `size` bytes: the count, 0 at the end, -1 with `error` set.
long readSome(int fd, char* into, std::size_t size, int& error);
// Whether a read of `fd` would wait for more input now (a pipe or terminal
// with nothing ready). False for files, which never wait.
bool wouldWait(int fd);
void closeFile(int fd);

// Writes all of `size` bytes; false with `error` set.
bool writeAll(int fd, const char* data, std::size_t size, int& error);

// Creates or empties a file for writing; -1 with `error` set. With
// `noLink`, a link in the file's place is refused rather than followed.
int openWrite(const std::string& path, int& error, bool noLink = false);
void removeFile(const std::string& path);
// Makes a folder (one level); an existing folder is fine. False with
// `error` set, also when something else, a link among them, stands there.
bool makeFolder(const std::string& path, int& error);

// One entry of a folder, links not followed.
struct FolderEntry {
    std::string name;
    FileKind kind;  // Other for a link; Missing when it could not be looked at
    int error = 0;  // then, why (a path too long for the system)
};
// The entries of a folder (not "." and ".."), in no particular order.
bool listFolder(const std::string& path, std::vector<FolderEntry>& entries, int& error);
// An identity of what a path names (links followed), the same for two
// paths that name one file or folder; empty when nothing is there.
std::string identity(const std::string& path);
// The identity of what an open descriptor is.
std::string identityOf(int fd);

// Files under a folder `root` by a relative path ("a/b.html": no "..",
// "." or empty part, not absolute), reached without following a link on
// the way and only when they are regular files: what the path names
// cannot lead outside `root`, whatever a link planted there points at.
// Opens such a file for reading; -1 with `error` set (ELOOP for a link,
// EINVAL for a path that is not plainly under `root`, EISDIR or ENODEV
// for something other than a file).
int openUnder(const std::string& root, const std::string& relative, int& error);
// Removes such a file, then the folders between it and `root` that this
// leaves empty. False with `error` set.
bool removeUnder(const std::string& root, const std::string& relative, int& error);
// Holds a folder for this process alone until unlockFolder: a second
// holder waits. -1 where the system offers no such lock.
int lockFolder(const std::string& path);
void unlockFolder(int lock);
// The path of a folder with links and "." and ".." resolved; "" when it
// cannot be found.
std::string realPath(const std::string& path);

// A file that takes a path's place only once it has been written whole:
// a new file beside the one the path names, renamed over it at the end, so
// that a failure, a full disk or a stopped run leaves the old file as it
// was. The new file gets the old one's mode, or the mode a new file gets.
// A path that names a device or a pipe is written in place.
struct Replacement {
    int fd = -1;
    std::string temporary;  // the new file; "" when written in place
    std::string target;     // the file it replaces (a link followed)
    int slot = -1;          // where a stop finds the new file to remove it; -1 for none
    bool durable = true;    // flushed to the disk before it takes the old one's place
};
// How a replacement is made.
enum class ReplaceAs {
    File,  // the user's file: a link at the path is followed, and the new file is flushed to the disk
    Page,  // a page of a tree: a link at the path is refused (ELOOP); the new file,
           // named pageTemporaryPrefix + six characters, is not flushed (the rename
           // keeps every page whole; the system writes it out in its own time)
};
constexpr const char* pageTemporaryPrefix = ".huecat-page-";
// Opens the replacement of `path`. False with `error` set.
bool beginReplacement(const std::string& path, Replacement& replacement, int& error, ReplaceAs as = ReplaceAs::File);
// With `keep`, the new file (flushed to the disk when durable) takes its path's place;
// else it is removed and the old file stays. False with `error` set when
// keeping failed (the old file then stays too).
bool finishReplacement(Replacement& replacement, bool keep, int& error);
// Replaces a file with `content`, as above. False with `error` set.
bool replaceFile(const std::string& path, const std::string& content, int& error, ReplaceAs as = ReplaceAs::File);

// The local date and time now, as "2026-12-15 17:45".
std::string localTime();

// Starts the program `words[0]` with the arguments after it and its
// standard input a pipe, and points descriptor `fd` at that pipe: what is
// written to `fd` goes to the program, and a write after it has ended
// fails with EPIPE rather than ending this process. The variable `mark`
// is set to "1" in the program's environment. False, with nothing
// changed, when it cannot be started (not installed).
bool pipeThrough(const std::vector<std::string>& words, int fd, const char* mark);
// Whether `program` (a path, or a name looked for along PATH) is the
// program running now.
bool isOwnProgram(const std::string& program);
// Closes `fd` (the pipe of pipeThrough) and waits for the command to end.
void awaitPipe(int fd);

// How many columns a terminal gives a character: 2 for East Asian wide and
// full-width ones, 0 for combining marks, else 1 (from the system's own
// Unicode tables).
int characterWidth(char32_t codePoint);

// Whether descriptor `fd` is a terminal.
bool isTerminal(int fd);
// An environment variable, or null.
const char* environment(const char* name);

// Prepares the process's standard streams: binary, and on Windows a console
// that shows UTF-8 and reads colour escapes.
void prepareStandardStreams();

}  // namespace hue::cat::sys

// huecat's code, in the host's namespace, calls these sys::.
namespace hue::host {
namespace sys = hue::cat::sys;
}
