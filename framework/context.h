// The binary records shared with the host editor: both ParseContext layouts,
// class table entries, custom keywords, class numbers and line states.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform.h"

namespace hue {

// Host class numbers (0..9 are the host's); a plug-in's class i is 10 + i.
enum TokenClass : int32_t {
    Plain = 0,
    Preprocessor = 1,
    String = 3,
    Character = 4,
    Keyword = 5,
    Comment = 6,
    Number = 7,
    FirstPluginClass = 10,
};

// The host's names of its classes, by number; the numbers it does not use
// have a placeholder name.
constexpr const char* HostClassNames[FirstPluginClass] = {
    "Plain", "Preprocessor", "Class 2", "String", "Character", "Keyword", "Comment", "Number", "Class 8", "Class 9",
};
constexpr bool hostClassUsed(int32_t tokenClass) {
    return tokenClass >= 0 && tokenClass < FirstPluginClass && tokenClass != 2 && tokenClass != 8 && tokenClass != 9;
}

// What is open at the end of a line.
enum LineState : int32_t {
    LineInComment = 0,
    LineContinued = 1,
    LineNormal = 2,
};

struct TokenClassEntry {
    char* name;            // plug-in's heap copy of the display name
    uint32_t settings[2];  // host-owned; filled by loadClass, stored by saveClass
};

struct CustomKeyword {
    uint32_t host;  // not read by plug-ins
    char* word;
};

using SkipBlanksFn = char*(HUE_CDECL*)(char*);
using ClassCallbackFn = int32_t(HUE_CDECL*)(TokenClassEntry*);

// Layout of plug-ins that export ParseHeaderVersion (201).
struct ParseContext201 {
    uint32_t host0;
    uint32_t host4;
    char* cursor;
    int32_t lineState;
    int32_t tokenClass;
    uint32_t host20;
    uint32_t host24;
    int32_t tokenIndex;
    int32_t resumeIndex;
    int32_t resumeLimit;
    int16_t backscanStop;
    int16_t host42;
    CustomKeyword* customKeywords;
    int32_t customKeywordCount;
    TokenClassEntry* classTable;
    int32_t classCount;
    uint32_t host60;
    void* block;
    SkipBlanksFn skipBlanks;
    uint32_t host72[8];
    ClassCallbackFn loadClass;
    ClassCallbackFn saveClass;
};

// The older layout, used by plug-ins without ParseHeaderVersion.
struct ParseContextOld {
    uint32_t host0;
    char* cursor;
    int32_t lineState;
    int32_t tokenClass;
    uint32_t host16;
    uint32_t host20;
    int32_t tokenIndex;
    int32_t resumeIndex;
    int32_t resumeLimit;
    int16_t backscanStop;
    int16_t host38;
    CustomKeyword* customKeywords;
    int32_t customKeywordCount;
    TokenClassEntry* classTable;
    int32_t classCount;
    void* block;
    SkipBlanksFn skipBlanks;
    uint32_t host64[4];
    ClassCallbackFn loadClass;
    ClassCallbackFn saveClass;
};

#if UINTPTR_MAX == 0xFFFFFFFFu
// With 32-bit pointers the records must match the editor byte for byte.
#define HUE_PIN(T, field, offset, width)                   \
    static_assert(offsetof(T, field) == (offset), #field); \
    static_assert(sizeof(T::field) == (width), #field)
HUE_PIN(ParseContext201, cursor, 8, 4);
HUE_PIN(ParseContext201, lineState, 12, 4);
HUE_PIN(ParseContext201, tokenClass, 16, 4);
HUE_PIN(ParseContext201, tokenIndex, 28, 4);
HUE_PIN(ParseContext201, resumeIndex, 32, 4);
HUE_PIN(ParseContext201, resumeLimit, 36, 4);
HUE_PIN(ParseContext201, backscanStop, 40, 2);
HUE_PIN(ParseContext201, customKeywords, 44, 4);
HUE_PIN(ParseContext201, customKeywordCount, 48, 4);
HUE_PIN(ParseContext201, classTable, 52, 4);
HUE_PIN(ParseContext201, classCount, 56, 4);
HUE_PIN(ParseContext201, block, 64, 4);
HUE_PIN(ParseContext201, skipBlanks, 68, 4);
HUE_PIN(ParseContext201, host72, 72, 32);
HUE_PIN(ParseContext201, loadClass, 104, 4);
HUE_PIN(ParseContext201, saveClass, 108, 4);
static_assert(sizeof(ParseContext201) == 112);

HUE_PIN(ParseContextOld, cursor, 4, 4);
HUE_PIN(ParseContextOld, lineState, 8, 4);
HUE_PIN(ParseContextOld, tokenClass, 12, 4);
HUE_PIN(ParseContextOld, tokenIndex, 24, 4);
HUE_PIN(ParseContextOld, resumeIndex, 28, 4);
HUE_PIN(ParseContextOld, resumeLimit, 32, 4);
HUE_PIN(ParseContextOld, backscanStop, 36, 2);
HUE_PIN(ParseContextOld, customKeywords, 40, 4);
HUE_PIN(ParseContextOld, customKeywordCount, 44, 4);
HUE_PIN(ParseContextOld, classTable, 48, 4);
HUE_PIN(ParseContextOld, classCount, 52, 4);
HUE_PIN(ParseContextOld, block, 56, 4);
HUE_PIN(ParseContextOld, skipBlanks, 60, 4);
HUE_PIN(ParseContextOld, host64, 64, 16);
HUE_PIN(ParseContextOld, loadClass, 80, 4);
HUE_PIN(ParseContextOld, saveClass, 84, 4);
static_assert(sizeof(ParseContextOld) == 88);

HUE_PIN(TokenClassEntry, name, 0, 4);
HUE_PIN(TokenClassEntry, settings, 4, 8);
static_assert(sizeof(TokenClassEntry) == 12);
HUE_PIN(CustomKeyword, word, 4, 4);
static_assert(sizeof(CustomKeyword) == 8);
#undef HUE_PIN
#endif

// Each plug-in is built against exactly one layout.
#if defined(HUE_OLD_LAYOUT)
using ParseContext = ParseContextOld;
#else
using ParseContext = ParseContext201;
#endif

}  // namespace hue
