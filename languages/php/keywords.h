// How words meet webhue's keyword table; the table itself is in
// keywords.cpp.
#pragma once

#include <cstddef>

#include "classes.h"
#include "keyword_index.h"
#include "keyword_table.h"
#include "plugin.h"

namespace hue::php {

constexpr KeywordCompare Compare = KeywordCompare::CaseSensitive;
constexpr std::size_t WordBuffer = 64;  // words and variables of 64+ characters are not looked up

// The plug-in's classes and built-in keywords.
extern const PluginSpec spec;
// The same under today's rules: the table holds the predefined variables
// (with their "$", as PHP spells them) and the custom keywords; the words,
// which PHP reads whatever their case, are in todayWords.
extern const PluginSpec currentSpec;

// PHP 8.3's reserved words under today's rules, in lower case: its keywords,
// the compile-time constants, the names of the built-in types and the
// literals null, true and false, and the contextual words a reader takes for
// keywords (enum, readonly, self, parent). "from" counts only after "yield"
// (the scanner's rule).
inline constexpr KeywordEntry todayWords[] = {
    {"__halt_compiler", ClassKeyword},
    {"abstract", ClassKeyword},
    {"and", ClassKeyword},
    {"array", ClassKeyword},
    {"as", ClassKeyword},
    {"callable", ClassKeyword},
    {"class", ClassKeyword},
    {"clone", ClassKeyword},
    {"const", ClassKeyword},
    {"declare", ClassKeyword},
    {"die", ClassKeyword},
    {"echo", ClassKeyword},
    {"empty", ClassKeyword},
    {"enddeclare", ClassKeyword},
    {"eval", ClassKeyword},
    {"exit", ClassKeyword},
    {"extends", ClassKeyword},
    {"final", ClassKeyword},
    {"fn", ClassKeyword},
    {"function", ClassKeyword},
    {"global", ClassKeyword},
    {"implements", ClassKeyword},
    {"include", ClassKeyword},
    {"include_once", ClassKeyword},
    {"instanceof", ClassKeyword},
    {"insteadof", ClassKeyword},
    {"interface", ClassKeyword},
    {"isset", ClassKeyword},
    {"list", ClassKeyword},
    {"namespace", ClassKeyword},
    {"new", ClassKeyword},
    {"or", ClassKeyword},
    {"print", ClassKeyword},
    {"private", ClassKeyword},
    {"protected", ClassKeyword},
    {"public", ClassKeyword},
    {"readonly", ClassKeyword},
    {"require", ClassKeyword},
    {"require_once", ClassKeyword},
    {"return", ClassKeyword},
    {"static", ClassKeyword},
    {"trait", ClassKeyword},
    {"unset", ClassKeyword},
    {"use", ClassKeyword},
    {"var", ClassKeyword},
    {"xor", ClassKeyword},
    {"yield", ClassKeyword},
    {"enum", ClassKeyword},
    {"self", ClassKeyword},
    {"parent", ClassKeyword},
    // Compile-time constants.
    {"__class__", ClassKeyword},
    {"__dir__", ClassKeyword},
    {"__file__", ClassKeyword},
    {"__function__", ClassKeyword},
    {"__line__", ClassKeyword},
    {"__method__", ClassKeyword},
    {"__namespace__", ClassKeyword},
    {"__trait__", ClassKeyword},
    // Types and literals.
    {"bool", ClassKeyword},
    {"false", ClassKeyword},
    {"float", ClassKeyword},
    {"int", ClassKeyword},
    {"iterable", ClassKeyword},
    {"mixed", ClassKeyword},
    {"never", ClassKeyword},
    {"null", ClassKeyword},
    {"object", ClassKeyword},
    {"string", ClassKeyword},
    {"true", ClassKeyword},
    {"void", ClassKeyword},
    // Control flow.
    {"break", ClassLoopConditionals},
    {"case", ClassLoopConditionals},
    {"catch", ClassLoopConditionals},
    {"continue", ClassLoopConditionals},
    {"default", ClassLoopConditionals},
    {"do", ClassLoopConditionals},
    {"else", ClassLoopConditionals},
    {"elseif", ClassLoopConditionals},
    {"endfor", ClassLoopConditionals},
    {"endforeach", ClassLoopConditionals},
    {"endif", ClassLoopConditionals},
    {"endswitch", ClassLoopConditionals},
    {"endwhile", ClassLoopConditionals},
    {"finally", ClassLoopConditionals},
    {"for", ClassLoopConditionals},
    {"foreach", ClassLoopConditionals},
    {"goto", ClassLoopConditionals},
    {"if", ClassLoopConditionals},
    {"match", ClassLoopConditionals},
    {"switch", ClassLoopConditionals},
    {"throw", ClassLoopConditionals},
    {"try", ClassLoopConditionals},
    {"while", ClassLoopConditionals},
};

// Hashed at build time, letter case aside.
using TodayIndex = KeywordIndex<WordCase::Folded, 256>;
inline constexpr TodayIndex todayIndex = TodayIndex::fromList(todayWords);
static_assert(todayIndex.holdsEveryWordOnce(todayWords));

}  // namespace hue::php
