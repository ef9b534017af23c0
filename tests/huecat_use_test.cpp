// huecat as a process, for everyday use: languages by name and by first
// line, the short options, line numbers, headers, tab stops, the built-in
// themes and colour depths, HTML fragments, and writing to a file.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "process.h"
#include "test_support.h"

namespace hue::test {
namespace {

// The first class-10 token's text in a token dump, or "" when there is none.
std::string firstTokenClass(const std::string& dump) {
    static const std::regex first(R"("class":([0-9]+))");
    std::smatch m;
    return std::regex_search(dump, m, first) ? m[1].str() : "";
}

TEST(HuecatUse, LanguageByNameExtensionOrPlugin) {
    const std::string file = writeTemp("notes.txt", "begin end\n");
    struct Case {
        std::vector<std::string> choice;
        std::string plugin;  // whose engine colours it, by its dump of the same line
    };
    const Case cases[] = {
        {{"-l", "pascal"}, "beginhue"}, {{"--language=PASCAL"}, "beginhue"}, {{"-lpp"}, "beginhue"},
        {{"-l", ".lpr"}, "beginhue"},   {{"-l", "beginhue"}, "beginhue"},     {{"-l", "vhdl"}, "gatehue"},
        {{"-l", "vhd"}, "gatehue"},     {{"-l", "C#"}, "curlyhue"},           {{"-l", "cs"}, "curlyhue"},
        {{"-l", "csharp"}, "curlyhue"}, {{"-l", "sqr"}, "reporthue"},         {{"-l", "php"}, "webhue"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.choice;
        args.insert(args.end(), {"-f", "tokens", file});
        const ProcessResult run = huecat(args);
        EXPECT_EQ(run.status, 0) << c.choice[0] << ": " << run.err;
        EXPECT_EQ(run.out, huecat({"--plugin", c.plugin, "--format", "tokens", file}).out) << c.choice.back();
    }
    const ProcessResult unknown = huecat({"-l", "cobol", file});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "huecat: unknown language 'cobol' (csharp, pascal, php, sqr, vhdl; see --list-languages)\n");
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(huecat({"-l", "php", "--plugin", "webhue", file}).status, 2) << "two choices of plug-in";
}

TEST(HuecatUse, ListsTheLanguages) {
    const ProcessResult run = huecat({"--list-languages"});
    EXPECT_EQ(run.status, 0);
    for (const std::string& row : {"csharp    curlyhue   .cs  (C#)\n", "pascal    beginhue   .pas .pp .dpr .lpr  (Pascal)\n",
                                   "php       webhue     .php .php3 .php4 .php5 .phtml  (PHP)\n",
                                   "sqr       reporthue  .sqr .sqc .sqh  (SQR)\n", "vhdl      gatehue    .vhd .vhdl  (VHDL)\n"})
        EXPECT_NE(run.out.find(row), std::string::npos) << row << run.out;
}

// When the extension says nothing, the first line may: a PHP opening tag or
// a #! line that runs php.
TEST(HuecatUse, FirstLineNamesTheLanguage) {
    struct Case {
        std::string name;
        std::string firstLine;
        bool php;
    };
    const Case cases[] = {
        {"script", "<?php", true},
        {"page.inc", "<?PHP echo 1;", true},
        {"tool", "#!/usr/bin/php", true},
        {"tool2", "#!/usr/bin/env php", true},
        {"tool3", "#! /usr/local/bin/php8.2 -q", true},
        {"bom", "\xEF\xBB\xBF<?php", true},
        {"shell", "#!/bin/sh", false},
        {"phpunit", "#!/usr/bin/env phpunit", false},
        {"notes", "php is a language", false},
    };
    for (const Case& c : cases) {
        const std::string file = writeTemp(c.name, c.firstLine + "\n$x = 1;\n");
        const ProcessResult run = huecat({"-f", "tokens", file});
        EXPECT_EQ(run.status, c.php ? 0 : 2) << c.firstLine << ": " << run.err;
        if (c.php) EXPECT_EQ(run.out, huecat({"-l", "php", "-f", "tokens", file}).out) << c.firstLine;
        // Standard input too.
        const ProcessResult piped = huecat(Launch({"-f", "tokens", "-"}, c.firstLine + "\n$x = 1;\n"));
        EXPECT_EQ(piped.status, c.php ? 0 : 2) << c.firstLine << ": " << piped.err;
        EXPECT_EQ(piped.out, run.out);
    }
    // The extension wins over the first line.
    const std::string vhdl = writeTemp("tagged.vhd", "<?php\nentity e is end;\n");
    EXPECT_EQ(huecat({"-f", "tokens", vhdl}).out, huecat({"-l", "vhdl", "-f", "tokens", vhdl}).out);
}

TEST(HuecatUse, ShortAndLongFormsOfOptions) {
    const std::string file = writeTemp("forms.vhd", "entity e is end;\n");
    const std::string reference = huecat({"--format", "html", "--number", file}).out;
    ASSERT_FALSE(reference.empty());
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-f", "html", "-n", file}, {"-fhtml", "-n", file}, {"--format=html", "--number", file},
             {"-n", "--format", "html", file}, {"-l", "vhdl", "-f", "html", "-n", file}}) {
        const ProcessResult run = huecat(args);
        EXPECT_EQ(run.status, 0) << args[0] << ": " << run.err;
        EXPECT_EQ(run.out, reference) << args[0] << " " << args[1];
    }
    struct Bad {
        std::vector<std::string> args;
        std::string message;
    };
    const Bad bad[] = {
        {{"-x", file}, "huecat: unknown option '-x'\n"},
        {{"--number=yes", file}, "huecat: option '--number' takes no value\n"},
        {{"-f", file}, "huecat: unknown format '" + file + "' (ansi, html or tokens)\n"},
        {{"--tabs", "0", file}, "huecat: --tabs takes a width from 1 to 64, not '0'\n"},
        {{"-j", "many", "-d", "out", file}, "huecat: --jobs takes a number from 1 to 256, not 'many'\n"},
        {{"--color-depth", "16", file}, "huecat: unknown --color-depth '16' (256 or 24)\n"},
        {{"--fragment", file}, "huecat: --fragment is for --format html\n"},
        {{"-o", "x", "-d", "out", file}, "huecat: -o and -d do not go together: -d writes a file for each input\n"},
    };
    for (const Bad& c : bad) {
        const ProcessResult run = huecat(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err.substr(0, c.message.size()), c.message);
    }
}

TEST(HuecatUse, OutputToAFile) {
    const std::string file = writeTemp("to_file.vhd", "entity e is end;\n");
    const std::string target = scratch() + "written.html";
    const ProcessResult run = huecat({"-f", "html", "-o", target, file});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(slurp(target), huecat({"-f", "html", file}).out);
    const ProcessResult nowhere = huecat({"-o", scratch() + "no/such/folder/x", file});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.err, "huecat: " + scratch() + "no/such/folder/x: cannot write: No such file or directory\n");
}

// Line numbers: in the terminal a gutter; on a page drawn by the style
// sheet, so that a copy of the text leaves them out.
TEST(HuecatUse, LineNumbers) {
    const std::string file = writeTemp("numbered.vhd", "entity e is\n\nend;\n");
    const ProcessResult ansi = huecat({"-n", "--color", "never", file});
    EXPECT_EQ(ansi.out, "   1 \xe2\x94\x82 entity e is\n   2 \xe2\x94\x82 \n   3 \xe2\x94\x82 end;\n");
    const ProcessResult coloured = huecat({"-n", "--color", "always", file});
    EXPECT_NE(coloured.out.find("   3 \xe2\x94\x82 \x1b[0m"), std::string::npos) << coloured.out;
    const ProcessResult page = huecat({"-n", "-f", "html", file});
    EXPECT_NE(page.out.find("<span class=\"ln\" data-n=\"2\"></span>\n<span class=\"ln\" data-n=\"3\"></span>"),
              std::string::npos)
        << page.out;
    EXPECT_NE(page.out.find(".ln::before{content:attr(data-n)"), std::string::npos);
    EXPECT_EQ(htmlProblems(page.out), "");
    // --plain drops them, and numbers never reach the token dump.
    EXPECT_EQ(huecat({"-n", "--plain", "--color", "never", file}).out, slurp(file));
    EXPECT_EQ(huecat({"-n", "-f", "tokens", file}).out, huecat({"-f", "tokens", file}).out);
}

TEST(HuecatUse, HeadersNameEachFileOfSeveral) {
    const std::string a = writeTemp("first.vhd", "entity a is end;\n");
    const std::string b = writeTemp("second.vhd", "entity b is end;\n");
    EXPECT_EQ(huecat({"--color", "never", a, b}).out,
              "==> " + a + " <==\nentity a is end;\n\n==> " + b + " <==\nentity b is end;\n");
    EXPECT_EQ(huecat({"--color", "never", a}).out, "entity a is end;\n") << "one file needs no header";
    EXPECT_EQ(huecat({"--color", "never", "--plain", a, b}).out, "entity a is end;\nentity b is end;\n");
    const ProcessResult page = huecat({"-f", "html", "--plain", a, b});
    EXPECT_EQ(count(page.out, "<h1>"), 0u);
    EXPECT_EQ(count(page.out, "<pre>"), 2u);
    EXPECT_EQ(htmlProblems(page.out), "");
}

TEST(HuecatUse, TabsExpandForDisplayOnly) {
    const std::string file = writeTemp("tabs.vhd", "\tx\t:= 1;\n-- a\t\xc3\xa9\tb\n\x01\tz\n");
    struct Case {
        std::string tabs;
        std::string shown;
    };
    const Case cases[] = {
        {"4", "    x   := 1;\n-- a    \xc3\xa9   b\n^A  z\n"},
        {"8", "        x       := 1;\n-- a    \xc3\xa9       b\n^A      z\n"},
        {"1", " x := 1;\n-- a \xc3\xa9 b\n^A z\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(huecat({"--tabs", c.tabs, "--color", "never", file}).out, c.shown) << c.tabs;
        const ProcessResult page = huecat({"--tabs", c.tabs, "-f", "html", "--plain", file});
        const std::size_t from = page.out.find("<pre>\n") + 6;
        const std::string block = page.out.substr(from, page.out.find("</pre>") - from);
        EXPECT_EQ(std::regex_replace(block, std::regex("<[^>]*>"), ""), c.shown) << c.tabs;
    }
    EXPECT_EQ(huecat({"--color", "never", file}).out.find("\tx\t"), 0u) << "without --tabs, tabs stay";
    EXPECT_EQ(huecat({"--tabs", "4", "-f", "tokens", file}).out, huecat({"-f", "tokens", file}).out);
}

// The built-in themes and the colour depth: a keyword of the dark theme is
// bold blue 75 (95;175;255), of the light theme bold 27 (0;95;255).
TEST(HuecatUse, ThemesAndColourDepth) {
    const std::string file = writeTemp("themed.vhd", "entity e is end;\n");
    const std::string theme = writeTemp("file.theme", "Keyword = #123456\n");
    struct Case {
        std::vector<std::string> args;
        const char* colorterm;
        std::string keyword;  // the escape that starts "entity"
    };
    const Case cases[] = {
        {{}, nullptr, "\x1b[1;38;5;75mentity"},
        {{"--theme", "dark"}, nullptr, "\x1b[1;38;5;75mentity"},
        {{"--theme=light"}, nullptr, "\x1b[1;38;5;27mentity"},
        {{}, "truecolor", "\x1b[1;38;2;95;175;255mentity"},
        {{}, "24bit", "\x1b[1;38;2;95;175;255mentity"},
        {{}, "yes", "\x1b[1;38;5;75mentity"},
        {{"--color-depth", "24"}, nullptr, "\x1b[1;38;2;95;175;255mentity"},
        {{"--color-depth", "256"}, "truecolor", "\x1b[1;38;5;75mentity"},
        // A theme file keeps to the depth too: #123456 is nearest to 24 (0;95;135) at 256 colours.
        {{"--theme", theme}, nullptr, "\x1b[1;38;5;24mentity"},
        {{"--theme", theme}, "truecolor", "\x1b[1;38;2;18;52;86mentity"},
    };
    for (const Case& c : cases) {
        Launch launch({"--color", "always", file});
        launch.args.insert(launch.args.begin(), c.args.begin(), c.args.end());
        launch.env.emplace_back("COLORTERM", c.colorterm);
        const ProcessResult run = huecat(launch);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.keyword), std::string::npos) << (c.args.empty() ? "" : c.args.back()) << " "
                                                             << (c.colorterm ? c.colorterm : "") << ": " << run.out;
        EXPECT_EQ(run.out.find("\x1b[0;38;5;252m"), std::string::npos) << "plain text keeps the terminal's colour";
        // After a bold class the next colour resets first; after a plain colour it needs not.
        EXPECT_NE(run.out.find("is end\x1b[0;38;"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("\x1b[0;1;"), std::string::npos) << run.out;
    }
}

// A page takes its theme's background: light by default, dark when asked.
TEST(HuecatUse, PagesUseTheirThemesBackground) {
    const std::string file = writeTemp("page.vhd", "entity e is end; -- note\n");
    const ProcessResult light = huecat({"-f", "html", file});
    EXPECT_NE(light.out.find("body{background:#ffffff;color:#262626"), std::string::npos) << light.out;
    EXPECT_NE(light.out.find(".p0 .c5{color:#005fff;font-weight:bold}"), std::string::npos);
    EXPECT_NE(light.out.find(".p0 .c6{color:#6c6c6c;font-style:italic}"), std::string::npos);
    const ProcessResult dark = huecat({"-f", "html", "--theme", "dark", file});
    EXPECT_NE(dark.out.find("body{background:#000000;color:#d0d0d0"), std::string::npos);
    EXPECT_NE(dark.out.find(".p0 .c5{color:#5fafff;font-weight:bold}"), std::string::npos);
}

TEST(HuecatUse, FragmentsCarryTheirStylesInline) {
    const std::string a = writeTemp("fragment.vhd", "entity e is end; -- <note>\n");
    const std::string b = writeTemp("fragment.cs", "class C { }\n");
    const ProcessResult run = huecat({"-f", "html", "--fragment", "-n", a, b});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("<html"), std::string::npos);
    EXPECT_EQ(run.out.find("<style"), std::string::npos);
    EXPECT_EQ(run.out.find("class="), std::string::npos) << "nothing that needs our style sheet";
    EXPECT_EQ(count(run.out, "<pre style=\"background:#ffffff;color:#262626;"), 2u) << run.out;
    EXPECT_NE(run.out.find("<span style=\"color:#005fff;font-weight:bold\">entity </span>"), std::string::npos);
    EXPECT_NE(run.out.find("&lt;note&gt;"), std::string::npos);
    EXPECT_NE(run.out.find("<span style=\"user-select:none;color:#6c6c6c\">   1  </span>"), std::string::npos);
    // As a block of a page of our own, it is well formed.
    EXPECT_EQ(htmlProblems("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n" + run.out +
                           "</body></html>\n"),
              "");
}

TEST(HuecatUse, HelpGivesExamples) {
    const ProcessResult run = huecat({"--help"});
    EXPECT_NE(run.out.find("Examples:\n"), std::string::npos);
    for (const char* option : {"--language", "--list-languages", "--number", "--plain", "--tabs", "--theme",
                               "--color-depth", "--fragment", "--output-dir", "--jobs", "--output"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

// The manual page names every option that --help names.
TEST(HuecatUse, ManualPageCoversEveryOption) {
    std::string manual;
    ASSERT_TRUE(readFile(sourcePath("docs/huecat.1"), manual));
    const std::string help = huecat({"--help"}).out;
    static const std::regex option(R"(--[a-z][a-z-]+)");
    int checked = 0;
    for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it, ++checked) {
        std::string escaped;
        for (const char c : it->str()) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.find(escaped), std::string::npos) << it->str() << " is not in docs/huecat.1";
    }
    EXPECT_GT(checked, 15);
}

}  // namespace
}  // namespace hue::test
