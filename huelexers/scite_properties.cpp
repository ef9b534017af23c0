// hue_scite_properties LIBRARY OUT: writes OUT, the SciTE settings for the
// lexer library LIBRARY (its path as SciTE should read it: absolute, or from
// $(SciteDefaultHome) when OUT lies in SciTE's own folder). For each language:
// its file patterns (the extensions huecat knows) mapped to its lexer, an
// entry in the Language menu and in the open dialog's filters, the strings
// of the comment commands, custom keywords (word list 0) from
// hue.keywords.LANGUAGE only (none until the user sets them), and every
// style's colour, weight and slant from the built-in light and dark themes
// (huecat's), chosen by hue.theme. No style sets a background: the editor's
// default background shows through.
//
// What SciTE 5.3 allows, and how the file keeps to it:
// - A value that names its own key ("lexilla.path=$(lexilla.path);x") reads
//   as empty, so nothing can be added to a list set before this file. The
//   file sets lexilla.path only where none was set, or SciTE's default "."
//   was; a list of the user's own keeps the hue lexers by naming
//   $(hue.lexilla.path) in it.
// - "if" is decided as the file is read; "$(...)" when the value is used, so
//   a property set at the user's level (hue.theme) reaches the styles of a
//   file read at SciTE's level.
// - Of the keys that map file patterns to a setting (lexer.PATTERNS,
//   keywords.PATTERNS), SciTE takes at each level the first, in the keys'
//   sort order, whose patterns match the file. Where this file is read at
//   SciTE's own level (beside cpp.properties and html.properties, which take
//   .cs and .php), its keys name the patterns as $(Hue.LANGUAGE), which
//   sorts before SciTE's $(file.patterns....).
// - The Language menu and the filters are gathered from every "*language."
//   and "*filter." key ($(star ...) in SciTE's global settings): adding keys
//   adds entries and replaces none.
#include <hue/hue.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The comment commands' strings per language. The block comment carries a
// '~' after the language's line comment so that uncommenting takes off only
// what the command put on. A language missing here gets no comment strings.
struct Comments {
    const char* language;
    const char* block;
    const char* streamStart;
    const char* streamEnd;
    const char* boxStart;
    const char* boxMiddle;
    const char* boxEnd;
};

const Comments comments[] = {
    {"vhdl", "--~", "/*", "*/", "/*", " *", " */"},      // VHDL-2008 block comments
    {"pascal", "//~", "{", "}", "(*", " *", " *)"},
    {"php", "//~", "/*", "*/", "/*", " *", " */"},
    {"sqr", "!~", nullptr, nullptr, "!", "!", "!"},     // line comments only
    {"csharp", "//~", "/*", "*/", "/*", " *", " */"},
};

const char* const themes[] = {"light", "dark"};

std::string colour(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

std::string styleText(const hue_style& style) {
    std::string text = "fore:" + colour(style.foreground);
    if (style.style & HUE_STYLE_BOLD)
        text += ",bold";
    if (style.style & HUE_STYLE_ITALIC)
        text += ",italics";
    return text;
}

hue_theme themeOf(const char* name) {
    return std::strcmp(name, "dark") == 0 ? HUE_THEME_DARK : HUE_THEME_LIGHT;
}

bool fail() {
    std::fprintf(stderr, "hue_scite_properties: %s\n", hue_last_message());
    return false;
}

// One language's settings onto `out`.
bool language(size_t index, std::string& out) {
    hue_language_info info{};
    hue_language* language = nullptr;
    int count = 0;
    if (hue_language_at(index, &info) != HUE_OK || hue_language_open(index, nullptr, &language) != HUE_OK)
        return fail();
    if (hue_language_class_count(language, &count) != HUE_OK) {
        hue_language_close(language);
        return fail();
    }
    const std::string name = info.name;
    const std::string lexer = "hue." + name;
    std::string patterns, extensions;
    for (size_t e = 0; e < info.extension_count; ++e) {
        patterns += (e ? ";*" : "*") + std::string(info.extensions[e]);
        extensions += (e ? " " : "") + std::string(info.extensions[e] + 1);
    }
    out += "\n# " + std::string(info.title) + "\n";
    out += "file.patterns." + lexer + "=" + patterns + "\n";
    // The same patterns under a name that sorts first (see the top).
    const std::string early = "Hue." + name;
    out += early + "=$(file.patterns." + lexer + ")\n";
    out += "lexer.$(" + early + ")=" + lexer + "\n";
    // Custom keywords only from hue.keywords.LANGUAGE: SciTE's own settings
    // give some of these file patterns other lexers' word lists.
    out += "keywords.$(" + early + ")=$(hue.keywords." + name + ")\n";
    out += "*language." + lexer + "=" + info.title + " (hue)|" + std::string(info.extensions[0] + 1) + "||\n";
    out += "filter." + lexer + "=" + info.title + " (hue: " + extensions + ")|$(file.patterns." + lexer + ")|\n";
    out += "*filter." + lexer + "=$(filter." + lexer + ")\n";
    out += "*source.patterns." + lexer + "=$(file.patterns." + lexer + ");\n";
    for (const Comments& c : comments) {
        if (name != c.language)
            continue;
        out += "comment.block." + lexer + "=" + c.block + "\n";
        if (c.streamStart) {
            out += "comment.stream.start." + lexer + "=" + c.streamStart + "\n";
            out += "comment.stream.end." + lexer + "=" + c.streamEnd + "\n";
        }
        out += "comment.box.start." + lexer + "=" + c.boxStart + "\n";
        out += "comment.box.middle." + lexer + "=" + c.boxMiddle + "\n";
        out += "comment.box.end." + lexer + "=" + c.boxEnd + "\n";
    }
    // Style 32, the lexer's default, takes the Plain class's colour.
    out += "style." + lexer + ".32=$(hue.$(hue.theme)." + name + ".0)\n";
    for (int c = 0; c < count; ++c) {
        const char* className = "";
        if (hue_language_class_name(language, c, &className) != HUE_OK) {
            hue_language_close(language);
            return fail();
        }
        const std::string number = std::to_string(c);
        out += "# " + number + " " + className + "\n";
        for (const char* theme : themes) {
            hue_style style{};
            if (hue_language_class_style(language, themeOf(theme), c, &style) != HUE_OK) {
                hue_language_close(language);
                return fail();
            }
            out += "hue." + std::string(theme) + "." + name + "." + number + "=" + styleText(style) + "\n";
        }
        out += "style." + lexer + "." + number + "=$(hue.$(hue.theme)." + name + "." + number + ")\n";
    }
    hue_language_close(language);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hue_scite_properties LIBRARY OUT\n");
        return 2;
    }
    std::string out =
        "# hue.properties: the hue lexers (VHDL, Pascal, PHP, SQR, C#) in SciTE.\n"
        "# Generated by hue_scite_properties from libhue's built-in themes.\n"
        "#\n"
        "# Colours: the light theme; one line in your user properties takes the\n"
        "# dark one (huecat's dark theme, for a dark default background):\n"
        "#     hue.theme=dark\n"
        "# No style sets a background: style.*.32, the editor's default, shows.\n"
        "if $(= $(hue.theme);)\n"
        "\thue.theme=light\n"
        "\n"
        "# The lexer library. lexilla.path gets SciTE's own lexers and this one\n"
        "# where it was not set before this file (or was \".\", SciTE's default); a\n"
        "# list of your own keeps the hue lexers by naming them:\n"
        "#     lexilla.path=.;$(hue.lexilla.path);/path/to/other/lexers.so\n"
        "hue.lexilla.path=" + std::string(argv[1]) + "\n"
        "if $(= $(lexilla.path);)\n"
        "\tlexilla.path=.;$(hue.lexilla.path)\n"
        "if $(= $(lexilla.path);.)\n"
        "\tlexilla.path=.;$(hue.lexilla.path)\n"
        "\n"
        "# Per language: file.patterns.hue.LANGUAGE, the files it takes. SciTE\n"
        "# gives a file the first lexer.PATTERNS key that matches it in the keys'\n"
        "# sort order, so the lexer.* and keywords.* keys here name the patterns\n"
        "# as $(Hue.LANGUAGE), before SciTE's own $(file.patterns.*).\n"
        "# Custom keywords (word list 0) come from hue.keywords.LANGUAGE, none\n"
        "# until you set them:\n"
        "#     hue.keywords.vhdl=rd_ptr wr_ptr fifo_depth\n";
    for (size_t i = 0; i < hue_language_count(); ++i)
        if (!language(i, out))
            return 1;
    std::FILE* file = std::fopen(argv[2], "wb");
    if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "hue_scite_properties: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
