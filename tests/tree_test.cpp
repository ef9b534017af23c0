// Whole trees: huecat -d as a process over a fixture of nested folders, an
// unknown file, a binary file and links out of the tree; and the plug-ins
// driven from several threads at once, as -j drives them.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "corpus.h"
#include "process.h"
#include "test_support.h"

namespace hue::test {
namespace {

namespace fs = std::filesystem;

// src/ with files of every language in nested folders, a script known by its
// first line, an unknown file, a binary one, and links to a file and a
// folder outside the tree.
struct Fixture {
    std::string root = scratch() + "tree/";
    std::string src = root + "src";
    std::string outside = root + "outside/";

    Fixture() {
        fs::remove_all(root);
        fs::create_directories(src + "/lib/deep");
        fs::create_directories(src + "/web");
        fs::create_directories(outside + "folder");
        writeFile(src + "/counter.vhd", exampleText(HUE_SOURCE_DIR, ".vhd"));
        writeFile(src + "/lib/ring.pas", exampleText(HUE_SOURCE_DIR, ".pas"));
        writeFile(src + "/lib/deep/cart.php", exampleText(HUE_SOURCE_DIR, ".php"));
        writeFile(src + "/lib/deep/Stock.cs", exampleText(HUE_SOURCE_DIR, ".cs"));
        writeFile(src + "/lib/aging.sqr", exampleText(HUE_SOURCE_DIR, ".sqr"));
        writeFile(src + "/web/script", "<?php\necho $x;\n");
        writeFile(src + "/README", "notes\n");
        writeFile(src + "/data.vhd", std::string("entity\0e", 8));
        writeFile(outside + "secret.vhd", "entity secret is end;\n");
        writeFile(outside + "folder/hidden.vhd", "entity hidden is end;\n");
        fs::create_symlink(outside + "secret.vhd", src + "/secret.vhd");
        fs::create_symlink(outside + "folder", src + "/lib/linked");
    }
    ~Fixture() { fs::remove_all(root); }
};

const std::vector<std::string> pages = {"counter.vhd", "lib/aging.sqr", "lib/deep/Stock.cs", "lib/deep/cart.php",
                                        "lib/ring.pas", "web/script"};

// --map-syntax globs with a '/' match a file's path under the PATH given,
// as the user sees the tree (and still the whole path).
TEST(Tree, MappedNamesMatchPathsUnderEachPath) {
    Fixture fixture;
    fs::create_directories(fixture.src + "/sub");
    writeFile(fixture.src + "/sub/totals.inc", "begin-procedure totals\nend-procedure\n");
    writeFile(fixture.src + "/top.inc", "begin-procedure top\nend-procedure\n");
    const struct {
        const char* glob;
        bool sub, top;  // which .inc files become pages
    } cases[] = {
        {"sub/*.inc:sqr", true, false},
        {"*.inc:sqr", true, true},
        {"*/sub/*.inc:sqr", true, false},
        {"top.inc:sqr", false, true},
        {"other/*.inc:sqr", false, false},
    };
    for (const auto& c : cases) {
        const std::string out = fixture.root + "mapped/";
        fs::remove_all(out);
        const ProcessResult run = huecat({"-d", out, "--map-syntax", c.glob, fixture.src});
        EXPECT_EQ(run.status, 2) << c.glob << ": " << run.err;  // the fixture's binary file
        EXPECT_NE(run.err.find(", 1 failed"), std::string::npos) << c.glob << ": " << run.err;
        EXPECT_EQ(fs::exists(out + "sub/totals.inc.html"), c.sub) << c.glob;
        EXPECT_EQ(fs::exists(out + "top.inc.html"), c.top) << c.glob;
    }
}

TEST(Tree, EveryFileALanguageTakesBecomesAPage) {
    const Fixture tree;
    const std::string out = tree.root + "site";
    const ProcessResult run = huecat({"-d", out, "-j", "2", tree.src});
    EXPECT_EQ(run.status, 2) << "the binary file: " << run.err;
    static const std::regex summary(
        "huecat: " + tree.src + "/data.vhd: binary input \\(a NUL byte in the first 64 KB\\), not coloured\n"
        "huecat: 6 files coloured \\([0-9.]+ MB\\), 3 skipped, 1 failed, in [0-9.]+ s\n");
    EXPECT_TRUE(std::regex_match(run.err, summary)) << run.err;
    std::map<std::string, std::string> written = filesUnder(out);
    ASSERT_TRUE(written.count("index.html"));
    const std::string index = written["index.html"];
    written.erase("index.html");
    ASSERT_EQ(written.erase(".huecat-manifest"), 1u) << "the list of the run's pages";
    std::vector<std::string> names;
    for (const auto& [name, text] : written) names.push_back(name);
    std::vector<std::string> expected;
    for (const std::string& page : pages) expected.push_back(page + ".html");
    EXPECT_EQ(names, expected);
    for (const auto& [name, text] : written) EXPECT_EQ(htmlProblems(text), "") << name;
    EXPECT_TRUE(filesUnder(tree.outside + "folder").size() == 1) << "nothing written through a link";

    // The index: each page by its folder, linked, with its language and lines.
    EXPECT_EQ(htmlProblems(index), "");
    for (const char* row : {"<h2>./</h2>", "<h2>lib/</h2>", "<h2>lib/deep/</h2>", "<h2>web/</h2>",
                            "<a href=\"lib/deep/Stock.cs.html\">Stock.cs</a></td><td>C#</td><td class=\"n\">55</td>",
                            "<a href=\"web/script.html\">script</a></td><td>PHP</td><td class=\"n\">2</td>"})
        EXPECT_NE(index.find(row), std::string::npos) << row << "\n" << index;
    static const std::regex link("href=\"([^\"]*)\"");
    int links = 0;
    for (std::sregex_iterator it(index.begin(), index.end(), link), end; it != end; ++it, ++links)
        EXPECT_TRUE(fs::is_regular_file(out + "/" + (*it)[1].str())) << (*it)[1];
    EXPECT_EQ(links, 6);
}

// A page holds what huecat writes for the file by itself.
TEST(Tree, PagesAreWhatTheFileAloneGives) {
    const Fixture tree;
    for (const std::string& format : {"tokens", "ansi"}) {
        const std::string out = tree.root + "as_" + format;
        const ProcessResult run = huecat({"-d", out, "-f", format, tree.src});
        EXPECT_EQ(run.status, 2) << run.err;
        const std::string suffix = format == "tokens" ? ".jsonl" : ".ansi";
        for (const std::string& page : pages) {
            const ProcessResult alone = huecat({"-f", format, "--color", "always", tree.src + "/" + page});
            EXPECT_TRUE(slurp(out + "/" + page + suffix) == alone.out) << page << suffix;
        }
    }
    // A file named on the command line is a page of its own name.
    const ProcessResult one = huecat({"-d", tree.root + "one", tree.src + "/lib/ring.pas"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_TRUE(fs::is_regular_file(tree.root + "one/ring.pas.html"));
}

// The same pages, byte for byte, however many files are coloured at once.
TEST(Tree, PagesDoNotDependOnTheNumberOfJobs) {
    const Fixture tree;
    // More files than jobs, of every language.
    for (int i = 0; i < 40; ++i)
        fs::copy_file(tree.src + "/counter.vhd", tree.src + "/lib/copy" + std::to_string(i) + ".vhd");
    std::map<std::string, std::string> first;
    for (const std::string& jobs : {"1", "2", "3", "8"}) {
        const std::string out = tree.root + "jobs" + jobs;
        const ProcessResult run = huecat({"-d", out, "-j", jobs, "-n", tree.src});
        EXPECT_EQ(run.status, 2) << run.err;
        std::map<std::string, std::string> written = filesUnder(out);
        EXPECT_EQ(written.size(), pages.size() + 40 + 2) << "pages, the index and the list of pages";
        // The index says when it was made, to the minute.
        written["index.html"] = std::regex_replace(written["index.html"], std::regex(", [0-9-]+ [0-9:]+: "), ", DATE: ");
        if (first.empty()) {
            first = written;
        } else {
            EXPECT_TRUE(written == first) << "-j " << jobs;
        }
    }
}

// Nothing is written outside the output folder: not through a link planted
// in it, nor into the output folder when it lies inside the tree.
TEST(Tree, NothingIsWrittenOutsideTheOutputFolder) {
    const Fixture tree;
    const std::string out = tree.root + "planted";
    fs::create_directories(out);
    fs::create_symlink(tree.outside + "folder", out + "/lib");
    const ProcessResult run = huecat({"-d", out, tree.src});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot make " + out + "/lib: Not a directory"), std::string::npos) << run.err;
    EXPECT_EQ(filesUnder(tree.outside + "folder").size(), 1u);

    const std::string inside = tree.src + "/site";
    // An output folder inside the tree would be coloured into itself: refused.
    const ProcessResult within = huecat({"-d", inside, tree.src});
    EXPECT_EQ(within.status, 2) << within.err;
    EXPECT_NE(within.err.find("lies inside " + tree.src), std::string::npos) << within.err;
    EXPECT_EQ(filesUnder(inside).size(), 0u);

    // Made when missing, folders above it too.
    const ProcessResult deep = huecat({"-d", tree.root + "made/a/b", tree.src + "/counter.vhd"});
    EXPECT_EQ(deep.status, 0) << deep.err;
    EXPECT_TRUE(fs::is_regular_file(tree.root + "made/a/b/counter.vhd.html"));
}

TEST(Tree, UnreadableFileIsReportedAndTheOthersGoOn) {
    const Fixture tree;
    fs::remove(tree.src + "/data.vhd");
    chmod((tree.src + "/lib/ring.pas").c_str(), 0);
    fs::permissions(tree.root, fs::perms::all, fs::perm_options::add);
    Launch launch({"-d", tree.root + "locked_site", tree.src});
    launch.unprivileged = true;
    fs::create_directories(tree.root + "locked_site");
    fs::permissions(tree.root + "locked_site", fs::perms::all);
    const ProcessResult run = huecat(launch);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("huecat: " + tree.src + "/lib/ring.pas: Permission denied\n"), std::string::npos) << run.err;
    EXPECT_EQ(filesUnder(tree.root + "locked_site").size(), pages.size() + 1) << "the others, the index and the list";
}

// On a terminal a progress line; off one, only the summary.
TEST(Tree, ProgressOnATerminal) {
    const Fixture tree;
    for (int i = 0; i < 20; ++i) writeFile(tree.src + "/big" + std::to_string(i) + ".cs",
                                           generatedText(exampleText(HUE_SOURCE_DIR, ".cs"), 1 << 20));
    const ProcessResult shown = huecatOnTerminal(Launch({"-d", tree.root + "progress", "-j", "1", tree.src}));
    EXPECT_EQ(shown.status, 2);
    EXPECT_NE(shown.out.find("files, "), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\r\x1b[K"), std::string::npos);
    EXPECT_NE(shown.out.find("26 files coloured"), std::string::npos);
}

// Two contexts of one plug-in, scanned in two threads at once, give what
// each gives alone: nothing is shared between them.
TEST(Tree, ContextsInTwoThreadsShareNothing) {
    for (const Example& example : builtExamples()) {
        const std::string other = generatedText(example.text, 64 << 10);
        const std::string aloneFirst = tokenDump(example.plugin, example.text, {"count", "total"});
        const std::string aloneSecond = tokenDump(example.plugin, other);
        std::string first, second;
        std::thread a([&] {
            for (int i = 0; i < 20; ++i) first = tokenDump(example.plugin, example.text, {"count", "total"});
        });
        std::thread b([&] {
            for (int i = 0; i < 3; ++i) second = tokenDump(example.plugin, other);
        });
        a.join();
        b.join();
        EXPECT_TRUE(first == aloneFirst) << example.plugin;
        EXPECT_TRUE(second == aloneSecond) << example.plugin;
    }
}

}  // namespace
}  // namespace hue::test
