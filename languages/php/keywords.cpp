// webhue's class names and built-in keywords, as construction copies
// them into each context.
#include <iterator>

#include "scanner.h"

namespace hue::php {
namespace {

// Globals keep their "$": the variable scan looks a variable up with it.
const KeywordEntry builtins[] = {
    {"class", ClassKeyword},
    {"define", ClassKeyword},
    {"double", ClassKeyword},
    {"echo", ClassKeyword},
    {"float", ClassKeyword},
    {"func_num_args", ClassKeyword},
    {"func_get_arg", ClassKeyword},
    {"func_get_args", ClassKeyword},
    {"function", ClassKeyword},
    {"gettype", ClassKeyword},
    {"global", ClassKeyword},
    {"include", ClassKeyword},
    {"include_once", ClassKeyword},
    {"int", ClassKeyword},
    {"integer", ClassKeyword},
    {"is_array", ClassKeyword},
    {"is_double", ClassKeyword},
    {"is_long", ClassKeyword},
    {"is_object", ClassKeyword},
    {"is_string", ClassKeyword},
    {"new", ClassKeyword},
    {"object", ClassKeyword},
    {"old_function", ClassKeyword},
    {"real", ClassKeyword},
    {"require", ClassKeyword},
    {"require_once", ClassKeyword},
    {"return", ClassKeyword},
    {"static", ClassKeyword},
    {"string", ClassKeyword},
    {"unset", ClassKeyword},
    {"var", ClassKeyword},
    {"break", ClassLoopConditionals},
    {"case", ClassLoopConditionals},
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
    {"for", ClassLoopConditionals},
    {"foreach", ClassLoopConditionals},
    {"if", ClassLoopConditionals},
    {"switch", ClassLoopConditionals},
    {"while", ClassLoopConditionals},
    {"$argc", ClassGlobals},
    {"$argv", ClassGlobals},
    {"$GLOBALS", ClassGlobals},
    {"$HTTP_COOKIE_VARS", ClassGlobals},
    {"$HTTP_ENV_VARS", ClassGlobals},
    {"$HTTP_GET_VARS", ClassGlobals},
    {"$HTTP_POST_FILES", ClassGlobals},
    {"$HTTP_POST_VARS", ClassGlobals},
    {"$HTTP_SERVER_VARS", ClassGlobals},
    {"$PHP_SELF", ClassGlobals},
    {"$this", ClassGlobals},
};
// The 31 keywords, 17 loop and conditional words and 11 globals add up to 59. Adding or dropping
// an entry stops the build until this number is changed with it; only the count is checked, not
// the spelling.
static_assert(std::size(builtins) == 59);

// Today's predefined variables: the superglobals, $this, and the ones a
// script run from the command line or over HTTP finds set.
const KeywordEntry todayBuiltins[] = {
    {"$GLOBALS", ClassGlobals},  {"$_COOKIE", ClassGlobals}, {"$_ENV", ClassGlobals},
    {"$_FILES", ClassGlobals},   {"$_GET", ClassGlobals},    {"$_POST", ClassGlobals},
    {"$_REQUEST", ClassGlobals}, {"$_SERVER", ClassGlobals}, {"$_SESSION", ClassGlobals},
    {"$argc", ClassGlobals},     {"$argv", ClassGlobals},    {"$http_response_header", ClassGlobals},
    {"$this", ClassGlobals},
};

}  // namespace

// construct picks this one for any rules but Rules::Current. Words and variables share the one
// table, matched by exact case: "echo" gets ClassKeyword, while "Echo" finds nothing and ends as
// Plain. "$this" gets ClassGlobals, and a variable that is not listed falls back to
// ClassVariables.
const PluginSpec spec = keywordPluginSpec<Block>(classNames, builtins, ClassCustom, Compare, WordBuffer);
// Reserved words must stay out of this table. todayWord looks here first and takes a hit as a
// custom keyword wherever it stands, so with "list" added, "$a->list" would be coloured as a
// keyword before the test for a member name is reached. The exact case suits variables, whose
// names PHP tells apart by case: "$_GET" gets ClassGlobals and "$_get" ClassVariables, whereas
// "ECHO" misses here and is then found through todayIndex, which ignores case.
const PluginSpec currentSpec = keywordPluginSpec<Block>(classNames, todayBuiltins, ClassCustom, Compare, WordBuffer);

}  // namespace hue::php
