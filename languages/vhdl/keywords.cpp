// gatehue's class names and built-in keywords, as construction copies
// them into each context.
#include <iterator>

#include "scanner.h"

namespace hue::vhdl {
namespace {

// Keyword values here are bit masks rather than single class numbers, so one word can belong to
// several classes at once. These names stand for the combinations the table uses.
constexpr int32_t Reserved = ReservedBit;
// For "range", which VHDL has both as a reserved word and as an attribute name, as in a'range.
constexpr int32_t ReservedAttribute = ReservedBit | AttributeBit;
constexpr int32_t FlagReserved = FlagBit | ReservedBit;
constexpr int32_t FlagReservedAttribute = FlagBit | ReservedBit | AttributeBit;
// Used for "configuration" alone, the one flagged word in the table without ReservedBit.
constexpr int32_t FlagAttribute = FlagBit | AttributeBit;
// Type names carry ReservedBit as well, so a test for reserved words also matches "integer" or
// "std_logic".
constexpr int32_t TypeReserved = TypeBit | ReservedBit;
constexpr int32_t Attribute = AttributeBit;

// Rows are grouped by value and alphabetical only inside a group ("range" follows "xor"), so the
// array as a whole is not in the order a binary search needs. Every word is in lower case and
// appears once. A word that needs two roles gets a combined mask instead of a second row, because
// a search by text would stop at just one of two equal entries.
const KeywordEntry builtins[] = {
    {"abs", Reserved},
    {"access", Reserved},
    {"after", Reserved},
    {"all", Reserved},
    {"and", Reserved},
    {"architecture", Reserved},
    {"array", Reserved},
    {"attribute", Reserved},
    {"begin", Reserved},
    {"body", Reserved},
    {"buffer", Reserved},
    {"bus", Reserved},
    {"case", Reserved},
    {"component", Reserved},
    {"constant", Reserved},
    {"downto", Reserved},
    {"else", Reserved},
    {"elsif", Reserved},
    {"end", Reserved},
    {"entity", Reserved},
    {"exit", Reserved},
    {"for", Reserved},
    {"function", Reserved},
    {"generate", Reserved},
    {"generic", Reserved},
    {"guarded", Reserved},
    {"if", Reserved},
    {"in", Reserved},
    {"inout", Reserved},
    {"is", Reserved},
    {"label", Reserved},
    {"library", Reserved},
    {"linkage", Reserved},
    {"loop", Reserved},
    {"map", Reserved},
    {"mod", Reserved},
    {"nand", Reserved},
    {"new", Reserved},
    {"next", Reserved},
    {"nor", Reserved},
    {"not", Reserved},
    {"null", Reserved},
    {"of", Reserved},
    {"on", Reserved},
    {"open", Reserved},
    {"or", Reserved},
    {"others", Reserved},
    {"out", Reserved},
    {"package", Reserved},
    {"port", Reserved},
    {"procedure", Reserved},
    {"process", Reserved},
    {"record", Reserved},
    {"register", Reserved},
    {"rem", Reserved},
    {"report", Reserved},
    {"return", Reserved},
    {"select", Reserved},
    {"severity", Reserved},
    {"signal", Reserved},
    {"subtype", Reserved},
    {"then", Reserved},
    {"to", Reserved},
    {"transport", Reserved},
    {"type", Reserved},
    {"units", Reserved},
    {"until", Reserved},
    {"use", Reserved},
    {"variable", Reserved},
    {"wait", Reserved},
    {"when", Reserved},
    {"while", Reserved},
    {"with", Reserved},
    {"xnor", Reserved},
    {"xor", Reserved},
    {"range", ReservedAttribute},
    {"alias", FlagReserved},
    {"assert", FlagReserved},
    {"block", FlagReserved},
    {"file", FlagReservedAttribute},
    {"configuration", FlagAttribute},
    {"bit", TypeReserved},
    {"boolean", TypeReserved},
    {"character", TypeReserved},
    {"integer", TypeReserved},
    {"real", TypeReserved},
    {"signed", TypeReserved},
    {"std_logic", TypeReserved},
    {"std_logic_vector", TypeReserved},
    {"std_ulogic", TypeReserved},
    {"std_ulogic_vector", TypeReserved},
    {"unsigned", TypeReserved},
    {"delayed", Attribute},
    {"disconnect", Attribute},
    {"event", Attribute},
    {"high", Attribute},
    {"last_active", Attribute},
    {"last_event", Attribute},
    {"last_value", Attribute},
    {"left", Attribute},
    {"length", Attribute},
    {"low", Attribute},
    {"quiet", Attribute},
    {"reverse_range", Attribute},
    {"right", Attribute},
    {"stable", Attribute},
};
// Stops the build when a row is lost or added without updating the number: 75 reserved words, 1
// reserved attribute, 5 flagged words, 11 types and 14 plain attributes make 106.
static_assert(std::size(builtins) == 106);

}  // namespace

// The class names (classes.h) key stored editor settings, so "Puntuation"
// keeps its spelling.
const PluginSpec spec = keywordPluginSpec<Block>(classNames, builtins, CustomValue, Compare, WordBuffer);

}  // namespace hue::vhdl
