// huecat as a process, for everyday use: languages by name and by first
// line, the short options, line numbers, headers, tab stops, the built-in
// themes and colour depths, HTML fragments, and writing to a file.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "hue_registry.h"
#include "process.h"
#include "test_support.h"

namespace hue::test {
namespace {

// The file is a .txt, whose extension names no language, so a run can only succeed through the -l
// value. Each value is checked by its effect: the token dump must equal the one --plugin gives for
// the expected engine, which catches a name that is accepted but leads to another language. The
// spellings cover any case ("PASCAL"), an extension with or without its dot (".lpr", "pp") and a
// plug-in's own name.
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
        // --plugin colours by the classic rules, while -l alone takes the current ones. The rules
        // must therefore be set here, or the two dumps would differ for a reason that has nothing
        // to do with the choice of language.
        args.insert(args.end(), {"-f", "tokens", "--rules", "classic", file});
        const ProcessResult run = huecat(args);
        EXPECT_EQ(run.status, 0) << c.choice[0] << ": " << run.err;
        EXPECT_EQ(run.out, huecat({"--plugin", c.plugin, "--format", "tokens", file}).out) << c.choice.back();
    }
    const ProcessResult unknown = huecat({"-l", "cobol", file});
    EXPECT_EQ(unknown.status, 2);
    // The expected list is built from the registry, not written out, so it follows the plug-ins
    // this build really has: entries not built are left out, and the first name gets no comma
    // before it. A new language then needs no edit here, but the message must keep the registry's
    // order.
    std::string known;  // every language of the registry, in its order
    for (const registry::Plugin& plugin : registry::plugins)
        if (plugin.built) known += (known.empty() ? "" : ", ") + std::string(plugin.language);
    EXPECT_EQ(unknown.err, "huecat: unknown language 'cobol' (" + known + "; see --list-languages)\n");
    EXPECT_EQ(unknown.out, "");
    // php and webhue lead to the same engine, yet the pair is still refused: giving both options
    // is a usage error even when they agree.
    EXPECT_EQ(huecat({"-l", "php", "--plugin", "webhue", file}).status, 2) << "two choices of plug-in";
}

// Today's rules unless told otherwise; a plug-in file has the editor's only.
TEST(HuecatUse, Rules) {
    // The two leading spaces matter: the current rules make them a token of their own, from 0 to
    // 2, and that is what tells the two dumps apart.
    const std::string file = writeTemp("rules.pas", "  x := $FF; // note\n");
    const std::string current = huecat({"-f", "tokens", file}).out;
    const std::string classic = huecat({"-f", "tokens", "--plugin", "beginhue", file}).out;
    // If both rule sets gave the same dump, the table below could not tell which one a run had
    // used, so this difference is checked first.
    EXPECT_NE(current, classic);
    // Today's rules leave the indentation a token of its own.
    EXPECT_EQ(current.rfind("{\"line\":1,\"start\":0,\"end\":2,\"class\":0,", 0), 0u) << current;
    // out points at one of the two dumps above, or is null for a run that must fail; a null skips
    // the comparison of output. An empty err skips the comparison of messages in the same way.
    const struct {
        std::vector<std::string> args;
        int status;
        const std::string* out;  // the dump it gives, when it succeeds
        std::string err;
    } cases[] = {
        {{"--rules", "current"}, 0, &current, ""},
        {{"--rules=classic"}, 0, &classic, ""},
        {{"--rules", "classic", "--plugin", "beginhue"}, 0, &classic, ""},
        {{"--rules", "modern"}, 2, nullptr, "huecat: unknown --rules value 'modern' (current or classic)\n"},
        {{"--plugin", "beginhue", "--rules", "current"}, 2, nullptr,
         "huecat: --rules current: a plug-in file (--plugin) has the editor's rules only; give --rules classic or "
         "leave --plugin out\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-f", "tokens", file});
        const ProcessResult run = huecat(args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << run.err;
        if (c.out != nullptr) EXPECT_EQ(run.out, *c.out) << c.args[0];
        // Only the first line of the error is compared, its newline included, because a usage
        // error goes on with a line that points to --help. If there is no newline at all, npos + 1
        // wraps to 0 and the empty string fails the comparison.
        if (!c.err.empty()) EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.err);
    }
    EXPECT_NE(huecat({"--info", "-l", "pascal"}).out.find("rules:           current (today's language)\n"),
              std::string::npos);
    EXPECT_NE(huecat({"--info", "--plugin", "beginhue"}).out.find("rules:           classic"), std::string::npos);
}

// A few rows are pinned to the letter, column widths included. The loop after them checks the
// other languages from the registry more loosely, so that adding a plug-in does not mean adding a
// row here.
TEST(HuecatUse, ListsTheLanguages) {
    const ProcessResult run = huecat({"--list-languages"});
    EXPECT_EQ(run.status, 0);
    for (const std::string& row :
         {"csharp    curlyhue   .cs  (C#; also c-sharp, cs)\n",
          "pascal    beginhue   .pas .pp .dpr .lpr  (Pascal; also delphi, objectpascal)\n",
          "php       webhue     .php .php3 .php4 .php5 .phtml  (PHP)\n", "sqr       reporthue  .sqr .sqc .sqh  (SQR)\n",
          "vhdl      gatehue    .vhd .vhdl  (VHDL; also vhd)\n"})
        EXPECT_NE(run.out.find(row), std::string::npos) << row << run.out;
    // Every language the build colours has its row: name, plug-in, each
    // extension and its title.
    for (const registry::Plugin& plugin : registry::plugins) {
        if (!plugin.built) continue;
        // The leading newline ties the language to the start of a row, which means that some line
        // must come before the first row. Both names go into the pattern as they are, so a
        // registry name with a character special to regular expressions would need escaping here.
        const std::regex start("\n" + std::string(plugin.language) + " +" + plugin.name + " ");
        std::smatch found;
        // This is an assertion that ends the test, since the code below cuts the row out at the
        // position of the match and has nothing to cut without one.
        ASSERT_TRUE(std::regex_search(run.out, found, start)) << plugin.name << " has no row:\n" << run.out;
        // The match begins at the newline before the row; adding 1 steps over it, so that the
        // search for the next newline finds the end of this row and not its start.
        const std::size_t from = found.position(0) + 1;
        const std::string row = run.out.substr(from, run.out.find('\n', from) - from);
        // The closing parenthesis is left out of the search because other names may follow the
        // title, as in "(Pascal; also delphi, objectpascal)".
        EXPECT_NE(row.find(" (" + std::string(plugin.title)), std::string::npos) << row;
        // An extension is searched for with a space on both sides, so that .php is not taken as
        // found inside .php3. The space added to the row lets an extension at its very end match
        // too.
        for (const registry::Extension& extension : registry::extensions)
            if (std::string_view(extension.plugin) == plugin.name)
                EXPECT_NE((row + " ").find(std::string(" ") + extension.extension + " "), std::string::npos) << row;
    }
}

// When the extension says nothing, the first line may: a PHP opening tag or
// a #! line that runs php.
TEST(HuecatUse, FirstLineNamesTheLanguage) {
    struct Case {
        std::string name;
        std::string firstLine;
        bool php;
    };
    // The false cases sit close to true ones: "<?" alone opens PHP but "<?xml" does not, and
    // "phpunit" only starts with php. For a #! line through env, the options and NAME=value
    // settings before the program are passed over, so "LANG=C php" counts as php, while "-S" with
    // no program after it names nothing.
    const Case cases[] = {
        {"script", "<?php", true},
        {"page.inc", "<?PHP echo 1;", true},
        {"tool", "#!/usr/bin/php", true},
        {"tool2", "#!/usr/bin/env php", true},
        {"tool3", "#! /usr/local/bin/php8.2 -q", true},
        {"bom", "\xEF\xBB\xBF<?php", true},
        {"short", "<?= $title ?>", true},
        {"shortest", "<?", true},
        {"short2", "<? echo 1;", true},
        {"envs", "#!/usr/bin/env -S php -d display_errors=1", true},
        {"envset", "#!/usr/bin/env LANG=C php", true},
        {"cgi", "#!/usr/bin/php-cgi", true},
        {"shell", "#!/bin/sh", false},
        {"phpunit", "#!/usr/bin/env phpunit", false},
        {"notes", "php is a language", false},
        {"xml", "<?xml version=\"1.0\"?>", false},
        {"envonly", "#!/usr/bin/env -S", false},
    };
    for (const Case& c : cases) {
        // None of these names has an extension that settles the language, .inc included, so the
        // first line alone decides. The second line is the same in each file and gives the
        // colouring something to work on.
        const std::string file = writeTemp(c.name, c.firstLine + "\n$x = 1;\n");
        const ProcessResult run = huecat({"-f", "tokens", file});
        // With no language found the run is refused with status 2, the same status as a usage
        // error; it does not fall back to uncoloured text.
        EXPECT_EQ(run.status, c.php ? 0 : 2) << c.firstLine << ": " << run.err;
        if (c.php) EXPECT_EQ(run.out, huecat({"-l", "php", "-f", "tokens", file}).out) << c.firstLine;
        // Standard input too.
        const ProcessResult piped = huecat(Launch({"-f", "tokens", "-"}, c.firstLine + "\n$x = 1;\n"));
        EXPECT_EQ(piped.status, c.php ? 0 : 2) << c.firstLine << ": " << piped.err;
        // This holds for the refused cases as well: whatever the run on the file wrote to standard
        // output, the run on standard input must write the same.
        EXPECT_EQ(piped.out, run.out);
    }
    // The extension wins over the first line.
    const std::string vhdl = writeTemp("tagged.vhd", "<?php\nentity e is end;\n");
    // The first line of this file would name PHP if it were asked. A dump equal to that of -l vhdl
    // shows that .vhd was enough and the opening tag was read as VHDL text.
    EXPECT_EQ(huecat({"-f", "tokens", vhdl}).out, huecat({"-l", "vhdl", "-f", "tokens", vhdl}).out);
}

TEST(HuecatUse, ShortAndLongFormsOfOptions) {
    const std::string file = writeTemp("forms.vhd", "entity e is end;\n");
    // The long forms give the reference. It must not be empty, or a form that printed nothing
    // would compare equal to it and seem to work.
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
    // Two of the messages depend on how arguments are split. After "-f" the next argument is taken
    // as its value whatever it looks like, so the file's path is reported as an unknown format. In
    // "-nx" the -n is accepted as a flag and the complaint names only '-x', not the whole group.
    const Bad bad[] = {
        {{"-x", file}, "huecat: unknown option '-x'\n"},
        {{"--number=yes", file}, "huecat: option '--number' takes no value\n"},
        {{"-f", file}, "huecat: unknown format '" + file + "' (ansi, html or tokens)\n"},
        {{"--tabs", "0", file}, "huecat: --tabs takes a width from 1 to 64, not '0'\n"},
        {{"-j", "many", "-d", "out", file}, "huecat: --jobs takes a number from 1 to 256, not 'many'\n"},
        {{"--color-depth", "16", file}, "huecat: unknown --color-depth '16' (256 or 24)\n"},
        {{"--fragment", file}, "huecat: --fragment is for --format html\n"},
        {{"-o", "x", "-d", "out", file}, "huecat: -o and -d do not go together: -d writes a file for each input\n"},
        {{"-j", "2", file}, "huecat: -j is for -d: it sets how many files of a tree are coloured at once\n"},
        {{"-nx", file}, "huecat: unknown option '-x'\n"},
        {{"-r", "0:3", file},
         "huecat: --line-range takes A:B, A:, :B or A (lines from 1, A not after B), not '0:3'\n"},
        {{"-r", "5:2", file},
         "huecat: --line-range takes A:B, A:, :B or A (lines from 1, A not after B), not '5:2'\n"},
        {{"--line-range=:", file},
         "huecat: --line-range takes A:B, A:, :B or A (lines from 1, A not after B), not ':'\n"},
        {{"--map-syntax", "*.inc", file}, "huecat: --map-syntax takes GLOB:LANGUAGE ('*.inc:sqr'), not '*.inc'\n"},
        {{"--paging", "sometimes", file}, "huecat: unknown --paging value 'sometimes' (auto, always or never)\n"},
        {{"-d", "out", "-r", "1:2", file}, "huecat: --line-range is for files, not for -d\n"},
    };
    // A usage error is one line and a pointer to --help, not the help itself.
    for (const Bad& c : bad) {
        const ProcessResult run = huecat(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        // The comparison is exact, so each mistake gives one message and one hint. Standard output
        // must stay empty, so that a script reading it does not take an error for coloured text.
        EXPECT_EQ(run.err, c.message + "Try 'huecat --help' for more information.\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST(HuecatUse, OutputToAFile) {
    const std::string file = writeTemp("to_file.vhd", "entity e is end;\n");
    const std::string target = scratch() + "written.html";
    // The run is given -o, so its standard output must be empty, and the file must hold the same
    // bytes that a run without -o prints.
    const ProcessResult run = huecat({"-f", "html", "-o", target, file});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(slurp(target), huecat({"-f", "html", file}).out);
    // A target that cannot be written gives status 1, unlike the 2 of a usage error: the command
    // was well formed but its work failed. The missing folders are not created on the way.
    const ProcessResult nowhere = huecat({"-o", scratch() + "no/such/folder/x", file});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.err, "huecat: " + scratch() + "no/such/folder/x: cannot write: No such file or directory\n");
}

// Line numbers: in the terminal a gutter; on a page drawn by the style
// sheet, so that a copy of the text leaves them out.
TEST(HuecatUse, LineNumbers) {
    const std::string file = writeTemp("numbered.vhd", "entity e is\n\nend;\n");
    const ProcessResult ansi = huecat({"-n", "--color", "never", file});
    // The number is right-aligned in four columns, then come a space, the bar U+2502 (the bytes e2
    // 94 82) and another space. The empty line keeps that last space, so every line of text starts
    // in the same column.
    EXPECT_EQ(ansi.out, "   1 \xe2\x94\x82 entity e is\n   2 \xe2\x94\x82 \n   3 \xe2\x94\x82 end;\n");
    const ProcessResult coloured = huecat({"-n", "--color", "always", file});
    // The gutter has a colour of its own, and the reset has to come right after it; otherwise that
    // colour would run on into the text of the line.
    EXPECT_NE(coloured.out.find("   3 \xe2\x94\x82 \x1b[0m"), std::string::npos) << coloured.out;
    const ProcessResult page = huecat({"-n", "-f", "html", file});
    EXPECT_NE(page.out.find("<span class=\"ln\" id=\"L2\" data-n=\"2\"></span>\n"
                            "<span class=\"ln\" id=\"L3\" data-n=\"3\"></span>"),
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
    // A blank line stands between one file's text and the next header but not before the first
    // header. With --plain both go, and the output is the two texts one after the other.
    EXPECT_EQ(huecat({"--color", "never", a, b}).out,
              "==> " + a + " <==\nentity a is end;\n\n==> " + b + " <==\nentity b is end;\n");
    EXPECT_EQ(huecat({"--color", "never", a}).out, "entity a is end;\n") << "one file needs no header";
    EXPECT_EQ(huecat({"--color", "never", "--plain", a, b}).out, "entity a is end;\nentity b is end;\n");
    const ProcessResult page = huecat({"-f", "html", "--plain", a, b});
    // Without headers the files still get a block each: --plain drops the names, not the division
    // of the page.
    EXPECT_EQ(count(page.out, "<h1>"), 0u);
    EXPECT_EQ(count(page.out, "<pre>"), 2u);
    EXPECT_EQ(htmlProblems(page.out), "");
}

TEST(HuecatUse, TabsExpandForDisplayOnly) {
    // The second line has a character of two bytes but one column, and the third a control
    // character that is shown as the two columns ^A. Tab stops thus have to be counted in columns
    // shown, not in bytes read.
    const std::string file = writeTemp("tabs.vhd", "\tx\t:= 1;\n-- a\t\xc3\xa9\tb\n\x01\tz\n");
    struct Case {
        std::string tabs;
        std::string shown;
    };
    // With stops every 4 columns, x stands in column 4 and its tab fills 5 to 7 with three spaces.
    // "-- a" ends exactly on a stop, so its tab is a full four spaces. After the one-column é at 8
    // the tab again adds three, and after ^A it adds two.
    const Case cases[] = {
        {"4", "    x   := 1;\n-- a    \xc3\xa9   b\n^A  z\n"},
        {"8", "        x       := 1;\n-- a    \xc3\xa9       b\n^A      z\n"},
        {"1", " x := 1;\n-- a \xc3\xa9 b\n^A z\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(huecat({"--tabs", c.tabs, "--color", "never", file}).out, c.shown) << c.tabs;
        const ProcessResult page = huecat({"--tabs", c.tabs, "-f", "html", "--plain", file});
        // The 6 is the length of "<pre>\n", so the block starts at the first character of the
        // text.
        const std::size_t from = page.out.find("<pre>\n") + 6;
        const std::string block = page.out.substr(from, page.out.find("</pre>") - from);
        // Removing the tags leaves the text as a reader sees it, to compare with the same string
        // as the terminal's. That works because the sample has no <, > or &, which the page would
        // hold as entities.
        EXPECT_EQ(std::regex_replace(block, std::regex("<[^>]*>"), ""), c.shown) << c.tabs;
    }
    EXPECT_EQ(huecat({"--color", "never", file}).out.find("\tx\t"), 0u) << "without --tabs, tabs stay";
    // The dump gives offsets into the line as it was read, so expanding tabs must not shift them.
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
    // Of the values of COLORTERM only truecolor and 24bit turn on 24-bit colour; "yes" leaves 256.
    // --color-depth is stronger than the variable in both directions. In the 256-colour palette,
    // index 75 is 16 + 36 * 1 + 6 * 3 + 5, the cube entry 95;175;255, so both depths show the same
    // blue. At 24 bits #123456 is written as its decimal bytes 18;52;86.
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
        // The options of the case go in front of the fixed ones, so that the file stays the last
        // argument.
        launch.args.insert(launch.args.begin(), c.args.begin(), c.args.end());
        // An entry for COLORTERM is passed in every case, with null where the case has no value,
        // because the colour depth expected here depends on that variable.
        launch.env.emplace_back("COLORTERM", c.colorterm);
        const ProcessResult run = huecat(launch);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.keyword), std::string::npos) << (c.args.empty() ? "" : c.args.back()) << " "
                                                             << (c.colorterm ? c.colorterm : "") << ": " << run.out;
        // Index 252 is the grey of level 208 (8 + 10 * 20), the #d0d0d0 that pages of the dark
        // theme use for their text. A page has to set it, but a terminal has a foreground of its
        // own, which plain text should keep.
        EXPECT_EQ(run.out.find("\x1b[0;38;5;252m"), std::string::npos) << "plain text keeps the terminal's colour";
        // After a bold class the next colour resets first; after a plain colour it needs not.
        EXPECT_NE(run.out.find("end\x1b[0;38;"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("\x1b[0;1;"), std::string::npos) << run.out;
    }
}

// A page takes its theme's background: light by default, dark when asked.
TEST(HuecatUse, PagesUseTheirThemesBackground) {
    const std::string file = writeTemp("page.vhd", "entity e is end; -- note\n");
    // Without --theme a page is light, although the terminal's default is the dark theme. The
    // keyword colours are the ones the terminal uses: #005fff is 0;95;255 and #5fafff is
    // 95;175;255.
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
    // Two files in different languages are given together, so each block has to bring its own
    // background and colours and cannot lean on rules shared by the page.
    const ProcessResult run = huecat({"-f", "html", "--fragment", "-n", a, b});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("<html"), std::string::npos);
    EXPECT_EQ(run.out.find("<style"), std::string::npos);
    EXPECT_EQ(run.out.find("class="), std::string::npos) << "nothing that needs our style sheet";
    EXPECT_EQ(count(run.out, "<pre style=\"background:#ffffff;color:#262626;"), 2u) << run.out;
    EXPECT_NE(run.out.find("<span style=\"color:#005fff;font-weight:bold\">entity</span>"), std::string::npos);
    EXPECT_NE(run.out.find("&lt;note&gt;"), std::string::npos);
    // With no style sheet there is no ::before to draw the number, so here it is real text in the
    // block. user-select:none is what keeps it out of a selection.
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
    // The help is kept in a named string because the iterator below points into it and does not
    // copy it. The same goes for the pattern, which has to outlive the loop.
    const std::string help = huecat({"--help"}).out;
    static const std::regex option(R"(--[a-z][a-z-]+)");
    int checked = 0;
    // The pattern takes two dashes, a small letter and at least one more letter or dash, so short
    // options are not looked for. An option that the help mentions twice is checked and counted
    // twice.
    for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it, ++checked) {
        std::string escaped;
        // The manual page is roff source, where a dash to be shown as typed is written \-.
        // "--no-legend" is therefore looked for as "\-\-no\-legend".
        for (const char c : it->str()) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.find(escaped), std::string::npos) << it->str() << " is not in docs/huecat.1";
    }
    // If the help were empty or written in another way, the loop would find no options and pass
    // without checking one; the lower limit rules that out.
    EXPECT_GT(checked, 15);
}

// With no FILE, standard input is read when it is not a terminal, as in a
// pipe; at a terminal a one-line hint instead of waiting.
TEST(HuecatUse, StandardInputWithoutAFile) {
    const std::string text = "begin-report\n  print 'x' (1,1)\nend-report\n";
    // Text from a pipe has no name and so no extension, and this text has no first line that tells
    // the language, so -l has to. The dump must be the same as when "-" asks for standard input
    // outright.
    const ProcessResult piped = huecat(Launch({"-l", "sqr", "-f", "tokens"}, text));
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_FALSE(piped.out.empty());
    EXPECT_EQ(piped.out, huecat(Launch({"-l", "sqr", "-f", "tokens", "-"}, text)).out);
    const ProcessResult atTerminal = huecatOnTerminal(Launch({"-l", "php"}));
    EXPECT_EQ(atTerminal.status, 2);
    // The hint is looked for in out, where these tests find whatever a run on a terminal shows,
    // error messages included.
    EXPECT_NE(atTerminal.out.find("huecat: no input file (give a FILE, or pipe text in: cat app.php | huecat -l php)"),
              std::string::npos)
        << atTerminal.out;
    EXPECT_NE(atTerminal.out.find("Try 'huecat --help'"), std::string::npos);
}

// On a terminal the text goes through a pager: $HUECAT_PAGER, $PAGER, else
// less; never into a file or a pipe unless asked; a pager that is missing
// leaves the text on the terminal, without an error.
TEST(HuecatUse, Pager) {
    const std::string folder = scratch() + "pager/";
    std::filesystem::create_directories(folder);
    const std::string paged = folder + "paged.txt";
    const std::string script = folder + "pager.sh";
    writeFile(script, "#!/bin/sh\n{ echo \"args: $*\"; cat; } > " + paged + "\n");
    chmod(script.c_str(), 0755);
    // A stand-in for less, found on PATH, to see what huecat gives it.
    writeFile(folder + "less", "#!/bin/sh\n{ echo \"args: $*\"; cat; } > " + paged + "\n");
    chmod((folder + "less").c_str(), 0755);
    const std::string file = writeTemp("paged.vhd", "entity paged_entity is end;\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, const char*>> env;
        bool terminal;
        const char* pager;  // what the pager got as its arguments; null: not paged
    };
    // The folder with the false less comes first, so it is found before a real one. The system
    // folders have to stay on the path, because the script itself needs cat.
    const std::string path = folder + ":/usr/bin:/bin";
    // With huecat's own folder first on the path, the plain word "huecat" in PAGER leads back to
    // the program under test, which must notice this and not start itself as its pager.
    const std::string selfPath = std::filesystem::path(huecatPath()).parent_path().string() + ":/usr/bin:/bin";
    // The two spaces are there to show that the value is split into words. The script prints its
    // arguments joined by single spaces, so "-x  y" arrives as "-x y"; passed as one piece it
    // would keep both spaces.
    const std::string withWords = script + " -x  y";
    // less is given -F by default, which makes it leave at once when the text fits on one screen;
    // --paging always drops that option so that it waits. HUECAT_PAGED marks a run that is already
    // inside huecat's pager and keeps it from paging again. Where PAGER or less should be used,
    // HUECAT_PAGER is set to null, since it would be preferred.
    const Case cases[] = {
        {"HUECAT_PAGER", {file}, {{"HUECAT_PAGER", script.c_str()}}, true, "args: "},
        {"HUECAT_PAGER with words", {file}, {{"HUECAT_PAGER", withWords.c_str()}}, true, "args: -x y"},
        {"PAGER", {file}, {{"HUECAT_PAGER", nullptr}, {"PAGER", script.c_str()}}, true, "args: "},
        {"less by default", {file}, {{"HUECAT_PAGER", nullptr}, {"PAGER", nullptr}, {"PATH", path.c_str()}}, true,
         "args: -R -F -X"},
        {"--paging never", {"--paging", "never", file}, {{"HUECAT_PAGER", script.c_str()}}, true, nullptr},
        {"into a file", {"-o", folder + "out.txt", file}, {{"HUECAT_PAGER", script.c_str()}}, true, nullptr},
        {"into a pipe", {file}, {{"HUECAT_PAGER", script.c_str()}}, false, nullptr},
        {"into a pipe, --paging always", {"--paging=always", file}, {{"HUECAT_PAGER", script.c_str()}}, false,
         "args: "},
        {"missing pager", {file}, {{"HUECAT_PAGER", "/no/such/pager"}}, true, nullptr},
        {"--paging always: less waits", {"--paging", "always", file},
         {{"HUECAT_PAGER", nullptr}, {"PAGER", nullptr}, {"PATH", path.c_str()}}, true, "args: -R -X"},
        {"a dumb terminal", {file}, {{"HUECAT_PAGER", script.c_str()}, {"TERM", "dumb"}}, true, nullptr},
        {"a dumb terminal, --paging always", {"--paging", "always", file},
         {{"HUECAT_PAGER", script.c_str()}, {"TERM", "dumb"}}, true, "args: "},
        {"inside another huecat's pager", {file}, {{"HUECAT_PAGER", script.c_str()}, {"HUECAT_PAGED", "1"}}, true,
         nullptr},
        {"huecat as the pager", {file}, {{"HUECAT_PAGER", huecatPath().c_str()}}, true, nullptr},
        {"huecat on PATH as the pager", {file},
         {{"HUECAT_PAGER", nullptr}, {"PAGER", "huecat -n"}, {"PATH", selfPath.c_str()}}, true, nullptr},
    };
    for (const Case& c : cases) {
        // The file of the case before must go first, or a run that did not page would seem to have
        // done so.
        std::filesystem::remove(paged);
        Launch launch(c.args);
        // A terminal that can page, unless the case says otherwise.
        launch.env = {{"TERM", "xterm"}};
        // The entries of the case come after the default TERM, so that a case with TERM=dumb has
        // the last word.
        launch.env.insert(launch.env.end(), c.env.begin(), c.env.end());
        const ProcessResult run = c.terminal ? huecatOnTerminal(launch) : huecat(launch);
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.out << run.err;
        EXPECT_EQ(run.err, "") << c.name;
        if (c.pager == nullptr) {
            EXPECT_FALSE(std::filesystem::exists(paged)) << c.name;
            // Cases with a lone file name must show the text on the terminal or in the pipe. Those
            // with more arguments are left out, since with -o the text goes elsewhere.
            if (c.args.size() == 1) EXPECT_NE(run.out.find("paged_entity"), std::string::npos) << c.name << run.out;
            continue;
        }
        const std::string got = slurp(paged);
        // The first line is compared whole. A pager called without arguments gives "args: " with
        // its trailing space, because echo prints the space before an empty list.
        EXPECT_EQ(got.substr(0, got.find('\n')), c.pager) << c.name;
        EXPECT_NE(got.find("paged_entity"), std::string::npos) << c.name;
        EXPECT_EQ(run.out.find("paged_entity"), std::string::npos) << c.name << ": also on the terminal";
        // Colours as for the terminal the pager shows them on (none for a dumb one).
        if (c.terminal && std::string(c.name).find("dumb") == std::string::npos) EXPECT_NE(got.find("\x1b["), std::string::npos) << c.name;
    }
}

// A pager the reader quits before the end (less's 'q') ends the run as a
// success: no message, status 0, not a death by a broken pipe.
TEST(HuecatUse, QuittingThePagerIsNoFailure) {
    const std::string folder = scratch() + "quit/";
    std::filesystem::create_directories(folder);
    const std::string pager = folder + "quick.sh";
    const std::string seen = folder + "seen.txt";
    // head leaves after 100 bytes and closes its end of the pipe, just as a reader does who quits
    // at the first screen.
    writeFile(pager, "#!/bin/sh\nhead -c 100 > " + seen + "\n");
    chmod(pager.c_str(), 0755);
    // 4u << 20 is 4 MiB, far more than a pipe usually holds. huecat is then still writing when the
    // pager goes away; a short text would fit in the pipe and the broken pipe would not come up.
    std::string big;
    while (big.size() < (4u << 20)) big += "entity paged_entity is end;\n";
    const std::string file = writeTemp("quit.vhd", big);
    Launch launch({file});
    launch.env = {{"HUECAT_PAGER", pager.c_str()}, {"TERM", "xterm"}};
    const ProcessResult run = huecatOnTerminal(launch);
    // By default a write to a pipe that nobody reads kills the process with SIGPIPE. A signal of 0
    // shows that huecat ended by itself, and the status below that it counted this as success.
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "") << "nothing said on the terminal";
    EXPECT_NE(slurp(seen).find("paged_entity"), std::string::npos);
}

// A UTF-8 byte-order mark that starts a file is no text: line 1 is
// scanned after it (C#'s #region there is a directive), the token dump
// shows it as a Plain token with the offsets after it unchanged, and the
// terminal and the page show nothing of it.
TEST(HuecatUse, ByteOrderMarkIsNotScanned) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string text = "#region Fields\nclass C { }\n#endregion\n";
    const std::string marked = writeTemp("bom.cs", bom + text);
    const std::string plain = writeTemp("plain.cs", text);
    const ProcessResult tokens = huecat({"-f", "tokens", marked});
    EXPECT_EQ(tokens.status, 0) << tokens.err;
    // The first record covers the three bytes of the mark, each shown as an escape of its own. The
    // directive then runs from 3 to 17, as "#region Fields" has 14 characters: the offsets still
    // count from the true start of the line.
    EXPECT_EQ(tokens.out.substr(0, tokens.out.find('\n')),
              "{\"line\":1,\"start\":0,\"end\":3,\"class\":0,\"state\":2,\"result\":0,\"text\":\"\\u00ef\\u00bb\\u00bf\"}");
    EXPECT_NE(tokens.out.find("{\"line\":1,\"start\":3,\"end\":17,\"class\":1,"), std::string::npos) << tokens.out;
    // Every other token as without the mark.
    const std::string rest = tokens.out.substr(tokens.out.find("\"line\":2"));
    const std::string unmarked = huecat({"-f", "tokens", plain}).out;
    EXPECT_EQ(rest, unmarked.substr(unmarked.find("\"line\":2"))) << tokens.out;
    for (const char* format : {"ansi", "html"}) {
        const ProcessResult shown = huecat({"--color", "always", "-f", format, marked});
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(shown.out.find(bom), std::string::npos) << format;
        const std::string without = huecat({"--color", "always", "-f", format, plain}).out;
        if (std::string(format) == "ansi") EXPECT_EQ(shown.out, without);
    }
    // Only at the start of a text: the same bytes on line 2 are text.
    const ProcessResult later = huecat({"-f", "tokens", writeTemp("later.cs", "x\n" + bom + "#region\n")});
    EXPECT_EQ(later.out.find("\"class\":1,"), std::string::npos) << later.out;
}

// Token records of the lines of `dump` whose line number `wanted` takes.
std::string linesOf(const std::string& dump, const std::function<bool(long)>& wanted) {
    std::string kept;
    std::size_t at = 0;
    while (at < dump.size()) {
        // Each record is one line, and end is the position after its newline. The dump has to end
        // with a newline: without one find gives npos, end becomes 0 and the loop would not move
        // on.
        const std::size_t end = dump.find('\n', at) + 1;
        const std::string record = dump.substr(at, end - at);
        // The first colon of a record follows the "line" key, and stol stops at the comma after
        // the digits, so {"line":12,... gives 12. A dump of several files does not fit here,
        // because its "file" records have no number in that place.
        if (wanted(std::stol(record.substr(record.find(':') + 1)))) kept += record;
        at = end;
    }
    return kept;
}

// -r writes some lines only, each coloured as in the whole file (the
// comment opened on line 1 still colours lines 2 and 3), numbered as there.
TEST(HuecatUse, LineRanges) {
    const std::string file =
        writeTemp("ranges.pas", "{ a comment\n  over three\n  lines } begin\nx := 1;\ny := 'two';\nend.\n");
    const std::string whole = huecat({"-f", "tokens", file}).out;
    // An empty dump would make each expected selection empty too, and the cases below would pass
    // without showing anything.
    ASSERT_FALSE(whole.empty());
    struct Case {
        std::vector<std::string> ranges;
        std::function<bool(long)> wanted;
    };
    // The expected output is cut from the dump of the whole file, so a range that started
    // colouring afresh at its first line would show up as a difference. Ranges given more than
    // once add up, and 7:9, past the six lines of the file, is no error: it gives nothing, with
    // status 0.
    const Case cases[] = {
        {{"-r", "2:3"}, [](long n) { return n >= 2 && n <= 3; }},
        {{"-r", "4:"}, [](long n) { return n >= 4; }},
        {{"-r", ":2"}, [](long n) { return n <= 2; }},
        {{"-r5"}, [](long n) { return n == 5; }},
        {{"--line-range", "1:1", "--line-range=3:3"}, [](long n) { return n == 1 || n == 3; }},
        {{"-r", "7:9"}, [](long) { return false; }},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-f", "tokens"};
        args.insert(args.end(), c.ranges.begin(), c.ranges.end());
        args.push_back(file);
        const ProcessResult run = huecat(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, linesOf(whole, c.wanted)) << c.ranges[0];
    }
    const ProcessResult numbered = huecat({"-n", "-r", "3:4", "--color", "never", file});
    EXPECT_EQ(numbered.out, "   3 \xe2\x94\x82   lines } begin\n   4 \xe2\x94\x82 x := 1;\n");
    // From standard input too.
    const ProcessResult piped = huecat(Launch({"-l", "pascal", "-r", "6", "--color", "never"}, slurp(file)));
    EXPECT_EQ(piped.out, "end.\n");
}

// Other names of the languages, and --map-syntax for names and paths the
// extensions do not cover.
TEST(HuecatUse, AliasesAndMappedNames) {
    const std::string pas = writeTemp("alias.pas", "begin x := 1 end.\n");
    const std::string cs = writeTemp("alias.cs", "class C { int x; }\n");
    const std::string vhd = writeTemp("alias.vhd", "entity e is end;\n");
    // file refers to one of the three strings above, so each alias is tried on a text of its own
    // language. The reference run names the language in full, and its file has the matching
    // extension.
    const struct {
        const char* alias;
        const char* language;
        const std::string& file;
    } aliases[] = {{"delphi", "pascal", pas}, {"ObjectPascal", "pascal", pas}, {"c-sharp", "csharp", cs},
                   {"cs", "csharp", cs},      {"C#", "csharp", cs},            {"vhd", "vhdl", vhd}};
    for (const auto& a : aliases) {
        const ProcessResult run = huecat({"-l", a.alias, "-f", "tokens", a.file});
        EXPECT_EQ(run.status, 0) << a.alias << ": " << run.err;
        EXPECT_EQ(run.out, huecat({"-l", a.language, "-f", "tokens", a.file}).out) << a.alias;
    }
    const std::string folder = scratch() + "mapped/legacy/";
    std::filesystem::create_directories(folder);
    const std::string inc = folder + "totals.inc";
    writeFile(inc, "begin-procedure totals\nend-procedure\n");
    // The extension .inc names no language, so the reference needs -l sqr. The maps below must
    // reach this same dump by the file's name alone.
    const std::string sqr = huecat({"-l", "sqr", "-f", "tokens", inc}).out;
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
    } maps[] = {
        {{"--map-syntax", "*.inc:sqr", inc}, 0, sqr},
        {{"--map-syntax=*.in[ck]:SQR", inc}, 0, sqr},
        {{"--map-syntax", "legacy/*.inc:sqr", inc}, 2, ""},  // a glob with '/' is matched against the whole path
        {{"--map-syntax", "*/legacy/*.inc:sqr", inc}, 0, sqr},
        {{"--map-syntax", "*.inc:pascal", "--map-syntax", "totals.*:sqr", inc}, 0, sqr},  // the last one counts
        {{"--map-syntax", "*.txt:sqr", inc}, 2, ""},
        {{"--map-syntax", "*.inc:cobol", inc}, 2, ""},
    };
    for (const auto& m : maps) {
        std::vector<std::string> args = {"-f", "tokens"};
        args.insert(args.end(), m.args.begin(), m.args.end());
        const ProcessResult run = huecat(args);
        EXPECT_EQ(run.status, m.status) << m.args[1] << ": " << run.err;
        EXPECT_EQ(run.out, m.out) << m.args[1];
    }
}

// A configuration file of options, read before the command line, which wins.
TEST(HuecatUse, ConfigurationFile) {
    const std::string file = writeTemp("configured.vhd", "entity e is end;\n");
    // The sample goes through the forms a line may take: a comment, an empty line, a value after a
    // space, leading spaces before an option, and a value after '='.
    const std::string config = writeTemp("config", "# huecat's settings\n\n--color always\n  -n\n--theme=light\n");
    // args is taken by value because the file name is added to it. The environment holds only a
    // pointer into path, which is enough, since the run is over before the lambda returns.
    const auto run = [&](std::vector<std::string> args, const std::string& path) {
        args.push_back(file);
        Launch launch(args);
        launch.env = {{"HUECAT_CONFIG_PATH", path.c_str()}};
        return huecat(launch);
    };
    const ProcessResult configured = run({}, config);
    EXPECT_EQ(configured.status, 0) << configured.err;
    EXPECT_EQ(configured.out, huecat({"--color", "always", "-n", "--theme", "light", file}).out);
    // Only the option typed again is replaced; -n still comes from the file. The theme makes no
    // difference here, as nothing is coloured.
    EXPECT_EQ(run({"--color", "never"}, config).out, huecat({"--color", "never", "-n", file}).out)
        << "the command line wins";
    EXPECT_EQ(run({"--no-config"}, config).out, huecat({file}).out);
    struct Bad {
        std::string text;
        std::string message;
    };
    const Bad bad[] = {
        {"-n\n--colour-me pink\n", "line 2: unknown option '--colour-me'"},
        {"--tabs 99\n", "line 1: --tabs takes a width from 1 to 64, not '99'"},
        {"theme light\n", "line 1: expected an option ('--theme light'), not 'theme'"},
        {"-n extra.vhd\n", "line 1: one option a line, and no files"},
    };
    for (const Bad& b : bad) {
        const std::string path = writeTemp("bad_config", b.text);
        const ProcessResult failed = run({}, path);
        EXPECT_EQ(failed.status, 2) << b.text;
        // The comparison is exact, so a mistake in the file has no pointer to --help after it,
        // unlike one on the command line. The path and line are what the reader needs.
        EXPECT_EQ(failed.err, "huecat: " + path + ": " + b.message + "\n");
        EXPECT_EQ(run({"--no-config"}, path).status, 0) << "--no-config ignores it";
    }
    // A value the file gives that turns out bad later is reported with the
    // file and line it came from; the same value typed again on the command
    // line takes its place.
    const Bad values[] = {
        {"-n\n--theme nosuch\n", ": line 2: --theme nosuch: No such file or directory"},
        {"-l klingon\n", ": line 1: -l: unknown language 'klingon'"},
        {"\n\n--map-syntax *.vhd:cobol\n", ": line 3: --map-syntax *.vhd: unknown language 'cobol'"},
        {"--keywords /no/such/words\n", ": line 1: --keywords /no/such/words: No such file or directory"},
        {"--plugin nosuchhue\n", ": line 1: --plugin: unknown plug-in 'nosuchhue'"},
        {"--theme nosuch\n--save-theme /no/such/folder/t\n", ": line 1: --theme nosuch"},
    };
    for (const Bad& b : values) {
        const std::string path = writeTemp("bad_value_config", b.text);
        const ProcessResult failed = run({}, path);
        EXPECT_EQ(failed.status, 2) << b.text;
        EXPECT_NE(failed.err.find(path + b.message), std::string::npos) << b.text << failed.err;
    }
    const std::string typed = writeTemp("typed_config", "--theme nosuch\n-l klingon\n");
    // Neither value of the file can be used, but both options are typed again, so the run must
    // succeed: a value from the file may be judged only after the command line has had its chance
    // to replace it.
    EXPECT_EQ(run({"--theme", "light", "-l", "vhdl"}, typed).status, 0);
    // Where it is looked for.
    const struct {
        // The places are tried in order, so a case sets the stronger variables to null to reach
        // the weaker ones. HUECAT_CONFIG_PATH is the file itself, XDG_CONFIG_HOME a folder that
        // gets huecat/config added, and HOME one that gets .config/huecat/config.
        std::vector<std::pair<std::string, const char*>> env;
        std::string path;
    } places[] = {
        {{{"HUECAT_CONFIG_PATH", "/etc/my-huecat"}}, "/etc/my-huecat\n"},
        {{{"HUECAT_CONFIG_PATH", nullptr}, {"XDG_CONFIG_HOME", "/x/conf"}}, "/x/conf/huecat/config\n"},
        {{{"HUECAT_CONFIG_PATH", nullptr}, {"XDG_CONFIG_HOME", nullptr}, {"HOME", "/home/u"}},
         "/home/u/.config/huecat/config\n"},
    };
    for (const auto& place : places) {
        Launch launch({"--config-file"});
        launch.env = place.env;
        const ProcessResult where = huecat(launch);
        EXPECT_EQ(where.status, 0);
        EXPECT_EQ(where.out, place.path);
    }
}

// Flags may share one dash; a value may follow the last of them.
TEST(HuecatUse, CombinedShortFlags) {
    // The .txt extension names no language, so a group whose -l is lost cannot succeed by chance.
    // In "-nlpascal" the n is a flag, and l takes the rest of the word as its value.
    const std::string file = writeTemp("combined.txt", "begin x := 1 end.\n");
    const std::string reference = huecat({"-n", "-l", "pascal", "--color", "never", file}).out;
    ASSERT_FALSE(reference.empty());
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-nl", "pascal", "--color", "never", file}, {"-nlpascal", "--color", "never", file}}) {
        const ProcessResult run = huecat(args);
        EXPECT_EQ(run.status, 0) << args[0] << ": " << run.err;
        EXPECT_EQ(run.out, reference) << args[0];
    }
}

// Tab stops count a wide character as two columns, a combining mark as none.
TEST(HuecatUse, TabsCountWideCharacters) {
    const std::string file = writeTemp("wide.pas",
                                       "a\t|\n\xe4\xb8\xad\t|\n\xef\xbc\xa1\xef\xbc\xa2\t|\nx\xcc\x81\t|\n"
                                       "\xe4\xb8\xad\xe4\xb8\xad\t|\n");
    // With stops every 4 columns, one wide character takes 2 and its tab adds 2 spaces; two of
    // them end on the stop at 4, so the tab adds a full 4. An x with a combining accent is three
    // bytes but one column, and gets 3 spaces like the plain a.
    const ProcessResult run = huecat({"--tabs", "4", "--color", "never", file});
    EXPECT_EQ(run.out, "a   |\n\xe4\xb8\xad  |\n\xef\xbc\xa1\xef\xbc\xa2    |\nx\xcc\x81   |\n"
                       "\xe4\xb8\xad\xe4\xb8\xad    |\n");
}

// With several files the token dump names each before its tokens.
TEST(HuecatUse, TokenDumpOfSeveralFilesNamesEach) {
    const std::string a = writeTemp("first.pas", "begin end.\n");
    const std::string b = writeTemp("second.vhd", "entity e is end;\n");
    const std::string dumpA = huecat({"-f", "tokens", a}).out, dumpB = huecat({"-f", "tokens", b}).out;
    EXPECT_EQ(dumpA.find("\"file\""), std::string::npos) << "one file: tokens only";
    const ProcessResult both = huecat({"-f", "tokens", a, b});
    // The file record is a line of its own before the tokens, and the token records are unchanged
    // by it: the whole is the two single dumps, each with its name in front.
    EXPECT_EQ(both.out, "{\"file\":\"" + a + "\"}\n" + dumpA + "{\"file\":\"" + b + "\"}\n" + dumpB);
}

// Pages: back to the index, an anchor per line, a viewport, long lines that
// scroll in their block, a legend of names (or none); the index with where
// the files came from, when, totals per language, names in people's order.
TEST(HuecatUse, PagesAndIndex) {
    const std::string root = scratch() + "pages/";
    // What an earlier run left here would be counted in the totals below, so the folder starts
    // empty.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "src/deeper");
    // The numbers show the order: compared character by character, 100_c comes before 10_b and
    // 10_b before 9_a, the reverse of what a reader expects. Each file has two lines, so the three
    // Pascal files add up to the 6 in the index. d.vhd counts as VHDL by its extension, whatever
    // its text.
    for (const char* name : {"src/100_c.pas", "src/9_a.pas", "src/10_b.pas", "src/deeper/d.vhd"})
        ASSERT_TRUE(writeFile(root + name, "begin x := 1 end.\n{ a line } begin end.\n"));
    ASSERT_TRUE(writeFile(root + "src/notes.txt", "notes\n"));
    const ProcessResult run = huecat({"-d", root + "out", root + "src"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("4 files coloured"), std::string::npos) << run.err;
    // The page keeps the place its source has below the input folder, with .html added to the full
    // name. It lies one folder down, which is why its link back is ../index.html.
    const std::string page = slurp(root + "out/deeper/d.vhd.html");
    for (const char* part : {"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
                             "<meta name=\"generator\" content=\"huecat\">", "<nav><a href=\"../index.html\">",
                             "<span id=\"L1\"></span>", "<span id=\"L2\"></span>", "overflow-x:auto",
                             "<div class=\"legend\"><span class=\"c0\">Plain</span>"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
    EXPECT_EQ(htmlProblems(page), "");
    const std::string index = slurp(root + "out/index.html");
    EXPECT_EQ(htmlProblems(index), "");
    // The date changes with each run, so only the "20" that starts its year is checked.
    EXPECT_NE(index.find("From <code>" + root + "src</code>, 20"), std::string::npos) << index;
    EXPECT_NE(index.find("4 pages, 1 skipped."), std::string::npos);
    EXPECT_NE(index.find("<tr><td>Pascal</td><td class=\"n\">3</td><td class=\"n\">6</td>"), std::string::npos);
    EXPECT_NE(index.find("<tr><td>VHDL</td><td class=\"n\">1</td>"), std::string::npos);
    EXPECT_LT(index.find(">9_a.pas<"), index.find(">10_b.pas<"));
    EXPECT_LT(index.find(">10_b.pas<"), index.find(">100_c.pas<"));
    EXPECT_NE(index.find("notes.txt"), std::string::npos) << "the skipped file is listed";
    // Numbers and anchors together; no legend when asked.
    const ProcessResult plain = huecat({"-f", "html", "-n", "--no-legend", root + "src/9_a.pas"});
    // With -n the numbered span carries the id itself, so a line has one element for both number
    // and anchor instead of the separate empty span seen on the page above.
    EXPECT_NE(plain.out.find("<span class=\"ln\" id=\"L2\" data-n=\"2\"></span>"), std::string::npos);
    // The search includes the end of the tag, so it looks for the legend's element and would not
    // be misled by a style rule that mentions the name.
    EXPECT_EQ(plain.out.find("legend\">"), std::string::npos);
    EXPECT_EQ(plain.out.find("<nav>"), std::string::npos) << "no index to go back to";
    // The second file of a page has anchors of its own.
    const ProcessResult two = huecat({"-f", "html", root + "src/9_a.pas", root + "src/10_b.pas"});
    // An id may occur only once in an HTML document, so the lines of the second file get the
    // prefix F2- and do not clash with the L1 of the first.
    EXPECT_NE(two.out.find("id=\"F2-L1\""), std::string::npos);
    // One file: the summary says so in the singular.
    const ProcessResult one = huecat({"-d", root + "one", root + "src/9_a.pas"});
    EXPECT_NE(one.err.find("huecat: 1 file coloured ("), std::string::npos) << one.err;
}

}  // namespace
}  // namespace hue::test
