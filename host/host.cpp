/*
 * Loads a scanner plug-in, lays out the context it works on and feeds it text line by line.
 * Plugin::load resolves the exports, Context fills one of two context layouts with keywords and
 * callbacks, and LineDriver prepares each line before the token export is called on it. The
 * plug-in must outlive its Context, and the Context its LineDriver, because each refers into the
 * one before. construct() has to succeed before lines are driven. The class callbacks find their
 * settings through one pointer shared by the whole process.
 */
#include "host.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif
#if defined(HUE_PE_LOADER)
#include "pe_loader.h"
#endif

namespace hue::host {

namespace {

bool endsWith(const std::string& text, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

bool isDllPath(const std::string& path) { return endsWith(path, ".dll") || endsWith(path, ".DLL"); }

// Decides whether load takes the text as it stands or builds a path from it: "gatehue" becomes
// gatehue.so beside the program, while "gatehue.so" is already a path.
bool looksLikePath(const std::string& text) {
    return text.find('/') != std::string::npos || text.find('\\') != std::string::npos || endsWith(text, ".so") ||
           isDllPath(text);
}

// The directory is cut off before the dot is searched, so a dot in a directory name does no harm:
// "v1.2/gatehue" gives "gatehue". Only the last suffix goes: "a.b.so" gives "a.b".
std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// Not owned: whoever sets a store must clear or replace it before the store is destroyed.
SettingsStore* activeSettings = nullptr;

}  // namespace

std::string programDirectory() {
#if defined(_WIN32)
    char buffer[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    std::string path(buffer, n);
#else
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink writes no NUL, so the length must come from its result; -1 on failure gives an
    // empty path and, below, an empty directory.
    std::string path(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
#endif
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string libraryFileName(const std::string& name) {
#if defined(_WIN32)
    return name + ".dll";
#else
    return name + ".so";
#endif
}

std::unique_ptr<Plugin> Plugin::load(const std::string& nameOrPath, std::string& error) {
    // The constructor is private, so make_unique cannot be used here. Each early return destroys
    // this object, and its destructor closes a library that was already opened.
    std::unique_ptr<Plugin> plugin(new Plugin());
    plugin->path_ = looksLikePath(nameOrPath) ? nameOrPath : programDirectory() + libraryFileName(nameOrPath);
    plugin->name_ = baseName(plugin->path_);
#if defined(_WIN32)
    plugin->handle_ = LoadLibraryA(plugin->path_.c_str());
    if (plugin->handle_ == nullptr) {
        error = "cannot load plug-in " + plugin->path_ + " (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
#else
#if defined(HUE_PE_LOADER)
    // This 32-bit Linux build maps the shipped Windows DLL files themselves.
    if (isDllPath(plugin->path_)) {
        std::string why;
        plugin->handle_ = pe::loadLibrary(plugin->path_, why);
        // symbol() and the destructor choose the matching loader by this flag, so it must be set
        // before the first export is looked up.
        plugin->pe_ = plugin->handle_ != nullptr;
        if (plugin->handle_ == nullptr) {
            error = "cannot load plug-in " + plugin->path_ + ": " + why;
            return nullptr;
        }
    }
#endif
    // A handle from the PE loader is kept. RTLD_NOW makes unresolved functions fail here instead
    // of in the middle of a scan, and RTLD_LOCAL keeps the export names, which all plug-ins share,
    // out of later libraries' symbol resolution.
    if (plugin->handle_ == nullptr) plugin->handle_ = dlopen(plugin->path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (plugin->handle_ == nullptr) {
        // dlerror clears its message when read, so one call has to serve both the test and the
        // text.
        const char* why = dlerror();
        error = "cannot load plug-in " + plugin->path_ + (why != nullptr ? std::string(": ") + why : "");
        return nullptr;
    }
#endif
    // A missing export gives null. Only the four tested below are required; callers check the
    // others before calling them.
    auto fn = [&](const char* exportName) { return reinterpret_cast<ContextFn>(plugin->symbol(exportName)); };
    plugin->constructor = fn("ParseConstructor");
    plugin->destructor = fn("ParseDestructor");
    plugin->token = fn("ParseToken");
    plugin->backscan = fn("ParseBackscan");
    plugin->initParser = fn("ParseInitParser");
    plugin->loadCustomTokens = fn("ParseLoadCustomTokens");
    plugin->saveCustomTokens = fn("ParseSaveCustomTokens");
    // Whether this export exists, not the number it returns, decides the context layout.
    plugin->headerVersion_ = reinterpret_cast<QueryFn>(plugin->symbol("ParseHeaderVersion"));
    if (plugin->constructor == nullptr || plugin->destructor == nullptr || plugin->token == nullptr ||
        plugin->symbol("ParseEngineName") == nullptr) {
        error = plugin->path_ +
                " is not a scanner plug-in: ParseEngineName, ParseConstructor, "
                "ParseDestructor or ParseToken is missing";
        return nullptr;
    }
    return plugin;
}

Plugin::~Plugin() {
    if (handle_ == nullptr) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle_));
#else
#if defined(HUE_PE_LOADER)
    if (pe_) {
        pe::freeLibrary(handle_);
        return;
    }
#endif
    dlclose(handle_);
#endif
}

void* Plugin::symbol(const char* exportName) const {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), exportName));
#else
#if defined(HUE_PE_LOADER)
    if (pe_) return pe::findExport(handle_, exportName);
#endif
    return dlsym(handle_, exportName);
#endif
}

const char* Plugin::engineName() const {
    auto fn = reinterpret_cast<TextFn>(symbol("ParseEngineName"));
    return fn != nullptr ? fn() : nullptr;
}

const char* Plugin::engineVersion() const {
    auto fn = reinterpret_cast<TextFn>(symbol("ParseEngineVersion"));
    return fn != nullptr ? fn() : nullptr;
}

int Plugin::headerVersion() const { return headerVersion_ != nullptr ? headerVersion_() : -1; }

int Plugin::customKeywordsSupported() const {
    auto fn = reinterpret_cast<QueryFn>(symbol("ParseCustomKeywordsSupported"));
    return fn != nullptr ? fn() : -1;
}

// Needs NUL-terminated text: the NUL is no blank, so it ends the loop.
char* HUE_CDECL skipBlanks(char* position) {
    while (*position == ' ' || *position == '\t') ++position;
    return position;
}

// The result points into `classes`, so a later put that adds an entry can leave it dangling.
const ClassSettings* SettingsStore::find(std::string_view name) const {
    for (const ClassSettings& c : classes)
        if (c.name == name) return &c;
    return nullptr;
}

// Overwrites the entry of that name or appends a new one, so put keeps names unique and in the
// order they were first saved.
void SettingsStore::put(std::string_view name, const uint32_t settings[2]) {
    for (ClassSettings& c : classes) {
        if (c.name == name) {
            c.settings[0] = settings[0];
            c.settings[1] = settings[1];
            return;
        }
    }
    classes.push_back(ClassSettings{std::string(name), {settings[0], settings[1]}});
}

void setActiveSettings(SettingsStore* store) { activeSettings = store; }

// An unknown name leaves the entry's settings as they were. The null test comes first because a
// string_view cannot be made from a null pointer.
int32_t HUE_CDECL hostLoadClass(TokenClassEntry* entry) {
    if (activeSettings == nullptr || entry->name == nullptr) return 0;
    if (const ClassSettings* found = activeSettings->find(entry->name)) {
        entry->settings[0] = found->settings[0];
        entry->settings[1] = found->settings[1];
    }
    return 0;
}

int32_t HUE_CDECL hostSaveClass(TokenClassEntry* entry) {
    if (activeSettings != nullptr && entry->name != nullptr) activeSettings->put(entry->name, entry->settings);
    return 0;
}

Context::Context(const Plugin& plugin, const std::vector<std::string>& keywords)
    : plugin_(plugin), v201_(plugin.layout() == Layout::Version201) {
    for (const std::string& word : keywords) {
        // Each text has a heap block of its own, so the pointers in keywordList_ stay valid while
        // both vectors grow.
        keywordTexts_.emplace_back(new char[word.size() + 1]);
        std::memcpy(keywordTexts_.back().get(), word.c_str(), word.size() + 1);
        keywordList_.push_back(CustomKeyword{0, keywordTexts_.back().get()});
    }
    // Taken only after the loop, since push_back may move the list.
    customKeywords() = keywordList_.empty() ? nullptr : keywordList_.data();
    customKeywordCount() = static_cast<int32_t>(keywordList_.size());
    skipBlanksFn() = &skipBlanks;
    loadClass() = &hostLoadClass;
    saveClass() = &hostSaveClass;
    lineState() = LineNormal;
    tokenClass() = Plain;
}

Context::~Context() { destruct(); }

int16_t Context::construct() {
    const int16_t result = plugin_.constructor(raw());
    // Zero means success. After any other result ~Context does not call the plug-in's destructor.
    constructed_ = result == 0;
    return result;
}

int16_t Context::destruct() {
    if (!constructed_) return 0;
    // Cleared before the call, so that a later destruct(), or the one in ~Context, does nothing
    // and returns 0.
    constructed_ = false;
    return plugin_.destructor(raw());
}

// Each accessor returns a reference into the union member that v201_ selects, so callers read and
// write the plug-in's own memory. The macro needs the field to have the accessor's name in both
// layouts; skipBlanksFn differs from its field skipBlanks and is written out by hand.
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
HUE_FIELD(void*, scanner)
HUE_FIELD(ClassCallbackFn, loadClass)
HUE_FIELD(ClassCallbackFn, saveClass)
#undef HUE_FIELD
SkipBlanksFn& Context::skipBlanksFn() { return v201_ ? raw_.v201.skipBlanks : raw_.old.skipBlanks; }

// Binds references to the context's fields once, which spares the layout test on every call. They
// stay good because a Context cannot be copied and its raw storage is a member.
LineDriver::LineDriver(Context& context, DriveOptions options)
    : context_(context),
      options_(options),
      token_(context.plugin().token),
      backscan_(context.plugin().backscan),
      initParser_(context.plugin().initParser),
      raw_(context.raw()),
      cursor_(context.cursor()),
      tokenIndex_(context.tokenIndex()),
      tokenClass_(context.tokenClass()),
      lineState_(context.lineState()),
      resumeIndex_(context.resumeIndex()),
      resumeLimit_(context.resumeLimit()),
      backscanStop_(context.backscanStop()) {}

// An empty line still counts and still gets ParseInitParser if asked for, but null is returned
// before any field is set up, so the carried state stays.
char* LineDriver::beginLine(std::string_view line) {
    ++lineNumber_;
    if (options_.initEachLine && initParser_ != nullptr) initParser_(raw_);
    if (line.empty()) return nullptr;
    char* begin;
    if (options_.copy == LineCopy::Terminated) {
        begin = const_cast<char*>(line.data());
    } else {
        if (options_.copy == LineCopy::Exact) {
            // An exact-size block, so that a read past the NUL is caught by the sanitizers.
            copy_.reset(new char[line.size() + 1]);
            // The block now has no spare room; zero makes a later switch to Reused allocate its
            // own buffer.
            reusable_ = 0;
        } else if (line.size() + 1 > reusable_) {
            // At least doubles, so slowly growing lines seldom allocate: a 10-byte line takes 11
            // bytes, and a 15-byte line after it needs 16 and gets 22.
            reusable_ = line.size() + 1 > 2 * reusable_ ? line.size() + 1 : 2 * reusable_;
            copy_.reset(new char[reusable_]);
        }
        std::memcpy(copy_.get(), line.data(), line.size());
        copy_[line.size()] = '\0';
        begin = copy_.get();
    }
    if (backscan_ != nullptr) {
        cursor_ = begin;
        backscanStop_ = 0;
        backscan_(raw_);
    }
    // Set again because the backscan works on the same cursor and may have moved it.
    cursor_ = begin;
    resumeIndex_ = 0;
    resumeLimit_ = options_.resume ? 1 : 0;
    return begin;
}

// The column is the 1-based byte position where the failing call began: a call starting at offset
// 4 is reported as column 5.
void LineDriver::fail(const char* begin, const char* before, const char* after, std::string& error) const {
    error = "plug-in " + context_.plugin().name() + " " +
            (after <= before ? "did not advance" : "moved past the end of the line") + " at line " +
            std::to_string(lineNumber_) + ", column " + std::to_string(before - begin + 1);
}

bool LineDriver::scanLine(std::string_view line, std::vector<Token>& out, std::string& error) {
    return visitLine(
        line, [&out](const Token& token) { out.push_back(token); }, error);
}

// The views point into `text`, which must outlive them. "a\r\n\nb" gives "a", "" and "b"; "a\n"
// gives only "a", because start then equals the size and the loop ends.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) lf = text.size();
        std::string_view line = text.substr(start, lf - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = lf + 1;
    }
    return lines;
}

// `line` must be the line the token was taken from, as the offsets index it unchecked.
std::string tokenJson(const Token& token, std::string_view line) {
    std::string json = "{\"line\":" + std::to_string(token.line) + ",\"start\":" + std::to_string(token.start) +
                       ",\"end\":" + std::to_string(token.end) + ",\"class\":" + std::to_string(token.tokenClass) +
                       ",\"state\":" + std::to_string(token.lineState) + ",\"result\":" + std::to_string(token.result) +
                       ",\"text\":\"";
    static const char hex[] = "0123456789abcdef";
    for (int i = token.start; i < token.end; ++i) {
        const auto byte = static_cast<unsigned char>(line[static_cast<std::size_t>(i)]);
        if (byte == '"' || byte == '\\') {
            json += '\\';
            json += static_cast<char>(byte);
        } else if (byte < 0x20 || byte >= 0x7F) {
            json += "\\u00";
            json += hex[byte >> 4];
            json += hex[byte & 15];
        } else {
            json += static_cast<char>(byte);
        }
    }
    json += "\"}";
    return json;
}

}  // namespace hue::host
