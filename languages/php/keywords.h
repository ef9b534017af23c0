// How words meet webhue's keyword table; the table itself is in
// keywords.cpp.
#pragma once

#include <cstddef>

#include "keyword_table.h"
#include "plugin.h"

namespace hue::php {

constexpr KeywordCompare Compare = KeywordCompare::CaseSensitive;
constexpr std::size_t WordBuffer = 64;  // words and variables of 64+ characters are not looked up

// The plug-in's classes and built-in keywords.
extern const PluginSpec spec;

}  // namespace hue::php
