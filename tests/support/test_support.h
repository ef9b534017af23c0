// Helpers for tests that drive the real, loaded plug-ins.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"
#include "line_driver.h"
#include "writer.h"

namespace hue::test {

// One token as a test names it: its text and class.
struct Tok {
    std::string text;
    int32_t cls;
    bool operator==(const Tok& other) const { return text == other.text && cls == other.cls; }
};
using Toks = std::vector<Tok>;
void PrintTo(const Tok& tok, std::ostream* os);

// Loads a plug-in built beside the test program; fails the test if it cannot.
std::unique_ptr<host::Plugin> loadPlugin(const std::string& name);

// One constructed context, driven line by line like the editor drives it:
// of the plug-in file under the editor's rules, of the language linked into
// the test program under today's.
class Session {
public:
    explicit Session(const std::string& pluginName, std::vector<std::string> keywords = {},
                     host::DriveOptions options = {}, Rules rules = Rules::Classic);
    bool ok() const { return ok_; }
    // Scans one line carrying state from the previous one; a driver error
    // (no progress, cursor past the NUL) fails the test.
    Toks line(std::string_view text);
    // The same, with the raw tokens (offsets, line state after each, result).
    std::vector<host::Token> rawLine(std::string_view text);
    host::Context& context() { return *context_; }
    host::Plugin& plugin() { return *plugin_; }
    int32_t lineState() { return context_->lineState(); }

private:
    std::unique_ptr<host::Plugin> plugin_;
    std::unique_ptr<host::Context> context_;
    std::unique_ptr<host::LineDriver> driver_;
    std::vector<std::unique_ptr<std::string>> lines_;  // the driver's views point here
    bool ok_ = false;
};

// A line scanned on its own, with `before` carried in as its lineState.
struct LineCase {
    std::string line;
    Toks tokens;
    int32_t lineState = LineNormal;  // after the line
    int32_t before = LineNormal;     // carried in from the line before
};
// Scans each case's line on the session and checks its tokens, the lineState
// after it, and that every ParseToken call returned 0.
void expectLines(Session& session, const std::vector<LineCase>& cases);

// The blank-separated words of a text; a text with its letters upper-cased;
// a text with every other character (the first, third, ...) upper-cased.
std::vector<std::string> words(const std::string& text);
std::string upper(std::string text);
std::string alternatingUpper(std::string text);

// The plug-in's JSON Lines dump of a whole text, as huecat prints it: in a
// new context given `keywords` as its custom keywords, or continuing in `session`.
std::string tokenDump(const std::string& pluginName, std::string_view text,
                      const std::vector<std::string>& keywords = {}, Rules rules = Rules::Classic);
std::string tokenDump(Session& session, std::string_view text);

// The bundled example of every plug-in that this build makes; a plug-in
// without an example fails the test.
struct Example {
    std::string plugin;
    std::string text;
};
std::vector<Example> builtExamples();

// Compares the dump of the golden input file at `inputPath`, scanned with
// the words of `<inputPath>.keywords` (one per line) when that file exists,
// with `<inputPath>.jsonl`. On a difference the actual dump is written to
// `<inputPath>.jsonl.new` and the test fails; with HUE_UPDATE_GOLDEN=1 in the
// environment the actual dump replaces `<inputPath>.jsonl` instead.
// Under `rules` (Session).
void expectGolden(const std::string& pluginName, const std::string& inputPath, Rules rules = Rules::Classic);

std::string sourcePath(const std::string& relative);
bool readFile(const std::string& path, std::string& content);
bool writeFile(const std::string& path, const std::string& content);

// Every name of the Parse export family.
const std::vector<std::string>& allParseExports();
// The plug-in exports exactly `expected` among the Parse family.
void expectExportSet(const host::Plugin& plugin, const std::vector<std::string>& expected);

// ParseBackscan on one line with backscanStop preset to `preset`; returns
// the field afterwards.
int16_t backscan(Session& session, std::string_view line, int16_t preset = 0);

// ParseBackscan cases: a line, backscanStop before the call, and after it.
struct BackscanCase {
    const char* line;
    int16_t preset;
    int16_t expected;
};
void expectBackscan(Session& session, const std::vector<BackscanCase>& cases);

}  // namespace hue::test
