/*
 * Finds the bundled example texts through the plug-in registry and grows one into a text as large
 * as a test asks for. The sample list is built once, at the first call, while the example text is
 * read from disk at each call.
 */
#include "corpus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hue_registry.h"

namespace hue::test {

const std::vector<LanguageSample>& languageSamples() {
    static const std::vector<LanguageSample> samples = [] {
        std::vector<LanguageSample> built;
        for (const registry::Plugin& plugin : registry::plugins)
            if (plugin.built) built.push_back({plugin.name, plugin.extension, plugin.folder});
        return built;
    }();
    return samples;
}

std::string exampleText(const std::string& sourceDir, const std::string& extension) {
    std::vector<std::filesystem::path> found;
    for (const registry::Plugin& plugin : registry::plugins) {
        // With an error code, a folder that cannot be opened gives an empty iteration instead of
        // an exception.
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(sourceDir + "/" + plugin.folder + "/examples", ec))
            if (entry.path().extension() == extension) found.push_back(entry.path());
    }
    if (found.empty()) return "";
    // Directory order is unspecified; sorting by path makes the same example come first on each
    // run.
    std::sort(found.begin(), found.end());
    std::ifstream in(found.front(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string generatedText(const std::string& example, std::size_t bytes) {
    std::string text;
    if (example.empty()) return text;
    text.reserve(bytes + 2 * example.size());
    // Only whole copies are added, so the text can end up longer than `bytes`.
    for (unsigned copy = 0; text.size() < bytes; ++copy) {
        const std::string indent(copy % 4, ' ');
        bool lineStart = true;
        for (char c : example) {
            if (lineStart && c != '\n') text += indent;
            lineStart = c == '\n';
            // In copy 3, '8' becomes '1', since (8 + 3) % 10 is 1, and lines are indented by 3;
            // copy 4 is back to no indent.
            text.push_back((c >= '0' && c <= '9') ? static_cast<char>('0' + (c - '0' + copy) % 10) : c);
        }
        // Without this, an example lacking a final line feed would run into the next copy's first
        // line.
        if (!lineStart) text.push_back('\n');
    }
    return text;
}

}  // namespace hue::test
