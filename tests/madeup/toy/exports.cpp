// The export set of toyhue, declared once: each HUE_EXPORT line is one
// export, and the build writes the .def and the version script from them.
#include "scanner.h"

using hue::ParseContext;

HUE_EXPORT const char* HUE_CDECL ParseEngineName() { return "Toy Parser"; }
HUE_EXPORT int16_t HUE_CDECL ParseHeaderVersion() { return 201; }
HUE_EXPORT int16_t HUE_CDECL ParseConstructor(ParseContext* ctx) { return hue::toy::construct(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseDestructor(ParseContext* ctx) { return hue::destruct(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseToken(ParseContext* ctx) { return hue::toy::parseToken(ctx); }
// No line is a safe place to start: any line may be inside a here-text, so
// the editor goes back to the top.
HUE_EXPORT int16_t HUE_CDECL ParseBackscan() { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParseInitParser(ParseContext* ctx) { return hue::toy::initParser(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseInitRedraw() { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParseScanPreprocessor() { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParseCustomKeywordsSupported() { return 1; }
HUE_EXPORT int16_t HUE_CDECL ParseLoadCustomTokens(ParseContext* ctx) { return hue::loadCustomTokens(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseSaveCustomTokens(ParseContext* ctx) { return hue::saveCustomTokens(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseProperties() { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParsePropertiesAvailable() { return 0; }
