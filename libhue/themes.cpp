#include "themes.h"

#include <array>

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

// The kinds of class, in each theme; the cube index of each colour follows it.
struct Kind {
    uint32_t dark, light;
};
constexpr Kind punctuation = {0xd7afd7, 0x5f5f87};  // 182, 60
constexpr Kind custom = {0xaf5fff, 0x5f005f};       // 135, 53
constexpr Kind type = {0x5fd7d7, 0x005f87};         // 80, 24
constexpr Kind attribute = {0xd7af87, 0x875f5f};    // 180, 95
constexpr Kind block = {0xff5f87, 0xaf0000};        // 204, 124
constexpr Kind definition = {0xff875f, 0xaf005f};   // 209, 125
constexpr Kind directive = {0xff5fd7, 0xaf00d7};    // 206, 128
constexpr Kind flag = {0xd7d700, 0x5f5f00};         // 184, 58
constexpr Kind plainText = {0xd0d0d0, 0x262626};    // 252, 235
constexpr Kind string = {0x5faf5f, 0x008700};       // 71, 28
constexpr Kind character = {0xafffd7, 0x005f5f};    // 158, 23
constexpr Kind keyword = {0x5fafff, 0x005fff};      // 75, 27
constexpr Kind comment = {0x8a8a8a, 0x6c6c6c};      // 245, 242
constexpr Kind number = {0xffaf00, 0xaf5f00};       // 214, 130
constexpr Kind phpKeyword = {0xafafff, 0x0000d7};   // 147, 20
constexpr Kind variable = {0xd7d787, 0x5f5f00};     // 186, 58
constexpr Kind declaration = {0xafafff, 0x5f5f00};  // 147, 58
constexpr Kind command = {0x00d7ff, 0x0000d7};      // 45, 20

// One class in both themes.
struct Row {
    const char* className;
    Kind kind;
    uint8_t style;
};

constexpr Row hostRows[] = {
    {"Plain", plainText, StylePlain},     {"Preprocessor", directive, StylePlain}, {"String", string, StylePlain},
    {"Character", character, StylePlain}, {"Keyword", keyword, StyleBold},         {"Comment", comment, StyleItalic},
    {"Number", number, StylePlain},
};

constexpr Row pluginRows[] = {
    // gatehue
    {"VHDL Braces {}", punctuation, StylePlain},
    {"VHDL Parentheses ()", punctuation, StylePlain},
    {"VHDL Puntuation", punctuation, StylePlain},
    {"VHDL Flag", flag, StylePlain},
    {"VHDL Type", type, StylePlain},
    {"VHDL Attribute", attribute, StylePlain},
    {"VHDL Synopsys Directive", directive, StylePlain},
    {"Custom Keyword", custom, StylePlain},  // also webhue's and reporthue's
    // beginhue
    {"Block Delimiters", block, StyleBold},
    {"Procedure Definitions", definition, StyleBold},
    {"Simple Types", type, StylePlain},
    {"Custom Keywords", custom, StylePlain},
    // webhue
    {"Braces {}", punctuation, StylePlain},
    {"PHP Keyword", phpKeyword, StylePlain},
    {"Variables", variable, StylePlain},
    {"Brackets", punctuation, StylePlain},
    {"Loop/Conditionals", block, StyleBold},
    {"PHP Globals", definition, StylePlain},
    // reporthue
    {"Begin sql/select", block, StyleBold},
    {"Attributes for commands", attribute, StylePlain},
    {"SQR Commands", command, StylePlain},
    {"SQR Sections", definition, StyleBold},
    {"SQR Declarations", declaration, StylePlain},
    {"Placement/Function ()", punctuation, StylePlain},
};

// One theme's column of a table.
template <std::size_t N>
constexpr std::array<ThemeColour, N> column(const Row (&rows)[N], uint32_t Kind::*theme) {
    std::array<ThemeColour, N> colours{};
    for (std::size_t i = 0; i < N; ++i) colours[i] = {rows[i].className, rows[i].kind.*theme, rows[i].style};
    return colours;
}

constexpr auto darkHost = column(hostRows, &Kind::dark);
constexpr auto lightHost = column(hostRows, &Kind::light);
constexpr auto darkPlugin = column(pluginRows, &Kind::dark);
constexpr auto lightPlugin = column(pluginRows, &Kind::light);

// For the classes of a plug-in no row names, by class index; most used
// first, so that a plug-in with few classes gets the calmest colours.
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
    const char* name = hostClassUsed(tokenClass) ? HostClassNames[tokenClass] : HostClassNames[Plain];
    const ThemeColour* entry = findEntry(theme.hostClasses, name);
    return entry != nullptr ? *entry : ThemeColour{nullptr, 0, StylePlain};
}

ThemeColour pluginClassColour(const BuiltinTheme& theme, std::string_view className, int32_t index) {
    if (const ThemeColour* entry = findEntry(theme.pluginClasses, className)) return *entry;
    const auto size = static_cast<int32_t>(theme.fallback.size());
    if (index < 0 || size == 0) return hostClassColour(theme, 0);
    return theme.fallback[static_cast<std::size_t>(index % size)];
}

ThemeColour classColour(const BuiltinTheme& theme, int32_t tokenClass, std::span<const std::string> pluginClassNames) {
    if (tokenClass < FirstPluginClass) return hostClassColour(theme, tokenClass);
    const int32_t index = tokenClass - FirstPluginClass;
    const std::string_view name =
        static_cast<std::size_t>(index) < pluginClassNames.size() ? std::string_view(pluginClassNames[index]) : "";
    return pluginClassColour(theme, name, index);
}

ColourDepth colourDepthFromEnvironment(const char* colorterm) {
    if (colorterm == nullptr) return ColourDepth::Indexed256;
    const std::string_view value = colorterm;
    return value == "truecolor" || value == "24bit" ? ColourDepth::Direct24 : ColourDepth::Indexed256;
}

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
