// huecat as a process: output formats, errors and exit statuses.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace hue::test {
namespace {

struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const std::string& path) {
    std::string content;
    readFile(path, content);
    return content;
}

ProcessResult huecat(const std::vector<std::string>& args) {
    const std::string dir = ::testing::TempDir();
    const std::string outPath = dir + "huecat.out";
    const std::string errPath = dir + "huecat.err";
    std::vector<std::string> argv = {host::programDirectory() + "huecat"};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(outPath.c_str(), "wb", stdout) || !freopen(errPath.c_str(), "wb", stderr)) _exit(127);
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    ProcessResult run;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    return run;
}

std::string writeTemp(const std::string& name, const std::string& content) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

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

TEST(Huecat, CrlfGivesTheSameTokensAsLf) {
    const std::string lf = writeTemp("lf.txt", "alpha beta\nZed ;\nlast");
    const std::string crlf = writeTemp("crlf.txt", "alpha beta\r\nZed ;\r\nlast");
    const ProcessResult a = huecat({"--plugin", "testhue", "--format", "tokens", lf});
    const ProcessResult b = huecat({"--plugin", "testhue", "--format", "tokens", crlf});
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("\"line\":3,\"start\":0,\"end\":4"), std::string::npos) << "last line without LF";
}

TEST(Huecat, KeywordsFileAndNoResume) {
    const std::string keywords = writeTemp("keywords.txt", "mine\r\n\nyours\n");
    const std::string file = writeTemp("kw.txt", "mine yours probe\n");
    const ProcessResult run = huecat({"--plugin", "testhue", "--format", "tokens", "--keywords", keywords, file});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"class\":12,\"state\":2,\"result\":0,\"text\":\"mine \""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"class\":12,\"state\":2,\"result\":0,\"text\":\"yours \""), std::string::npos);
    EXPECT_NE(run.out.find("\"class\":1201,"), std::string::npos) << "resume fields 0 and 1";
    const ProcessResult noResume = huecat({"--plugin", "testhue", "--format", "tokens", "--no-resume", file});
    EXPECT_NE(noResume.out.find("\"class\":1200,"), std::string::npos) << noResume.out;
}

TEST(Huecat, BadInputIsRefusedWithStatusTwo) {
    const std::string good = writeTemp("good.txt", "alpha\n");
    const std::string nul = writeTemp("nul.txt", std::string("alpha\0beta\n", 11));
    const std::string unknownExt = writeTemp("notes.xyz", "alpha\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--plugin", "testhue", "/no/such/file.txt"}, "huecat: /no/such/file.txt: cannot read file\n"},
        {{"--plugin", "testhue", nul}, "huecat: " + nul + ": contains a NUL byte (not text)\n"},
        {{unknownExt}, "huecat: " + unknownExt + ": no plug-in for this file's extension (use --plugin)\n"},
        {{"--plugin", "nosuchhue", good}, "huecat: " + good + ": unknown plug-in 'nosuchhue': "},
        {{"--format", "pdf", good}, "huecat: unknown format 'pdf'\n"},
        {{"--plugin", "testhue", "--keywords", "/no/such/list", good},
         "huecat: /no/such/list: cannot read keyword file\n"},
        {{}, "huecat: no input file\n"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = huecat(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err.substr(0, c.message.size()), c.message);
        EXPECT_EQ(run.out, "") << "nothing is written for a refused file";
    }
}

TEST(Huecat, OtherFilesAreStillColouredAfterARefusedOne) {
    const std::string good = writeTemp("good2.txt", "alpha\n");
    const ProcessResult run = huecat({"--plugin", "testhue", "--format", "tokens", "/no/such/file", good});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("\"text\":\"alpha\""), std::string::npos);
}

TEST(Huecat, StalledPluginGivesStatusThreeAndNoPartialOutput) {
    const std::string file = writeTemp("stall.txt", "alpha\nbeta  stall\n");
    const ProcessResult run = huecat({"--plugin", "testhue", "--format", "tokens", file});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "huecat: " + file + ": plug-in testhue did not advance at line 2, column 7\n");
}

TEST(Huecat, FailedConstructionGivesStatusThree) {
    const std::string keywords = writeTemp("fail.kw", "!fail\n");
    const std::string file = writeTemp("fine.txt", "alpha\n");
    const ProcessResult run = huecat({"--plugin", "testhue", "--format", "tokens", "--keywords", keywords, file});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "huecat: " + file + ": plug-in testhue failed to construct its context\n");
    const ProcessResult info = huecat({"--info", "--plugin", "testhue", "--keywords", keywords});
    EXPECT_EQ(info.status, 3);
}

TEST(Huecat, Info) {
    const ProcessResult run = huecat({"--info", "--plugin", "testhue"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("engine name:     Test Parser\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("engine version:  0.1\n"), std::string::npos);
    EXPECT_NE(run.out.find("layout:          header version 201\n"), std::string::npos);
    EXPECT_NE(run.out.find("custom keywords: supported\n"), std::string::npos);
    EXPECT_NE(run.out.find("  10  Test Alpha\n  11  Test Beta\n  12  Test Custom\n"), std::string::npos);
    const ProcessResult old = huecat({"--info", "--plugin", "testhue_old"});
    EXPECT_NE(old.out.find("layout:          older layout (no ParseHeaderVersion)\n"), std::string::npos);
}

TEST(Huecat, AnsiAndHtml) {
    const std::string file = writeTemp("show.txt", "alpha <b>&\x1b[2J\n");
    const ProcessResult ansi = huecat({"--plugin", "testhue", file});
    EXPECT_EQ(ansi.status, 0);
    EXPECT_NE(ansi.out.find("alpha "), std::string::npos);
    EXPECT_NE(ansi.out.find("\x1b[38;5;"), std::string::npos) << "class 10 is coloured";
    EXPECT_EQ(ansi.out.find("\x1b[2J"), std::string::npos) << "escape bytes of the file reach the terminal";
    const ProcessResult html = huecat({"--plugin", "testhue", "--format", "html", file});
    EXPECT_EQ(html.status, 0);
    EXPECT_NE(html.out.find("<span class=\"c10\">alpha </span>"), std::string::npos) << html.out;
    EXPECT_NE(html.out.find("&lt;"), std::string::npos);
    EXPECT_NE(html.out.find("&amp;"), std::string::npos);
    EXPECT_NE(html.out.find("Test Custom"), std::string::npos) << "legend names the plug-in classes";
}

TEST(Huecat, ThemeRoundTripsThroughTheClassEntries) {
    const std::string theme = writeTemp("in.theme",
                                        "; colours for the test plug-in\n"
                                        "Test Alpha = #112233\n"
                                        "  Test Custom=#A0b0C0  \r\n"
                                        "Keyword = #0000ff\n"
                                        "Not A Class = #ffffff\n");
    const std::string saved = ::testing::TempDir() + "out.theme";
    const std::string file = writeTemp("themed.txt", "alpha begin mine\n");
    const std::string keywords = writeTemp("themed.kw", "mine\n");
    const ProcessResult run = huecat({"--plugin", "testhue", "--format", "html", "--keywords", keywords, "--theme",
                                      theme, "--save-theme", saved, file});
    ASSERT_EQ(run.status, 0) << run.err;
    // loadClass filled the entries, so the page uses the theme's colours ...
    EXPECT_NE(run.out.find(".c10{color:#112233}"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(".c12{color:#a0b0c0}"), std::string::npos);
    EXPECT_NE(run.out.find(".c5{color:#0000ff}"), std::string::npos) << "host classes take theme colours too";
    EXPECT_EQ(run.out.find(".c11{color:#112233}"), std::string::npos);
    // ... and saveClass handed back exactly what the plug-in's classes hold.
    EXPECT_EQ(slurp(saved), "Test Alpha = #112233\nTest Custom = #a0b0c0\n");

    // Loading the saved theme and saving again gives the same file.
    const std::string again = ::testing::TempDir() + "again.theme";
    const ProcessResult info = huecat({"--info", "--plugin", "testhue_old", "--theme", saved, "--save-theme", again});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(slurp(again), slurp(saved));
}

TEST(Huecat, BadThemeIsRefused) {
    const std::string theme = writeTemp("bad.theme", "Test Alpha = #112233\nTest Beta = blue\n");
    const std::string file = writeTemp("plain.txt", "alpha\n");
    const ProcessResult run = huecat({"--plugin", "testhue", "--theme", theme, file});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "huecat: " + theme + ": bad theme, line 2: expected 'class name = #rrggbb'\n");
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace hue::test
