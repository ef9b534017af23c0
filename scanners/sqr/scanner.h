// reporthue: SQR report programs. Words may hold hyphens and are looked up in
// lower case; a final "-" carries a string or directive into the next line,
// which the host is told through lineState (never read back here).
#pragma once

#include <cstddef>
#include <cstdint>

#include "context.h"
#include "plugin.h"

namespace hue::sqr {

// The plug-in's own classes, in class-table order. A keyword's value is the
// class it yields.
enum SqrClass : int32_t {
    ClassBeginSelect = FirstPluginClass,
    ClassCommandAttribute,
    ClassCommand,
    ClassSection,
    ClassCustom,
    ClassDeclaration,
    ClassParentheses,
};

constexpr KeywordCompare Compare = KeywordCompare::CaseSensitive;
constexpr std::size_t WordBuffer = 64;  // words of 64 characters or more are not looked up

// The keyword table hashed: each slot answers for one word what the table's
// binary search answers for it, so a lookup costs one probe instead of a
// dozen unpredictable branches, and finds the same entry among equal words.
// Built once at construction; twice MaxKeywords slots keep probe runs short.
struct WordIndex {
    static constexpr uint32_t Slots = 2 * MaxKeywords;
    struct Slot {
        uint32_t hash;
        uint16_t entry;  // index into the table + 1; 0: empty
        int16_t value;   // what the table search answers; keyword values are small
    };
    Slot slots[Slots];
};

struct ScannerState {
    // The keyword table, then dotSeen and exponentSeen: the layout keeps
    // those words, zeroed at construction; the number flags of a call live
    // in the call.
    KeywordScannerState base;
    WordIndex index;
};

int16_t construct(ParseContext* ctx);
int16_t destruct(ParseContext* ctx);
int16_t parseToken(ParseContext* ctx);
int16_t backscan(ParseContext* ctx);

}  // namespace hue::sqr
