// How words meet beginhue's keyword table; the table itself is in
// keywords.cpp.
#pragma once

#include <cstddef>

#include "keyword_table.h"
#include "plugin.h"

namespace hue::pascal {

constexpr KeywordCompare Compare = KeywordCompare::CaseInsensitive;
constexpr std::size_t WordBuffer = 32;  // words of 32 characters or more are not looked up

// The plug-in's classes and built-in keywords: the editor's, and today's
// (the editor's and the newer words of Free Pascal and Delphi).
extern const PluginSpec spec;
extern const PluginSpec currentSpec;

}  // namespace hue::pascal
