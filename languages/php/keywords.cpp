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
static_assert(std::size(builtins) == 59);

}  // namespace

const PluginSpec spec = keywordPluginSpec<Block>(classNames, builtins, ClassCustom, Compare, WordBuffer);

}  // namespace hue::php
