// The export set of curlyhue.dll, declared once: each HUE_EXPORT line is one
// export, and the build writes the .def and the version script from them.
// Version-201 layout, no classes, no user keywords, no property page.
#include "scanner.h"

using hue::ParseContext;

HUE_EXPORT const char* HUE_CDECL ParseEngineName() { return "C# Parser"; }
HUE_EXPORT int16_t HUE_CDECL ParseHeaderVersion() { return 201; }
HUE_EXPORT int16_t HUE_CDECL ParseConstructor(ParseContext* ctx) { return hue::csharp::construct(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseDestructor(ParseContext* ctx) { return hue::csharp::destruct(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseToken(ParseContext* ctx) { return hue::csharp::parseToken(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseBackscan(ParseContext* ctx) { return hue::csharp::backscan(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseInitParser(ParseContext*) { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParseInitRedraw() { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParseCustomKeywordsSupported() { return 0; }
// No classes, so there are no settings to load or save.
HUE_EXPORT int16_t HUE_CDECL ParseLoadCustomTokens(ParseContext*) { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParseSaveCustomTokens(ParseContext*) { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParseProperties() { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParsePropertiesAvailable() { return 0; }

// The constructor a host of today's rules calls instead (rules.h); no export
// of the editor's plug-in.
#if defined(HUE_RULES_EXPORT)
HUE_RULES_EXPORT int16_t HUE_CDECL ParseConstructorWithRules(ParseContext* ctx, int32_t number) {
    hue::Rules rules{};
    return hue::rulesFromHost(number, rules) ? hue::csharp::construct(ctx, rules) : int16_t{-1};
}
#endif
