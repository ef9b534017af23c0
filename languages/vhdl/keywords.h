// How words meet gatehue's keyword table; the table itself is in
// keywords.cpp.
#pragma once

#include <cstddef>

#include "keyword_table.h"
#include "plugin.h"

namespace hue::vhdl {

constexpr KeywordCompare Compare = KeywordCompare::CaseInsensitive;
constexpr std::size_t WordBuffer = 64;  // words of 64 characters or more are not looked up

// The plug-in's classes and built-in keywords: the editor's, and today's
// (more reserved words, the standard types).
extern const PluginSpec spec;
extern const PluginSpec currentSpec;

}  // namespace hue::vhdl
