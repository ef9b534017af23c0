#include "themes.h"

#include <array>
#include <iterator>
#include <vector>

#include "colour.h"
#include "context.h"
#include "hue_registry.h"
#include "languages.h"

namespace hue::host {

namespace {

// A class takes the colour of its kind, whatever its language: one
// language's punctuation, types or block words look like another's. Within
// one plug-in's output, colours of different kinds stay at least CIEDE2000
// 10 apart and every colour reads at 4.5:1 or better on the background;
// tests/theme_test.cpp measures both. Comments are subdued and italic, the
// words that shape a program (keywords, blocks, definitions) bold.

// One kind in both themes; the cube index of each colour follows it.
struct Row {
    hue_kind kind;
    uint32_t dark, light;
    uint8_t style;
};
constexpr Row rows[] = {
    {HUE_KIND_PLAIN, 0xd0d0d0, 0x262626, StylePlain},           // 252, 235
    {HUE_KIND_COMMENT, 0x8a8a8a, 0x6c6c6c, StyleItalic},        // 245, 242
    {HUE_KIND_DOC_COMMENT, 0x5f8787, 0x00875f, StyleItalic},    // 66, 29
    {HUE_KIND_PREPROCESSOR, 0xff5fd7, 0xaf00d7, StylePlain},    // 206, 128
    {HUE_KIND_STRING, 0x5faf5f, 0x008700, StylePlain},          // 71, 28
    {HUE_KIND_STRING_ESCAPE, 0x5fd700, 0x005f00, StylePlain},   // 76, 22
    {HUE_KIND_CHARACTER, 0xafffd7, 0x005f5f, StylePlain},       // 158, 23
    {HUE_KIND_NUMBER, 0xffaf00, 0xaf5f00, StylePlain},          // 214, 130
    {HUE_KIND_KEYWORD, 0x5fafff, 0x005fff, StyleBold},          // 75, 27
    {HUE_KIND_TYPE, 0x5fd7d7, 0x005f87, StylePlain},            // 80, 24
    {HUE_KIND_OPERATOR, 0xd7afd7, 0x5f5f87, StylePlain},        // 182, 60
    {HUE_KIND_VARIABLE, 0xd7d787, 0x5f5f00, StylePlain},        // 186, 58
    {HUE_KIND_IDENTIFIER, 0xd7ffff, 0x00005f, StylePlain},      // 195, 17
    {HUE_KIND_CUSTOM_KEYWORD, 0xaf5fff, 0x5f005f, StylePlain},  // 135, 53
    {HUE_KIND_CONTROL, 0xff5f87, 0xaf0000, StyleBold},          // 204, 124
    {HUE_KIND_DEFINITION, 0xff875f, 0xaf005f, StyleBold},       // 209, 125
    {HUE_KIND_DECLARATION, 0xafafff, 0x5f5f00, StylePlain},     // 147, 58
    {HUE_KIND_ATTRIBUTE, 0xd7af87, 0x875f5f, StylePlain},       // 180, 95
    {HUE_KIND_CONSTANT, 0xd7d700, 0x5f5f00, StylePlain},        // 184, 58
    // Predefined names look like definitions, without their weight.
    {HUE_KIND_BUILTIN, 0xff875f, 0xaf005f, StylePlain},         // 209, 125
    {HUE_KIND_COMMAND, 0x00d7ff, 0x0000d7, StylePlain},         // 45, 20
};

// Every kind has its row, at its number.
constexpr bool rowsInKindOrder() {
    for (std::size_t i = 0; i < std::size(rows); ++i)
        if (rows[i].kind != static_cast<hue_kind>(i)) return false;
    return std::size(rows) == HUE_KIND_COUNT && std::size(registry::kindNames) == HUE_KIND_COUNT;
}
static_assert(rowsInKindOrder());

// One theme's column of the table.
constexpr std::array<ThemeColour, std::size(rows)> column(uint32_t Row::*theme) {
    std::array<ThemeColour, std::size(rows)> colours{};
    for (std::size_t i = 0; i < std::size(rows); ++i)
        colours[i] = {registry::kindNames[i], rows[i].*theme, rows[i].style};
    return colours;
}

constexpr auto darkKinds = column(&Row::dark);
constexpr auto lightKinds = column(&Row::light);

// For the classes of a plug-in the registry does not know, by class index;
// most used first, so that a plug-in with few classes gets the calmest
// colours.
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
    {"dark", 0x000000, darkKinds, darkFallback},
    {"light", 0xffffff, lightKinds, lightFallback},
};

}  // namespace

std::span<const BuiltinTheme> builtinThemes() { return themes; }

const BuiltinTheme* builtinTheme(std::string_view name) {
    for (const BuiltinTheme& theme : themes)
        if (name == theme.name) return &theme;
    return nullptr;
}

ThemeColour kindColour(const BuiltinTheme& theme, hue_kind kind) {
    const auto number = static_cast<std::size_t>(kind);
    return number < theme.kinds.size() ? theme.kinds[number] : theme.kinds[HUE_KIND_PLAIN];
}

ThemeColour hostClassColour(const BuiltinTheme& theme, int32_t tokenClass) {
    return kindColour(theme, hostClassKind(tokenClass));
}

ThemeColour classColour(const BuiltinTheme& theme, int32_t tokenClass, std::span<const std::string> pluginClassNames) {
    if (tokenClass < FirstPluginClass) return hostClassColour(theme, tokenClass);
    return classColour(theme, tokenClass, std::span<const hue_kind>(declaredKinds({}, pluginClassNames)));
}

ThemeColour classColour(const BuiltinTheme& theme, int32_t tokenClass, std::span<const hue_kind> pluginKinds) {
    if (tokenClass < FirstPluginClass) return hostClassColour(theme, tokenClass);
    const auto index = static_cast<std::size_t>(tokenClass - FirstPluginClass);
    if (index < pluginKinds.size()) return kindColour(theme, pluginKinds[index]);
    if (theme.fallback.empty()) return hostClassColour(theme, Plain);
    return theme.fallback[index % theme.fallback.size()];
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
