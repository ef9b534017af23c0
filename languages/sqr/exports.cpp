// The export set of reporthue.dll, declared once: each HUE_EXPORT line is one
// export, and the build writes the .def and the version script from them.
#include "scanner.h"

using hue::ParseContext;

HUE_EXPORT const char* HUE_CDECL ParseEngineName() { return "SQR Parser"; }
HUE_EXPORT const char* HUE_CDECL ParseEngineVersion() { return "2.0"; }
HUE_EXPORT int16_t HUE_CDECL ParseHeaderVersion() { return 201; }
HUE_EXPORT int16_t HUE_CDECL ParseConstructor(ParseContext* ctx) { return hue::sqr::construct(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseDestructor(ParseContext* ctx) { return hue::sqr::destruct(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseToken(ParseContext* ctx) { return hue::sqr::parseToken(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseBackscan(ParseContext* ctx) { return hue::sqr::backscan(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseInitParser(ParseContext*) { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParseInitRedraw() { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParseScanPreprocessor() { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParseCustomKeywordsSupported() { return 1; }
HUE_EXPORT int16_t HUE_CDECL ParseLoadCustomTokens(ParseContext* ctx) { return hue::loadCustomTokens(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseSaveCustomTokens(ParseContext* ctx) { return hue::saveCustomTokens(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParsePropertySheet() { return -1; }
HUE_EXPORT int16_t HUE_CDECL ParsePropertySheetAvailable() { return 0; }

// The constructor a host of today's rules calls instead (rules.h); no export
// of the editor's plug-in.
#if defined(HUE_RULES_EXPORT)
HUE_RULES_EXPORT int16_t HUE_CDECL ParseConstructorWithRules(ParseContext* ctx, int32_t number) {
    hue::Rules rules{};
    return hue::rulesFromHost(number, rules) ? hue::sqr::construct(ctx, rules) : int16_t{-1};
}
#endif
