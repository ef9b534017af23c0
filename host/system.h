// What the host asks of the operating system, in one small interface: files
// read and written through descriptors, the errors as the system words them,
// terminals and the program's own folder. One form for POSIX systems
// (system_posix.cpp), one for Windows (system_windows.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace hue::host::sys {

// What a path or an open descriptor is.
enum class FileKind { Missing, Regular, Directory, Other };

// The system's own words for an error number ("No such file or directory").
std::string errorText(int error);

// Opens a file for reading; -1 with `error` set to the system's error number.
int openRead(const std::string& path, int& error);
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
    FileKind kind;  // Other for a link
};
// The entries of a folder (not "." and ".."), in no particular order.
bool listFolder(const std::string& path, std::vector<FolderEntry>& entries, int& error);
// An identity of what a path names (links followed), the same for two
// paths that name one file or folder; empty when nothing is there.
std::string identity(const std::string& path);

// Replaces a regular file with `content`: written to a new file beside it,
// which then takes its place, so that a failure leaves the old file whole.
// A path that names something else (a device, a pipe) is written in place.
// False with `error` set.
bool replaceFile(const std::string& path, const std::string& content, int& error);

// Whether descriptor `fd` is a terminal.
bool isTerminal(int fd);
// An environment variable, or null.
const char* environment(const char* name);

// The file name ending of a shared library: ".so", ".dll".
const char* librarySuffix();

// The folder of the running program, with a trailing separator.
std::string programDirectory();

// Prepares the process's standard streams: binary, and on Windows a console
// that shows UTF-8 and reads colour escapes.
void prepareStandardStreams();

}  // namespace hue::host::sys
