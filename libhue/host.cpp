/*
 * Finds scanner plug-ins, binds their exports and prepares the contexts they work on.
 * Plugin::load() turns a name into a path for open(), while linked() takes a language built into
 * the program; both finish in resolve(), which fills the function pointers that a Context later
 * calls. A Context hides which of two structure layouts the plug-in expects, and its construct()
 * has to succeed before destruct() does anything. Class settings travel separately, through two
 * thread-local pointers that setClassSettings() sets and the load and save callbacks read.
 */
#include "host.h"

#include <cstring>

#include "library.h"
#include "platform.h"

namespace hue::host {

namespace {

// Folds only ASCII capitals, and only in `text`, so `suffix` must be given in lower case:
// "Hue.DLL" ends with ".dll".
bool endsWith(const std::string& text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = text[text.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

bool isLibraryFileName(const std::string& name) { return endsWith(name, ".so") || endsWith(name, ".dll"); }

// Drops just the last extension: "lib/web.hue.so" becomes "web.hue". The result matters beyond
// messages, since resolve() compares it with the linked languages' names to choose a carry.
std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// The class callbacks receive nothing but an entry, so the stores reach them through these. Each
// thread has its own pair; null means nothing is loaded or saved.
thread_local const SettingsStore* loadSettings = nullptr;
thread_local SettingsStore* saveSettings = nullptr;

}  // namespace

std::string programDirectory() { return platform::programDirectory(); }

std::string libraryFileName(const std::string& name) { return name + platform::librarySuffix(); }

std::vector<std::string> pluginFolders() {
    // Beside the library, or the program it is linked into; an installed
    // libhue.so in lib/ finds lib/hue/ the same way an installed huecat in
    // bin/ does.
    // A Debian-style install keeps libraries, and so the plug-in folder, in
    // lib/<architecture>/.
    const std::string beside = platform::moduleDirectory();
#if defined(HUE_LIBRARY_ARCHITECTURE)
    // HUE_LIBRARY_ARCHITECTURE must be a string literal, because it is joined to its neighbours at
    // compile time.
    return {beside, beside + "../lib/hue/", beside + "../lib/" HUE_LIBRARY_ARCHITECTURE "/hue/"};
#else
    return {beside, beside + "../lib/hue/"};
#endif
}

// Anything with a separator is taken as a path and returned without a check that it exists; a
// wrong one shows up in open(). An empty result means `error` has been filled in.
std::string findPlugin(const std::string& nameOrPath, std::string& error, const std::vector<std::string>& folders) {
    if (nameOrPath.find_first_of("/\\") != std::string::npos) return nameOrPath;
    const bool fileName = isLibraryFileName(nameOrPath);
    const std::string file = fileName ? nameOrPath : libraryFileName(nameOrPath);
    // Folder and file are joined as they stand, so each folder has to end in a separator.
    for (const std::string& folder : folders)
        if (platform::isFile(folder + file)) return folder + file;
    // The "./" makes this a path; a loader such as dlopen looks up a bare name in its own search
    // directories instead.
    if (fileName && platform::isFile(file)) return "./" + file;
    error = "no " + file + " in";
    // With folders a, b and c, a plain name reads "in a, b or c". A file name reads "in a, b, c or
    // in the current folder", so the last "or" is held back for the line below.
    for (std::size_t i = 0; i < folders.size(); ++i)
        error += (i == 0 ? " " : i + 1 == folders.size() && !fileName ? " or " : ", ") + folders[i];
    if (fileName) error += " or in the current folder";
    return "";
}

std::unique_ptr<Plugin> Plugin::load(const std::string& nameOrPath, std::string& error,
                                     const std::vector<std::string>& folders) {
    const std::string path = findPlugin(nameOrPath, error, folders);
    return path.empty() ? nullptr : open(path, error);
}

std::unique_ptr<Plugin> Plugin::open(const std::string& path, std::string& error) {
    std::unique_ptr<Plugin> plugin(new Plugin());
    plugin->path_ = path;
    plugin->name_ = baseName(path);
    std::string why;
    plugin->handle_ = library::open(path, why);
    if (plugin->handle_ == nullptr) {
        error = "cannot load plug-in " + path + ": " + why;
        return nullptr;
    }
    // Returning here destroys `plugin`, whose destructor closes the library just opened.
    if (!plugin->resolve(error)) return nullptr;
    return plugin;
}

std::unique_ptr<Plugin> Plugin::linked(const std::string& name, std::string& error) {
    for (const LinkedLanguage& language : linked::languages()) {
        if (name != language.plugin) continue;
        std::unique_ptr<Plugin> plugin(new Plugin());
        plugin->name_ = name;
        // The plug-in keeps a pointer to the language's entry, and symbol() searches its exports
        // on later calls, so the entry must outlive the plug-in.
        plugin->linked_ = &language;
        if (!plugin->resolve(error)) return nullptr;
        return plugin;
    }
    error = "no language with the plug-in " + name + " is linked into this program";
    return nullptr;
}

// Four exports are required, and ParseEngineName is among them though its address is not kept
// here. The other pointers may remain null, so code that calls through them must test them first,
// as construct() and headerVersion() do.
bool Plugin::resolve(std::string& error) {
    auto fn = [&](const char* exportName) { return reinterpret_cast<ContextFn>(symbol(exportName)); };
    constructor = fn("ParseConstructor");
    destructor = fn("ParseDestructor");
    token = fn("ParseToken");
    backscan = fn("ParseBackscan");
    initParser = fn("ParseInitParser");
    loadCustomTokens = fn("ParseLoadCustomTokens");
    saveCustomTokens = fn("ParseSaveCustomTokens");
    constructorWithRules = reinterpret_cast<RulesContextFn>(symbol("ParseConstructorWithRules"));
    headerVersion_ = reinterpret_cast<QueryFn>(symbol("ParseHeaderVersion"));
    if (constructor == nullptr || destructor == nullptr || token == nullptr || symbol("ParseEngineName") == nullptr) {
        error = (linked_ != nullptr ? name_ : path_) +
                " is not a scanner plug-in: ParseEngineName, ParseConstructor, "
                "ParseDestructor or ParseToken is missing";
        return false;
    }
    // A plug-in file carries what the language linked under its name does.
    for (const LinkedLanguage& language : linked::languages())
        if (name_ == language.plugin && language.carry != nullptr) carry_ = language.carry();
    return true;
}

Plugin::~Plugin() {
    // Unloading invalidates the function pointers resolve() stored, so a Context must be destroyed
    // before its Plugin: its destructor may still call into the library.
    if (handle_ != nullptr) library::close(handle_);
}

void* Plugin::symbol(const char* exportName) const {
    if (linked_ == nullptr) return library::symbol(handle_, exportName);
    // The export table ends with an entry whose name is null.
    for (const LinkedExport* e = linked_->exports; e->name != nullptr; ++e)
        if (std::strcmp(e->name, exportName) == 0) return reinterpret_cast<void*>(e->function);
    return nullptr;
}

const char* Plugin::engineName() const {
    auto fn = reinterpret_cast<TextFn>(symbol("ParseEngineName"));
    return fn != nullptr ? fn() : nullptr;
}

const char* Plugin::engineVersion() const {
    auto fn = reinterpret_cast<TextFn>(symbol("ParseEngineVersion"));
    return fn != nullptr ? fn() : nullptr;
}

// -1 says that the plug-in does not export the query.
int Plugin::headerVersion() const { return headerVersion_ != nullptr ? headerVersion_() : -1; }

int Plugin::customKeywordsSupported() const {
    auto fn = reinterpret_cast<QueryFn>(symbol("ParseCustomKeywordsSupported"));
    return fn != nullptr ? fn() : -1;
}

// Stops at the first other character, the terminating zero included, so it cannot run past the end
// of a string. Line breaks are not skipped.
HUE_CALLBACK char* HUE_CDECL skipBlanks(char* position) {
    while (*position == ' ' || *position == '\t') ++position;
    return position;
}

// index_ holds positions in `classes`, not pointers, so it survives growth; removing or reordering
// entries would make it point at the wrong ones.
const ClassSettings* SettingsStore::find(std::string_view name) const {
    const auto found = index_.find(std::string(name));
    return found == index_.end() ? nullptr : &classes[found->second];
}

void SettingsStore::put(std::string_view name, const uint32_t settings[2]) {
    // The size before the append is the new entry's position: the third distinct name gets 2. For
    // a known name try_emplace changes nothing and `at` leads to the existing entry.
    const auto [at, added] = index_.try_emplace(std::string(name), classes.size());
    if (added) {
        classes.push_back(ClassSettings{std::string(name), {settings[0], settings[1]}});
        return;
    }
    classes[at->second].settings[0] = settings[0];
    classes[at->second].settings[1] = settings[1];
}

// Only the pointers are kept, so both stores must live until they are replaced or cleared. Call it
// on the thread that will run the plug-in, as other threads do not see the change.
void setClassSettings(const SettingsStore* loadFrom, SettingsStore* saveTo) {
    loadSettings = loadFrom;
    saveSettings = saveTo;
}

// A class the store does not know keeps the settings it came with; the result is 0 either way.
HUE_CALLBACK int32_t HUE_CDECL hostLoadClass(TokenClassEntry* entry) {
    if (loadSettings == nullptr || entry->name == nullptr) return 0;
    if (const ClassSettings* found = loadSettings->find(entry->name)) {
        entry->settings[0] = found->settings[0];
        entry->settings[1] = found->settings[1];
    }
    return 0;
}

HUE_CALLBACK int32_t HUE_CDECL hostSaveClass(TokenClassEntry* entry) {
    if (saveSettings != nullptr && entry->name != nullptr) saveSettings->put(entry->name, entry->settings);
    return 0;
}

Context::Context(const Plugin& plugin, const std::vector<std::string>& keywords, Rules rules)
    : plugin_(plugin), rules_(rules), v201_(plugin.layout() == Layout::Version201) {
    for (const std::string& word : keywords) {
        // Each word gets a writable buffer of its own, terminating zero included. The addresses
        // put into keywordList_ therefore stay valid while both lists grow.
        keywordTexts_.emplace_back(new char[word.size() + 1]);
        std::memcpy(keywordTexts_.back().get(), word.c_str(), word.size() + 1);
        keywordList_.push_back(CustomKeyword{0, keywordTexts_.back().get()});
    }
    // Taken after the loop, because appending can move the list's storage.
    customKeywords() = keywordList_.empty() ? nullptr : keywordList_.data();
    customKeywordCount() = static_cast<int32_t>(keywordList_.size());
    skipBlanksFn() = &skipBlanks;
    loadClass() = &hostLoadClass;
    saveClass() = &hostSaveClass;
    lineState() = LineNormal;
    tokenClass() = Plain;
}

Context::~Context() { destruct(); }

// Stays -1 when rules other than Classic are asked of a plug-in without ParseConstructorWithRules.
// Only a result of 0 counts as constructed and arms destruct().
int16_t Context::construct() {
    int16_t result = -1;
    if (rules_ == Rules::Classic)
        result = plugin_.constructor(raw());
    else if (plugin_.constructorWithRules != nullptr)
        result = plugin_.constructorWithRules(raw(), static_cast<int32_t>(rules_));
    constructed_ = result == 0;
    return result;
}

int16_t Context::destruct() {
    if (!constructed_) return 0;
    // Cleared before the call, so an explicit destruct() followed by the destructor runs the
    // plug-in's clean-up once.
    constructed_ = false;
    return plugin_.destructor(raw());
}

// The same field sits in two structures, and v201_ picks the one this plug-in uses. Returning a
// reference lets one accessor both read and write. The macro needs accessor and field to share a
// name, which is why skipBlanksFn() is written out separately.
#define HUE_FIELD(Type, field) \
    Type& Context::field() { return v201_ ? raw_.v201.field : raw_.old.field; }
HUE_FIELD(char*, cursor)
HUE_FIELD(int32_t, lineState)
HUE_FIELD(int32_t, tokenClass)
HUE_FIELD(int32_t, tokenIndex)
HUE_FIELD(int32_t, resumeIndex)
HUE_FIELD(int32_t, resumeLimit)
HUE_FIELD(int16_t, backscanStop)
HUE_FIELD(CustomKeyword*, customKeywords)
HUE_FIELD(int32_t, customKeywordCount)
HUE_FIELD(TokenClassEntry*, classTable)
HUE_FIELD(int32_t, classCount)
HUE_FIELD(void*, block)
HUE_FIELD(ClassCallbackFn, loadClass)
HUE_FIELD(ClassCallbackFn, saveClass)
#undef HUE_FIELD
SkipBlanksFn& Context::skipBlanksFn() { return v201_ ? raw_.v201.skipBlanks : raw_.old.skipBlanks; }

// A null name becomes an empty string instead of being skipped, so position i in the result
// matches entry i of the class table.
std::vector<std::string> Context::classNames() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < classCount(); ++i) {
        const char* name = classTable()[i].name;
        names.emplace_back(name != nullptr ? name : "");
    }
    return names;
}

}  // namespace hue::host
