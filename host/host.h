// The reference host: loads a plug-in the way the editor does, lays out its
// context in the plug-in's layout, supplies the callbacks and drives lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "context.h"

namespace hue::host {

enum class Layout { Version201, Older };

using TextFn = const char*(HUE_CDECL*)();
using QueryFn = int16_t(HUE_CDECL*)();
using ContextFn = int16_t(HUE_CDECL*)(void*);

// A loaded plug-in library and its resolved exports.
class Plugin {
public:
    // `nameOrPath`: a path (contains a slash or a library suffix) or a bare
    // name looked up beside the running program. Null with `error` set on failure.
    static std::unique_ptr<Plugin> load(const std::string& nameOrPath, std::string& error);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }
    Layout layout() const { return headerVersion_ != nullptr ? Layout::Version201 : Layout::Older; }

    void* symbol(const char* exportName) const;  // null when not exported
    const char* engineName() const;              // null when not exported
    const char* engineVersion() const;           // null when not exported
    int headerVersion() const;                   // -1 when not exported
    int customKeywordsSupported() const;         // -1 when not exported

    ContextFn constructor = nullptr;
    ContextFn destructor = nullptr;
    ContextFn token = nullptr;
    ContextFn backscan = nullptr;
    ContextFn initParser = nullptr;
    ContextFn loadCustomTokens = nullptr;
    ContextFn saveCustomTokens = nullptr;

private:
    Plugin() = default;
    void* handle_ = nullptr;
    [[maybe_unused]] bool pe_ = false;  // handle_ is from the PE loader (32-bit Linux build, .dll path)
    std::string path_;
    std::string name_;
    QueryFn headerVersion_ = nullptr;
};

// The directory holding the running program, with a trailing separator.
std::string programDirectory();
// Library file name of a plug-in: gatehue -> gatehue.so / gatehue.dll.
std::string libraryFileName(const std::string& name);

// The host's blank skipper: spaces and tabs only.
char* HUE_CDECL skipBlanks(char* position);

// Class settings the host keeps by class name, filled into entries by
// loadClass and taken back by saveClass.
struct ClassSettings {
    std::string name;
    uint32_t settings[2];
};
class SettingsStore {
public:
    std::vector<ClassSettings> classes;
    const ClassSettings* find(std::string_view name) const;
    void put(std::string_view name, const uint32_t settings[2]);
};
// The store that the host's loadClass/saveClass use (one thread, as the
// editor calls plug-ins from one thread). Null: loadClass leaves zeros.
void setActiveSettings(SettingsStore* store);
int32_t HUE_CDECL hostLoadClass(TokenClassEntry* entry);
int32_t HUE_CDECL hostSaveClass(TokenClassEntry* entry);

// One ParseContext in the plug-in's layout, with typed access to its fields.
class Context {
public:
    Context(const Plugin& plugin, const std::vector<std::string>& customKeywords);
    ~Context();  // calls ParseDestructor if construction succeeded
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    int16_t construct();  // ParseConstructor
    int16_t destruct();   // ParseDestructor (once)
    bool constructed() const { return constructed_; }

    char*& cursor();
    int32_t& lineState();
    int32_t& tokenClass();
    int32_t& tokenIndex();
    int32_t& resumeIndex();
    int32_t& resumeLimit();
    int16_t& backscanStop();
    CustomKeyword*& customKeywords();
    int32_t& customKeywordCount();
    TokenClassEntry*& classTable();
    int32_t& classCount();
    void*& scanner();
    SkipBlanksFn& skipBlanksFn();
    ClassCallbackFn& loadClass();
    ClassCallbackFn& saveClass();
    void* raw() { return &raw_; }

    const Plugin& plugin() const { return plugin_; }

private:
    const Plugin& plugin_;
    std::vector<std::unique_ptr<char[]>> keywordTexts_;
    std::vector<CustomKeyword> keywordList_;
    union Raw {
        ParseContext201 v201;
        ParseContextOld old;
        unsigned char bytes[256];
    } raw_{};
    bool constructed_ = false;
    bool v201_;
};

struct Token {
    int line;        // 1-based
    int start, end;  // byte offsets in the line, before and after the call
    int32_t tokenClass;
    int32_t lineState;
    int16_t result;
};

// How a line reaches the plug-in. Exact copies it into a block of its own
// size, so that the sanitizers catch a read past the NUL (tests, fuzzing).
// Reused copies it into one buffer kept from line to line, grown to the
// longest line: no allocation per line. Terminated hands the caller's bytes
// over as they are: the caller has put a NUL right after the line.
enum class LineCopy { Exact, Reused, Terminated };

#if defined(__SANITIZE_ADDRESS__)
#define HUE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HUE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(HUE_ADDRESS_SANITIZER)
constexpr LineCopy defaultLineCopy = LineCopy::Exact;
#else
constexpr LineCopy defaultLineCopy = LineCopy::Reused;
#endif

struct DriveOptions {
    bool resume = true;         // resumeIndex 0, resumeLimit 1; else both 0
    bool initEachLine = false;  // call ParseInitParser before every line
    LineCopy copy = defaultLineCopy;
};

// Drives lines through one constructed context, carrying lineState and
// tokenClass from line to line as the editor does.
class LineDriver {
public:
    LineDriver(Context& context, DriveOptions options);
    // Scans one line (no line break in it), handing each token to `visit` as
    // it is taken. False, with `error` set, when the plug-in did not move the
    // cursor forward or moved it past the NUL; the tokens before it have been
    // visited.
    template <class Visit>
    bool visitLine(std::string_view line, Visit&& visit, std::string& error);
    // The same, appending the tokens to `out`.
    bool scanLine(std::string_view line, std::vector<Token>& out, std::string& error);
    int lineNumber() const { return lineNumber_; }
    DriveOptions& options() { return options_; }

private:
    // Starts a line: ParseInitParser if asked, the line's text (null for an
    // empty line), ParseBackscan, and the fields set for the first call.
    char* beginLine(std::string_view line);
    void fail(const char* begin, const char* before, const char* after, std::string& error) const;

    Context& context_;
    DriveOptions options_;
    int lineNumber_ = 0;
    std::unique_ptr<char[]> copy_;
    std::size_t reusable_ = 0;  // bytes in copy_ when it is the reused buffer
    // The exports and fields used on every line and every call, resolved
    // once for the context's layout.
    ContextFn token_;
    ContextFn backscan_;
    ContextFn initParser_;
    void* raw_;
    char*& cursor_;
    int32_t& tokenIndex_;
    int32_t& tokenClass_;
    int32_t& lineState_;
    int32_t& resumeIndex_;
    int32_t& resumeLimit_;
    int16_t& backscanStop_;
};

template <class Visit>
bool LineDriver::visitLine(std::string_view line, Visit&& visit, std::string& error) {
    char* const begin = beginLine(line);
    if (begin == nullptr) return true;  // no call: the state carries over unchanged
    char* const end = begin + line.size();
    for (int32_t index = 0; cursor_ != end; ++index) {
        char* const before = cursor_;
        tokenIndex_ = index;
        const int16_t result = token_(raw_);
        char* const after = cursor_;
        if (after <= before || after > end) {
            fail(begin, before, after, error);
            return false;
        }
        visit(Token{lineNumber_, static_cast<int>(before - begin), static_cast<int>(after - begin), tokenClass_,
                    lineState_, result});
    }
    return true;
}

// Lines of a text: split at LF, a trailing CR removed, a last line without LF
// kept, a trailing LF adding no empty line.
std::vector<std::string_view> splitLines(std::string_view text);

// JSON Lines form of one token of `line`.
std::string tokenJson(const Token& token, std::string_view line);

}  // namespace hue::host
