// The reference host: finds and loads a plug-in the way the editor does,
// lays out its context in the plug-in's layout and supplies the callbacks.
// Lines are driven through a context by the LineDriver (line_driver.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "carry.h"
#include "context.h"
#include "linked.h"
#include "rules.h"

namespace hue::linked {
// The languages this program is linked with (generated from the registry).
std::span<const LinkedLanguage> languages();
}  // namespace hue::linked

namespace hue::host {

enum class Layout { Version201, Older };

using TextFn = const char*(HUE_CDECL*)();
using QueryFn = int16_t(HUE_CDECL*)();
using ContextFn = int16_t(HUE_CDECL*)(void*);
using RulesContextFn = int16_t(HUE_CDECL*)(void*, int32_t);

// The folder of the running program, with a trailing separator.
std::string programDirectory();
// Library file name of a plug-in: gatehue -> gatehue.so / gatehue.dll.
std::string libraryFileName(const std::string& name);
// The folders a plug-in named without one is looked for in, in order:
// beside the library (or the program it is linked into), then ../lib/hue/
// from there (where an installation keeps them).
std::vector<std::string> pluginFolders();

// Where the plug-in that `nameOrPath` names is. A path with a folder is
// taken as it is. A bare name (gatehue) is looked for as its library file
// in `folders`; a library file name (gatehue.so, webhue.dll) there and then
// in the current folder. Empty, with `error` naming where it looked, when it
// is in none of them.
std::string findPlugin(const std::string& nameOrPath, std::string& error,
                       const std::vector<std::string>& folders = pluginFolders());

// A plug-in: a library file loaded as the editor loads it, or a language
// linked into this program; either way the host reaches it only through its
// contract exports.
class Plugin {
public:
    // The language linked into this program whose plug-in is called `name`
    // (gatehue). Null with `error` set when none is.
    static std::unique_ptr<Plugin> linked(const std::string& name, std::string& error);
    // Finds (findPlugin) and loads a plug-in. Null with `error` set on failure.
    static std::unique_ptr<Plugin> load(const std::string& nameOrPath, std::string& error,
                                        const std::vector<std::string>& folders = pluginFolders());
    // Loads the library file at `path`.
    static std::unique_ptr<Plugin> open(const std::string& path, std::string& error);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // Where the file was loaded from; empty for a linked language.
    const std::string& path() const { return path_; }
    bool isLinked() const { return linked_ != nullptr; }
    const std::string& name() const { return name_; }
    Layout layout() const { return headerVersion_ != nullptr ? Layout::Version201 : Layout::Older; }

    void* symbol(const char* exportName) const;  // null when not exported
    const char* engineName() const;              // null when not exported
    const char* engineVersion() const;           // null when not exported
    int headerVersion() const;                   // -1 when not exported
    int customKeywordsSupported() const;         // -1 when not exported
    // What the plug-in carries between lines beyond lineState and
    // tokenClass: its linked language's carry (a plug-in file is the same
    // scanner as the language linked under its name). Null when nothing.
    const Carry* carry() const { return carry_; }
    // Whether a context can be constructed for `rules`: the editor's always;
    // today's only where the constructor that takes the rules is reached (a
    // linked language; never a plug-in file that ships).
    bool follows(Rules rules) const { return rules == Rules::Classic || constructorWithRules != nullptr; }

    ContextFn constructor = nullptr;
    ContextFn destructor = nullptr;
    ContextFn token = nullptr;
    ContextFn backscan = nullptr;
    ContextFn initParser = nullptr;
    ContextFn loadCustomTokens = nullptr;
    ContextFn saveCustomTokens = nullptr;
    RulesContextFn constructorWithRules = nullptr;  // ParseConstructorWithRules, when reached

private:
    Plugin() = default;
    // The exports, the carry and the header version, once handle_ or
    // linked_ is set; false when a required export is missing.
    bool resolve(std::string& error);
    void* handle_ = nullptr;
    const LinkedLanguage* linked_ = nullptr;
    const Carry* carry_ = nullptr;
    std::string path_;
    std::string name_;
    QueryFn headerVersion_ = nullptr;
};

// The callbacks a plug-in calls. On 32-bit x86 a plug-in built for Windows
// keeps the stack aligned to 4 bytes only: the callbacks realign it.
#if defined(__i386__) && !defined(_WIN32)
#define HUE_CALLBACK __attribute__((force_align_arg_pointer))
#else
#define HUE_CALLBACK
#endif

// The host's blank skipper: spaces and tabs only.
HUE_CALLBACK char* HUE_CDECL skipBlanks(char* position);

// Class settings the host keeps by class name, filled into entries by
// loadClass and taken back by saveClass.
struct ClassSettings {
    std::string name;
    uint32_t settings[2];
};
class SettingsStore {
public:
    std::vector<ClassSettings> classes;  // in the order they were first put
    const ClassSettings* find(std::string_view name) const;
    void put(std::string_view name, const uint32_t settings[2]);

private:
    std::unordered_map<std::string, std::size_t> index_;  // name -> its entry in classes
};
// The stores this thread's loadClass reads and saveClass writes (the editor
// calls a plug-in from one thread at a time; each of the host's threads has
// its own). Null: loadClass leaves zeros, saveClass keeps nothing.
void setClassSettings(const SettingsStore* loadFrom, SettingsStore* saveTo);
HUE_CALLBACK int32_t HUE_CDECL hostLoadClass(TokenClassEntry* entry);
HUE_CALLBACK int32_t HUE_CDECL hostSaveClass(TokenClassEntry* entry);

// One ParseContext in the plug-in's layout, with typed access to its fields.
class Context {
public:
    Context(const Plugin& plugin, const std::vector<std::string>& customKeywords, Rules rules = Rules::Classic);
    ~Context();  // calls ParseDestructor if construction succeeded
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // ParseConstructor; under today's rules ParseConstructorWithRules, and -1
    // when the plug-in does not follow them (Plugin::follows).
    int16_t construct();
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
    void*& block();  // the plug-in's private block
    SkipBlanksFn& skipBlanksFn();
    ClassCallbackFn& loadClass();
    ClassCallbackFn& saveClass();
    void* raw() { return &raw_; }

    // The display names of the plug-in's own classes, in class order.
    std::vector<std::string> classNames();

    const Plugin& plugin() const { return plugin_; }
    Rules rules() const { return rules_; }

private:
    const Plugin& plugin_;
    Rules rules_;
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

}  // namespace hue::host
