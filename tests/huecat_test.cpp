// huecat as a process: output formats, conventions, errors and exit
// statuses, and the memory it takes.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "corpus.h"
#include "process.h"
#include "hue_registry.h"
#include "test_support.h"

namespace hue::test {
namespace {

TEST(Huecat, TokenDumpFormat) {
    const std::string file = writeTemp("dump.txt", "alpha  x;\n\n\tBeta \xe9\n");
    const ProcessResult run = huecat({"--plugin", "testhue", "--format", "tokens", file});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"line\":1,\"start\":0,\"end\":7,\"class\":10,\"state\":2,\"result\":0,\"text\":\"alpha  \"}\n"
              "{\"line\":1,\"start\":7,\"end\":8,\"class\":0,\"state\":2,\"result\":0,\"text\":\"x\"}\n"
              "{\"line\":1,\"start\":8,\"end\":9,\"class\":0,\"state\":2,\"result\":0,\"text\":\";\"}\n"
              "{\"line\":3,\"start\":0,\"end\":6,\"class\":0,\"state\":2,\"result\":0,\"text\":\"\\u0009Beta \"}\n"
              "{\"line\":3,\"start\":6,\"end\":7,\"class\":0,\"state\":2,\"result\":0,\"text\":\"\\u00e9\"}\n");
}

// Runs the same three lines with each kind of line ending and compares whole dumps, so line
// numbers, offsets and texts must all agree. The endings are not part of any token's text.
TEST(Huecat, CrlfAndLoneCrGiveTheSameTokensAsLf) {
    const std::string lf = writeTemp("lf.txt", "alpha beta\nZed ;\nlast");
    const std::string crlf = writeTemp("crlf.txt", "alpha beta\r\nZed ;\r\nlast");
    // This one also ends in a CR while the other two have no ending after "last"; a final line
    // ending must therefore not start a fourth line.
    const std::string cr = writeTemp("cr.txt", "alpha beta\rZed ;\rlast\r");
    const ProcessResult a = huecat({"--plugin", "testhue", "--format", "tokens", lf});
    EXPECT_EQ(a.status, 0);
    // The LF dump is the reference. Comparing strings whole also catches a CR counted as a column
    // or an empty line added between CR and LF.
    for (const std::string& other : {crlf, cr}) {
        const ProcessResult b = huecat({"--plugin", "testhue", "--format", "tokens", other});
        EXPECT_EQ(a.out, b.out) << other;
    }
    EXPECT_NE(a.out.find("\"line\":3,\"start\":0,\"end\":4"), std::string::npos) << "last line without LF";
}

// Shows that words from --keywords reach the plug-in (class 12) and that --no-resume changes what
// the plug-in sees, by way of the class it gives to "probe".
TEST(Huecat, KeywordsFileAndNoResume) {
    // Blanks around a word are not part of it.
    const std::string keywords = writeTemp("keywords.txt", "  mine \t\r\n\n\tyours\n");
    // The blank after each word belongs to its token, so the expected texts are "mine " and "yours
    // ", although the list holds the bare words.
    const std::string file = writeTemp("kw.txt", "mine yours probe\n");
    const ProcessResult run = huecat({"--plugin", "testhue", "--format", "tokens", "--keywords", keywords, file});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"class\":12,\"state\":2,\"result\":0,\"text\":\"mine \""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"class\":12,\"state\":2,\"result\":0,\"text\":\"yours \""), std::string::npos);
    EXPECT_NE(run.out.find("\"class\":1201,"), std::string::npos) << "resume fields 0 and 1";
    // No keywords are needed here. The class of the probe token alone tells the runs apart: 1201
    // by default, 1200 with --no-resume.
    const ProcessResult noResume = huecat({"--plugin", "testhue", "--format", "tokens", "--no-resume", file});
    EXPECT_NE(noResume.out.find("\"class\":1200,"), std::string::npos) << noResume.out;
}

// Table of inputs that must end with status 2, an empty standard output and a message that begins
// as given. Files and links are made first, since several messages hold their full paths.
TEST(Huecat, BadInputIsRefusedWithStatusTwo) {
    namespace fs = std::filesystem;
    const std::string good = writeTemp("good.txt", "alpha\n");
    // The length is given because the constructor from a plain literal would stop at the NUL: 5 +
    // 1 + 4 + 1 = 11 bytes.
    const std::string nul = writeTemp("nul.txt", std::string("alpha\0beta\n", 11));
    const std::string unknownExt = writeTemp("notes.xyz", "alpha\n");
    const std::string dir = scratch() + "a_folder";
    fs::create_directories(dir);
    const std::string locked = writeTemp("locked.txt", "alpha\n");
    // Mode 0 does not stop the superuser, so the row that uses this file also asks for an
    // unprivileged run.
    chmod(locked.c_str(), 0);
    const std::string loop = scratch() + "loop.txt";
    // A link left by an earlier run would make create_symlink throw. The new link names itself, so
    // opening it fails with the system's error for too many links.
    fs::remove(loop);
    fs::create_symlink(loop, loop);
    // This file is not created: the run fails for a missing file, and the row checks how the name
    // is printed. Byte 0x1B must come out as ^[ and the pair C2 9B, which is U+009B, as M-^[.
    const std::string strange = scratch() + "bad\x1b[2Jname\xc2\x9b.txt";
    struct Case {
        std::vector<std::string> args;
        std::string message;  // the start of what standard error says
        // Set for the one row whose outcome depends on file permissions.
        bool unprivileged = false;
    };
    const std::vector<Case> cases = {
        // The system's own words for why a file cannot be read.
        {{"--plugin", "testhue", "/no/such/file.txt"}, "huecat: /no/such/file.txt: No such file or directory\n"},
        {{"--plugin", "testhue", locked}, "huecat: " + locked + ": Permission denied\n", true},
        {{"--plugin", "testhue", loop}, "huecat: " + loop + ": Too many levels of symbolic links\n"},
        {{"--plugin", "testhue", "--keywords", "/no/such/list", good},
         "huecat: /no/such/list: No such file or directory\n"},
        // A name's control bytes are shown, not sent to the terminal.
        {{"--plugin", "testhue", strange}, "huecat: " + scratch() + "bad^[[2JnameM-^[.txt: No such file"},
        {{"--plugin", "testhue", nul}, "huecat: " + nul + ": binary input (a NUL byte in the first 64 KB), not coloured\n"},
        {{"--plugin", "testhue", "/dev/zero"}, "huecat: /dev/zero: binary input"},
        {{unknownExt}, "huecat: " + unknownExt + ": no plug-in for this file's extension or first line (use -l)\n"},
        {{"-f", "html", unknownExt}, "huecat: " + unknownExt + ": no plug-in for this file's extension or first line (use -l)\n"},
        {{"--plugin", "nosuchhue", good}, "huecat: " + good + ": unknown plug-in 'nosuchhue': "},
        {{"--format", "pdf", good}, "huecat: unknown format 'pdf' (ansi, html or tokens)\n"},
        {{"--color", "sometimes", good}, "huecat: unknown --color value 'sometimes' (auto, always or never)\n"},
        {{"--plugin=", good}, "huecat: --plugin needs a value, not an empty one\n"},
        {{"--plugin", "", good}, "huecat: --plugin needs a value, not an empty one\n"},
        // No file: standard input, here /dev/null, which names no language.
        {{}, "huecat: standard input: needs -l or --plugin"},
        // A directory is no file, whichever argument names it.
        {{"--plugin", "testhue", dir}, "huecat: " + dir + ": Is a directory\n"},
        {{dir}, "huecat: " + dir + ": Is a directory\n"},
        {{"--plugin", "testhue", "--keywords", dir, good}, "huecat: " + dir + ": Is a directory\n"},
        {{"--plugin", "testhue", "--theme", dir, good}, "huecat: " + dir + ": Is a directory\n"},
        {{"-"}, "huecat: standard input: needs -l or --plugin (there is no extension to choose one by, and its first line names no language)\n"},
    };
    for (const Case& c : cases) {
        Launch launch(c.args);
        launch.unprivileged = c.unprivileged;
        const ProcessResult run = huecat(launch);
        EXPECT_EQ(run.status, 2) << c.message;
        // Compares just as many characters as the row gives, so a row may leave out a tail that
        // depends on the system or on folders.
        EXPECT_EQ(run.err.substr(0, c.message.size()), c.message);
        EXPECT_EQ(run.out, "") << "nothing is written for a refused file";
    }
}

// The plug-in is chosen and the first block looked at before anything more
// is read: a pipe nobody writes to is refused for its extension without
// being opened, and a huge file of zeros without being read.
TEST(Huecat, RefusesBeforeReadingOn) {
    // The suffix matters: no plug-in takes .xyz, so the choice fails on the name. Opening a pipe
    // for reading blocks until a writer comes, so a run that opened it would hang here.
    const std::string fifo = scratch() + "nobody.xyz";
    // mkfifo fails if the name exists, so a pipe left by an earlier run is removed first.
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string sparse = scratch() + "sparse.vhd";
    {
        const int fd = open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Extends the empty file to 2 GiB without writing data. Reads from the hole give zeros, so
        // the first block already holds a NUL, and on file systems with sparse files it takes
        // hardly any disk space.
        ASSERT_EQ(ftruncate(fd, 2l << 30), 0);
        close(fd);
    }
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{fifo}, "huecat: " + fifo + ": no plug-in for this file's extension or first line (use -l)\n"},
        {{sparse}, "huecat: " + sparse + ": binary input (a NUL byte in the first 64 KB), not coloured\n"},
        {{"--plugin", "gatehue", "/dev/zero"}, "huecat: /dev/zero: binary input (a NUL byte in the first 64 KB)"},
    };
    for (const Case& c : cases) {
        const PeakResult run = huecatPeak(c.args);
        EXPECT_EQ(run.status, 2) << c.args[0];
        EXPECT_EQ(run.err.substr(0, c.message.size()), c.message);
        // The 64 MiB limit is far below the 2 GiB file, so reading it into memory before the
        // refusal would show up here. /dev/zero has no end at all, so reading on would never
        // finish.
        EXPECT_LT(run.peakBytes, 64l << 20) << c.args[0] << ": " << (run.peakBytes >> 20) << " MB";
    }
    std::filesystem::remove(sparse);
    std::filesystem::remove(fifo);
}

// A NUL byte past the first block ends the file where it stands: what came
// before it is written, the error names the line.
TEST(Huecat, LateNulEndsTheFileWithWhatCameBefore) {
    // The loop stops at the first size of 100000 or more: 9091 lines of 11 bytes are 100001 bytes.
    // That is past the 64 KB searched for a NUL at the start, so the run begins normally and meets
    // the NUL later.
    std::string text;
    while (text.size() < 100000) text += "alpha beta\n";
    const std::size_t lines = text.size() / 11;
    // Again the length is explicit: 5 + 1 + 4 + 1 + 5 + 1 = 17 bytes. The line with the NUL is
    // number 9092, and one good line follows it.
    const std::string file = writeTemp("late_nul.txt", text + std::string("alpha\0beta\nalpha\n", 17));
    const ProcessResult run = huecat({"--plugin", "testhue", "--color", "never", file});
    EXPECT_EQ(run.status, 2);
    // The line holding the NUL is left out whole, so even its leading "alpha" is missing, and so
    // is the good line after it.
    EXPECT_EQ(run.out, text);
    EXPECT_EQ(run.err, "huecat: " + file + ": line " + std::to_string(lines + 1) +
                           ": a NUL byte (binary input), not coloured further\n");
}

// One bad file does not stop the run, but its status 2 must survive the success of the file after
// it.
TEST(Huecat, OtherFilesAreStillColouredAfterARefusedOne) {
    const std::string good = writeTemp("good2.txt", "alpha\n");
    const ProcessResult run = huecat({"--plugin", "testhue", "--format", "tokens", "/no/such/file", good});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("\"text\":\"alpha\""), std::string::npos);
}

// The word "stall" makes testhue return without moving on. The driver must notice this instead of
// looping, keep the tokens it has and give up on the file.
TEST(Huecat, StalledPluginGivesStatusThreeAfterWhatItScanned) {
    const std::string file = writeTemp("stall.txt", "alpha\nbeta  stall\nalpha\n");
    const ProcessResult run = huecat({"--plugin", "testhue", "--format", "tokens", file});
    EXPECT_EQ(run.status, 3);
    // The tokens before the stall stand; nothing after it is scanned.
    EXPECT_EQ(run.out,
              "{\"line\":1,\"start\":0,\"end\":5,\"class\":10,\"state\":2,\"result\":0,\"text\":\"alpha\"}\n"
              "{\"line\":2,\"start\":0,\"end\":6,\"class\":11,\"state\":2,\"result\":0,\"text\":\"beta  \"}\n");
    // The message counts columns from 1, the dump from 0: "beta  " ends at offset 6, so the stall
    // is at column 7.
    EXPECT_EQ(run.err, "huecat: " + file + ": plug-in testhue did not advance at line 2, column 7\n");
    const ProcessResult html = huecat({"--plugin", "testhue", "--format", "html", file});
    EXPECT_EQ(html.status, 3);
    // A failure in mid-file must not cut the page off: its open elements still have to be closed,
    // which htmlProblems checks.
    EXPECT_EQ(htmlProblems(html.out), "") << "the page is closed after a failed file";
}

// The word "!fail" in the list makes testhue's construction fail. This happens before any token,
// so the output is empty, and the message names the file being coloured.
TEST(Huecat, FailedConstructionGivesStatusThree) {
    const std::string keywords = writeTemp("fail.kw", "!fail\n");
    const std::string file = writeTemp("fine.txt", "alpha\n");
    const ProcessResult run = huecat({"--plugin", "testhue", "--format", "tokens", "--keywords", keywords, file});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "huecat: " + file + ": plug-in testhue failed to construct its context\n");
    // --info builds a context too, so the same list fails it with status 3 although there is no
    // file to colour.
    const ProcessResult info = huecat({"--info", "--plugin", "testhue", "--keywords", keywords});
    EXPECT_EQ(info.status, 3);
}

// Checks lines of the --info report for a current plug-in, one of an older layout, a scanner
// compiled in and a plug-in loaded from its file.
TEST(Huecat, Info) {
    const ProcessResult run = huecat({"--info", "--plugin", "testhue"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("engine name:     Test Parser\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("engine version:  0.1\n"), std::string::npos);
    EXPECT_NE(run.out.find("layout:          header version 201\n"), std::string::npos);
    EXPECT_NE(run.out.find("custom keywords: supported\n"), std::string::npos);
    // The plug-in's own classes start at number 10 and come in this order; other tests rely on 10,
    // 11 and 12 for Alpha, Beta and Custom.
    EXPECT_NE(run.out.find("  10  Test Alpha\n  11  Test Beta\n  12  Test Custom\n"), std::string::npos);
    // testhue_old does not export ParseHeaderVersion, so the report must say so in place of a
    // number.
    const ProcessResult old = huecat({"--info", "--plugin", "testhue_old"});
    EXPECT_NE(old.out.find("layout:          older layout (no ParseHeaderVersion)\n"), std::string::npos);
    // A language chosen by name is the scanner compiled in; --plugin loads its file.
    const ProcessResult linked = huecat({"--info", "-l", "php"});
    EXPECT_NE(linked.out.find("plug-in:         webhue (compiled into huecat)\n"), std::string::npos) << linked.out;
    // webhue is named both times, but through --plugin the report must show a path ending in
    // webhue.so, not the scanner compiled in.
    const ProcessResult file = huecat({"--info", "--plugin", "webhue"});
    EXPECT_NE(file.out.find("webhue.so\n"), std::string::npos) << file.out;
    EXPECT_NE(file.out.find("engine name:     PHP Parser\n"), std::string::npos) << file.out;
}

// The sample mixes a word of a known class, characters HTML must escape and an escape sequence
// that would clear a terminal, and is shown once in each format.
TEST(Huecat, AnsiAndHtml) {
    const std::string file = writeTemp("show.txt", "alpha <b>&\x1b[2J\n");
    const ProcessResult ansi = huecat({"--plugin", "testhue", "--color", "always", file});
    EXPECT_EQ(ansi.status, 0);
    EXPECT_NE(ansi.out.find("alpha "), std::string::npos);
    EXPECT_NE(ansi.out.find("\x1b[38;5;"), std::string::npos) << "class 10 is coloured";
    // The escapes huecat writes itself begin with 38;5; so a clear-screen sequence here could only
    // have come from the file.
    EXPECT_EQ(ansi.out.find("\x1b[2J"), std::string::npos) << "escape bytes of the file reach the terminal";
    const ProcessResult html = huecat({"--plugin", "testhue", "--format", "html", file});
    EXPECT_EQ(html.status, 0);
    EXPECT_NE(html.out.find("<span class=\"c10\">alpha </span>"), std::string::npos) << html.out;
    EXPECT_NE(html.out.find("&lt;"), std::string::npos);
    EXPECT_NE(html.out.find("&amp;"), std::string::npos);
    EXPECT_NE(html.out.find("Test Custom"), std::string::npos) << "legend names the plug-in classes";
    EXPECT_NE(html.out.find("^[[2J"), std::string::npos) << "control bytes in caret form, as in the terminal";
    EXPECT_EQ(htmlProblems(html.out), "");
}

// Takes colours from a theme file through the plug-in to the page, and back through the plug-in
// into a saved theme. A colour lost in either direction shows up as a difference in the page or in
// the saved text.
TEST(Huecat, ThemeRoundTripsThroughTheClassEntries) {
    const std::string theme = writeTemp("in.theme",
                                        "; colours for the test plug-in\n"
                                        "Test Alpha = #112233\n"
                                        "  Test Custom=#A0b0C0  \r\n"
                                        "Keyword = #0000ff\n"
                                        "Not A Class = #ffffff\n");
    // The saved theme is a different file from the one loaded, so what it holds must come from the
    // plug-in and cannot be a leftover of the input.
    const std::string saved = scratch() + "out.theme";
    const std::string file = writeTemp("themed.txt", "alpha begin mine\n");
    const std::string keywords = writeTemp("themed.kw", "mine\n");
    // The input theme tries blanks around a name, no blanks at the equals sign, capitals in the
    // hex digits and a CR before the LF. The name no class has must not fail the run.
    const ProcessResult run = huecat({"--plugin", "testhue", "--format", "html", "--keywords", keywords, "--theme",
                                      theme, "--save-theme", saved, file});
    ASSERT_EQ(run.status, 0) << run.err;
    // loadClass filled the entries, so the page uses the theme's colours ...
    EXPECT_NE(run.out.find(".c10{color:#112233}"), std::string::npos) << run.out;
    // "#A0b0C0" comes out in small letters, so the value was parsed and written anew, not copied.
    EXPECT_NE(run.out.find(".c12{color:#a0b0c0}"), std::string::npos);
    EXPECT_NE(run.out.find(".c5{color:#0000ff;font-weight:bold}"), std::string::npos) << "host classes take theme colours too";
    // Test Beta is not in the theme and must not pick up its neighbour's colour.
    EXPECT_EQ(run.out.find(".c11{color:#112233}"), std::string::npos);
    // ... and saveClass handed back exactly what the plug-in's classes hold;
    // the class the theme left out is added in the colour it is shown in.
    EXPECT_EQ(slurp(saved), "Test Alpha = #112233\nTest Beta = #0000d7\nTest Custom = #a0b0c0\n");

    // Loading the saved theme and saving again gives the same file.
    const std::string again = scratch() + "again.theme";
    // Repeats the trip with the older layout and with --info, which needs no source file. The
    // saved theme has a colour for all three classes, so no default comes into play.
    const ProcessResult info = huecat({"--info", "--plugin", "testhue_old", "--theme", saved, "--save-theme", again});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(slurp(again), slurp(saved));
}

// --save-theme updates the user's file: the plug-in's classes take the
// colours it hands back, new ones are added, every other byte stays.
TEST(Huecat, SavedThemeKeepsWhatIsNotThePluginsOwn) {
    // Each line here is a trap for a writer that rebuilds the file: a byte-order mark, a blank
    // line, a class of huecat's own, a name given twice, another plug-in's class, and capitals in
    // a colour. Of the two Test Alpha lines the later one counts, so Alpha is #223344.
    const std::string mine =
        "\xEF\xBB\xBF; my colours\n"
        "\n"
        "Keyword = #0000ff\n"
        "Test Alpha=#000000   ; overridden below\n"
        "Other Plug-in's Class = #abcdef\n"
        "  Test Alpha = #223344\n"
        "Test Custom = #A0B0C0 ; custom\n";
    const std::string theme = writeTemp("mine.theme", mine);
    const std::string file = writeTemp("saved.txt", "alpha\n");
    struct Case {
        std::string before;  // the file --save-theme names, before the run
        std::string after;
    };
    // The theme lacks Test Beta: every saved file gains it, in the colour it
    // is shown in.
    const std::string beta = "Test Beta = #ff875f\n";
    // Changed colours are replaced in place and the comment after them stays. Missing classes go
    // at the end in the plug-in's order, with the file's own line ending: the CRLF row gains CRLF
    // lines, and the row without a final line feed gets one before the additions.
    const Case cases[] = {
        // Loading a theme and saving it unchanged keeps every byte.
        {mine, mine + beta},
        {"; old\nTest Alpha = #000000 ; kept comment\nKeyword = #111111\n",
         "; old\nTest Alpha = #223344 ; kept comment\nKeyword = #111111\n" + beta + "Test Custom = #a0b0c0\n"},
        {"Keyword = #111111", "Keyword = #111111\nTest Alpha = #223344\n" + beta + "Test Custom = #a0b0c0\n"},
        {"Test Custom = #a0b0c0\r\n", "Test Custom = #a0b0c0\r\nTest Alpha = #223344\r\nTest Beta = #ff875f\r\n"},
        {"", "Test Alpha = #223344\n" + beta + "Test Custom = #a0b0c0\n"},
    };
    for (const Case& c : cases) {
        // The first row saves over the theme it loads; the others start from a file written anew.
        // After the first row the loaded theme itself holds Test Beta, in the same colour the
        // later rows expect.
        const std::string saved = c.before == mine ? theme : writeTemp("saved.theme", c.before);
        const ProcessResult run =
            huecat({"--plugin", "testhue", "--theme", theme, "--save-theme", saved, "--format", "tokens", file});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(slurp(saved), c.after) << c.before;
    }
    // Once it has every class, a theme saved over itself stays as it is.
    const std::string whole = slurp(theme);
    // Nothing is missing now, so a second save must add no line and change no byte.
    const ProcessResult again =
        huecat({"--plugin", "testhue", "--theme", theme, "--save-theme", theme, "--format", "tokens", file});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(slurp(theme), whole);
}

// Goes through the kinds of target --save-theme can meet: a file in a folder closed to the user, a
// device, a link to a file, and a pipe.
TEST(Huecat, SavedThemeIsReplacedWholeOrNotAtAll) {
    namespace fs = std::filesystem;
    const std::string theme = writeTemp("whole.theme", "Test Alpha = #223344\n");
    const std::string old = "; the old file\nTest Alpha = #000000\n";
    // A failed write is an output error and leaves the old file whole.
    const std::string shut = scratch() + "shut/";
    fs::create_directories(shut);
    const std::string kept = shut + "kept.theme";
    writeFile(kept, old);
    // The file itself is writable by anyone, so the refusal comes from the folder, where the
    // replacement has to be created before it takes the old one's place. Writing into the old file
    // directly would succeed and fail the test.
    chmod(kept.c_str(), 0666);
    chmod(shut.c_str(), 0755);
    Launch locked({"--info", "--plugin", "testhue", "--theme", theme, "--save-theme", kept});
    locked.unprivileged = true;
    const ProcessResult refused = huecat(locked);
    // Status 1 marks an output that cannot be written, as opposed to 2 for bad input.
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "huecat: " + kept + ": cannot write the theme: Permission denied\n");
    EXPECT_EQ(slurp(kept), old);
    // /dev/full can be opened, but each write to it fails for lack of space, so the error comes
    // from the writing and not from the opening.
    const ProcessResult full = huecat({"--info", "--plugin", "testhue", "--theme", theme, "--save-theme", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, std::string("huecat: /dev/full: cannot write the theme: ") + std::strerror(ENOSPC) + "\n");

    // A file is replaced with its mode kept; a link stays a link to the file it names.
    const std::string real = writeTemp("real.theme", old);
    // 0640 differs from what a new file gets under the usual mask, so a replacement that forgot to
    // copy the mode would be noticed.
    chmod(real.c_str(), 0640);
    const std::string link = scratch() + "link.theme";
    fs::remove(link);
    fs::create_symlink(real, link);
    const ProcessResult linked = huecat({"--info", "--plugin", "testhue", "--theme", theme, "--save-theme", link});
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_TRUE(fs::is_symlink(link));
    // The comment line stays and #000000 becomes the theme's #223344. The theme gives no colour
    // for Beta and Custom, so they are added in their defaults.
    EXPECT_EQ(slurp(real), "; the old file\nTest Alpha = #223344\nTest Beta = #ff875f\nTest Custom = #d7d700\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms(0640));

    // A pipe is written to, not replaced.
    const std::string fifo = scratch() + "theme.fifo";
    fs::remove(fifo);
    // Opening a pipe for writing waits for a reader, so a child process has to read it while
    // huecat runs.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string read;
    const pid_t reader = fork();
    if (reader == 0) {
        // The temporary output stream is destroyed at the end of this statement, which flushes the
        // copy before _exit; _exit itself flushes nothing and keeps the child from running the
        // test program's exit handlers.
        std::ofstream(scratch() + "fifo.read", std::ios::binary) << std::ifstream(fifo).rdbuf();
        _exit(0);
    }
    const ProcessResult piped = huecat({"--info", "--plugin", "testhue", "--theme", theme, "--save-theme", fifo});
    // The copy is complete only once the reader has ended, so it is awaited before the copy is
    // compared.
    waitpid(reader, nullptr, 0);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
    // A pipe has no earlier content to keep, so it receives the plug-in's three classes and
    // nothing else.
    EXPECT_EQ(slurp(scratch() + "fifo.read"), "Test Alpha = #223344\nTest Beta = #ff875f\nTest Custom = #d7d700\n");
}

// Custom keywords a plug-in cannot use are named in one warning; the
// colouring goes on.
TEST(Huecat, UnusableKeywordsAreReported) {
    // Makes 920 words, kw0 to kw919. With room for 868 the last one kept is kw867, and the 52 from
    // kw868 on are dropped; with classic rules there is room for 918, so two are dropped.
    std::string many;
    for (int i = 0; i < 920; ++i) many += "kw" + std::to_string(i) + "\n";
    const std::string tooMany = writeTemp("many.kw", many);
    // Sizes chosen around the limit of 63: 70 and 64 characters are both too long, "short" is
    // fine. The message shows the first offender cut to 40 characters.
    const std::string tooLong = writeTemp("long.kw", "short\n" + std::string(70, 'x') + "\n" + std::string(64, 'y') + "\n");
    // The list has 921 words. The long one stands past the room as well, so it counts twice: among
    // the 53 dropped and as the one word that is too long.
    const std::string both = writeTemp("both.kw", many + std::string(64, 'z') + "\n");
    // The limit for Pascal is 31, so the first word just fits and the second is one too long. At
    // 32 characters it is short enough to be shown whole.
    const std::string pascalLong = writeTemp("pascal.kw", std::string(31, 'p') + "\n" + std::string(32, 'q') + "\n");
    const std::string vhdl = sourcePath("languages/vhdl/examples/fifo_counter.vhd");
    const std::string csharp = sourcePath("languages/csharp/examples/Inventory.cs");
    const std::string pascal = sourcePath("languages/pascal/examples/ringlog.pas");
    struct Case {
        std::string keywords;
        std::string file;
        std::string warning;  // "" for none
        std::vector<std::string> options = {};
    };
    // Words with a blank or tab inside are reported, while the blanks around "  kw2  " are trimmed
    // and cause no warning. Where a plug-in takes no keywords at all, the warning counts all the
    // words in the list.
    const Case cases[] = {
        // Today's VHDL has more words of its own: less room for custom ones.
        {tooMany, vhdl, "huecat: gatehue: warning: keeps 868 custom keywords and drops 52, from 'kw868' on\n"},
        {tooMany, vhdl, "huecat: gatehue: warning: keeps 918 custom keywords and drops 2, from 'kw918' on\n",
         {"--rules", "classic"}},
        {tooLong, vhdl,
         "huecat: gatehue: warning: 2 words are longer than the 63 characters it can match, the first '" +
             std::string(40, 'x') + "...'\n"},
        {both, vhdl,
         "huecat: gatehue: warning: keeps 868 custom keywords and drops 53, from 'kw868' on; 1 word is longer "
         "than the 63 characters it can match, the first '" + std::string(40, 'z') + "...'\n"},
        {pascalLong, pascal,
         "huecat: beginhue: warning: 1 word is longer than the 31 characters it can match, the first '" +
             std::string(32, 'q') + "'\n"},
        {tooLong, csharp,
         "huecat: curlyhue: warning: takes no custom keywords; the 3 words of " + tooLong + " are not used\n"},
        {writeTemp("blank.kw", "kw1\nrd ptr\n  kw2  \nwr\tptr\n"), vhdl,
         "huecat: gatehue: warning: 2 words hold a blank and can never match, the first 'rd ptr'\n"},
        {writeTemp("fine.kw", "kw1\nkw2\n"), vhdl, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--keywords", c.keywords, "--color", "never", c.file});
        const ProcessResult run = huecat(args);
        EXPECT_EQ(run.status, 0) << c.warning;
        // Compares standard error whole, so a second warning, or a warning in the row that expects
        // none, fails too.
        EXPECT_EQ(run.err, c.warning);
        // Without colours the output must equal the source byte for byte, which shows that the
        // warning cost no text.
        EXPECT_EQ(run.out, slurp(c.file)) << "the file is coloured all the same";
    }
}

// The first line is good and the second is not. The theme is refused as a whole before any
// colouring, so nothing reaches the output.
TEST(Huecat, BadThemeIsRefused) {
    const std::string theme = writeTemp("bad.theme", "Test Alpha = #112233\nTest Beta = blue\n");
    const std::string file = writeTemp("plain.txt", "alpha\n");
    const ProcessResult run = huecat({"--plugin", "testhue", "--theme", theme, file});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "huecat: " + theme + ": bad theme, line 2: expected 'class name = #rrggbb'\n");
    EXPECT_EQ(run.out, "");
}

TEST(Huecat, ThemeConventions) {
    // A byte-order mark, comments after a colour, and a name no class has.
    const std::string theme = writeTemp("conventions.theme",
                                        "\xEF\xBB\xBF"
                                        "Test Alpha = #112233 ; the first class\n"
                                        "Keyword=#0000ff;blue\n"
                                        "Test Alpah = #445566\n");
    // The file to colour can be tiny: the page's style rules carry the theme's colours whether or
    // not a class occurs in the text.
    const std::string file = writeTemp("conventions.txt", "alpha\n");
    const ProcessResult run = huecat({"--plugin", "testhue", "--format", "html", "--theme", theme, file});
    ASSERT_EQ(run.status, 0) << run.err;
    // Had the byte-order mark been taken as part of the name, Test Alpha would not have been
    // recognised here.
    EXPECT_NE(run.out.find(".c10{color:#112233}"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(".c5{color:#0000ff;font-weight:bold}"), std::string::npos);
    EXPECT_EQ(run.err, "huecat: " + theme + ": line 3: warning: no class is named 'Test Alpah'\n");
    const ProcessResult tokens = huecat({"--plugin", "testhue", "--format", "tokens", "--theme", theme, file});
    EXPECT_EQ(tokens.err, run.err) << "whatever the format";
}

// Sends each kind of output to /dev/full, including --info and --help, which colour nothing. All
// of them must notice the failed write and report it in the same words.
TEST(Huecat, WriteErrorGivesStatusOne) {
    const std::string file = writeTemp("full.txt", "alpha beta\n");
    const std::string message = std::string("huecat: cannot write output: ") + std::strerror(ENOSPC) + "\n";
    const std::vector<std::vector<std::string>> cases = {
        {"--plugin", "testhue", file},
        {"--plugin", "testhue", "--format", "tokens", file},
        {"--plugin", "testhue", "--format", "html", file},
        {"--info", "--plugin", "testhue"},
        {"--help"},
    };
    for (const auto& args : cases) {
        Launch launch(args);
        launch.out = "/dev/full";
        const ProcessResult run = huecat(launch);
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_EQ(run.err, message);
    }
}

TEST(Huecat, ClosedPipeEndsQuietly) {
    // 2 MiB of source gives far more token text than a pipe holds, so huecat is still writing when
    // the reader goes away.
    const std::string big = writeTemp("piped.cs", generatedText(exampleText(HUE_SOURCE_DIR, ".cs"), 2 << 20));
    for (const bool ignored : {false, true}) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const std::string errPath = scratch() + "piped.err";
        const pid_t pid = fork();
        if (pid == 0) {
            // The child must give up its own copy of the read end. While it held one, the pipe
            // would still have a reader, and neither the signal nor the write error would come.
            close(pipeFds[0]);
            dup2(pipeFds[1], 1);
            // Standard error goes to a file so that it can be checked afterwards; 127 marks a
            // child that could not be set up.
            if (!freopen(errPath.c_str(), "wb", stderr)) _exit(127);
            // Where the signal is ignored, the write error itself ends it.
            signal(SIGPIPE, ignored ? SIG_IGN : SIG_DFL);
            execRun(Launch({"--format", "tokens", big}));
        }
        close(pipeFds[1]);
        char head[4096];
        std::size_t got = 0;
        // One read may return less than was asked for, so it repeats until the 4096 bytes are in
        // or the pipe ends.
        for (ssize_t n; got < sizeof head && (n = read(pipeFds[0], head + got, sizeof head - got)) > 0;) got += n;
        EXPECT_EQ(got, sizeof head);
        // Closed before waiting for the child. The other way round, huecat would block on a full
        // pipe and the wait would never end.
        close(pipeFds[0]);
        const ProcessResult run = finish(pid);
        // With the signal ignored, the failed write ends the run with status 1; otherwise SIGPIPE
        // kills the process. Both must be silent.
        if (ignored) {
            EXPECT_EQ(run.status, 1);
        } else {
            EXPECT_EQ(run.signal, SIGPIPE);
        }
        EXPECT_EQ(slurp(errPath), "") << "a closed pipe is no error to report";
    }
}

// Crosses the kind of output with --color, NO_COLOR and TERM. An explicit always or never decides
// by itself; auto, also the default, wants a terminal, no NO_COLOR value and a TERM other than
// dumb.
TEST(Huecat, ColourOnlyForATerminalUnlessAsked) {
    const std::string file = writeTemp("colour.txt", "alpha beta\n");
    struct Case {
        bool terminal;
        std::vector<std::string> colour;  // --color arguments
        const char* noColour;             // NO_COLOR, null: not set
        bool escapes;
        const char* term = "xterm-256color";
    };
    const Case cases[] = {
        {true, {}, nullptr, true},
        {true, {"--color", "auto"}, nullptr, true},
        {true, {}, "1", false},
        {true, {}, "", true},  // an empty NO_COLOR is not set
        {true, {"--color=never"}, nullptr, false},
        {true, {"--color", "always"}, "1", true},
        {false, {}, nullptr, false},
        {false, {"--color", "always"}, nullptr, true},
        {false, {"--color=always"}, nullptr, true},
        // A terminal that says it takes no escapes.
        {true, {}, nullptr, false, "dumb"},
        {true, {"--color", "always"}, nullptr, true, "dumb"},
    };
    for (const Case& c : cases) {
        Launch run({"--plugin", "testhue", file});
        // The colour arguments go in front of the others, so the file name stays last.
        run.args.insert(run.args.begin(), c.colour.begin(), c.colour.end());
        // A null pointer leaves the variable out, while "" sets it to an empty value; the table
        // tells the two apart.
        if (c.noColour != nullptr) run.env.emplace_back("NO_COLOR", c.noColour);
        run.env.emplace_back("TERM", c.term);
        const ProcessResult result = c.terminal ? huecatOnTerminal(run) : huecat(run);
        const std::string what = std::string(c.terminal ? "terminal" : "file") +
                                 (c.colour.empty() ? "" : " " + c.colour.back()) +
                                 (c.noColour ? std::string(" NO_COLOR=") + c.noColour : "") + " TERM=" + c.term;
        EXPECT_EQ(result.status, 0) << what;
        EXPECT_NE(result.out.find("alpha "), std::string::npos) << what << ": " << result.out;
        // Where colour is expected, the first escape of any kind must be a colour escape, so none
        // of another kind comes before it. Where it is not, there must be no escape at all.
        EXPECT_EQ(result.out.find("\x1b["), c.escapes ? result.out.find("\x1b[38;5;") : std::string::npos)
            << what << ": " << result.out;
        // Needed besides the check above, which also holds when neither text is found, that is,
        // when the output has no colour although it should.
        if (c.escapes) EXPECT_NE(result.out.find("\x1b[38;5;"), std::string::npos) << what;
    }
}

TEST(Huecat, TextIsDecodedSequenceBySequence) {
    // Every well-formed UTF-8 sequence stays as it is; each other byte is a
    // Windows-1252 character: e-acute, the euro sign, an undefined byte (kept
    // as its C1 code point, shown like a control byte), a sequence cut short.
    struct Case {
        std::string text;
        std::string shown;
    };
    // In the second row 0x80 is the euro sign, 0x81 is undefined and shown as M-^A, and 0x9B is a
    // closing angle quote. Encoded surrogates (ED A0 80), overlong forms (C0 AF) and values above
    // U+10FFFF (F4 90 80 80) are not well formed either, so they are taken byte by byte.
    const Case cases[] = {
        {"caf\xc3\xa9 \xe2\x82\xac;", "caf\xc3\xa9 \xe2\x82\xac;"},
        {"caf\xe9 \x80\x81\x9b;", "caf\xc3\xa9 \xe2\x82\xacM-^A\xe2\x80\xba;"},
        // One stray byte in a UTF-8 line spoils nothing around it.
        {"caf\xc3\xa9 \xe9 \xe2\x82\xac", "caf\xc3\xa9 \xc3\xa9 \xe2\x82\xac"},
        {"end \xe2\x82", "end \xc3\xa2\xe2\x80\x9a"},
        {"\xed\xa0\x80 \xc0\xaf \xf4\x90\x80\x80",
         "\xc3\xad\xc2\xa0\xe2\x82\xac \xc3\x80\xc2\xaf \xc3\xb4M-^P\xe2\x82\xac\xe2\x82\xac"},
        {"\xc2\x9b \xf0\x9f\x99\x82", "M-^[ \xf0\x9f\x99\x82"},
    };
    for (const Case& c : cases) {
        const std::string file = writeTemp("decode.txt", c.text + "\n");
        const ProcessResult plain = huecat({"--plugin", "testhue", "--color", "never", file});
        EXPECT_EQ(plain.out, c.shown + "\n") << c.text;
        const ProcessResult coloured = huecat({"--plugin", "testhue", "--color", "always", file});
        // Colour escapes may fall between tokens, so only the last four bytes of the expected text
        // are looked for, not the whole.
        EXPECT_NE(coloured.out.find(c.shown.substr(c.shown.size() - 4)), std::string::npos) << c.text;
        const ProcessResult page = huecat({"--plugin", "testhue", "--format", "html", file});
        EXPECT_NE(page.out.find(c.shown), std::string::npos) << c.text;
        EXPECT_EQ(htmlProblems(page.out), "") << c.text;
        // The token dump keeps its byte form: every byte from 0x7F on as \u00XX.
        const ProcessResult tokens = huecat({"--plugin", "testhue", "--format", "tokens", file});
        // The cast is needed because char may be signed: bytes from 0x80 on would then be negative
        // and pass the test.
        for (char byte : tokens.out) EXPECT_LT(static_cast<unsigned char>(byte), 0x7F) << c.text;
        EXPECT_NE(tokens.out.find("\\u00"), std::string::npos);
    }
    // Every page is UTF-8, whatever its files; a file name is shown as its text is.
    const std::string cp1252 = writeTemp("w1252.txt", "caf\xe9\n");
    const std::string named = writeTemp("r\xc3\xa9sum\xc3\xa9.txt", "alpha\n");
    // Tries a page with a stray byte in its text, one with UTF-8 in a file name, and both
    // together, where one file must not change the encoding declared for the other.
    for (const std::vector<std::string>& files : std::vector<std::vector<std::string>>{{cp1252}, {named}, {cp1252, named}}) {
        std::vector<std::string> args = {"--plugin", "testhue", "--format", "html"};
        args.insert(args.end(), files.begin(), files.end());
        const ProcessResult page = huecat(args);
        EXPECT_NE(page.out.find("<meta charset=\"utf-8\">"), std::string::npos) << files[0];
        EXPECT_EQ(page.out.find("windows-1252"), std::string::npos);
        EXPECT_EQ(htmlProblems(page.out), "") << files[0];
    }
    EXPECT_NE(huecat({"--plugin", "testhue", "--format", "html", named}).out.find("r\xc3\xa9sum\xc3\xa9.txt</h1>"),
              std::string::npos);
    // The single byte 0xE9 arrives as the pair C3 A9, so the text really is converted to the
    // encoding the page declares.
    EXPECT_NE(huecat({"--plugin", "testhue", "--format", "html", cp1252}).out.find("caf\xc3\xa9"), std::string::npos);
}

// A browser drops a line feed right after <pre>; the page gives it one to
// drop, so that the file's own first blank lines stay.
TEST(Huecat, HtmlKeepsLeadingBlankLines) {
    const std::string file = writeTemp("blank_first.txt", "\n\nalpha\n");
    const ProcessResult page = huecat({"--plugin", "testhue", "--format", "html", file});
    EXPECT_NE(page.out.find("<pre>\n<span id=\"L1\"></span>\n<span id=\"L2\"></span>\n"
                            "<span id=\"L3\"></span><span class=\"c10\">alpha</span>\n</pre>"), std::string::npos) << page.out;
}

// Several files share one document but keep separate sections, legends and style rules. Class
// numbers are given per plug-in, so the rules are prefixed with the section's class (.p0, .p1) to
// keep one file's colours off the other.
TEST(Huecat, SeveralFilesMakeOnePage) {
    const std::string vhdl = sourcePath("languages/vhdl/examples/fifo_counter.vhd");
    const std::string csharp = sourcePath("languages/csharp/examples/Inventory.cs");
    // Markup characters stand in both the name and the text, and the text has two control bytes,
    // so heading and body are checked for escaping.
    const std::string odd = writeTemp("odd <name>.txt", "alpha\x01\x7f & \"x\" <y>\n");
    const ProcessResult run = huecat({"--format", "html", vhdl, csharp});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(htmlProblems(run.out), "");
    EXPECT_EQ(count(run.out, "<!DOCTYPE"), 1u);
    EXPECT_EQ(count(run.out, "<section"), 2u);
    EXPECT_EQ(count(run.out, "<div class=\"legend\">"), 2u);
    EXPECT_NE(run.out.find("<h1>" + vhdl + "</h1>"), std::string::npos);
    EXPECT_NE(run.out.find("<h1>" + csharp + "</h1>"), std::string::npos);
    // Each section's legend names its own plug-in's classes, in its own colours.
    const std::size_t second = run.out.find("<section class=\"p1\">");
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(run.out.find("VHDL", run.out.find("<section class=\"p0\">")), std::string::npos);
    // Searched from the second section on, since the first one's legend rightly holds the name.
    EXPECT_EQ(run.out.substr(second).find("VHDL Type"), std::string::npos);
    EXPECT_NE(run.out.find(".p0 .c10{"), std::string::npos);
    EXPECT_NE(run.out.find(".p1 .c5{"), std::string::npos);
    EXPECT_EQ(run.out.find(".p1 .c10{"), std::string::npos) << "curlyhue has no classes of its own";

    // The refused file in the middle sets status 2 but gets no section, and the same file named
    // twice gets two.
    const ProcessResult mixed = huecat({"--plugin", "testhue", "--format", "html", odd, "/no/such/file", odd});
    EXPECT_EQ(mixed.status, 2);
    EXPECT_EQ(htmlProblems(mixed.out), "");
    EXPECT_EQ(count(mixed.out, "<section"), 2u);
    EXPECT_NE(mixed.out.find("odd &lt;name&gt;.txt</h1>"), std::string::npos);
    // 0x01 is shown as ^A and 0x7F as ^?, next to the escaped ampersand, quotes and angle
    // brackets.
    EXPECT_NE(mixed.out.find("^A^? &amp; &quot;x&quot; &lt;y&gt;"), std::string::npos) << mixed.out;
}

// A "-" names standard input and can stand among files. Having no extension, it gets its plug-in
// by option.
TEST(Huecat, StandardInput) {
    const Launch run({"--plugin", "testhue", "--format", "tokens", "-"}, "alpha x\n");
    const ProcessResult tokens = huecat(run);
    EXPECT_EQ(tokens.status, 0) << tokens.err;
    EXPECT_EQ(tokens.out,
              "{\"line\":1,\"start\":0,\"end\":6,\"class\":10,\"state\":2,\"result\":0,\"text\":\"alpha \"}\n"
              "{\"line\":1,\"start\":6,\"end\":7,\"class\":0,\"state\":2,\"result\":0,\"text\":\"x\"}\n");
    // Larger than any one read, and mixed with a file.
    const std::string file = writeTemp("beside.txt", "beta\n");
    std::string large;
    while (large.size() < (300 << 10)) large += "alpha beta ;\n";
    const ProcessResult mixed = huecat(Launch({"--plugin", "testhue", "--color", "never", "--plain", "-", file}, large));
    EXPECT_EQ(mixed.status, 0) << mixed.err;
    // The order of the arguments is the order of the output, with nothing put between the two. The
    // plain comparison keeps a failure from printing 300 KB.
    EXPECT_TRUE(mixed.out == large + "beta\n");
}

// --help and --version win over the other arguments: a bad format or a file that is not there does
// not matter once one of them is given.
TEST(Huecat, HelpAndVersion) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"--format", "pdf", "--help"}, {"x.vhd", "-h"}}) {
        const ProcessResult run = huecat(args);
        EXPECT_EQ(run.status, 0);
        // rfind with position 0 tests for a prefix: it can match at the start or nowhere.
        EXPECT_EQ(run.out.rfind("usage: huecat", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("Exit status: 0 done, 1 the output could not be written, 2 bad input,\n"
                               "3 a plug-in failed."),
                  std::string::npos);
        EXPECT_EQ(run.err, "");
    }
    const ProcessResult version = huecat({"--plugin", "testhue", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(std::regex_match(version.out, std::regex("huecat [0-9]+(\\.[0-9]+)+\n"))) << version.out;
    // There is no file of that name, so status 2 shows that the argument was taken as an input.
    const ProcessResult file = huecat({"--plugin", "testhue", "--", "--help"});
    EXPECT_EQ(file.status, 2) << "after --, --help is a file name";
}

TEST(Huecat, PluginLookup) {
    namespace fs = std::filesystem;
    const std::string file = writeTemp("lookup.txt", "alpha\n");
    // This is the test program's own folder. The test relies on huecat lying in the same one, so
    // that "beside huecat" and the folder list at the end mean the same places for both.
    const std::string beside = host::programDirectory();
    const std::string folder = scratch() + "lookup_cwd/";
    fs::create_directories(folder);
    // The name herehue exists in this folder alone, so finding it proves that the current folder
    // was searched.
    fs::copy_file(beside + "testhue.so", folder + "herehue.so", fs::copy_options::overwrite_existing);
    // An installed layout: PREFIX/bin/huecat and PREFIX/lib/hue/<plug-in>.so.
    const std::string prefix = scratch() + "lookup_prefix/";
    fs::create_directories(prefix + "bin");
    fs::create_directories(prefix + "lib/hue");
    // huecat is copied, not linked, and bin/ gets no plug-in, so the copy can find testhue just in
    // ../lib/hue/ relative to itself.
    fs::copy_file(huecatPath(), prefix + "bin/huecat", fs::copy_options::overwrite_existing);
    fs::copy_file(beside + "testhue.so", prefix + "lib/hue/testhue.so", fs::copy_options::overwrite_existing);
    struct Case {
        std::string program;
        std::string plugin;
        std::string cwd;
        bool found;
    };
    // A name with .so may come from the current folder and a bare one may not; a name with a path
    // is used as given.
    const Case cases[] = {
        {huecatPath(), "testhue", "", true},
        {huecatPath(), "testhue.so", "", true},        // beside huecat, though cwd has none
        {huecatPath(), "herehue.so", folder, true},    // in the current folder
        {huecatPath(), "herehue", folder, false},      // a bare name is not looked for there
        {prefix + "bin/huecat", "testhue", "", true},  // where an install puts it
        {huecatPath(), beside + "testhue.so", "", true},
    };
    for (const Case& c : cases) {
        Launch run({"--plugin", c.plugin, "--format", "tokens", file});
        run.program = c.program;
        // A row without a folder runs in the scratch folder, so the outcome does not depend on
        // where the tests were started.
        run.cwd = c.cwd.empty() ? scratch() : c.cwd;
        const ProcessResult result = huecat(run);
        EXPECT_EQ(result.status, c.found ? 0 : 2) << c.plugin << ": " << result.err;
        if (c.found) EXPECT_NE(result.out.find("\"text\":\"alpha\""), std::string::npos) << c.plugin;
    }
    // With .so in the name the current folder is searched too, which is why the message ends by
    // naming it.
    const Launch missing({"--plugin", "nosuchhue.so", file});
    const ProcessResult result = huecat(missing);
    EXPECT_EQ(result.status, 2);
    // Every folder looked in is named: beside huecat, ../lib/hue/ and, on a
    // multiarch system, ../lib/<architecture>/hue/.
    const std::vector<std::string> folders = host::pluginFolders();
    ASSERT_GE(folders.size(), 2u);
    EXPECT_EQ(folders[0], beside);
    EXPECT_EQ(folders[1], beside + "../lib/hue/");
    std::string named;
    for (const std::string& folder : folders) named += folder + ", ";
    // Takes off the ", " after the last folder, two characters.
    named.resize(named.size() - 2);
    EXPECT_EQ(result.err, "huecat: " + file + ": unknown plug-in 'nosuchhue.so': no nosuchhue.so in " + named +
                              " or in the current folder\n");
}

// The process gives, byte for byte, the dumps the goldens hold, with the
// scanner compiled into huecat (-l) and with the plug-in's file (--plugin):
// each language's goldens are in its folder's golden/, an input's expected
// dump beside it, and a keyword list where there is one.
// The editor's goldens (golden/) with --rules classic and through the
// plug-in file; today's (golden/current/) by default.
TEST(Huecat, TokenDumpsMatchTheGoldens) {
    int compared = 0;
    for (const registry::Plugin& plugin : registry::plugins) {
        // Languages left out of this build have no scanner to run, so their goldens are passed
        // over.
        if (!plugin.built) continue;
        for (const bool current : {false, true}) {
        // With an error code, a folder that does not exist gives an empty loop instead of an
        // exception, so a language may lack one of the two golden folders.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(
                 sourcePath(std::string(plugin.folder) + (current ? "/golden/current" : "/golden")), ec)) {
            if (entry.path().extension() != ".jsonl") continue;
            std::filesystem::path input = entry.path();
            // Drops the last extension, which leaves the input's path: x.pas.jsonl becomes x.pas.
            input.replace_extension();
            // Today's goldens are checked one way; the classic ones two ways, since the
            // compiled-in scanner with classic rules and the plug-in file must give the same dump.
            const std::vector<std::vector<std::string>> choices =
                current ? std::vector<std::vector<std::string>>{{"-l", plugin.language}}
                        : std::vector<std::vector<std::string>>{{"-l", plugin.language, "--rules", "classic"},
                                                                {"--plugin", plugin.name}};
            for (const std::vector<std::string>& choice : choices) {
                std::vector<std::string> args = choice;
                args.insert(args.end(), {"--format", "tokens"});
                std::filesystem::path keywords = input;
                // Appended to the full name, not put in place of the extension: x.pas.keywords.
                keywords += ".keywords";
                if (std::filesystem::exists(keywords)) args.insert(args.end(), {"--keywords", keywords.string()});
                args.push_back(input.string());
                const ProcessResult run = huecat(args);
                EXPECT_EQ(run.status, 0) << input << ": " << run.err;
                EXPECT_TRUE(run.out == slurp(entry.path().string())) << input << " differs from its golden, " << choice[0];
                ++compared;
            }
        }
        }
    }
    // Guards against a test that passes without comparing anything, for instance when a folder is
    // not found and the error code hides it.
    EXPECT_GE(compared, 10);
}

// Lines from a pipe reach the reader as soon as they are coloured, before
// huecat waits for more input.
TEST(Huecat, PipedLinesReachTheReaderAsTheyArrive) {
    // Input is written piece by piece while the pipe stays open, so awaited output can arrive only
    // if huecat passes it on before its input ends.
    Streamed run(Launch({"--plugin", "gatehue", "--format", "tokens", "-"}));
    run.write("entity e is end;\n");
    EXPECT_TRUE(run.awaitOutput("\"text\":\";\"}\n")) << "line 1 is held back: " << run.got;
    // A CR at the end of what has come ends its line at once; an LF that
    // follows later belongs to it.
    run.write("signal s\r");
    EXPECT_TRUE(run.awaitOutput("\"line\":2,")) << run.got;
    run.write("\nend;\n");
    EXPECT_TRUE(run.awaitOutput("\"line\":3,")) << run.got;
    EXPECT_EQ(run.finish(), 0);
    const std::string file = writeTemp("streamed.vhd", "entity e is end;\nsignal s\r\nend;\n");
    // The plug-in file follows the classic rules, so the run on a file, which uses the compiled-in
    // scanner, has to ask for them to be comparable.
    EXPECT_EQ(run.got, huecat({"--format", "tokens", "--rules", "classic", file}).out);
    // The same bytes arriving at once must give the same dump, so the way the input was split
    // leaves no trace.
    const ProcessResult whole = huecat(Launch({"--plugin", "gatehue", "--format", "tokens", "-"}, slurp(file)));
    EXPECT_EQ(run.got, whole.out);
}

// Memory is the longest line plus a bounded amount, whatever the size of
// the input, its kind (a file or a pipe), the token count or the format.
TEST(Huecat, MemoryIsTheLongestLineAndABoundedAmount) {
    // The allowance on top of the longest line is 24 MiB. The 64 MiB input is well above it, so
    // holding a whole file in memory would fail the test.
    constexpr long bound = 24l << 20;
    const std::string many = writeTemp("many_lines.php", generatedText(exampleText(HUE_SOURCE_DIR, ".php"), 64 << 20));
    std::string line;
    while (line.size() < (10 << 20)) line += "total += items[i] * 2 + count; ";
    const std::string one = writeTemp("one_line.cs", line);
    // clear keeps the buffer; shrink_to_fit asks for it to be given back, so the test does not
    // hold the 10 MiB text while the runs are measured.
    line.clear();
    line.shrink_to_fit();
    struct Case {
        std::string file;
        std::string format;
        bool piped;
        // Bytes of the one long line; 0 for the file of ordinary lines, whose length disappears
        // within the bound.
        long longest;
    };
    const Case cases[] = {
        {many, "tokens", false, 0}, {many, "ansi", false, 0}, {many, "html", false, 0}, {many, "tokens", true, 0},
        {one, "tokens", false, 10l << 20}, {one, "ansi", true, 10l << 20},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--format", c.format, "--color", "always"};
        if (c.piped) {
            // A pipe has no extension to choose by, so the plug-in is named: webhue for the PHP
            // text, curlyhue for the C# line.
            args.insert(args.end(), {"--plugin", c.file == many ? "webhue" : "curlyhue", "-"});
        } else {
            args.push_back(c.file);
        }
        const PeakResult run = huecatPeak(args, c.piped ? c.file : "");
        const std::string what = c.format + (c.piped ? " piped " : " ") + c.file;
        EXPECT_EQ(run.status, 0) << what << ": " << run.err;
        // A run that had to hold the long line cannot have used less than it, so a smaller figure
        // means that the measuring failed, not that the run was thrifty.
        ASSERT_GT(run.peakBytes, c.longest) << "the peak is not read";
        EXPECT_LE(run.peakBytes, c.longest + bound) << what << ": " << (run.peakBytes >> 20) << " MB";
        // Keeps each peak in the test report under a name such as many_lines_tokens_piped_peak_MB,
        // so that growth below the limit can be followed.
        RecordProperty(std::filesystem::path(c.file).stem().string() + "_" + c.format + (c.piped ? "_piped" : "") +
                           "_peak_MB",
                       static_cast<int>(run.peakBytes >> 20));
    }
    std::filesystem::remove(many);
    std::filesystem::remove(one);
}

// A line that does not fit in memory is an error of that input, in the
// system's words.
TEST(Huecat, LineTooLongForMemoryIsReported) {
    // 48 MiB is more than either limit set below allows. The short line before it shows that what
    // was coloured earlier is still written.
    std::string line(48 << 20, 'a');
    const std::string file = writeTemp("huge_line.vhd", "first\n" + line + "\n");
    line.clear();
    line.shrink_to_fit();
    Launch run({"--color", "never", file});
    // Allocations above 16 MB fail: under the address sanitizer by its own
    // option, elsewhere by the process's address space.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Options already in the environment come first and are kept. The null return makes a failed
    // allocation an error huecat can handle instead of one that ends the process.
    const std::string options =
        std::string(asan != nullptr ? asan : "") + ":allocator_may_return_null=1:max_allocation_size_mb=16";
#if defined(HUE_ADDRESS_SANITIZER)
    run.env.emplace_back("ASAN_OPTIONS", options.c_str());
#else
    run.addressSpace = 40l << 20;
#endif
    const ProcessResult result = huecat(run);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "first\n");
    const std::string message = "huecat: " + file + ": line 2: " + std::strerror(ENOMEM) + "\n";
    // Asserted because the subtraction below is unsigned: with a shorter text it would wrap round
    // and substr would throw.
    ASSERT_GE(result.err.size(), message.size());
    EXPECT_EQ(result.err.substr(result.err.size() - message.size()), message) << "(the sanitizer may warn first)";
    std::filesystem::remove(file);
}

// huecat hands lines over in place, the optimised build's driver through one
// reused buffer, the tests' through exact copies: the plug-ins see the same.
TEST(LineDriver, EveryWayOfHandingOverALineGivesTheSameTokens) {
    // The place in this list is also the place in dumps, so dump 0, from exact copies, is the
    // reference for the other two.
    const host::LineCopy modes[] = {host::LineCopy::Exact, host::LineCopy::Reused, host::LineCopy::Terminated};
    for (const Example& example : builtExamples()) {
        // A long line first, so that the reused buffer holds old bytes past
        // every later line's NUL.
        const std::string text = std::string(3000, 'q') + " = 1;\n" + example.text;
        std::vector<std::string> lines;  // each NUL-terminated, for Terminated
        // The views point into the text and have no NUL after them; copying each into a string
        // gives it one.
        for (std::string_view line : host::splitLines(text)) lines.emplace_back(line);
        std::string dumps[3];
        for (int m = 0; m < 3; ++m) {
            // Each mode gets a new session, so no parser state passes from one to the next and the
            // dumps differ only if the handing over does.
            Session session(example.plugin, {}, host::DriveOptions{true, false, modes[m]});
            ASSERT_TRUE(session.ok());
            // A plug-in may lack this function, so the pointer is tested before the call.
            if (session.plugin().initParser != nullptr) session.plugin().initParser(session.context().raw());
            // The lines go in file order through one session, since what a plug-in makes of a line
            // can depend on the lines before it.
            for (const std::string& line : lines)
                for (const host::Token& token : session.rawLine(line)) dumps[m] += host::tokenJson(token, line) + "\n";
        }
        // Without this, three empty dumps would count as equal.
        EXPECT_FALSE(dumps[0].empty());
        EXPECT_TRUE(dumps[1] == dumps[0]) << example.plugin << ": reused buffer";
        EXPECT_TRUE(dumps[2] == dumps[0]) << example.plugin << ": in place";
    }
}

}  // namespace
}  // namespace hue::test
