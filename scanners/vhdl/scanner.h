// gatehue: VHDL, scanned one line at a time. Nothing is carried from one line
// to the next; lineState is written for the host and never read back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "context.h"
#include "plugin.h"

namespace hue::vhdl {

// The plug-in's own classes, in class-table order.
constexpr int32_t ClassBraces = 10;
constexpr int32_t ClassParentheses = 11;
constexpr int32_t ClassPunctuation = 12;
constexpr int32_t ClassFlag = 13;
constexpr int32_t ClassType = 14;
constexpr int32_t ClassAttribute = 15;
constexpr int32_t ClassDirective = 16;  // synopsys/pragma comments
constexpr int32_t ClassCustom = 17;

// Keyword values are bit sets; an attribute bit counts only after a tick.
constexpr int32_t FlagBit = 1;
constexpr int32_t TypeBit = 2;
constexpr int32_t AttributeBit = 4;
constexpr int32_t ReservedBit = 8;
constexpr int32_t CustomValue = 17;

constexpr KeywordCompare Compare = KeywordCompare::CaseInsensitive;
constexpr std::size_t WordBuffer = 64;  // words of 64 characters or more are not looked up

// dotSeen: the number being scanned has its point; exponentSeen stays clear.
using ScannerState = KeywordScannerState;

int16_t construct(ParseContext* ctx);
int16_t destruct(ParseContext* ctx);
int16_t parseToken(ParseContext* ctx);
int16_t backscan(ParseContext* ctx);

}  // namespace hue::vhdl
