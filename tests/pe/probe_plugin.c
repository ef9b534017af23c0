/* A minimal plug-in, built by the same mingw compiler and start-up code as the
   shipped DLLs, that checks the PE test loader from the inside. What it finds
   it reports as its class names (huecat --info lists them); the first custom
   keyword asks it to do something the loader must catch. */
#include <windows.h>

typedef struct {
    unsigned host;
    char* word;
} CustomKeyword;

typedef struct {
    char* name;
    unsigned settings[2];
} TokenClassEntry;

/* The version-201 context, as far as this plug-in reads it. */
typedef struct {
    unsigned host0, host4;
    char* cursor;
    int lineState, tokenClass;
    unsigned host20, host24;
    int tokenIndex, resumeIndex, resumeLimit;
    short backscanStop, host42;
    CustomKeyword* customKeywords;
    int customKeywordCount;
    TokenClassEntry* classTable;
    int classCount;
    unsigned host60;
    void* scanner;
} ParseContext;

#define EXPORT __declspec(dllexport)
#define ClassCount 5

static const char constantText[] = "constant"; /* .rdata: read-only once loaded */
static char dataText[] = "data";               /* .data: writable */
static void* attachBlock;                      /* taken at DLL_PROCESS_ATTACH, given back at DETACH */
static int attachCount;

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)module;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        ++attachCount;
        attachBlock = HeapAlloc(GetProcessHeap(), 0, 24);
    } else if (reason == DLL_PROCESS_DETACH) {
        HeapFree(GetProcessHeap(), 0, attachBlock);
    }
    return TRUE;
}

static int same(const char* a, const char* b) {
    while (*a != 0 && *a == *b) ++a, ++b;
    return *a == *b;
}

/* "label" followed by the first four bytes of `bytes` in hex. */
static char* describe(const char* label, const unsigned char* bytes) {
    static const char hex[] = "0123456789abcdef";
    char* text = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 64);
    int n = 0;
    while (label[n] != 0) text[n] = label[n], ++n;
    text[n++] = ' ';
    for (int i = 0; i < 4; ++i) {
        text[n++] = hex[bytes[i] >> 4];
        text[n++] = hex[bytes[i] & 15];
    }
    return text;
}

static void act(const char* what) {
    HANDLE heap = GetProcessHeap();
    if (same(what, "leak")) {
        HeapAlloc(heap, 0, 40);
    } else if (same(what, "write-constant")) {
        *(volatile char*)constantText = 'C';
    } else if (same(what, "write-data")) {
        *(volatile char*)dataText = 'D';
    } else if (same(what, "overrun")) {
        char* block = HeapAlloc(heap, 0, 16);
        ((volatile char*)block)[16] = 0;
        HeapFree(heap, 0, block);
    } else if (same(what, "double-free")) {
        void* block = HeapAlloc(heap, 0, 16);
        HeapFree(heap, 0, block);
        HeapFree(heap, 0, block);
    } else if (same(what, "missing-import")) {
        GetTickCount();
    }
}

EXPORT const char* ParseEngineName(void) { return "Loader Probe"; }
EXPORT short ParseHeaderVersion(void) { return 201; }
/* Its first custom keyword is what it is asked to do. */
EXPORT short ParseCustomKeywordsSupported(void) { return 1; }

EXPORT short ParseConstructor(ParseContext* context) {
    HANDLE heap = GetProcessHeap();
    if (context->customKeywordCount > 0) act(context->customKeywords[0].word);
    unsigned char* fresh = HeapAlloc(heap, 0, 16);
    unsigned char* zeroed = HeapAlloc(heap, HEAP_ZERO_MEMORY, 16);
    unsigned char attached[4] = {(unsigned char)attachCount, 0, 0, 0};
    context->classTable = HeapAlloc(heap, HEAP_ZERO_MEMORY, ClassCount * sizeof(TokenClassEntry));
    context->classCount = ClassCount;
    context->classTable[0].name = describe("fresh", fresh);
    context->classTable[1].name = describe("zeroed", zeroed);
    context->classTable[2].name = describe("attached", attached);
    context->classTable[3].name = describe(constantText, (const unsigned char*)constantText);
    context->classTable[4].name = describe(dataText, (const unsigned char*)dataText);
    HeapFree(heap, 0, fresh);
    HeapFree(heap, 0, zeroed);
    return 0;
}

EXPORT short ParseDestructor(ParseContext* context) {
    for (int i = 0; i < context->classCount; ++i) HeapFree(GetProcessHeap(), 0, context->classTable[i].name);
    HeapFree(GetProcessHeap(), 0, context->classTable);
    return 0;
}

EXPORT short ParseToken(ParseContext* context) {
    while (*context->cursor != 0) ++context->cursor;
    return 0;
}
