/*
 * Picks a plug-in from a file path, a first line or a language name by walking the generated
 * registry tables from the top, so the first matching entry wins. Paths and names are lowered
 * first and share one extension lookup; an empty string means no match. The first-line,
 * language-name and listing searches pass over entries that are not built. Nothing is stored
 * between calls, so they can come in any order.
 */
#include "languages.h"

#include <cstddef>

#include "hue_registry.h"

namespace hue::host {

namespace {

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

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
    // A dot before the last slash belongs to a folder: in src.d/makefile the dot is at 3 and the
    // slash at 5, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return pluginForExtension(lowerAscii(path.substr(dot)));
}

std::string pluginForFirstLine(std::string_view line) {
    if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    // The program a #! line runs: the first word, or the word after env.
    std::string program;
    if (line.substr(0, 2) == "#!") {
        std::size_t at = 2;
        // Two rounds at most: for "#!/usr/bin/env php -q" the first gives env, the second php, and
        // the words after it are not read. If env ends the line, program stays env.
        for (int word = 0; word < 2; ++word) {
            while (at < line.size() && isBlank(line[at])) ++at;
            const std::size_t end = line.find_first_of(" \t", at);
            const std::string_view path = line.substr(at, end == std::string_view::npos ? line.size() - at : end - at);
            const std::size_t slash = path.rfind('/');
            program = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
            if (program != "env" || end == std::string_view::npos) break;
            at = end;
        }
    }
    for (const registry::Plugin& entry : registry::plugins) {
        if (!entry.built) continue;
        const std::string_view start = entry.firstLine;
        if (!start.empty() && lowerAscii(line.substr(0, start.size())) == lowerAscii(start)) return entry.name;
        // The interpreter, also with a version after it (php8.2).
        const std::string_view interpreter = entry.interpreter;
        // "php8.2" matches php because only digits and dots follow, whereas "phpdbg" fails at the
        // d.
        if (!interpreter.empty() && program.compare(0, interpreter.size(), interpreter) == 0 &&
            program.find_first_not_of("0123456789.", interpreter.size()) == std::string::npos)
            return entry.name;
    }
    return "";
}

std::string pluginForLanguage(const std::string& name) {
    const std::string wanted = lowerAscii(name);
    for (const registry::Plugin& entry : registry::plugins)
        if (entry.built && (wanted == entry.language || wanted == entry.name || wanted == lowerAscii(entry.title)))
            return entry.name;
    // No name matched, so the word is tried as an extension: pp becomes .pp, and .cs stays as it
    // is.
    const std::string extension = !wanted.empty() && wanted[0] == '.' ? wanted : "." + wanted;
    return pluginForExtension(extension);
}

std::vector<Language> languages() {
    std::vector<Language> all;
    for (const registry::Plugin& entry : registry::plugins) {
        if (!entry.built) continue;
        Language language{entry.language, entry.title, entry.name, {}};
        for (const registry::Extension& extension : registry::extensions)
            if (language.plugin == extension.plugin) language.extensions.emplace_back(extension.extension);
        all.push_back(language);
    }
    return all;
}

bool keywordLimits(const std::string& pluginName, KeywordLimits& limits) {
    for (const registry::Plugin& entry : registry::plugins) {
        if (pluginName != entry.name) continue;
        // limits is left untouched for an unknown plug-in.
        limits = {entry.keywordCapacity, entry.longestKeyword};
        return true;
    }
    return false;
}

}  // namespace hue::host
