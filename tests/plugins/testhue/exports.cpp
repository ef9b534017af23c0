// The export set of both test plug-ins, declared once: each HUE_EXPORT line is
// one export (testhue adds ParseHeaderVersion from header_version.cpp).
#include "scanner.h"

using hue::ParseContext;

HUE_EXPORT const char* HUE_CDECL ParseEngineName() { return "Test Parser"; }
HUE_EXPORT const char* HUE_CDECL ParseEngineVersion() { return "0.1"; }
// Lifecycle, token and backscan calls go to the plug-in's own functions in hue::testhue, whereas
// loading and saving custom tokens go straight to the framework's functions in hue.
HUE_EXPORT int16_t HUE_CDECL ParseConstructor(ParseContext* ctx) { return hue::testhue::construct(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseDestructor(ParseContext* ctx) { return hue::testhue::destruct(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseToken(ParseContext* ctx) { return hue::testhue::parseToken(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseBackscan(ParseContext* ctx) { return hue::testhue::backscan(ctx); }
// Nothing to prepare here: parseToken clears dotSeen and exponentSeen itself at the start of each
// call.
HUE_EXPORT int16_t HUE_CDECL ParseInitParser(ParseContext*) { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParseInitRedraw() { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParseScanPreprocessor() { return 0; }
HUE_EXPORT int16_t HUE_CDECL ParseCustomKeywordsSupported() { return 1; }
HUE_EXPORT int16_t HUE_CDECL ParseLoadCustomTokens(ParseContext* ctx) { return hue::loadCustomTokens(ctx); }
HUE_EXPORT int16_t HUE_CDECL ParseSaveCustomTokens(ParseContext* ctx) { return hue::saveCustomTokens(ctx); }
// A fixed -1 with no properties code behind it, next to the fixed 0 from ParsePropertiesAvailable
// below.
HUE_EXPORT int16_t HUE_CDECL ParseProperties() { return -1; }
HUE_EXPORT int16_t HUE_CDECL ParsePropertiesAvailable() { return 0; }
