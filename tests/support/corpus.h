// Source texts for scanning a whole plug-in at once: the bundled example of
// each language, and large texts generated from it.
#pragma once

#include <string>
#include <vector>

namespace hue::test {

struct LanguageSample {
    std::string plugin;     // gatehue
    std::string extension;  // .vhd, the first one its declaration names
    std::string folder;     // its language's folder, from the source tree's root: languages/vhdl
};
// Every plug-in this build makes, from the registry.
const std::vector<LanguageSample>& languageSamples();

// The text of the first bundled example (in a language folder's examples/)
// with the extension, or "".
std::string exampleText(const std::string& sourceDir, const std::string& extension);

// At least `bytes` bytes built from `example` by repetition with variation:
// each copy shifts its digits and indents its lines differently.
std::string generatedText(const std::string& example, std::size_t bytes);

}  // namespace hue::test
