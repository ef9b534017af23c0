// Drives one plug-in the way the host does over arbitrary text and checks the
// invariants every plug-in keeps: each call moves the cursor forward and never
// past the line's NUL, no byte outside a line is read (ASan: each line is its
// own exact-size block), classes are ones the plug-in may emit, lineState is
// 0, 1 or 2, and nothing leaks (LeakSanitizer).
//
// Input: byte 0 holds flags, bytes 1 and 2 seed the carried lineState and
// tokenClass, the rest is text; its first (flags & 3) lines are custom
// keywords, the others are scanned. With flag 32 the host also hands in an
// arbitrary carried lineState and tokenClass before some lines, as an editor
// does when it rescans from the middle of a file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "line_driver.h"

namespace {

using namespace hue::host;
using hue::FirstPluginClass;
using hue::hostClassUsed;

std::unique_ptr<Plugin> plugin;
std::vector<int32_t> allowedClasses;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}

void classesFor(int32_t classCount) {
    allowedClasses.clear();
    for (int32_t c = 0; c < FirstPluginClass; ++c)
        if (hostClassUsed(c)) allowedClasses.push_back(c);
    for (int32_t i = 0; i < classCount; ++i) allowedClasses.push_back(FirstPluginClass + i);
}

// Today's rules, where the plug-in has them: every input with
// HUE_FUZZ_RULES=current, else those whose flag byte asks (bit 6).
bool forceCurrent = false;

bool allowed(int32_t tokenClass) {
    for (int32_t c : allowedClasses)
        if (c == tokenClass) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* name = std::getenv("HUE_FUZZ_PLUGIN");
    if (name == nullptr) {
        std::fprintf(stderr, "set HUE_FUZZ_PLUGIN to a plug-in name or path\n");
        std::exit(2);
    }
    // The fuzz build's instrumented plug-ins stand in fuzz/ beside the target.
    std::string error;
    plugin = Plugin::load(name, error, {programDirectory() + "fuzz/"});
    if (!plugin) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(2);
    }
    const char* rules = std::getenv("HUE_FUZZ_RULES");
    forceCurrent = rules != nullptr && std::string(rules) == "current";
    if (forceCurrent && !plugin->follows(hue::Rules::Current)) fail("HUE_FUZZ_RULES=current: the plug-in has no such rules");
    Context probe(*plugin, {});
    if (probe.construct() != 0) fail("construction failed");
    classesFor(probe.classCount());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t flags = data[0];
    std::vector<std::string_view> lines =
        splitLines(std::string_view(reinterpret_cast<const char*>(data + 3), size - 3));
    std::vector<std::string> keywords;
    for (std::size_t i = 0; i < (flags & 3u) && !lines.empty(); ++i) {
        keywords.emplace_back(lines.front().substr(0, lines.front().find('\0')));
        lines.erase(lines.begin());
    }

    const bool current = (forceCurrent || (flags & 64u) != 0) && plugin->follows(hue::Rules::Current);
    Context context(*plugin, keywords, current ? hue::Rules::Current : hue::Rules::Classic);
    if (context.construct() != 0) fail("construction failed");
    if (plugin->initParser != nullptr) plugin->initParser(context.raw());
    context.lineState() = data[1] % 3;
    context.tokenClass() = allowedClasses[data[2] % allowedClasses.size()];
    LineDriver driver(context, DriveOptions{(flags & 4u) == 0, (flags & 8u) != 0});
    std::string error;
    std::vector<Token> tokens;
    std::size_t index = 0;
    uint32_t seed = data[1] | static_cast<uint32_t>(data[2]) << 8;
    for (std::string_view line : lines) {
        if (flags & 32u) {
            seed = seed * 1103515245u + 12345u;
            if ((seed >> 16) & 1u) {
                context.lineState() = static_cast<int32_t>((seed >> 17) % 3);
                context.tokenClass() = allowedClasses[(seed >> 20) % allowedClasses.size()];
            }
        }
        // Lines are C strings to the plug-in: a NUL ends one early.
        line = line.substr(0, line.find('\0'));
        if (flags & 16u) driver.options().resume = (index++ & 1u) == 0;
        tokens.clear();
        if (!driver.scanLine(line, tokens, error)) fail(error);
        for (const Token& token : tokens) {
            if (!allowed(token.tokenClass)) fail("class " + std::to_string(token.tokenClass));
            if (token.lineState < 0 || token.lineState > 2) fail("lineState " + std::to_string(token.lineState));
        }
    }
    // The host may save the settings and destroy at any point.
    if (plugin->saveCustomTokens != nullptr) plugin->saveCustomTokens(context.raw());
    return 0;
}
