#include "scanner.h"

#include <cstring>

#include "chars.h"
#include "keyword_range.h"

namespace hue::testhue {
namespace {

const char* const classNames[] = {"Test Alpha", "Test Beta", "Test Custom"};

const KeywordEntry builtins[] = {
    {"alpha", ClassAlpha},
    {"beta", ClassBeta},
    {"begin", Keyword},
    {"_under", Keyword},
    {"Zed", Keyword},
    {"alphabet", ClassBeta},
};

const PluginSpec spec = {
    classNames,
    3,
    builtins,
    static_cast<int32_t>(sizeof builtins / sizeof builtins[0]),
    ClassCustom,
    Compare,
    sizeof(KeywordBlock),
};

}  // namespace

int16_t construct(ParseContext* ctx) {
#if defined(HUE_TEST_PROBES)
    // A custom keyword "!fail" makes construction fail the way a full heap
    // does, so that hosts can be tested against it.
    for (int32_t i = 0; ctx->customKeywords != nullptr && i < ctx->customKeywordCount; ++i) {
        if (std::strcmp(ctx->customKeywords[i].word, "!fail") == 0) {
            ctx->classTable = nullptr;
            ctx->classCount = 0;
            ctx->block = nullptr;
            return -1;
        }
    }
#endif
    return hue::construct(ctx, spec);
}

int16_t destruct(ParseContext* ctx) { return hue::destruct(ctx); }

namespace {
bool wordIs(const char* p, const char* e, const char* word) {
    return static_cast<std::size_t>(e - p) == std::strlen(word) && std::memcmp(p, word, e - p) == 0;
}
}  // namespace

// A word is looked up; any other character is a one-character Plain token.
// In the probe build, a few words let the host tests see what the host handed in, or misbehave
// on purpose: "probe" reports 1000 + 100 * tokenIndex + 10 * resumeIndex +
// resumeLimit as its class and 100 * lineState + tokenClass, as found, as its
// result; "state0"/"state1" leave that lineState; "stall" does not move the
// cursor and "overrun" moves it past the line's end.
int16_t parseToken(ParseContext* ctx) {
    auto* state = static_cast<KeywordBlock*>(ctx->block);
    state->dotSeen = 0;
    state->exponentSeen = 0;
    char* p = ctx->skipBlanks(ctx->cursor);
    char* e = p;
    while (isWordChar(*e)) ++e;
#if defined(HUE_TEST_PROBES)
    if (wordIs(p, e, "stall")) return 0;
    if (wordIs(p, e, "overrun")) {
        ctx->cursor = endOfLine(p) + 1;
        return 0;
    }
    if (wordIs(p, e, "probe")) {
        const auto found = static_cast<int16_t>(100 * ctx->lineState + ctx->tokenClass);
        ctx->tokenClass = 1000 + 100 * ctx->tokenIndex + 10 * ctx->resumeIndex + ctx->resumeLimit;
        ctx->cursor = ctx->skipBlanks(e);
        return found;
    }
#endif
    ctx->lineState = wordIs(p, e, "state0") ? LineInComment : wordIs(p, e, "state1") ? LineContinued
                                                                                     : LineNormal;
    if (e == p) {
        ctx->tokenClass = Plain;
        ctx->cursor = ctx->skipBlanks(*p == '\0' ? p : p + 1);
        return 0;
    }
    const int32_t value = test::keywordLookupRange(state->table, p, e, WordBuffer, Compare);
    ctx->tokenClass = value != 0 ? value : Plain;
    ctx->cursor = ctx->skipBlanks(e);
    return 0;
}

int16_t backscan(ParseContext* ctx) { return backscanUnlessContinued(ctx); }

}  // namespace hue::testhue
