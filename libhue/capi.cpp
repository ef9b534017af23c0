// The C interface (include/hue/hue.h): argument checks, messages and the
// packing of states, over the library's C++ core. Nothing here scans,
// searches or chooses on its own: the registry is languages.h, the plug-in
// search and loading host.h, the driving and the states scanner.h.
#include "hue/hue.h"

#include <cstddef>
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "host.h"
#include "languages.h"
#include "line_scanner.h"
#include "style.h"
#include "scan_styles.h"
#include "themes.h"

#ifndef HUE_VERSION
#define HUE_VERSION "unknown"
#endif

using namespace hue;
using namespace hue::host;

struct hue_language {
    std::unique_ptr<Plugin> plugin;
    std::vector<std::string> pluginClasses;  // the plug-in's own, from class 10 on
    std::vector<std::string> names;          // every class number's display name
    std::vector<hue_kind> kinds;             // every class number's kind
    uint32_t tag = 0;  // what its states carry to say whose they are (never 0)
    // Here-document terminators too long to keep in a state: a state holds
    // their number in this list, which only grows while the language is open.
    std::mutex longTextsMutex;
    std::vector<std::string> longTexts;
    std::unordered_map<std::string, uint64_t> longTextNumbers;
};

// The tag of a scanner's states: its language's, another under today's
// rules, so that a state is taken only under the rules that made it.
inline uint32_t tagOf(const hue_language& language, hue::Rules rules) {
    const uint32_t tag = rules == hue::Rules::Current ? language.tag ^ 0x63757272u : language.tag;
    return tag != 0 ? tag : 1;
}

struct hue_scanner {
    hue_language* language;
    Scanner scanner;
    std::string message;
    // The state the last successful hue_scan_line gave: a line scanned from
    // it, while the scanner is continuable(), needs no unpacking or restoring.
    hue_state last;
    bool lastKept = false;
    // The scan about to run starts a text: a byte-order mark there is passed.
    bool atStart = false;
    // A scan is handing tokens to the caller's callback: the scanner may not
    // be used from it; closed from it, it goes once the scan has returned.
    bool busy = false;
    bool closeWhenDone = false;
    // Kept from call to call for their buffers.
    ScanState begin, end;
    std::string error;
    uint32_t tag;  // its states': the language's, told apart by the rules
    hue_scanner(hue_language* owner, Rules rules)
        : language(owner), scanner(*owner->plugin, {}, rules), tag(tagOf(*owner, rules)) {}
};

namespace {

thread_local std::string lastMessage;

hue_status fail(hue_status status, std::string message) {
    lastMessage = std::move(message);
    return status;
}

hue_status fail(hue_scanner* scanner, hue_status status, std::string message) {
    scanner->message = std::move(message);
    return status;
}

constexpr size_t Terminated = static_cast<size_t>(-1);
// No text is longer: the plug-ins count a line's bytes in 32 bits.
constexpr size_t LongestText = HUE_TEXT_MAX;
static_assert(HUE_TEXT_MAX == 0x7FFFFFFF);

// A text and its length as the caller gave them, into `view`; false when
// they cannot be one, with the length into `*longest` (when given) when the
// text is longer than a scan takes.
bool textOf(const char* text, size_t length, std::string_view& view, size_t* longest = nullptr) {
    if (text == nullptr) {
        view = {};
        return length == 0 || length == Terminated;
    }
    if (length == Terminated) length = std::strlen(text);
    if (length > LongestText) {
        if (longest != nullptr) *longest = length;
        return false;
    }
    view = std::string_view(text, length);
    return true;
}

// The message of a call given a text longer than a scan takes.
std::string tooLong(const char* call, size_t length) {
    return std::string(call) + ": a text of " + std::to_string(length) + " bytes, longer than HUE_TEXT_MAX (" +
           std::to_string(LongestText) + ")";
}

// The registry as the interface hands it out, made once.
struct Registry {
    struct Entry {
        Language language;
        std::vector<const char*> extensions, aliases;
    };
    std::vector<Entry> entries;
    Registry() {
        for (Language& language : languages()) entries.push_back(Entry{std::move(language), {}, {}});
        for (Entry& entry : entries) {
            for (const std::string& e : entry.language.extensions) entry.extensions.push_back(e.c_str());
            for (const std::string& a : entry.language.aliases) entry.aliases.push_back(a.c_str());
        }
    }
    // The index of the language whose plug-in is `plugin`, or -1.
    long indexOf(const std::string& plugin) const {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].language.plugin == plugin) return static_cast<long>(i);
        return -1;
    }
};

const Registry& registry() {
    static const Registry instance;
    return instance;
}

// The packed state, eight words: a mark and the language's tag; lineState
// and tokenClass; the carry's kind, quote and text length; its text inline
// or, when longer, its number in the language's list of long texts; and a
// check over the seven words before it. A state changed in any one word, or
// made by another language, is refused.
constexpr uint32_t StateMark = 0x68756532;  // "hue2"
// The state before a text's first line: as LineNormal's, but a byte-order
// mark at the start of the line after it is a mark, not text. It belongs to
// no language (its tag is 0) and has exactly one form.
constexpr uint32_t StartMark = 0x68756530;  // "hue0"
constexpr size_t InlineText = 32;
constexpr uint16_t LongText = 0xFFFF;
struct Packed {
    uint32_t mark;
    uint32_t tag;
    int32_t lineState;
    int32_t tokenClass;
    uint8_t kind;
    uint8_t quote;
    uint16_t textLength;
    uint32_t unused;  // 0
    char text[InlineText];
    uint64_t check;
};
static_assert(sizeof(Packed) == sizeof(hue_state), "a state is 64 bytes");
static_assert(offsetof(Packed, check) == 56, "the check is the last word");

// Each word rotated by its own amount, all exclusive-ored: a change of one
// bit of a state changes one bit of its check. A word of zeros adds nothing,
// so a state with no carried text needs only its first three words: that is
// the check of nearly every line, a handful of instructions.
constexpr uint64_t rotate(uint64_t x, int n) { return (x << n) | (x >> (64 - n)); }
inline uint64_t checkOfHead(const Packed& packed) {
    uint64_t w[3];
    std::memcpy(w, &packed, sizeof w);
    return 0x6875652d73746174u ^ w[0] ^ rotate(w[1], 9) ^ rotate(w[2], 18);
}
inline uint64_t checkOf(const Packed& packed) {
    uint64_t w[4];
    std::memcpy(w, packed.text, sizeof w);
    return checkOfHead(packed) ^ rotate(w[0], 27) ^ rotate(w[1], 36) ^ rotate(w[2], 45) ^ rotate(w[3], 54);
}
static_assert(offsetof(Packed, text) == 24 && sizeof(Packed::text) == 32, "three words, then the text's four");

uint32_t tagOf(const std::string& plugin) {
    uint32_t h = 2166136261u;
    for (unsigned char c : plugin) h = (h ^ c) * 16777619u;
    return h != 0 ? h : 1;
}

// A text too long for a state: its number in the language's list.
[[gnu::noinline]] void packLongText(hue_language& language, const std::string& text, Packed& packed) {
    const std::lock_guard<std::mutex> lock(language.longTextsMutex);
    const auto [at, added] = language.longTextNumbers.try_emplace(text, language.longTexts.size());
    if (added) language.longTexts.push_back(text);
    packed.textLength = LongText;
    std::memset(packed.text, 0, InlineText);
    std::memcpy(packed.text, &at->second, sizeof at->second);
}

inline void pack(hue_language& language, uint32_t tag, const ScanState& from, hue_state& to) {
    Packed packed;
    packed.mark = StateMark;
    packed.tag = tag;
    packed.lineState = from.lineState;
    packed.tokenClass = from.tokenClass;
    packed.kind = from.carry.kind;
    packed.quote = from.carry.quote;
    packed.unused = 0;
    const std::string& text = from.carry.text;
    // Every byte defined, the unused ones 0: states compare by their bytes.
    if (text.empty()) {
        packed.textLength = 0;
        std::memset(packed.text, 0, InlineText);
        packed.check = checkOfHead(packed);
    } else {
        if (text.size() <= InlineText) {
            packed.textLength = static_cast<uint16_t>(text.size());
            std::memcpy(packed.text, text.data(), text.size());
            std::memset(packed.text + text.size(), 0, InlineText - text.size());
        } else {
            packLongText(language, text, packed);
        }
        packed.check = checkOf(packed);
    }
    std::memcpy(&to, &packed, sizeof packed);
}

Packed initialState() {
    Packed packed;
    std::memset(&packed, 0, sizeof packed);
    packed.mark = StartMark;
    packed.lineState = LineNormal;
    packed.tokenClass = Plain;
    packed.check = checkOf(packed);
    return packed;
}

bool unpack(hue_language& language, uint32_t tag, const hue_state& from, ScanState& to) {
    Packed packed;
    std::memcpy(&packed, &from, sizeof packed);
    if (packed.mark == StartMark) {
        const Packed start = initialState();
        if (std::memcmp(&packed, &start, sizeof packed) != 0) return false;
        to = ScanState{};
        return true;
    }
    if (packed.mark != StateMark || packed.tag != tag || packed.check != checkOf(packed) ||
        packed.lineState < LineInComment || packed.lineState > LineNormal)
        return false;
    to.lineState = packed.lineState;
    to.tokenClass = packed.tokenClass;
    to.carry.kind = packed.kind;
    to.carry.quote = packed.quote;
    if (packed.textLength == LongText) {
        uint64_t number;
        std::memcpy(&number, packed.text, sizeof number);
        const std::lock_guard<std::mutex> lock(language.longTextsMutex);
        if (number >= language.longTexts.size()) return false;
        to.carry.text = language.longTexts[number];
    } else {
        if (packed.textLength > InlineText) return false;
        to.carry.text.assign(packed.text, packed.textLength);
    }
    return true;
}

hue_status openPlugin(std::unique_ptr<Plugin> plugin, const std::string& error, hue_language** out) {
    if (!plugin) return fail(HUE_ERROR_LOAD, error);
    auto language = std::make_unique<hue_language>();
    language->plugin = std::move(plugin);
    language->tag = tagOf(language->plugin->name());
    // One context tells the plug-in's classes.
    Scanner probe(*language->plugin, {});
    std::string why;
    if (!probe.open(why)) return fail(HUE_ERROR_PLUGIN, why);
    language->pluginClasses = probe.classNames();
    for (int32_t c = 0; c < FirstPluginClass + static_cast<int32_t>(language->pluginClasses.size()); ++c)
        language->names.push_back(className(c, language->pluginClasses));
    // The kinds its registry entry declares, when that entry's classes are
    // the ones the plug-in has; none known (plain) otherwise.
    const std::vector<hue_kind> declared = declaredKinds(language->plugin->name(), language->pluginClasses);
    for (int32_t c = 0; c < FirstPluginClass; ++c) language->kinds.push_back(hostClassKind(c));
    for (std::size_t i = 0; i < language->pluginClasses.size(); ++i)
        language->kinds.push_back(i < declared.size() ? declared[i] : HUE_KIND_PLAIN);
    *out = language.release();
    return HUE_OK;
}

template <class Store>
hue_status scanText(hue_scanner* scanner, std::string_view text, Store&& store) {
    bool stopped = false;
    std::string error;
    if (!scanner->scanner.scanText(text, store, stopped, error)) return fail(scanner, HUE_ERROR_PLUGIN, error);
    if (stopped) return fail(scanner, HUE_ERROR_STOPPED, "stopped by the callback");
    return HUE_OK;
}

// `before` as the core's state into `start` (a null `before`: the start of
// a text, which `start` then points to as well).
hue_status unpackBefore(hue_scanner& scanner, const hue_state* before, const ScanState*& start) {
    scanner.lastKept = false;
    if (before == nullptr) {
        scanner.begin = ScanState{};
    } else if (!unpack(*scanner.language, scanner.tag, *before, scanner.begin)) {
        return fail(&scanner, HUE_ERROR_STATE, "not a state of this language");
    }
    uint32_t mark = StartMark;
    if (before != nullptr) std::memcpy(&mark, before, sizeof mark);
    scanner.atStart = mark == StartMark;
    start = &scanner.begin;
    return HUE_OK;
}

// Where a scan from `before` starts, into `start`: null when it goes on
// from where the scanner's context stands (the line after the one scanned
// last, as an editor or a whole file goes: nothing to unpack or restore),
// else `before` unpacked.
inline hue_status startOf(hue_scanner& scanner, const hue_state* before, const ScanState*& start) {
    start = nullptr;
    scanner.atStart = false;
    if (before != nullptr && scanner.lastKept && scanner.scanner.continuable() &&
        std::memcmp(before, &scanner.last, sizeof scanner.last) == 0)
        return HUE_OK;
    return unpackBefore(scanner, before, start);
}

// Each token into the caller's array: the first `capacity` kept, all
// counted in `n`.
inline auto storeInto(hue_token* tokens, size_t capacity, size_t& n) {
    return [tokens, capacity, &n](const Span& span) {
        if (n < capacity) tokens[n] = hue_token{span.offset, span.length, span.tokenClass};
        ++n;
        return true;
    };
}

// The state a line ended in, packed and kept as the scanner's last.
void keep(hue_scanner& scanner, const ScanState& end) {
    scanner.lastKept = false;
    pack(*scanner.language, scanner.tag, end, scanner.last);
    scanner.lastKept = true;
}

// A call on a scanner from its own scan's callback: refused, the scan
// going on as if it had not been made.
hue_status refuseBusy(hue_scanner& scanner, const char* call) {
    return fail(&scanner, HUE_ERROR_BUSY,
                std::string(call) + ": the scanner is busy (called from its own hue_scan_text_cb callback)");
}

hue_status scanFailed(hue_scanner& scanner) {
    scanner.lastKept = false;
    return fail(&scanner, scanner.scanner.stateRefused() ? HUE_ERROR_STATE : HUE_ERROR_PLUGIN,
                std::move(scanner.error));
}

// hue_scan_lines' work, each token handed to `visit` (a Span): the lines
// of `text` from `before`, each line's end state into `states` (at most
// `max_lines`), how many into `*lines`, and where the next line starts into
// `*used` (when given), telling `lineEnd` where each next line starts. `call`
// names the caller in messages; `badOutput`: the caller's own output
// arguments are unusable.
template <class Visit, class LineEnd>
hue_status scanLinesWith(hue_scanner* scanner, const char* call, bool badOutput, const hue_state* before,
                         const char* text, size_t length, Visit&& visit, LineEnd&& lineEnd, hue_state* states,
                         size_t max_lines, size_t* lines, size_t* used) {
    if (scanner == nullptr) return fail(HUE_ERROR_ARGUMENT, std::string(call) + ": scanner is NULL");
    if (scanner->busy) return refuseBusy(*scanner, call);
    std::string_view view;
    size_t longest = 0;
    const bool isText = textOf(text, length, view, &longest);
    if (!isText && longest > 0) return fail(scanner, HUE_ERROR_ARGUMENT, tooLong(call, longest));
    if (badOutput || lines == nullptr || (states == nullptr && max_lines > 0) || !isText)
        return fail(scanner, HUE_ERROR_ARGUMENT,
                    std::string(call) +
                        ": count or lines is NULL, tokens or states NULL with a capacity, or no text");
    size_t done = 0, next = 0;
    try {
        const ScanState* start = nullptr;
        const hue_status status = startOf(*scanner, before, start);
        if (status != HUE_OK) return status;
        scanner->lastKept = false;
        if (max_lines > 0) {
            hue_language& language = *scanner->language;
            const uint32_t tag = scanner->tag;
            const auto lineDone = [&](const ScanState& after, size_t offset) {
                pack(language, tag, after, states[done]);
                next = offset;
                lineEnd(offset);
                return ++done < max_lines;
            };
            if (!scanner->scanner.scanLines(view, start, visit, lineDone, scanner->error, scanner->atStart))
                return scanFailed(*scanner);
            if (done > 0) {
                scanner->last = states[done - 1];
                scanner->lastKept = true;
            }
        }
    } catch (const std::bad_alloc&) {
        scanner->lastKept = false;
        return fail(scanner, HUE_ERROR_MEMORY, "out of memory");
    }
    *lines = done;
    if (used != nullptr) *used = next;
    return HUE_OK;
}

}  // namespace

extern "C" {

int hue_api_version(void) { return HUE_API_VERSION; }

const char* hue_version(void) { return HUE_VERSION; }

const char* hue_status_text(hue_status status) {
    switch (status) {
    case HUE_OK: return "ok";
    case HUE_ERROR_ARGUMENT: return "bad argument";
    case HUE_ERROR_NOT_FOUND: return "not found";
    case HUE_ERROR_LOAD: return "plug-in cannot be loaded";
    case HUE_ERROR_PLUGIN: return "plug-in failed";
    case HUE_ERROR_SPACE: return "array too small";
    case HUE_ERROR_STOPPED: return "stopped by the callback";
    case HUE_ERROR_STATE: return "state not made by this language";
    case HUE_ERROR_MEMORY: return "out of memory";
    case HUE_ERROR_BUSY: return "scanner busy: called from its own callback";
    default: break;
    }
    return "unknown status";
}

const char* hue_last_message(void) { return lastMessage.c_str(); }

size_t hue_language_count(void) { return registry().entries.size(); }

hue_status hue_language_at(size_t index, hue_language_info* info) {
    if (info == nullptr) return fail(HUE_ERROR_ARGUMENT, "hue_language_at: info is NULL");
    const Registry& all = registry();
    if (index >= all.entries.size()) return fail(HUE_ERROR_ARGUMENT, "hue_language_at: no language " + std::to_string(index));
    const Registry::Entry& entry = all.entries[index];
    info->name = entry.language.name.c_str();
    info->title = entry.language.title.c_str();
    info->plugin = entry.language.plugin.c_str();
    info->extensions = entry.extensions.data();
    info->extension_count = entry.extensions.size();
    info->aliases = entry.aliases.data();
    info->alias_count = entry.aliases.size();
    return HUE_OK;
}

hue_status hue_find_language(hue_find_by by, const char* text, size_t length, size_t* index) {
    std::string_view view;
    if (text == nullptr || index == nullptr || !textOf(text, length, view))
        return fail(HUE_ERROR_ARGUMENT, "hue_find_language: text or index is NULL, or the length is no text's");
    std::string plugin;
    switch (by) {
    case HUE_FIND_NAME: plugin = pluginForLanguage(std::string(view)); break;
    case HUE_FIND_EXTENSION:
        plugin = pluginForFile(!view.empty() && view[0] == '.' ? std::string(view) : "." + std::string(view));
        break;
    case HUE_FIND_FILE_NAME: plugin = pluginForFile(std::string(view)); break;
    case HUE_FIND_FIRST_LINE: {
        const char* const end = lineEnd(view.data(), view.data() + view.size());
        plugin = pluginForFirstLine(std::string_view(view.data(), static_cast<size_t>(end - view.data())));
        break;
    }
    default: return fail(HUE_ERROR_ARGUMENT, "hue_find_language: unknown way of finding");
    }
    const long found = plugin.empty() ? -1 : registry().indexOf(plugin);
    if (found < 0) return fail(HUE_ERROR_NOT_FOUND, "no language for '" + std::string(view) + "'");
    *index = static_cast<size_t>(found);
    return HUE_OK;
}

hue_status hue_language_open(size_t index, const char* folder, hue_language** language) {
    if (language == nullptr) return fail(HUE_ERROR_ARGUMENT, "hue_language_open: language is NULL");
    const Registry& all = registry();
    if (index >= all.entries.size())
        return fail(HUE_ERROR_ARGUMENT, "hue_language_open: no language " + std::to_string(index));
    try {
        std::string error;
        const std::string& name = all.entries[index].language.plugin;
        if (folder == nullptr) return openPlugin(Plugin::linked(name, error), error, language);
        std::string given = folder;
        if (given.empty()) given = ".";
        if (given.back() != '/' && given.back() != '\\') given += '/';
        std::unique_ptr<Plugin> plugin = Plugin::load(name, error, {given});
        return openPlugin(std::move(plugin), error, language);
    } catch (const std::bad_alloc&) {
        return fail(HUE_ERROR_MEMORY, "out of memory");
    }
}

hue_status hue_language_open_file(const char* path, hue_language** language) {
    if (path == nullptr || language == nullptr || *path == '\0')
        return fail(HUE_ERROR_ARGUMENT, "hue_language_open_file: path or language is NULL or empty");
    try {
        std::string error;
        std::unique_ptr<Plugin> plugin = Plugin::open(path, error);
        return openPlugin(std::move(plugin), error, language);
    } catch (const std::bad_alloc&) {
        return fail(HUE_ERROR_MEMORY, "out of memory");
    }
}

void hue_language_close(hue_language* language) { delete language; }

hue_status hue_language_plugin(const hue_language* language, const char** name, const char** path) {
    if (language == nullptr || name == nullptr || path == nullptr)
        return fail(HUE_ERROR_ARGUMENT, "hue_language_plugin: a NULL pointer");
    *name = language->plugin->name().c_str();
    *path = language->plugin->path().c_str();
    return HUE_OK;
}

hue_status hue_language_class_count(const hue_language* language, int* count) {
    if (language == nullptr || count == nullptr) return fail(HUE_ERROR_ARGUMENT, "hue_language_class_count: a NULL pointer");
    *count = static_cast<int>(language->names.size());
    return HUE_OK;
}

hue_status hue_language_class_name(const hue_language* language, int token_class, const char** name) {
    if (language == nullptr || name == nullptr) return fail(HUE_ERROR_ARGUMENT, "hue_language_class_name: a NULL pointer");
    if (token_class < 0 || static_cast<size_t>(token_class) >= language->names.size())
        return fail(HUE_ERROR_ARGUMENT, "hue_language_class_name: no class " + std::to_string(token_class));
    *name = language->names[static_cast<size_t>(token_class)].c_str();
    return HUE_OK;
}

hue_status hue_language_class_style(const hue_language* language, hue_theme theme, int token_class,
                                    hue_style* style) {
    if (language == nullptr || style == nullptr) return fail(HUE_ERROR_ARGUMENT, "hue_language_class_style: a NULL pointer");
    if (token_class < 0 || static_cast<size_t>(token_class) >= language->names.size())
        return fail(HUE_ERROR_ARGUMENT, "hue_language_class_style: no class " + std::to_string(token_class));
    const BuiltinTheme* builtin = theme == HUE_THEME_DARK    ? builtinTheme("dark")
                                  : theme == HUE_THEME_LIGHT ? builtinTheme("light")
                                                             : nullptr;
    if (builtin == nullptr) return fail(HUE_ERROR_ARGUMENT, "hue_language_class_style: no such theme");
    const ThemeColour colour = classColour(*builtin, token_class, language->pluginClasses);
    style->foreground = colour.rgb;
    style->background = builtin->background;
    style->style = colour.style;
    return HUE_OK;
}

hue_status hue_class_kind(const hue_language* language, int token_class, hue_kind* kind) {
    if (language == nullptr || kind == nullptr) return fail(HUE_ERROR_ARGUMENT, "hue_class_kind: a NULL pointer");
    if (token_class < 0 || static_cast<size_t>(token_class) >= language->kinds.size())
        return fail(HUE_ERROR_ARGUMENT, "hue_class_kind: no class " + std::to_string(token_class));
    *kind = language->kinds[static_cast<size_t>(token_class)];
    return HUE_OK;
}

const char* hue_kind_name(hue_kind kind) { return kindName(kind); }

hue_status hue_language_custom_class(const hue_language* language, int* token_class) {
    if (language == nullptr || token_class == nullptr)
        return fail(HUE_ERROR_ARGUMENT, "hue_language_custom_class: a NULL pointer");
    const auto found = std::find(language->kinds.begin(), language->kinds.end(), HUE_KIND_CUSTOM_KEYWORD);
    if (found == language->kinds.end())
        return fail(HUE_ERROR_NOT_FOUND, "hue_language_custom_class: " + language->plugin->name() +
                                             " has no class of custom keywords");
    *token_class = static_cast<int>(found - language->kinds.begin());
    return HUE_OK;
}

hue_status hue_scanner_open(hue_language* language, hue_scanner** scanner) {
    return hue_scanner_open_rules(language, HUE_RULES_DEFAULT, scanner);
}

hue_status hue_scanner_rules(const hue_scanner* scanner, hue_rules* rules) {
    if (scanner == nullptr || rules == nullptr) return fail(HUE_ERROR_ARGUMENT, "hue_scanner_rules: a NULL pointer");
    *rules = scanner->scanner.rules() == Rules::Current ? HUE_RULES_CURRENT : HUE_RULES_CLASSIC;
    return HUE_OK;
}

hue_status hue_scanner_open_rules(hue_language* language, hue_rules asked, hue_scanner** scanner) {
    if (language == nullptr || scanner == nullptr)
        return fail(HUE_ERROR_ARGUMENT, "hue_scanner_open: a NULL pointer");
    Rules rules = Rules::Classic;
    switch (asked) {
    case HUE_RULES_DEFAULT: rules = language->plugin->follows(Rules::Current) ? Rules::Current : Rules::Classic; break;
    case HUE_RULES_CURRENT:
        if (!language->plugin->follows(Rules::Current))
            return fail(HUE_ERROR_ARGUMENT, "hue_scanner_open_rules: " + language->plugin->name() +
                                                " is a plug-in file: it has the editor's rules only (HUE_RULES_CLASSIC)");
        rules = Rules::Current;
        break;
    case HUE_RULES_CLASSIC: rules = Rules::Classic; break;
    default:
        return fail(HUE_ERROR_ARGUMENT,
                    "hue_scanner_open_rules: " + std::to_string(static_cast<long long>(asked)) + " names no rules");
    }
    try {
        auto made = std::make_unique<hue_scanner>(language, rules);
        std::string error;
        if (!made->scanner.open(error)) return fail(HUE_ERROR_PLUGIN, error);
        *scanner = made.release();
        return HUE_OK;
    } catch (const std::bad_alloc&) {
        return fail(HUE_ERROR_MEMORY, "out of memory");
    }
}

void hue_scanner_close(hue_scanner* scanner) {
    if (scanner != nullptr && scanner->busy) {
        scanner->closeWhenDone = true;
        return;
    }
    delete scanner;
}

const char* hue_scanner_message(const hue_scanner* scanner) {
    return scanner == nullptr ? lastMessage.c_str() : scanner->message.c_str();
}

hue_status hue_scanner_set_keywords(hue_scanner* scanner, const char* const* words, size_t count,
                                    hue_keyword_report* report) {
    if (scanner == nullptr) return fail(HUE_ERROR_ARGUMENT, "hue_scanner_set_keywords: scanner is NULL");
    if (scanner->busy) return refuseBusy(*scanner, "hue_scanner_set_keywords");
    if (words == nullptr && count > 0) return fail(scanner, HUE_ERROR_ARGUMENT, "hue_scanner_set_keywords: words is NULL");
    std::vector<std::string> list;
    try {
        list.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            if (words[i] == nullptr)
                return fail(scanner, HUE_ERROR_ARGUMENT, "hue_scanner_set_keywords: word " + std::to_string(i) + " is NULL");
            // A word no scanner can match is a mistake to say, not to keep.
            if (const char* problem = keywordProblem(words[i]))
                return fail(scanner, HUE_ERROR_ARGUMENT,
                            "hue_scanner_set_keywords: word " + std::to_string(i) + " ('" +
                                std::string(words[i]).substr(0, 40) + "') " + problem + " and can never match");
            list.emplace_back(words[i]);
        }
        const Plugin& plugin = *scanner->language->plugin;
        const KeywordReport facts = keywordReport(plugin.name(), scanner->scanner.rules(), plugin.customKeywordsSupported() == 1, list);
        std::string error;
        if (!scanner->scanner.setKeywords(std::move(list), error)) return fail(scanner, HUE_ERROR_PLUGIN, error);
        if (report != nullptr) {
            report->kept = facts.kept;
            report->dropped = facts.dropped;
            report->too_long = facts.tooLong;
        }
        return HUE_OK;
    } catch (const std::bad_alloc&) {
        return fail(scanner, HUE_ERROR_MEMORY, "out of memory");
    }
}

hue_status hue_scan_text(hue_scanner* scanner, const char* text, size_t length, hue_token* tokens, size_t capacity,
                         size_t* count) {
    if (scanner == nullptr) return fail(HUE_ERROR_ARGUMENT, "hue_scan_text: scanner is NULL");
    if (scanner->busy) return refuseBusy(*scanner, "hue_scan_text");
    std::string_view view;
    size_t longest = 0;
    const bool isText = textOf(text, length, view, &longest);
    if (!isText && longest > 0)
        return fail(scanner, HUE_ERROR_ARGUMENT, tooLong("hue_scan_text", longest));
    if (count == nullptr || (tokens == nullptr && capacity > 0) || !isText)
        return fail(scanner, HUE_ERROR_ARGUMENT, "hue_scan_text: count is NULL, tokens NULL with a capacity, or no text");
    size_t n = 0;
    const hue_status status = scanText(scanner, view, storeInto(tokens, capacity, n));
    if (status != HUE_OK) return status;
    *count = n;
    if (n > capacity) return fail(scanner, HUE_ERROR_SPACE, "the text has " + std::to_string(n) + " tokens");
    return HUE_OK;
}

hue_status hue_scan_text_cb(hue_scanner* scanner, const char* text, size_t length, hue_token_fn fn, void* context) {
    if (scanner == nullptr) return fail(HUE_ERROR_ARGUMENT, "hue_scan_text_cb: scanner is NULL");
    if (scanner->busy) return refuseBusy(*scanner, "hue_scan_text_cb");
    std::string_view view;
    size_t longest = 0;
    const bool isText = textOf(text, length, view, &longest);
    if (!isText && longest > 0)
        return fail(scanner, HUE_ERROR_ARGUMENT, tooLong("hue_scan_text_cb", longest));
    if (fn == nullptr || !isText)
        return fail(scanner, HUE_ERROR_ARGUMENT, "hue_scan_text_cb: fn is NULL, or no text");
    scanner->busy = true;
    const hue_status status = scanText(scanner, view, [&](const Span& span) {
        const hue_token token{span.offset, span.length, span.tokenClass};
        return fn(context, &token) == 0 && !scanner->closeWhenDone;
    });
    scanner->busy = false;
    if (scanner->closeWhenDone) {
        delete scanner;
        return HUE_ERROR_STOPPED;
    }
    return status;
}

hue_status hue_state_initial(hue_state* state) {
    if (state == nullptr) return fail(HUE_ERROR_ARGUMENT, "hue_state_initial: state is NULL");
    const Packed packed = initialState();
    std::memcpy(state, &packed, sizeof packed);
    return HUE_OK;
}

int hue_state_equal(const hue_state* a, const hue_state* b) {
    return a != nullptr && b != nullptr && std::memcmp(a, b, sizeof *a) == 0 ? 1 : 0;
}

hue_status hue_scan_line(hue_scanner* scanner, const hue_state* before, const char* line, size_t length,
                         hue_token* tokens, size_t capacity, size_t* count, hue_state* after) {
    if (scanner == nullptr) return fail(HUE_ERROR_ARGUMENT, "hue_scan_line: scanner is NULL");
    if (scanner->busy) return refuseBusy(*scanner, "hue_scan_line");
    std::string_view view;
    size_t longest = 0;
    const bool isText = textOf(line, length, view, &longest);
    if (!isText && longest > 0)
        return fail(scanner, HUE_ERROR_ARGUMENT, tooLong("hue_scan_line", longest));
    if (count == nullptr || after == nullptr || (tokens == nullptr && capacity > 0) || !isText)
        return fail(scanner, HUE_ERROR_ARGUMENT,
                    "hue_scan_line: count or after is NULL, tokens NULL with a capacity, or no text");
    const char* const stop = findLineStop(view.data(), view.data() + view.size());
    const bool nul = stop != view.data() + view.size() && *stop == '\0';
    if ((stop != view.data() + view.size() && !nul) ||
        (nul && (std::memchr(stop, '\n', view.size() - static_cast<size_t>(stop - view.data())) != nullptr ||
                 std::memchr(stop, '\r', view.size() - static_cast<size_t>(stop - view.data())) != nullptr)))
        return fail(scanner, HUE_ERROR_ARGUMENT, "hue_scan_line: a line break inside the line");
    size_t n = 0;
    const auto store = storeInto(tokens, capacity, n);
    try {
        const ScanState* start = nullptr;
        const hue_status status = startOf(*scanner, before, start);
        if (status != HUE_OK) return status;
        ScanState& end = scanner->end;
        if (!scanner->scanner.scanLine(view, start, store, end, scanner->error, nul, scanner->atStart))
            return scanFailed(*scanner);
        keep(*scanner, end);
        *after = scanner->last;
    } catch (const std::bad_alloc&) {
        scanner->lastKept = false;
        return fail(scanner, HUE_ERROR_MEMORY, "out of memory");
    }
    *count = n;
    if (n > capacity) return fail(scanner, HUE_ERROR_SPACE, "the line has " + std::to_string(n) + " tokens");
    return HUE_OK;
}

hue_status hue_scan_lines(hue_scanner* scanner, const hue_state* before, const char* text, size_t length,
                          hue_token* tokens, size_t capacity, size_t* count, hue_state* states, size_t max_lines,
                          size_t* lines, size_t* used) {
    size_t n = 0;
    const hue_status status =
        scanLinesWith(scanner, "hue_scan_lines", count == nullptr || (tokens == nullptr && capacity > 0), before,
                      text, length, storeInto(tokens, capacity, n), [](size_t) {}, states, max_lines, lines, used);
    if (status != HUE_OK) return status;
    *count = n;
    if (n > capacity) return fail(scanner, HUE_ERROR_SPACE, "the lines have " + std::to_string(n) + " tokens");
    return HUE_OK;
}

}  // extern "C"

#if defined(HUE_STATIC)
// Built into libhue.a only, for the lexer library linked with it.
namespace hue::capi {

hue_status scanStyles(hue_scanner* scanner, const hue_state* before, const char* text, size_t length, char* styles,
                      hue_state* states, size_t max_lines, size_t* lines) {
    // Each token's class a word (eight bytes) at a time: what a fill writes
    // past its token is written again by the next token. The tokens of a
    // line follow one another; the line break after them is set to 0 when
    // the line is done (and any bytes left at the end).
    size_t filled = 0;
    const auto fill = [styles, &filled](const Span& span) {
        const uint64_t word = 0x0101010101010101u * static_cast<uint8_t>(span.tokenClass);
        std::memcpy(styles + span.offset, &word, sizeof word);
        for (size_t b = sizeof word; b < span.length; b += sizeof word)
            std::memcpy(styles + span.offset + b, &word, sizeof word);
        filled = span.offset + span.length;
        return true;
    };
    const auto lineEnd = [styles, &filled](size_t next) {
        constexpr uint64_t zero = 0;
        if (next - filled <= sizeof zero)
            std::memcpy(styles + filled, &zero, sizeof zero);
        else
            std::memset(styles + filled, 0, next - filled);
        filled = next;
    };
    const hue_status status = scanLinesWith(scanner, "scanStyles", styles == nullptr, before, text, length, fill,
                                            lineEnd, states, max_lines, lines, nullptr);
    if (status != HUE_OK) return status;
    if (filled < length) std::memset(styles + filled, 0, length - filled);
    return HUE_OK;
}

}  // namespace hue::capi
#endif
