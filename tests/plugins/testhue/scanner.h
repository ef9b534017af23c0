// A plug-in built from the framework alone, with a trivial word scanner, so
// that the framework contract can be tested before any language exists.
// Built twice: version-201 layout with the case-sensitive compare (testhue),
// and the older layout with the case-insensitive compare (testhue_old).
#pragma once

#include "context.h"
#include "plugin.h"

namespace hue::testhue {

constexpr int32_t ClassAlpha = 10;
constexpr int32_t ClassBeta = 11;
constexpr int32_t ClassCustom = 12;

#if defined(HUE_OLD_LAYOUT)
constexpr KeywordCompare Compare = KeywordCompare::CaseInsensitive;
constexpr std::size_t WordBuffer = 32;
#else
constexpr KeywordCompare Compare = KeywordCompare::CaseSensitive;
constexpr std::size_t WordBuffer = 64;
#endif

int16_t construct(ParseContext* ctx);
int16_t destruct(ParseContext* ctx);
int16_t parseToken(ParseContext* ctx);
int16_t backscan(ParseContext* ctx);

}  // namespace hue::testhue
