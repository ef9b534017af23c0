// huecat never destroys what it did not write: an output that is an input,
// a tree's output folder over the user's files, runs that fail or are
// stopped half-way, pages of earlier runs; and trees that cannot be read
// whole are reported, never dropped in silence.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "corpus.h"
#include "process.h"
#include "test_support.h"

namespace hue::test {
namespace {

namespace fs = std::filesystem;

const std::string userText = "{ the user's own file }\nbegin end.\n";

// Writes a file, making the folders it lies in.
void put(const std::string& path, const std::string& content) {
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent);
    ASSERT_TRUE(writeFile(path, content)) << path;
}

// Removes a tree, also one deeper than a path may be long.
void removeTree(const std::string& path) {
    const std::string command = "rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
}

// A folder of its own for each case, emptied first.
std::string freshFolder(const std::string& name) {
    const std::string folder = scratch() + name + "/";
    removeTree(folder);
    fs::create_directories(folder);
    return folder;
}

// Each row: a command that would have written over a file of the user's;
// the files there before, which must be there after, byte for byte.
TEST(HuecatSafety, NothingOfTheUsersIsOverwritten) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;  // under the case's folder; a value "->X" makes a link to X
        std::vector<std::string> args;             // run in the case's folder
        int status;
        const char* message;  // in standard error
        std::string input = "";
    };
    const std::vector<Case> cases = {
        {"output is the input", {{"same.pas", userText}}, {"-o", "same.pas", "same.pas"}, 2, "is also an input"},
        {"output is the input by a link",
         {{"same.pas", userText}, {"link.pas", "->same.pas"}},
         {"-o", "link.pas", "same.pas"},
         2,
         "is also an input"},
        {"output is the input spelt another way",
         {{"same.pas", userText}, {"d/x", ""}},
         {"-o", "d/../same.pas", "./same.pas"},
         2,
         "is also an input"},
        {"output is standard input", {{"same.pas", userText}}, {"-l", "pascal", "-o", "same.pas"}, 2,
         "is also an input", "same.pas"},
        {"output is the keyword file", {{"a.pas", userText}, {"words", "alpha\n"}},
         {"--keywords", "words", "-o", "words", "a.pas"}, 2, "is also an input"},
        {"no input could be read", {{"out.html", "<p>old page</p>\n"}}, {"-f", "html", "-o", "out.html", "gone.pas"},
         2, "No such file or directory"},
        {"-d . . over the user's index",
         {{"index.html", "<h1>my site</h1>\n"}, {"a.pas", userText}},
         {"-d", ".", "."},
         2,
         "is the folder . to colour"},
        {"-d with OUT inside the tree", {{"src/a.pas", userText}, {"src/site/index.html", "mine\n"}},
         {"-d", "src/site", "src"}, 2, "lies inside src"},
        {"-d over a page the user wrote",
         {{"w/src/src/x.pas", userText}, {"w/src/x.pas.html", "<p>my notes</p>\n"}},
         {"-d", "w", "w/src"},
         2,
         "is a file huecat did not write"},
        {"-d over the user's index.html", {{"src/a.pas", userText}, {"out/index.html", "<p>mine</p>\n"}},
         {"-d", "out", "src"}, 2, "a file huecat did not write is there"},
        {"-d over a link in OUT", {{"src/a.pas", userText}, {"target.txt", "kept\n"}, {"out/a.pas.html", "->../target.txt"}},
         {"-d", "out", "src"}, 2, "a.pas.html"},
    };
    for (const Case& c : cases) {
        const std::string folder = freshFolder("safety");
        for (const auto& [path, content] : c.files) {
            fs::create_directories(fs::path(folder + path).parent_path());
            if (content.rfind("->", 0) == 0) {
                fs::create_symlink(content.substr(2), folder + path);
            } else {
                put(folder + path, content);
            }
        }
        const std::map<std::string, std::string> before = filesUnder(folder);
        Launch launch(c.args);
        if (!c.input.empty()) launch.inputFile = folder + c.input;
        launch.cwd = folder;
        const ProcessResult run = huecat(launch);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        const std::map<std::string, std::string> after = filesUnder(folder);
        for (const auto& [path, content] : before) {
            const auto found = after.find(path);
            ASSERT_NE(found, after.end()) << c.name << ": " << path << " is gone";
            EXPECT_EQ(found->second, content) << c.name << ": " << path << " changed";
        }
        for (const auto& [path, content] : after)  // the list of pages may stay; a temporary may not
            if (fs::path(path).filename() != ".huecat-manifest")
                EXPECT_EQ(path.find(".huecat-"), std::string::npos) << c.name << ": left " << path;
    }
}

// -o writes beside the file and renames: a run that cannot write, or is
// stopped, leaves the old file whole and nothing else behind.
TEST(HuecatSafety, OutputFileIsReplacedWholeOrNotAtAll) {
    const std::string folder = freshFolder("replace");
    const std::string source = folder + "a.pas";
    put(source, exampleText(HUE_SOURCE_DIR, ".pas"));
    const std::string output = folder + "out.txt";
    put(output, "old\n");
    chmod(output.c_str(), 0640);

    const ProcessResult done = huecat({"--color", "never", "-o", output, source});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(slurp(output), slurp(source));
    struct stat info;
    ASSERT_EQ(stat(output.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the file keeps its mode";

    // A folder the user may not write to: refused, the file stays.
    put(output, "old\n");
    chmod(folder.c_str(), 0755);
    chmod(output.c_str(), 0666);
    Launch locked({"-o", output, source});
    locked.unprivileged = true;
    const ProcessResult refused = huecat(locked);
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_NE(refused.err.find("Permission denied"), std::string::npos) << refused.err;
    EXPECT_EQ(slurp(output), "old\n");

    // Stopped while writing a large output.
    std::string big;
    const std::string text = exampleText(HUE_SOURCE_DIR, ".pas");
    while (big.size() < (64u << 20)) big += text;
    const std::string bigSource = writeTemp("big.pas", big);
    const pid_t pid = fork();
    if (pid == 0) {
        Launch run({"-f", "html", "-o", output, bigSource});
        execRun(run);
    }
    // Until the new file beside it has begun.
    for (int i = 0; i < 500; ++i) {
        bool begun = false;
        for (const auto& entry : fs::directory_iterator(folder)) begun |= entry.path().filename().string().rfind(".huecat-", 0) == 0;
        if (begun) break;
        usleep(10000);
    }
    kill(pid, SIGTERM);
    const ProcessResult stopped = finish(pid);
    EXPECT_EQ(stopped.signal, SIGTERM);
    EXPECT_EQ(slurp(output), "old\n");
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().rfind(".huecat-", 0), std::string::npos) << entry.path();
}

// A tree run stopped half-way leaves whole pages only, and no stray file.
TEST(HuecatSafety, StoppedTreeRunLeavesNoCutPage) {
    const std::string folder = freshFolder("stopped");
    std::string big;
    const std::string text = exampleText(HUE_SOURCE_DIR, ".pas");
    while (big.size() < (24u << 20)) big += text;
    for (const char* name : {"a.pas", "b.pas", "c.pas", "d.pas"}) put(folder + "src/" + name, big);
    const pid_t pid = fork();
    if (pid == 0) {
        Launch run({"-d", folder + "out", "-j", "1", folder + "src"});
        execRun(run);
    }
    for (int i = 0; i < 500 && !fs::exists(folder + "out/a.pas.html"); ++i) usleep(10000);
    kill(pid, SIGTERM);
    finish(pid);
    for (const auto& [path, content] : filesUnder(folder + "out")) {
        if (path != ".huecat-manifest") EXPECT_EQ(path.find(".huecat-"), std::string::npos) << "left " << path;
        if (path.size() > 9 && path.compare(path.size() - 9, 9, ".pas.html") == 0)
            EXPECT_EQ(content.substr(content.size() - 15), "</body></html>\n") << path << " is cut short";
    }
}

// Pages of an earlier run whose source is gone, or made in another format,
// are removed and counted; a file of the user's with such a name is not.
TEST(HuecatSafety, OldPagesAreRemoved) {
    const std::string folder = freshFolder("old");
    const std::string src = folder + "src/", out = folder + "out/";
    put(src + "a.pas", userText);
    put(src + "gone.pas", userText);
    put(src + "sub/b.pas", userText);
    ProcessResult run = huecat({"-d", out, src});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(fs::exists(out + "gone.pas.html"));
    fs::remove(src + "gone.pas");
    put(out + "notes.html", "<p>the user's</p>\n");
    run = huecat({"-d", out, src});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("1 old page removed"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(out + "gone.pas.html"));
    EXPECT_TRUE(fs::exists(out + "a.pas.html"));
    EXPECT_EQ(slurp(out + "notes.html"), "<p>the user's</p>\n");
    // Another format: the pages of the last one go, the index stays.
    run = huecat({"-d", out, "-f", "tokens", src});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("2 old pages removed"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(out + "a.pas.html"));
    EXPECT_FALSE(fs::exists(out + "sub/b.pas.html"));
    EXPECT_TRUE(fs::exists(out + "sub/b.pas.jsonl"));
    // A token page is huecat's by the list of the last run: replaced again.
    run = huecat({"-d", out, "-f", "tokens", src});
    EXPECT_EQ(run.status, 0) << run.err;
    // The same name, written by the user, is not huecat's.
    fs::remove(out + ".huecat-manifest");
    run = huecat({"-d", out, "-f", "tokens", src});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("a.pas.jsonl is a file huecat did not write"), std::string::npos) << run.err;
}

// What cannot be read in a tree is a failure with its cause, counted and
// listed; skipped files are counted, and named with --verbose.
TEST(HuecatSafety, TreeFailuresAreReportedNeverDropped) {
    const std::string folder = freshFolder("failures");
    const std::string src = folder + "src/";
    put(src + "a.pas", userText);
    put(src + "notes.txt", "notes\n");
    fs::create_directories(src + "locked");
    put(src + "locked/b.pas", userText);
    chmod((src + "locked").c_str(), 0);
    chmod(folder.c_str(), 0777);
    chmod(src.c_str(), 0777);
    // A chain of folders longer than a path may be: made step by step.
    const std::string part(200, 'd');
    std::string deep = src + "deep";
    fs::create_directories(deep);
    const int back = open(".", O_RDONLY);
    ASSERT_EQ(chdir(deep.c_str()), 0);
    for (int i = 0; i < 25; ++i) {
        ASSERT_EQ(mkdir(part.c_str(), 0777), 0);
        ASSERT_EQ(chdir(part.c_str()), 0);
    }
    put("far.pas", userText);
    ASSERT_EQ(fchdir(back), 0);
    close(back);

    Launch launch({"-d", folder + "out", "--verbose", src});
    launch.unprivileged = true;
    chmod((folder).c_str(), 0777);
    fs::create_directories(folder + "out");
    chmod((folder + "out").c_str(), 0777);
    const ProcessResult run = huecat(launch);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("locked: Permission denied"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("File name too long"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("notes.txt: skipped: no plug-in"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("huecat: 1 file coloured"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("1 skipped, 2 failed"), std::string::npos) << run.err;
    const std::string index = slurp(folder + "out/index.html");
    EXPECT_NE(index.find("<h2 class=\"list\">Failed</h2>"), std::string::npos);
    EXPECT_NE(index.find("Permission denied"), std::string::npos);
    EXPECT_NE(index.find("<h2 class=\"list\">Skipped</h2>"), std::string::npos);
    EXPECT_NE(index.find("notes.txt"), std::string::npos);
    chmod((src + "locked").c_str(), 0755);
    // Without --verbose the skipped file is counted, not named.
    const ProcessResult quiet = huecat({"-d", folder + "out2", src + "a.pas", src + "notes.txt"});
    EXPECT_EQ(quiet.err.find("notes.txt"), std::string::npos) << quiet.err;
    EXPECT_NE(quiet.err.find("1 file coloured (0.0 MB), 1 skipped, 0 failed"), std::string::npos) << quiet.err;
    removeTree(src + "deep");
}

// A theme full of names no class has is read in time linear in its size,
// and warned of briefly; a huge name is cut short in the message.
TEST(HuecatSafety, ThemeWithManyUnknownNames) {
    std::string theme;
    for (int i = 0; i < 35000; ++i) theme += "no class " + std::to_string(i) + " = #123456\n";
    theme += std::string(100 << 10, 'x') + " = #654321\n";
    const std::string file = writeTemp("many.theme", theme);
    const std::string source = writeTemp("t.pas", userText);
    const ProcessResult run = huecat({"--theme", file, source});
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 300);
    EXPECT_LT(run.err.size(), 4000u) << "warnings are few and short";
    EXPECT_NE(run.err.find("line 1: warning: no class is named 'no class 0'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("warning: 34981 more lines name no class"), std::string::npos) << run.err;
}

// --save-theme into a new file: the plug-in's classes, in the colours they
// are shown in, with the mode a new file gets.
TEST(HuecatSafety, SaveThemeIntoANewFile) {
    const std::string folder = freshFolder("newtheme");
    const std::string theme = folder + "new.theme";
    const ProcessResult run = huecat({"--save-theme", theme, writeTemp("s.pas", userText)});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string saved = slurp(theme);
    EXPECT_NE(saved.find("Block Delimiters = #"), std::string::npos) << saved;
    struct stat info;
    ASSERT_EQ(stat(theme.c_str(), &info), 0);
    const mode_t mask = umask(022);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);
    // Loaded and saved again, it stays as it is.
    const ProcessResult again = huecat({"--theme", theme, "--save-theme", theme, writeTemp("s.pas", userText)});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(slurp(theme), saved);
}

// Standard output appended to a file that is also an input: that input is
// refused as cat refuses it (it would be read while it grows, without end),
// the others are coloured, and the status says so.
TEST(HuecatSafety, InputThatIsStandardOutputIsRefused) {
    struct Case {
        const char* name;
        std::vector<std::string> args;  // run in the case's folder, output appended to g.vhd
        bool standardInput;             // standard input is g.vhd too
        const char* alsoWritten;        // text of the other input that must reach the output; null: none
    };
    const Case cases[] = {
        {"the only input", {"g.vhd"}, false, nullptr},
        {"tokens", {"-f", "tokens", "g.vhd"}, false, nullptr},
        {"html, among others", {"-f", "html", "other.vhd", "g.vhd"}, false, "other_entity"},
        {"through a link", {"--color", "never", "link.vhd", "other.vhd"}, false, "other_entity"},
        {"standard input", {"-l", "vhdl"}, true, nullptr},
    };
    const std::string text = exampleText(HUE_SOURCE_DIR, ".vhd");
    for (const Case& c : cases) {
        const std::string folder = freshFolder("growing");
        put(folder + "g.vhd", text);
        put(folder + "other.vhd", "entity other_entity is end;\n");
        fs::create_symlink("g.vhd", folder + "link.vhd");
        Launch launch(c.args);
        launch.cwd = folder;
        launch.out = folder + "g.vhd";
        launch.appendOut = true;
        if (c.standardInput) launch.inputFile = folder + "g.vhd";
        const ProcessResult run = huecat(launch);
        EXPECT_EQ(run.status, 2) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(": input file is output file"), std::string::npos) << c.name << ": " << run.err;
        const std::string after = slurp(folder + "g.vhd");
        ASSERT_EQ(after.substr(0, text.size()), text) << c.name;
        const std::string added = after.substr(text.size());
        EXPECT_LT(added.size(), text.size()) << c.name << ": the input was coloured into itself";
        if (c.alsoWritten != nullptr) EXPECT_NE(added.find(c.alsoWritten), std::string::npos) << c.name;
    }
}

// Every line of a tree's manifest is input anyone with OUT may have
// written: only pages plainly inside OUT, reached without a link, that
// huecat wrote are removed; anything else is named in a warning and left.
TEST(HuecatSafety, ManifestRemovesOnlyItsOwnPagesInsideOut) {
    const std::string folder = freshFolder("manifest");
    const std::string src = folder + "src/", out = folder + "out/";
    put(src + "a.pas", userText);
    put(src + "deep/er/b.pas", userText);
    put(src + "kept/c.pas", userText);
    ASSERT_EQ(huecat({"-d", out, src}).status, 0);
    const std::string page = slurp(out + "a.pas.html");
    // Outside OUT, a page-like file and a plain one, and a link to them.
    put(folder + "precious.txt", "mine\n");
    put(folder + "elsewhere/page.html", page);
    fs::create_symlink("../elsewhere", out + "away");
    put(out + "notes.txt", "mine\n");
    put(out + "mine.html", "<p>mine</p>\n");
    put(out + "kept/notes.txt", "mine\n");
    fs::remove_all(src + "deep");
    fs::remove(src + "kept/c.pas");
    struct Planted {
        const char* line;
        const char* shown;    // as the warning names it
        const char* warning;  // null: no warning
    };
    const Planted planted[] = {
        {"../precious.txt", "../precious.txt", "not a path inside OUT"},
        {"../elsewhere/page.html", "../elsewhere/page.html", "not a path inside OUT"},
        {"away/page.html", "away/page.html", "a link is on the way"},
        {"away", "away", "not a page huecat writes"},
        {"notes.txt", "notes.txt", "not a page huecat writes"},
        {"mine.html", "mine.html", "not a page huecat wrote"},
        {"./a.pas.html", "./a.pas.html", "not a path inside OUT"},
        {"deep//er/b.pas.html", "deep//er/b.pas.html", "not a path inside OUT"},
        {"%2E%2E/elsewhere/page.html", "../elsewhere/page.html", "not a path inside OUT"},
        {"", "", nullptr},
    };
    std::string manifest = slurp(out + ".huecat-manifest");
    const std::string absolute = folder + "precious.txt";
    for (const Planted& p : planted) manifest += std::string(p.line) + "\n";
    manifest += absolute + "\n";
    put(out + ".huecat-manifest", manifest);
    const std::map<std::string, std::string> outside = filesUnder(folder + "elsewhere");
    const ProcessResult run = huecat({"-d", out, src});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const Planted& p : planted)
        if (p.warning != nullptr)
            EXPECT_NE(run.err.find("warning: ignored '" + std::string(p.shown) + "': " + p.warning), std::string::npos)
                << p.line << "\n" << run.err;
    EXPECT_NE(run.err.find("ignored '" + absolute + "': not a path inside OUT"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("2 old pages removed"), std::string::npos) << run.err;
    EXPECT_EQ(slurp(folder + "precious.txt"), "mine\n");
    EXPECT_EQ(filesUnder(folder + "elsewhere"), outside);
    EXPECT_EQ(slurp(out + "notes.txt"), "mine\n");
    EXPECT_EQ(slurp(out + "mine.html"), "<p>mine</p>\n");
    // The folders that removing pages left empty go; one the user keeps a
    // file in stays.
    EXPECT_FALSE(fs::exists(out + "deep")) << "an emptied folder stays";
    EXPECT_FALSE(fs::exists(out + "kept/c.pas.html"));
    EXPECT_EQ(slurp(out + "kept/notes.txt"), "mine\n");
    EXPECT_TRUE(fs::exists(out + "a.pas.html"));
}

// A run killed outright (no chance to clean up) leaves its page
// temporaries; the next run in that OUT removes them, and nothing else
// that looks like them.
TEST(HuecatSafety, TemporariesOfAKilledRunAreRemovedLater) {
    const std::string folder = freshFolder("killed");
    std::string big;
    const std::string text = exampleText(HUE_SOURCE_DIR, ".pas");
    while (big.size() < (24u << 20)) big += text;
    put(folder + "src/sub/a.pas", big);
    const pid_t pid = fork();
    if (pid == 0) {
        Launch run({"-d", folder + "out", "-j", "1", folder + "src"});
        execRun(run);
    }
    // The regular files under OUT named as temporaries, by their path there.
    const auto temporaries = [&] {
        std::vector<std::string> found;
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder + "out", error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file(error) && !it->is_symlink(error) &&
                it->path().filename().string().rfind(".huecat-page-", 0) == 0)
                found.push_back(fs::relative(it->path(), folder + "out").string());
        std::sort(found.begin(), found.end());
        return found;
    };
    for (int i = 0; i < 1000 && temporaries().empty(); ++i) usleep(5000);
    kill(pid, SIGKILL);
    finish(pid);
    ASSERT_FALSE(temporaries().empty()) << "the killed run left no temporary to clean up";
    // Names of the same look that are not a temporary of a page.
    put(folder + "out/.huecat-page-mine", "mine\n");
    put(folder + "out/sub/.huecat-page-12345", "mine\n");
    fs::create_directories(folder + "out/.huecat-page-abcdef");
    put(folder + "keep.txt", "mine\n");
    fs::create_symlink("../keep.txt", folder + "out/.huecat-page-qwerty");
    put(folder + "src/sub/a.pas", userText);
    const ProcessResult run = huecat({"-d", folder + "out", folder + "src"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(temporaries() == std::vector<std::string>({".huecat-page-mine", "sub/.huecat-page-12345"}))
        << ::testing::PrintToString(temporaries());
    EXPECT_TRUE(fs::is_directory(folder + "out/.huecat-page-abcdef"));
    EXPECT_TRUE(fs::is_symlink(folder + "out/.huecat-page-qwerty"));
    EXPECT_EQ(slurp(folder + "keep.txt"), "mine\n");
}

// --save-theme writes only a theme: a target that is also an input (a
// source, the keywords, the -o file; by a link too) is refused before
// anything is written.
TEST(HuecatSafety, SaveThemeNeverWritesAnInput) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"the source", {"--save-theme", "v1.vhd", "v1.vhd"}},
        {"a glob's second file", {"--save-theme", "v1.vhd", "v2.vhd", "v1.vhd"}},
        {"a link to the source", {"--save-theme", "link.vhd", "v1.vhd"}},
        {"the keywords", {"--keywords", "words", "--save-theme", "words", "v1.vhd"}},
        {"the -o file", {"-o", "out.txt", "--save-theme", "out.txt", "v1.vhd"}},
        {"a tree's file", {"-d", "out", "--save-theme", "v1.vhd", "v1.vhd"}},
    };
    for (const Case& c : cases) {
        const std::string folder = freshFolder("savetheme");
        put(folder + "v1.vhd", "entity e is end;\n");
        put(folder + "v2.vhd", "entity f is end;\n");
        put(folder + "words", "alpha\n");
        put(folder + "out.txt", "old\n");
        fs::create_symlink("v1.vhd", folder + "link.vhd");
        const std::map<std::string, std::string> before = filesUnder(folder);
        Launch launch(c.args);
        launch.cwd = folder;
        const ProcessResult run = huecat(launch);
        EXPECT_EQ(run.status, 2) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find("is also an input"), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(filesUnder(folder), before) << c.name;
    }
}

// A theme file that --save-theme updates keeps the user's colours (read as
// the theme when no --theme names another) and gains the classes it lacks,
// with or without --theme naming it.
TEST(HuecatSafety, SaveThemeKeepsTheUsersColoursAndAddsWhatIsMissing) {
    const std::string folder = freshFolder("keeptheme");
    const std::string source = folder + "s.vhd";
    put(source, "entity e is end;\n");
    for (const bool named : {false, true}) {
        const std::string theme = folder + "mine.theme";
        put(theme, "; my colours\nVHDL Flag = #123456\nKeyword = #654321\n");
        std::vector<std::string> args = {"--save-theme", theme, source};
        if (named) args.insert(args.begin(), {"--theme", theme});
        const ProcessResult run = huecat(args);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string saved = slurp(theme);
        EXPECT_EQ(saved.rfind("; my colours\nVHDL Flag = #123456\nKeyword = #654321\n", 0), 0u)
            << "named " << named << ":\n" << saved;
        EXPECT_NE(saved.find("\nVHDL Type = #"), std::string::npos) << "named " << named << ":\n" << saved;
        EXPECT_EQ(count(saved, "VHDL Flag"), 1u) << saved;
    }
}

// Files read beside the text must be regular files of a bounded size: a
// device, a pipe or a huge file is refused at once, naming the file and
// why, without reading it (the run is held to a small address space).
TEST(HuecatSafety, SideFilesAreRefusedWhenNotSmallFiles) {
    const std::string folder = freshFolder("side");
    const std::string source = folder + "s.pas";
    put(source, userText);
    const std::string fifo = folder + "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = folder + "huge";
    {
        std::FILE* f = std::fopen(huge.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fseek(f, 80L << 20, SEEK_SET);
        std::fputc('\n', f);
        std::fclose(f);
    }
    struct Kind {
        const char* name;
        std::function<Launch(const std::string&)> launch;
        const char* what;
    };
    const Kind kinds[] = {
        {"theme", [&](const std::string& f) { return Launch({"--theme", f, source}); }, "a theme file"},
        {"keywords", [&](const std::string& f) { return Launch({"--keywords", f, source}); }, "a keywords file"},
        {"configuration",
         [&](const std::string& f) {
             Launch l({source});
             l.env = {{"HUECAT_CONFIG_PATH", f.c_str()}};
             return l;
         },
         "a configuration file"},
    };
    // Large allocations fail: under the address sanitizer by its own
    // option, elsewhere by the process's address space.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan != nullptr ? asan : "") + ":max_allocation_size_mb=64";
    for (const Kind& kind : kinds) {
        for (const std::string& file : {std::string("/dev/zero"), fifo, huge}) {
            Launch launch = kind.launch(file);
#if defined(HUE_ADDRESS_SANITIZER)
            launch.env.emplace_back("ASAN_OPTIONS", options.c_str());
#else
            launch.addressSpace = 1L << 30;
#endif
            const ProcessResult run = huecat(launch);
            EXPECT_EQ(run.status, 2) << kind.name << " " << file << ": " << run.err;
            EXPECT_NE(run.err.find(file + ": "), std::string::npos) << kind.name << " " << file << ": " << run.err;
            EXPECT_NE(run.err.find(kind.what), std::string::npos) << kind.name << " " << file << ": " << run.err;
        }
    }
    // A manifest that is no small file is not read: no page of an earlier
    // run is removed, and the run goes on.
    const std::string out = folder + "out/";
    ASSERT_EQ(huecat({"-d", out, source}).status, 0);
    fs::resize_file(out + ".huecat-manifest", 80L << 20);
    const ProcessResult run = huecat({"-d", out, source});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(".huecat-manifest: warning: not read (larger than 64 MiB"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace hue::test
