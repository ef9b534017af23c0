// The export set of gatehue.dll, declared once: each HUE_EXPORT line is one
// export, and the build writes the .def and the version script from them.
#include "scanner.h"

using hue::ParseContext;

HUE_EXPORT const char* HUE_CDECL ParseEngineName() { return "VHDL Parser"; }
HUE_EXPORT int16_t HUE_CDECL ParseHeaderVersion() { return 201; }
HUE_EXPORT int16_t HUE_CDECL ParseConstructor(ParseContext* ctx) { return hue::vhdl::construct(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseDestructor(ParseContext* ctx) { return hue::vhdl::destruct(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseToken(ParseContext* ctx) { return hue::vhdl::parseToken(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseBackscan(ParseContext* ctx) { return hue::vhdl::backscan(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseInitParser(ParseContext*) { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParseInitRedraw() { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParseScanPreprocessor() { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParseCustomKeywordsSupported() { return 1; }
HUE_EXPORT int16_t HUE_CDECL ParseLoadCustomTokens(ParseContext* ctx) { return hue::loadCustomTokens(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseSaveCustomTokens(ParseContext* ctx) { return hue::saveCustomTokens(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseProperties() { return -1; }
HUE_EXPORT int16_t HUE_CDECL ParsePropertiesAvailable() { return 0; }

// The constructor a host of today's rules calls instead (rules.h); no export
// of the editor's plug-in.
#if defined(HUE_RULES_EXPORT)
HUE_RULES_EXPORT int16_t HUE_CDECL ParseConstructorWithRules(ParseContext* ctx, int32_t number) {
    hue::Rules rules{};
    return hue::rulesFromHost(number, rules) ? hue::vhdl::construct(ctx, rules) : int16_t{-1};
}
#endif
