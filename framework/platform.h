// Calling convention and export markers shared by plug-ins and the host.
#pragma once

#if defined(_WIN32) && !defined(_WIN64)
#define HUE_CDECL __cdecl
#else
#define HUE_CDECL
#endif

// On Windows the .def file decides the export set; on Linux the version
// script does, so default visibility here only has to make the names linkable.
// A language linked into a host library (HUE_LINKED) keeps its exports to
// its own unit: the host reaches them through its entry (linked.h), and five
// languages' ParseToken live side by side.
#if defined(HUE_LINKED)
#define HUE_EXPORT static
#elif defined(_WIN32)
#define HUE_EXPORT extern "C"
#else
#define HUE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// The constructor that takes the rules (rules.h) is no export of the
// editor's contract: it is reached through a linked language's entry, and
// exported only by the fuzz build's copies, which are fuzzed under both
// rules. A plug-in file that ships has only the editor's rules.
#if defined(HUE_LINKED)
#define HUE_RULES_EXPORT static
#elif defined(HUE_CHECKS) && !defined(_WIN32)
#define HUE_RULES_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// For a scanner's hot rule called from more than one place (the word rule:
// from dispatch and from a rejected number), so that every call site keeps
// it inline.
#define HUE_ALWAYS_INLINE [[gnu::always_inline]] inline

// A rule's precondition (where it is called from, what stands before its
// position). Checked in the fuzz build's copies of the plug-ins, where a
// broken one stops the run at once; free everywhere else.
#if defined(HUE_CHECKS)
#define HUE_EXPECT(condition) ((condition) ? static_cast<void>(0) : __builtin_trap())
#else
#define HUE_EXPECT(condition) static_cast<void>(0)
#endif
