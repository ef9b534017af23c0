// beginhue's class names and built-in keywords, as construction copies
// them into each context.
#include <iterator>

#include "scanner.h"

namespace hue::pascal {
namespace {

// Copied first, in this order, then the host's custom keywords; the table is
// sorted once after both.
const KeywordEntry builtins[] = {
    {"and", Keyword},
    {"array", Keyword},
    {"asm", Keyword},
    {"case", Keyword},
    {"const", Keyword},
    {"constructor", Keyword},
    {"destructor", Keyword},
    {"div", Keyword},
    {"do", Keyword},
    {"downto", Keyword},
    {"else", Keyword},
    {"exports", Keyword},
    {"for", Keyword},
    {"goto", Keyword},
    {"if", Keyword},
    {"implementation", Keyword},
    {"in", Keyword},
    {"inherited", Keyword},
    {"inline", Keyword},
    {"interface", Keyword},
    {"label", Keyword},
    {"library", Keyword},
    {"mod", Keyword},
    {"nil", Keyword},
    {"not", Keyword},
    {"of", Keyword},
    {"or", Keyword},
    {"program", Keyword},
    {"packed", Keyword},
    {"record", Keyword},
    {"set", Keyword},
    {"shl", Keyword},
    {"shr", Keyword},
    {"then", Keyword},
    {"to", Keyword},
    {"type", Keyword},
    {"unit", Keyword},
    {"uses", Keyword},
    {"var", Keyword},
    {"while", Keyword},
    {"with", Keyword},
    {"xor", Keyword},
    {"absolute", Keyword},
    {"assembler", Keyword},
    {"export", Keyword},
    {"external", Keyword},
    {"far", Keyword},
    {"forward", Keyword},
    {"index", Keyword},
    {"interrupt", Keyword},
    {"near", Keyword},
    {"private", Keyword},
    {"public", Keyword},
    {"resident", Keyword},
    {"virtual", Keyword},
    {"begin", ClassBlockDelimiters},
    {"end", ClassBlockDelimiters},
    {"repeat", ClassBlockDelimiters},
    {"until", ClassBlockDelimiters},
    {"procedure", ClassProcedureDefinitions},
    {"function", ClassProcedureDefinitions},
    {"boolean", ClassSimpleTypes},
    {"char", ClassSimpleTypes},
    {"file", ClassSimpleTypes},
    {"integer", ClassSimpleTypes},
    {"longint", ClassSimpleTypes},
    {"object", ClassSimpleTypes},
    {"real", ClassSimpleTypes},
    {"string", ClassSimpleTypes},
};
static_assert(std::size(builtins) == 69);

}  // namespace

const PluginSpec spec = keywordPluginSpec<Block>(classNames, builtins, ClassCustom, Compare, WordBuffer);

}  // namespace hue::pascal
