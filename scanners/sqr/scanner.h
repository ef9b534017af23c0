// reporthue: SQR report programs. Words may hold hyphens and are looked up in
// lower case; a final "-" carries a string or directive into the next line,
// which the host is told through lineState (never read back here).
#pragma once

#include <cstddef>
#include <cstdint>

#include "context.h"
#include "plugin.h"

namespace hue::sqr {

// The plug-in's own classes, in class-table order. A keyword's value is the
// class it yields.
constexpr int32_t ClassBeginSelect = 10;
constexpr int32_t ClassCommandAttribute = 11;
constexpr int32_t ClassCommand = 12;
constexpr int32_t ClassSection = 13;
constexpr int32_t ClassCustom = 14;
constexpr int32_t ClassDeclaration = 15;
constexpr int32_t ClassParentheses = 16;

constexpr KeywordCompare Compare = KeywordCompare::CaseSensitive;
constexpr std::size_t WordBuffer = 64;  // words of 64 characters or more are not looked up

using ScannerState = KeywordScannerState;

int16_t construct(ParseContext* ctx);
int16_t destruct(ParseContext* ctx);
int16_t parseToken(ParseContext* ctx);
int16_t backscan(ParseContext* ctx);

}  // namespace hue::sqr
