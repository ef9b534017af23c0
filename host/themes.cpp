/*
 * Chooses the colour and style of a token class under a built-in theme, and writes a colour as a
 * terminal escape sequence. classColour takes a class number: below FirstPluginClass it looks the
 * class up among the host's names, from there on among the plug-in names. A plug-in class the
 * theme does not name takes a colour from the fallback list by its index. The themes are constant
 * tables, so the pointers handed out stay valid for the whole run. ansiEscape stands apart: it
 * needs only a colour, a style and a colour depth.
 */
#include "themes.h"

#include "colour.h"
#include "context.h"

namespace hue::host {

namespace {

// One language's classes of a kind share a colour across languages too:
// punctuation, types, attributes, block words, definitions, custom keywords.
// Within one plug-in's output, colours of different kinds stay at least
// CIEDE2000 10 apart and every colour reads at 4.5:1 or better on the
// background; tests/theme_test.cpp measures both. Comments are subdued and
// italic, the words that shape a program (keywords, blocks, definitions,
// control flow) bold.

// On black. The cube index of each colour follows it.
constexpr uint32_t darkPunctuation = 0xd7afd7;  // 182
// The levels 00, 5f, 87, af, d7 and ff count as 0 to 5, and the index is 16 + 36 * red + 6 * green
// + blue: here 16 + 108 + 6 + 5 = 135. A new colour should keep to these levels, so that the
// 256-colour palette holds it exactly.
constexpr uint32_t darkCustom = 0xaf5fff;       // 135
constexpr uint32_t darkType = 0x5fd7d7;         // 80
constexpr uint32_t darkAttribute = 0xd7af87;    // 180
constexpr uint32_t darkBlock = 0xff5f87;        // 204
constexpr uint32_t darkDefinition = 0xff875f;   // 209
constexpr uint32_t darkDirective = 0xff5fd7;    // 206
constexpr uint32_t darkSoftBlue = 0xafafff;     // 147

// Greys lie outside the cube: index 232 + n has the level 8 + 10 * n, so 0xd0d0d0, level 208, has
// n = 20 and index 252.
constexpr ThemeColour darkHost[] = {
    {"Plain", 0xd0d0d0, StylePlain},  // 252
    {"Preprocessor", darkDirective, StylePlain},
    {"String", 0x5faf5f, StylePlain},     // 71
    {"Character", 0xafffd7, StylePlain},  // 158
    {"Keyword", 0x5fafff, StyleBold},     // 75
    {"Comment", 0x8a8a8a, StyleItalic},   // 245
    {"Number", 0xffaf00, StylePlain},     // 214
};

// One list serves all the plug-ins, and findEntry takes the first match, so a name that two
// plug-ins use has one entry and one colour. Names are compared character by character: change a
// spelling here and the class loses its match and goes to the fallback list.
constexpr ThemeColour darkPlugin[] = {
    // gatehue
    {"VHDL Braces {}", darkPunctuation, StylePlain},
    {"VHDL Parentheses ()", darkPunctuation, StylePlain},
    {"VHDL Puntuation", darkPunctuation, StylePlain},
    {"VHDL Flag", 0xd7d700, StylePlain},  // 184
    {"VHDL Type", darkType, StylePlain},
    {"VHDL Attribute", darkAttribute, StylePlain},
    {"VHDL Synopsys Directive", darkDirective, StylePlain},
    {"Custom Keyword", darkCustom, StylePlain},  // also webhue's and reporthue's
    // beginhue
    {"Block Delimiters", darkBlock, StyleBold},
    {"Procedure Definitions", darkDefinition, StyleBold},
    {"Simple Types", darkType, StylePlain},
    {"Custom Keywords", darkCustom, StylePlain},
    // webhue
    {"Braces {}", darkPunctuation, StylePlain},
    {"PHP Keyword", darkSoftBlue, StylePlain},
    {"Variables", 0xd7d787, StylePlain},  // 186
    {"Brackets", darkPunctuation, StylePlain},
    {"Loop/Conditionals", darkBlock, StyleBold},
    {"PHP Globals", darkDefinition, StylePlain},
    // reporthue
    {"Begin sql/select", darkBlock, StyleBold},
    {"Attributes for commands", darkAttribute, StylePlain},
    {"SQR Commands", 0x00d7ff, StylePlain},  // 45
    {"SQR Sections", darkDefinition, StyleBold},
    {"SQR Declarations", darkSoftBlue, StylePlain},
    {"Placement/Function ()", darkPunctuation, StylePlain},
};

// Most used first: a plug-in with few classes gets the calmest colours.
constexpr ThemeColour darkFallback[] = {
    {nullptr, 0xafafff, StylePlain},  // 147
    {nullptr, 0xff875f, StylePlain},  // 209
    {nullptr, 0xd7d700, StylePlain},  // 184
    {nullptr, 0xaf5fff, StylePlain},  // 135
    {nullptr, 0x008787, StylePlain},  // 30
    {nullptr, 0xff5f87, StylePlain},  // 204
    {nullptr, 0xd7af87, StylePlain},  // 180
    {nullptr, 0x00d7ff, StylePlain},  // 45
    {nullptr, 0x5fff5f, StylePlain},  // 83
    {nullptr, 0x878700, StylePlain},  // 100
    {nullptr, 0xffd7ff, StylePlain},  // 225
    {nullptr, 0xffffd7, StylePlain},  // 230
};

// On white.
constexpr uint32_t lightPunctuation = 0x5f5f87;  // 60
constexpr uint32_t lightCustom = 0x5f005f;       // 53
constexpr uint32_t lightType = 0x005f87;         // 24
constexpr uint32_t lightAttribute = 0x875f5f;    // 95
constexpr uint32_t lightBlock = 0xaf0000;        // 124
constexpr uint32_t lightDefinition = 0xaf005f;   // 125
constexpr uint32_t lightDirective = 0xaf00d7;    // 128
constexpr uint32_t lightOlive = 0x5f5f00;        // 58
constexpr uint32_t lightDeepBlue = 0x0000d7;     // 20

constexpr ThemeColour lightHost[] = {
    {"Plain", 0x262626, StylePlain},  // 235
    {"Preprocessor", lightDirective, StylePlain},
    {"String", 0x008700, StylePlain},     // 28
    {"Character", 0x005f5f, StylePlain},  // 23
    {"Keyword", 0x005fff, StyleBold},     // 27
    {"Comment", 0x6c6c6c, StyleItalic},   // 242
    {"Number", 0xaf5f00, StylePlain},     // 130
};

// Holds the same names as darkPlugin, and a class added to one belongs in the other. The colours
// do not pair off one to one: darkSoftBlue marks both PHP Keyword and SQR Declarations, while here
// the first is deep blue and the second olive, because SQR Commands has the deep blue and must
// differ from it.
constexpr ThemeColour lightPlugin[] = {
    // gatehue
    {"VHDL Braces {}", lightPunctuation, StylePlain},
    {"VHDL Parentheses ()", lightPunctuation, StylePlain},
    {"VHDL Puntuation", lightPunctuation, StylePlain},
    {"VHDL Flag", lightOlive, StylePlain},
    {"VHDL Type", lightType, StylePlain},
    {"VHDL Attribute", lightAttribute, StylePlain},
    {"VHDL Synopsys Directive", lightDirective, StylePlain},
    {"Custom Keyword", lightCustom, StylePlain},  // also webhue's and reporthue's
    // beginhue
    {"Block Delimiters", lightBlock, StyleBold},
    {"Procedure Definitions", lightDefinition, StyleBold},
    {"Simple Types", lightType, StylePlain},
    {"Custom Keywords", lightCustom, StylePlain},
    // webhue
    {"Braces {}", lightPunctuation, StylePlain},
    {"PHP Keyword", lightDeepBlue, StylePlain},
    {"Variables", lightOlive, StylePlain},
    {"Brackets", lightPunctuation, StylePlain},
    {"Loop/Conditionals", lightBlock, StyleBold},
    {"PHP Globals", lightDefinition, StylePlain},
    // reporthue
    {"Begin sql/select", lightBlock, StyleBold},
    {"Attributes for commands", lightAttribute, StylePlain},
    {"SQR Commands", lightDeepBlue, StylePlain},
    {"SQR Sections", lightDefinition, StyleBold},
    {"SQR Declarations", lightOlive, StylePlain},
    {"Placement/Function ()", lightPunctuation, StylePlain},
};

// Taken in order by class index, so the order decides which colours a plug-in with few classes
// gets. The names are null, so this list must not go to findEntry, which compares each name.
constexpr ThemeColour lightFallback[] = {
    {nullptr, 0xaf0000, StylePlain},  // 124
    {nullptr, 0x0000d7, StylePlain},  // 20
    {nullptr, 0x5f5f00, StylePlain},  // 58
    {nullptr, 0xaf005f, StylePlain},  // 125
    {nullptr, 0x005f87, StylePlain},  // 24
    {nullptr, 0x875f87, StylePlain},  // 96
    {nullptr, 0x005f00, StylePlain},  // 22
    {nullptr, 0x5f5f87, StylePlain},  // 60
    {nullptr, 0x875f5f, StylePlain},  // 95
    {nullptr, 0x5f005f, StylePlain},  // 53
    {nullptr, 0x5f0000, StylePlain},  // 52
    {nullptr, 0x00005f, StylePlain},  // 17
};

constexpr BuiltinTheme themes[] = {
    {"dark", 0x000000, darkHost, darkPlugin, darkFallback},
    {"light", 0xffffff, lightHost, lightPlugin, lightFallback},
};

const ThemeColour* findEntry(std::span<const ThemeColour> entries, std::string_view className) {
    for (const ThemeColour& entry : entries)
        if (className == entry.className) return &entry;
    return nullptr;
}

}  // namespace

std::span<const BuiltinTheme> builtinThemes() { return themes; }

const BuiltinTheme* builtinTheme(std::string_view name) {
    for (const BuiltinTheme& theme : themes)
        if (name == theme.name) return &theme;
    return nullptr;
}

const ThemeColour* hostThemeColour(const BuiltinTheme& theme, std::string_view className) {
    return findEntry(theme.hostClasses, className);
}

ThemeColour hostClassColour(const BuiltinTheme& theme, int32_t tokenClass) {
    // An unused class number borrows the name of Plain. The check comes before the number serves
    // as an index into HostClassNames.
    const char* name = hostClassUsed(tokenClass) ? HostClassNames[tokenClass] : HostClassNames[Plain];
    const ThemeColour* entry = findEntry(theme.hostClasses, name);
    // A name missing from the host list gives black in plain style, which cannot be seen on the
    // dark theme's background, so every host class in use needs an entry.
    return entry != nullptr ? *entry : ThemeColour{nullptr, 0, StylePlain};
}

ThemeColour pluginClassColour(const BuiltinTheme& theme, std::string_view className, int32_t index) {
    if (const ThemeColour* entry = findEntry(theme.pluginClasses, className)) return *entry;
    const auto size = static_cast<int32_t>(theme.fallback.size());
    // The size test also keeps the remainder below from dividing by zero.
    if (index < 0 || size == 0) return hostClassColour(theme, 0);
    // With twelve fallback colours, index 14 takes entry 2, 0xd7d700 in the dark theme, and shares
    // it with index 2.
    return theme.fallback[static_cast<std::size_t>(index % size)];
}

ThemeColour classColour(const BuiltinTheme& theme, int32_t tokenClass, std::span<const std::string> pluginClassNames) {
    if (tokenClass < FirstPluginClass) return hostClassColour(theme, tokenClass);
    const int32_t index = tokenClass - FirstPluginClass;
    // A class past the end of the name list has no name to look up, and still gets a colour by its
    // index.
    const std::string_view name =
        static_cast<std::size_t>(index) < pluginClassNames.size() ? std::string_view(pluginClassNames[index]) : "";
    return pluginClassColour(theme, name, index);
}

ColourDepth colourDepthFromEnvironment(const char* colorterm) {
    // Tested first because a string_view cannot be built from a null pointer. The comparison below
    // is exact, so "TrueColor" means 256 colours.
    if (colorterm == nullptr) return ColourDepth::Indexed256;
    const std::string_view value = colorterm;
    return value == "truecolor" || value == "24bit" ? ColourDepth::Direct24 : ColourDepth::Indexed256;
}

// On any other text depth is left as it was, so a default set by the caller survives.
bool parseColourDepth(std::string_view text, ColourDepth& depth) {
    if (text == "256") {
        depth = ColourDepth::Indexed256;
    } else if (text == "24") {
        depth = ColourDepth::Direct24;
    } else {
        return false;
    }
    return true;
}

// Builds one sequence. At 24 bits, 0xff875f in bold gives "0;1;38;2;255;135;95" between the
// opening "\x1b[" and the closing "m"; with 256 colours it gives "0;1;38;5;209" if nearest256
// answers 209.
std::string ansiEscape(uint32_t rgb, uint8_t style, ColourDepth depth) {
    // Reset first, so that no bold or italic of the class before stays on.
    std::string text = "\x1b[0;";
    if (style & StyleBold) text += "1;";
    if (style & StyleItalic) text += "3;";
    if (depth == ColourDepth::Indexed256) {
        text += "38;5;";
        text += std::to_string(nearest256(rgb));
    } else {
        text += "38;2;";
        text += std::to_string(rgb >> 16 & 255);
        text += ';';
        text += std::to_string(rgb >> 8 & 255);
        text += ';';
        text += std::to_string(rgb & 255);
    }
    text += 'm';
    return text;
}

}  // namespace hue::host
