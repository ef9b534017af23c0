// How words meet reporthue's keyword table; the table itself is in
// keywords.cpp.
#pragma once

#include <cstddef>

#include "keyword_table.h"
#include "plugin.h"

namespace hue::sqr {

constexpr KeywordCompare Compare = KeywordCompare::CaseSensitive;
constexpr std::size_t WordBuffer = 64;  // words of 64 characters or more are not looked up

// The plug-in's classes and built-in keywords.
extern const PluginSpec spec;

}  // namespace hue::sqr
