/*
 * Answers questions about languages by walking the registry's tables from the top, so where
 * several entries fit, the first one wins. Lookups that pick a plug-in return its name, or "" when
 * nothing fits; those by first line and by language name pass over entries that are not built.
 * Extensions have a table of their own, which the lookup by language name falls back on. The
 * keyword functions turn a plug-in's limits into a report on a user's list. Nothing is kept
 * between calls.
 */
#include "languages.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "context.h"
#include "hue_registry.h"
#include "line_driver.h"

namespace hue::host {

namespace {

// Changes A to Z only, whatever the locale, so the bytes of UTF-8 sequences pass through
// untouched.
std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The comparison is exact: callers pass the extension in lower case and with its dot.
std::string pluginForExtension(const std::string& extension) {
    // The table is generated from each language's declaration.
    for (const registry::Extension& entry : registry::extensions)
        if (extension == entry.extension) return entry.plugin;
    return "";
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string pluginForFile(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a directory: in "src.d/Makefile" the dot is at 3
    // and the slash at 5, so the file has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return pluginForExtension(lowerAscii(path.substr(dot)));
}

// The words of a registry list: "a b c".
std::vector<std::string_view> words(std::string_view list) {
    // The views point into the text behind `list`, which must outlive them. Words are parted by
    // single blanks; two in a row would give an empty word.
    std::vector<std::string_view> all;
    while (!list.empty()) {
        const std::size_t blank = list.find(' ');
        all.push_back(list.substr(0, blank));
        list = blank == std::string_view::npos ? std::string_view() : list.substr(blank + 1);
    }
    return all;
}

namespace {

bool isWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The program a #! line runs: its first word, or for env the first word
// after env's own options and settings (env -S php -d x=1, env A=1 php).
std::string interpreterOf(std::string_view line) {
    if (line.substr(0, 2) != "#!") return "";
    line.remove_prefix(2);
    // Takes each word off the front of `line`, so every call goes on where the last one stopped;
    // an empty word means the line is used up.
    const auto nextWord = [&line] {
        while (!line.empty() && isBlank(line[0])) line.remove_prefix(1);
        std::size_t end = 0;
        while (end < line.size() && !isBlank(line[end])) ++end;
        const std::string_view word = line.substr(0, end);
        line.remove_prefix(end);
        return word;
    };
    const auto name = [](std::string_view path) {
        const std::size_t slash = path.rfind('/');
        return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    };
    std::string program = name(nextWord());
    if (program != "env") return program;
    // For "#!/usr/bin/env -S php -d x=1" this skips "-S" and returns "php" without looking at the
    // rest.
    for (std::string_view word = nextWord(); !word.empty(); word = nextWord())
        if (word[0] != '-' && word.find('=') == std::string_view::npos) return name(word);
    return "";
}

}  // namespace

std::string pluginForFirstLine(std::string_view line) {
    // The mark's three bytes would otherwise keep "<?php" or "#!" from standing at the start.
    if (startsWithByteOrderMark(line)) line.remove_prefix(3);
    const std::string program = interpreterOf(line);
    // Both tests run for one entry before the next is tried, so an earlier plug-in's interpreter
    // beats a later one's start.
    for (const registry::Plugin& entry : registry::plugins) {
        if (!entry.built) continue;
        // A start that a letter or digit goes on from is another word:
        // "<?xml" is not "<?".
        for (const std::string_view start : words(entry.firstLines)) {
            // The size test comes first because the next line reads the byte after the start.
            if (line.size() < start.size() || lowerAscii(line.substr(0, start.size())) != lowerAscii(start)) continue;
            if (line.size() == start.size() || !isWordByte(line[start.size()])) return entry.name;
        }
        // The interpreter, also with a version after it (php8.2).
        for (const std::string_view interpreter : words(entry.interpreters)) {
            // With "php" in the list, "php8.2" fits since only digits and dots follow index 3, and
            // "phpunit" fails at its "u". An exact name leaves nothing to search and fits too.
            if (program.compare(0, interpreter.size(), interpreter) == 0 &&
                program.find_first_not_of("0123456789.", interpreter.size()) == std::string::npos)
                return entry.name;
        }
    }
    return "";
}

std::string pluginForLanguage(const std::string& name) {
    const std::string wanted = lowerAscii(name);
    for (const registry::Plugin& entry : registry::plugins) {
        if (!entry.built) continue;
        // Only the title is lower-cased here, so the registry's language names, plug-in names and
        // aliases must be in lower case to be found.
        if (wanted == entry.language || wanted == entry.name || wanted == lowerAscii(entry.title)) return entry.name;
        for (const std::string_view alias : words(entry.aliases))
            if (wanted == alias) return entry.name;
    }
    // Reached only after every built entry has failed, so a name or alias beats an extension. "pp"
    // becomes ".pp"; ".cs" stays as it is.
    const std::string extension = !wanted.empty() && wanted[0] == '.' ? wanted : "." + wanted;
    return pluginForExtension(extension);
}

std::vector<Language> languages() {
    std::vector<Language> all;
    for (const registry::Plugin& entry : registry::plugins) {
        if (!entry.built) continue;
        Language language{entry.language, entry.title, entry.name, {}, {}};
        for (const std::string_view alias : words(entry.aliases)) language.aliases.emplace_back(alias);
        for (const registry::Extension& extension : registry::extensions)
            if (language.plugin == extension.plugin) language.extensions.emplace_back(extension.extension);
        all.push_back(language);
    }
    return all;
}

std::vector<hue_kind> declaredKinds(std::string_view pluginName, std::span<const std::string> classNames) {
    std::vector<hue_kind> kinds;
    for (const registry::Plugin& plugin : registry::plugins) {
        if (!pluginName.empty() && pluginName != plugin.name) continue;
        // The sizes are compared first because std::equal reads as many of `classNames` as the
        // plug-in has classes. Names must agree position by position.
        const bool same = plugin.classes.size() == classNames.size() &&
                          std::equal(plugin.classes.begin(), plugin.classes.end(), classNames.begin(),
                                     [](const registry::Class& c, const std::string& name) { return name == c.name; });
        if (same) {
            for (const registry::Class& c : plugin.classes) kinds.push_back(c.kind);
            break;
        }
        // A named plug-in ends the search at its own entry, matching or not; without a name the
        // search goes on to the next entry.
        if (!pluginName.empty()) break;
    }
    return kinds;
}

const char* kindName(hue_kind kind) {
    // Widened to a signed type so that a negative number fails the test instead of wrapping into a
    // large index.
    const auto number = static_cast<long long>(kind);
    return number >= 0 && number < static_cast<long long>(std::size(registry::kindNames)) ? registry::kindNames[number]
                                                                                            : nullptr;
}

hue_kind hostClassKind(int32_t tokenClass) {
    // One table entry for each host class number, so the range test below is all the indexing
    // needs.
    static_assert(std::size(registry::hostClasses) == FirstPluginClass);
    if (tokenClass < 0 || tokenClass >= FirstPluginClass) return HUE_KIND_PLAIN;
    return registry::hostClasses[tokenClass].kind;
}

bool keywordLimits(const std::string& pluginName, Rules rules, KeywordLimits& limits) {
    for (const registry::Plugin& entry : registry::plugins) {
        if (pluginName != entry.name) continue;
        // The rules choose between two capacities, while the longest keyword is the same under
        // both. `limits` is left untouched when no entry fits.
        limits = {rules == Rules::Current ? entry.currentKeywordCapacity : entry.keywordCapacity, entry.longestKeyword};
        return true;
    }
    return false;
}

KeywordReport keywordReport(const std::string& pluginName, Rules rules, bool takesKeywords,
                            const std::vector<std::string>& words) {
    KeywordReport report;
    // The list's size stands for "none too long", since 0 would name the first word.
    report.firstTooLong = words.size();
    if (!takesKeywords) {
        report.dropped = words.size();
        return report;
    }
    KeywordLimits limits;
    if (!keywordLimits(pluginName, rules, limits)) {
        report.kept = words.size();
        return report;
    }
    // The first words fill the table: with a capacity of 100, a list of 120 keeps 100 and drops
    // 20.
    const auto capacity = static_cast<std::size_t>(limits.capacity);
    report.kept = words.size() < capacity ? words.size() : capacity;
    report.dropped = words.size() - report.kept;
    report.longest = limits.longest;
    // Measures the whole list, dropped words included, so `tooLong` can overlap `dropped`. With a
    // longest of 10, words of 4, 12 and 15 bytes give `tooLong` 2 and `firstTooLong` 1.
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].size() <= static_cast<std::size_t>(limits.longest)) continue;
        if (report.tooLong++ == 0) report.firstTooLong = i;
    }
    return report;
}

const char* keywordProblem(std::string_view word) {
    if (word.empty()) return "is empty";
    // The explicit length of 7 keeps the NUL in the set; without it the view would end before that
    // byte.
    if (word.find_first_of(std::string_view(" \t\r\n\v\f\0", 7)) != std::string_view::npos) return "holds a blank";
    return nullptr;
}

}  // namespace hue::host
