// The built-in themes, measured: every colour readable on its background
// (WCAG contrast 4.5:1 or more) and, within what one plug-in's output shows,
// no two classes of different kinds that look alike (CIEDE2000 10 or more
// apart), at 24-bit and at 256 colours. The classes and their kinds come
// from the registry, checked against the loaded plug-ins. First the
// measures themselves, against published figures.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "colour.h"
#include "hue/hue.h"
#include "hue_registry.h"
#include "languages.h"
#include "test_support.h"
#include "themes.h"

namespace hue::test {
namespace {

using host::BuiltinTheme;
using host::ColourDepth;
using host::ThemeColour;

constexpr double minimumContrast = 4.5;
constexpr double minimumDistance = 10.0;

TEST(Colour, ContrastRatioKnownValues) {
    struct Case {
        uint32_t first, second;
        double ratio;
    };
    const Case cases[] = {
        {0xffffff, 0x000000, 21.0},
        {0x000000, 0xffffff, 21.0},  // either order
        {0x767676, 0xffffff, 4.54},  // the lightest grey that passes on white
        {0x777777, 0xffffff, 4.48},  // one step lighter fails
        {0x808080, 0x000000, 5.32},
        {0x0000ff, 0xffffff, 8.59},  // blue weighs little in luminance
        {0x00ff00, 0x000000, 15.30},
        {0x5fafff, 0x5fafff, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(host::contrastRatio(c.first, c.second), c.ratio, 0.005) << std::hex << c.first << " on " << c.second;
}

TEST(Colour, CielabOfSrgb) {
    struct Case {
        uint32_t rgb;
        host::Lab lab;
    };
    const Case cases[] = {
        {0x000000, {0, 0, 0}},
        {0xffffff, {100, 0, 0}},
        {0x808080, {53.585, 0, 0}},
        {0xff0000, {53.241, 80.092, 67.203}},
        {0x0000ff, {32.297, 79.188, -107.860}},
        {0x00ff00, {87.735, -86.183, 83.179}},
    };
    for (const Case& c : cases) {
        const host::Lab lab = host::cielab(c.rgb);
        EXPECT_NEAR(lab.l, c.lab.l, 0.01) << std::hex << c.rgb;
        EXPECT_NEAR(lab.a, c.lab.a, 0.01) << std::hex << c.rgb;
        EXPECT_NEAR(lab.b, c.lab.b, 0.01) << std::hex << c.rgb;
    }
}

// Pairs from the CIEDE2000 test data of Sharma, Wu and Dalal (2005), chosen
// for the places the formula is easy to get wrong: the a* stretch near the
// neutral axis, mean hues either side of 0/360 degrees, a neutral colour
// against a chromatic one, the blue rotation term, and very dark colours.
TEST(Colour, DeltaE2000ReferencePairs) {
    struct Case {
        host::Lab first, second;
        double difference;
    };
    const Case cases[] = {
        {{50.0000, 2.6772, -79.7751}, {50.0000, 0.0000, -82.7485}, 2.0425},
        {{50.0000, 2.8361, -74.0200}, {50.0000, 0.0000, -82.7485}, 3.4412},
        {{50.0000, -1.3802, -84.2814}, {50.0000, 0.0000, -82.7485}, 1.0000},
        {{50.0000, 0.0000, 0.0000}, {50.0000, -1.0000, 2.0000}, 2.3669},
        {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0009}, 7.1792},
        {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0011}, 7.2195},
        {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0009, -2.4900}, 4.8045},
        {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0011, -2.4900}, 4.7461},
        {{50.0000, 2.5000, 0.0000}, {73.0000, 25.0000, -18.0000}, 27.1492},
        {{50.0000, 2.5000, 0.0000}, {56.0000, -27.0000, -3.0000}, 31.9030},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(host::deltaE2000(c.first, c.second), c.difference, 0.0001)
            << c.first.l << ' ' << c.first.a << ' ' << c.first.b << " / " << c.second.l << ' ' << c.second.a << ' '
            << c.second.b;
        EXPECT_NEAR(host::deltaE2000(c.second, c.first), c.difference, 0.0001) << "the other way round";
    }
    EXPECT_LT(host::deltaE2000(0x5fafff, 0x5fafff), 1e-9);
}

TEST(Colour, Xterm256Palette) {
    struct Case {
        uint8_t index;
        uint32_t rgb;
    };
    const Case cases[] = {
        {1, 0xcd0000},
        {15, 0xffffff},
        {16, 0x000000},
        {17, 0x00005f},
        {21, 0x0000ff},
        {22, 0x005f00},
        {52, 0x5f0000},
        {75, 0x5fafff},
        {196, 0xff0000},
        {231, 0xffffff},
        {232, 0x080808},
        {244, 0x808080},
        {255, 0xeeeeee},
    };
    for (const Case& c : cases) EXPECT_EQ(host::rgbOf256(c.index), c.rgb) << int(c.index);

    // Every cube and ramp colour is its own nearest; the sixteen system
    // colours, which the user may have changed, are never answered.
    for (int index = 16; index < 256; ++index)
        EXPECT_EQ(host::nearest256(host::rgbOf256(static_cast<uint8_t>(index))), index);

    const Case nearest[] = {
        {196, 0xfe0102},  // a step off a cube corner
        {75, 0x60b0fe},
        {16, 0x020202},   // the cube's black, not system colour 0
        {231, 0xfefefe},  // the cube's white, not system colour 15
        {232, 0x0a0a0a},  // greys go to the ramp
        {243, 0x767676},
        {244, 0x7f7f7f},  // system colour 8's value, answered from the ramp
        {160, 0xcd0000},  // system colour 1's value, answered from the cube
        {208, 0xff8800},
    };
    for (const Case& c : nearest)
        EXPECT_EQ(host::nearest256(c.rgb), c.index) << std::hex << c.rgb;
}

// ---- The tables -------------------------------------------------------------

// A colour as the terminal shows it at `depth`.
uint32_t shown(uint32_t rgb, ColourDepth depth) {
    return depth == ColourDepth::Direct24 ? rgb : host::rgbOf256(host::nearest256(rgb));
}
const char* depthName(ColourDepth depth) { return depth == ColourDepth::Direct24 ? "24-bit" : "256"; }
constexpr ColourDepth depths[] = {ColourDepth::Direct24, ColourDepth::Indexed256};

std::vector<ThemeColour> allEntries(const BuiltinTheme& theme) {
    std::vector<ThemeColour> all(theme.kinds.begin(), theme.kinds.end());
    all.insert(all.end(), theme.fallback.begin(), theme.fallback.end());
    return all;
}

TEST(Themes, FoundByExactName) {
    struct Case {
        const char* name;
        std::optional<uint32_t> background;  // empty: no such theme
    };
    const Case cases[] = {
        {"dark", 0x000000},
        {"light", 0xffffff},
        {"Dark", std::nullopt},
        {"", std::nullopt},
        {"dark ", std::nullopt},
        {"darkness", std::nullopt},
    };
    for (const Case& c : cases) {
        const BuiltinTheme* theme = host::builtinTheme(c.name);
        ASSERT_EQ(theme != nullptr, c.background.has_value()) << '"' << c.name << '"';
        if (theme == nullptr) continue;
        EXPECT_STREQ(theme->name, c.name);
        EXPECT_EQ(theme->background, *c.background) << c.name;
    }
    std::vector<std::string> names;
    for (const BuiltinTheme& theme : host::builtinThemes()) names.emplace_back(theme.name);
    EXPECT_EQ(names, (std::vector<std::string>{"dark", "light"}));
}

// So that 256-colour and 24-bit output show one and the same colour.
TEST(Themes, EveryColourIsOnTheCubeOrGreyRamp) {
    for (const BuiltinTheme& theme : host::builtinThemes())
        for (const ThemeColour& entry : allEntries(theme)) {
            const uint8_t index = host::nearest256(entry.rgb);
            EXPECT_EQ(host::rgbOf256(index), entry.rgb)
                << theme.name << ' ' << (entry.kind ? entry.kind : "fallback") << std::hex << " #"
                << entry.rgb;
        }
}

TEST(Themes, EveryColourReadsOnTheBackground) {
    for (const BuiltinTheme& theme : host::builtinThemes())
        for (ColourDepth depth : depths) {
            double least = 21;
            std::string leastName;
            for (const ThemeColour& entry : allEntries(theme)) {
                const char* name = entry.kind ? entry.kind : "fallback";
                const double ratio = host::contrastRatio(shown(entry.rgb, depth), theme.background);
                EXPECT_GE(ratio, minimumContrast) << theme.name << ' ' << depthName(depth) << ' ' << name;
                if (ratio < least) {
                    least = ratio;
                    leastName = name;
                }
            }
            std::printf("%-5s %-6s least contrast %.2f (%s)\n", theme.name, depthName(depth), least, leastName.c_str());
        }
}

// Every kind has its entry, at its number, named as hue.h names it. The
// registry's classes are those the plug-ins have (a name that differs
// would leave a class without its kind), and its host classes those of the
// host.
TEST(Themes, EveryKindAndEveryClassHasItsEntry) {
    for (const BuiltinTheme& theme : host::builtinThemes()) {
        ASSERT_EQ(theme.kinds.size(), static_cast<std::size_t>(HUE_KIND_COUNT)) << theme.name;
        for (int kind = 0; kind < HUE_KIND_COUNT; ++kind) {
            ASSERT_NE(theme.kinds[kind].kind, nullptr) << theme.name << ' ' << kind;
            EXPECT_STREQ(theme.kinds[kind].kind, host::kindName(static_cast<hue_kind>(kind))) << theme.name;
        }
        for (const ThemeColour& entry : theme.fallback) EXPECT_EQ(entry.kind, nullptr);
    }
    for (int32_t c = 0; c < FirstPluginClass; ++c) {
        const registry::Class& declared = registry::hostClasses[c];
        EXPECT_EQ(declared.name != nullptr, hostClassUsed(c)) << c;
        EXPECT_STREQ(declared.name != nullptr ? declared.name : "", hostClassUsed(c) ? HostClassNames[c] : "");
        if (!hostClassUsed(c)) EXPECT_EQ(declared.kind, HUE_KIND_PLAIN) << c;
    }
    for (const registry::Plugin& declared : registry::plugins) {
        if (!declared.built) continue;
        Session session(declared.name);
        ASSERT_TRUE(session.ok()) << declared.name;
        ASSERT_EQ(static_cast<std::size_t>(session.context().classCount()), declared.classes.size()) << declared.name;
        for (std::size_t i = 0; i < declared.classes.size(); ++i)
            EXPECT_STREQ(session.context().classTable()[i].name, declared.classes[i].name) << declared.name << ' ' << i;
    }
}

// One class of an output with its kind (none: the fallback palette) and
// the colour the theme gives it.
struct Shown {
    std::string name;
    std::optional<hue_kind> kind;
    ThemeColour colour;
};

// Two classes may share a colour only when they are of one kind.
bool oneKind(const Shown& first, const Shown& second) { return first.kind && first.kind == second.kind; }

// The least distance between two different colours of `classes`, with the
// pair; fails for two classes of different kinds that look alike.
void expectApart(const std::string& what, const std::vector<Shown>& classes, uint32_t background) {
    for (ColourDepth depth : depths) {
        double least = 100;
        std::string leastPair;
        std::set<uint32_t> colours;
        for (std::size_t i = 0; i < classes.size(); ++i) {
            const uint32_t first = shown(classes[i].colour.rgb, depth);
            colours.insert(first);
            EXPECT_GE(host::contrastRatio(first, background), minimumContrast)
                << what << ' ' << depthName(depth) << ' ' << classes[i].name;
            for (std::size_t j = i + 1; j < classes.size(); ++j) {
                const uint32_t second = shown(classes[j].colour.rgb, depth);
                if (first == second) {
                    EXPECT_TRUE(oneKind(classes[i], classes[j]))
                        << what << ' ' << depthName(depth) << ": \"" << classes[i].name << "\" and \""
                        << classes[j].name << "\" share a colour but are not of one kind";
                    continue;
                }
                const double distance = host::deltaE2000(first, second);
                EXPECT_GE(distance, minimumDistance)
                    << what << ' ' << depthName(depth) << ": \"" << classes[i].name << "\" and \"" << classes[j].name
                    << '"' << std::hex << " #" << first << " #" << second;
                if (distance < least) {
                    least = distance;
                    leastPair = classes[i].name + " / " + classes[j].name;
                }
            }
        }
        std::printf("%-22s %-6s %2zu colours, least dE00 %5.2f (%s)\n", what.c_str(), depthName(depth),
                    colours.size(), least, leastPair.c_str());
    }
}

// The host classes as one output shows them.
std::vector<Shown> hostClasses(const BuiltinTheme& theme) {
    std::vector<Shown> classes;
    for (int32_t c = 0; c < FirstPluginClass; ++c)
        if (hostClassUsed(c))
            classes.push_back({HostClassNames[c], registry::hostClasses[c].kind, host::hostClassColour(theme, c)});
    return classes;
}

struct ThemePlugin {
    const char* theme;
    std::string plugin;
};
void PrintTo(const ThemePlugin& row, std::ostream* os) { *os << row.theme << ' ' << row.plugin; }

std::vector<ThemePlugin> themePlugins() {
    std::vector<ThemePlugin> rows;
    for (const BuiltinTheme& theme : host::builtinThemes())
        for (const registry::Plugin& plugin : registry::plugins) rows.push_back({theme.name, plugin.name});
    return rows;
}

class OneOutput : public ::testing::TestWithParam<ThemePlugin> {};

// The seven host classes and the loaded plug-in's own classes, each looked
// up the way the host colours a token: each takes its kind's entry.
TEST_P(OneOutput, ClassesOfDifferentKindsLookDifferent) {
    const ThemePlugin& row = GetParam();
    const BuiltinTheme* theme = host::builtinTheme(row.theme);
    ASSERT_NE(theme, nullptr);
    const auto declared = std::find_if(std::begin(registry::plugins), std::end(registry::plugins),
                                       [&](const registry::Plugin& p) { return row.plugin == p.name; });
    if (!declared->built) GTEST_SKIP() << row.plugin << " is left out of this build";

    Session session(row.plugin);
    ASSERT_TRUE(session.ok());
    std::vector<std::string> names;
    for (int32_t i = 0; i < session.context().classCount(); ++i)
        names.emplace_back(session.context().classTable()[i].name);

    ASSERT_EQ(names.size(), declared->classes.size());
    std::vector<Shown> classes = hostClasses(*theme);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const hue_kind kind = declared->classes[i].kind;
        const ThemeColour colour = host::classColour(*theme, static_cast<int32_t>(FirstPluginClass + i), names);
        ASSERT_NE(colour.kind, nullptr) << names[i] << " took the fallback palette";
        EXPECT_STREQ(colour.kind, host::kindName(kind)) << names[i];
        classes.push_back({names[i], kind, colour});
    }
    expectApart(std::string(row.theme) + ' ' + row.plugin, classes, theme->background);
}

// Every kind, those no plug-in shows yet too, stands apart from the host
// classes, which every output shows.
TEST(Themes, EveryKindLooksUnlikeTheHostClassesOfOtherKinds) {
    for (const BuiltinTheme& theme : host::builtinThemes()) {
        const std::vector<Shown> hostShown = hostClasses(theme);
        for (int kind = 0; kind < HUE_KIND_COUNT; ++kind) {
            std::vector<Shown> classes;
            for (const Shown& shown : hostShown)
                if (shown.kind != static_cast<hue_kind>(kind)) classes.push_back(shown);
            classes.push_back({theme.kinds[kind].kind, static_cast<hue_kind>(kind), theme.kinds[kind]});
            expectApart(std::string(theme.name) + " kind " + theme.kinds[kind].kind, classes, theme.background);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Builtin, OneOutput, ::testing::ValuesIn(themePlugins()),
                         [](const ::testing::TestParamInfo<ThemePlugin>& info) {
                             return std::string(info.param.theme) + "_" + info.param.plugin;
                         });

// A plug-in the themes do not know, with a dozen classes: the fallback
// palette keeps them apart from each other and from the host classes.
TEST(Themes, FallbackPaletteForAnUnknownPlugin) {
    std::vector<std::string> names;
    for (char letter = 'A'; letter < 'A' + 12; ++letter) names.push_back(std::string("Unknown ") + letter);
    for (const BuiltinTheme& theme : host::builtinThemes()) {
        ASSERT_GE(theme.fallback.size(), names.size()) << theme.name;
        std::vector<Shown> classes = hostClasses(theme);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const ThemeColour colour = host::classColour(theme, static_cast<int32_t>(FirstPluginClass + i), names);
            EXPECT_EQ(colour.kind, nullptr) << names[i];
            classes.push_back({names[i], std::nullopt, colour});
        }
        expectApart(std::string(theme.name) + " unknown", classes, theme.background);
    }
}

// How a class number finds its colour: a host class by its kind; a plug-in
// class by the kind the registry declares, when the plug-in's class names
// are exactly those of a registry entry; else the fallback palette by index.
TEST(Themes, ClassColourLookup) {
    const BuiltinTheme& theme = *host::builtinTheme("dark");
    const auto webhue = std::find_if(std::begin(registry::plugins), std::end(registry::plugins),
                                     [](const registry::Plugin& p) { return std::string_view(p.name) == "webhue"; });
    ASSERT_NE(webhue, std::end(registry::plugins));
    std::vector<std::string> php;
    for (const registry::Class& c : webhue->classes) php.emplace_back(c.name);
    ASSERT_EQ(php.size(), 7u);
    std::vector<std::string> renamed = php;
    renamed[0] += " ";
    const std::vector<std::string> mystery = {"Mystery", "Custom Keyword", "Other"};
    const auto kind = [&](hue_kind k) { return host::kindColour(theme, k).rgb; };
    ASSERT_NE(kind(HUE_KIND_PLAIN), kind(HUE_KIND_KEYWORD));
    ASSERT_EQ(theme.fallback.size(), 12u);

    struct Case {
        int32_t tokenClass;
        const std::vector<std::string>* names;
        uint32_t rgb;
    };
    const Case cases[] = {
        {0, &php, kind(HUE_KIND_PLAIN)},
        {5, &php, kind(HUE_KIND_KEYWORD)},
        {6, &mystery, kind(HUE_KIND_COMMENT)},
        {2, &php, kind(HUE_KIND_PLAIN)},  // host numbers no plug-in reports
        {9, &php, kind(HUE_KIND_PLAIN)},
        {-1, &php, kind(HUE_KIND_PLAIN)},
        {10, &php, kind(HUE_KIND_OPERATOR)},  // Braces {}
        {11, &php, kind(HUE_KIND_KEYWORD)},   // PHP Keyword: as every keyword
        {15, &php, kind(HUE_KIND_BUILTIN)},   // PHP Globals
        {16, &php, kind(HUE_KIND_CUSTOM_KEYWORD)},
        {17, &php, theme.fallback[7].rgb},       // past the plug-in's classes
        {11, &renamed, theme.fallback[1].rgb},   // one name differs: no kinds known
        {10, &mystery, theme.fallback[0].rgb},   // names no entry has: fallback by index
        {11, &mystery, theme.fallback[1].rgb},   // a known name alone says nothing
        {13, &mystery, theme.fallback[3].rgb},
        {FirstPluginClass + 12 + 5, &mystery, theme.fallback[5].rgb},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::classColour(theme, c.tokenClass, *c.names).rgb, c.rgb) << c.tokenClass << ' ' << c.names->front();

    EXPECT_EQ(host::kindColour(theme, HUE_KIND_COUNT).rgb, kind(HUE_KIND_PLAIN));
    EXPECT_EQ(host::hostClassColour(theme, 6).style, host::StyleItalic);
    EXPECT_EQ(host::hostClassColour(theme, 5).style, host::StyleBold);
    EXPECT_EQ(host::kindColour(theme, HUE_KIND_CONTROL).style, host::StyleBold);
    // Predefined names take the colour of definitions, not their weight.
    EXPECT_EQ(kind(HUE_KIND_BUILTIN), kind(HUE_KIND_DEFINITION));
    EXPECT_EQ(host::kindColour(theme, HUE_KIND_BUILTIN).style, host::StylePlain);
    EXPECT_EQ(host::kindColour(theme, HUE_KIND_DEFINITION).style, host::StyleBold);
}

// A plug-in the themes do not know, loaded for real: its classes take the
// fallback palette in class order.
TEST(Themes, LoadedUnknownPluginTakesTheFallback) {
    Session session("testhue");
    ASSERT_TRUE(session.ok());
    std::vector<std::string> names;
    for (int32_t i = 0; i < session.context().classCount(); ++i)
        names.emplace_back(session.context().classTable()[i].name);
    ASSERT_FALSE(names.empty());
    for (const BuiltinTheme& theme : host::builtinThemes())
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(host::classColour(theme, static_cast<int32_t>(FirstPluginClass + i), names).rgb, theme.fallback[i].rgb)
                << theme.name << ' ' << names[i];
}

// ---- Colour depth and escapes -------------------------------------------------

TEST(ColourDepth, FromEnvironmentAndOption) {
    struct EnvironmentCase {
        const char* colorterm;
        ColourDepth depth;
    };
    const EnvironmentCase environment[] = {
        {nullptr, ColourDepth::Indexed256},
        {"", ColourDepth::Indexed256},
        {"truecolor", ColourDepth::Direct24},
        {"24bit", ColourDepth::Direct24},
        {"yes", ColourDepth::Indexed256},
        {"TRUECOLOR", ColourDepth::Indexed256},
    };
    for (const EnvironmentCase& c : environment)
        EXPECT_EQ(host::colourDepthFromEnvironment(c.colorterm), c.depth) << (c.colorterm ? c.colorterm : "unset");

    struct OptionCase {
        const char* text;
        std::optional<ColourDepth> depth;  // empty: refused
    };
    const OptionCase options[] = {
        {"256", ColourDepth::Indexed256},
        {"24", ColourDepth::Direct24},
        {"8", std::nullopt},
        {"", std::nullopt},
        {"24bit", std::nullopt},
        {"2560", std::nullopt},
    };
    for (const OptionCase& c : options) {
        ColourDepth depth = c.depth == ColourDepth::Indexed256 ? ColourDepth::Direct24 : ColourDepth::Indexed256;
        const ColourDepth before = depth;
        EXPECT_EQ(host::parseColourDepth(c.text, depth), c.depth.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(depth, c.depth.value_or(before)) << '"' << c.text << '"';
    }
}

TEST(ColourDepth, Escapes) {
    struct Case {
        uint32_t rgb;
        uint8_t style;
        ColourDepth depth;
        const char* escape;
    };
    const Case cases[] = {
        {0x5fafff, host::StyleBold, ColourDepth::Indexed256, "\x1b[0;1;38;5;75m"},
        {0x5fafff, host::StyleBold, ColourDepth::Direct24, "\x1b[0;1;38;2;95;175;255m"},
        {0x8a8a8a, host::StyleItalic, ColourDepth::Indexed256, "\x1b[0;3;38;5;245m"},
        {0xfe0102, host::StyleBold | host::StyleItalic, ColourDepth::Indexed256, "\x1b[0;1;3;38;5;196m"},
        {0x0a0b0c, host::StylePlain, ColourDepth::Direct24, "\x1b[0;38;2;10;11;12m"},
        {0x000000, host::StylePlain, ColourDepth::Indexed256, "\x1b[0;38;5;16m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::ansiEscape(c.rgb, c.style, c.depth), c.escape) << std::hex << c.rgb;
}

}  // namespace
}  // namespace hue::test
