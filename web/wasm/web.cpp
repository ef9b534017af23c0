// What the JavaScript side (web/index.js) calls beside the C interface: a
// scan whose tokens land in one growing array of (start, end, class)
// triples, with the offsets either in bytes or in the UTF-16 code units of
// the text the caller encoded (what JavaScript strings index by). One call
// per text or line keeps the crossings between JavaScript and the module
// few; the array stays the module's until the next scan.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "hue/hue.h"

namespace {

uint32_t* triples = nullptr;  // 3 per token
size_t capacity = 0;          // tokens the array holds
size_t count = 0;             // tokens of the last scan
bool full = false;            // the array could not grow

// Where a token's offsets are turned into UTF-16 units: the bytes counted
// so far, and their units. The text is UTF-8 as TextEncoder writes it, so a
// lead byte of four bytes is two units (a surrogate pair) and any other lead
// byte one; an offset inside a character (a scanner that splits one) counts
// the character it is in, so the character goes whole to the token that
// holds its lead byte.
struct Units {
    const unsigned char* text;
    size_t byte = 0;
    uint32_t unit = 0;
    uint32_t at(size_t offset) {
        for (; byte < offset; ++byte) {
            const unsigned char c = text[byte];
            if ((c & 0xC0) != 0x80) unit += c >= 0xF0 ? 2 : 1;
        }
        return unit;
    }
};

bool room() {
    if (count < capacity) return true;
    const size_t more = capacity < 4096 ? 4096 : capacity * 2;
    if (more > SIZE_MAX / (3 * sizeof *triples)) return false;
    void* grown = std::realloc(triples, more * 3 * sizeof *triples);
    if (grown == nullptr) return false;
    triples = static_cast<uint32_t*>(grown);
    capacity = more;
    return true;
}

struct Scan {
    Units units;
    bool utf16;
};

void put(Scan& scan, size_t offset, size_t length, int tokenClass) {
    uint32_t* t = triples + 3 * count;
    if (scan.utf16) {
        t[0] = scan.units.at(offset);
        t[1] = scan.units.at(offset + length);
        // A token inside one character (a scanner that took its bytes
        // apart): the character went whole to the token holding its lead
        // byte, and this one is left empty.
        if (t[0] == t[1]) return;
    } else {
        t[0] = static_cast<uint32_t>(offset);
        t[1] = static_cast<uint32_t>(offset + length);
    }
    t[2] = static_cast<uint32_t>(tokenClass);
    ++count;
}

int take(void* context, const hue_token* token) {
    if (!room()) {
        full = true;
        return 1;
    }
    put(*static_cast<Scan*>(context), token->offset, token->length, token->token_class);
    return 0;
}

}  // namespace

extern "C" {

// The tokens of the last scan: hue_web_token_count() triples from
// hue_web_tokens().
HUE_API uint32_t* hue_web_tokens(void) { return triples; }
HUE_API size_t hue_web_token_count(void) { return count; }

// Scans a whole text (hue_scan_text_cb) into the array; `utf16` non-zero
// gives the offsets in UTF-16 units. HUE_ERROR_MEMORY when the array cannot
// hold the tokens, else hue_scan_text_cb's result.
HUE_API hue_status hue_web_scan_text(hue_scanner* scanner, const char* text, size_t length, int utf16) {
    count = 0;
    full = false;
    Scan scan{{reinterpret_cast<const unsigned char*>(text)}, utf16 != 0};
    const hue_status status = hue_scan_text_cb(scanner, text, length, take, &scan);
    if (full) return HUE_ERROR_MEMORY;
    return status;
}

// Scans one line (hue_scan_line) from `before` into the array, the state it
// ends in into `after`.
HUE_API hue_status hue_web_scan_line(hue_scanner* scanner, const hue_state* before, const char* line, size_t length,
                                     int utf16, hue_state* after) {
    count = 0;
    full = false;
    // No line has more tokens than bytes.
    while (capacity < length)
        if (!room()) return HUE_ERROR_MEMORY;
    // The tokens go into the array as hue_token first, then are rewritten in
    // place as triples: a triple is as large as a hue_token here.
    static_assert(sizeof(hue_token) == 3 * sizeof(uint32_t), "a token is three words on wasm32");
    hue_token* tokens = reinterpret_cast<hue_token*>(triples);
    size_t n = 0;
    const hue_status status = hue_scan_line(scanner, before, line, length, tokens, capacity, &n, after);
    if (status != HUE_OK) return status;
    Scan scan{{reinterpret_cast<const unsigned char*>(line)}, utf16 != 0};
    for (size_t i = 0; i < n; ++i) {
        const hue_token token = tokens[i];
        put(scan, token.offset, token.length, token.token_class);
    }
    return HUE_OK;
}

// Scans a whole text into HTML, UTF-8 in one growing buffer: each run of
// tokens that share an opening tag (`tags[class]`, NUL-terminated, or NULL
// for none: plain text) inside that tag and "</span>", every &, <, >, " and
// ' escaped; a span never holds a line break. `classes` is how many entries
// `tags` has; a class past them is plain. The HTML is hue_web_html_size()
// bytes from hue_web_html(). HUE_ERROR_MEMORY when it cannot grow.
HUE_API hue_status hue_web_scan_html(hue_scanner* scanner, const char* text, size_t length, const char* const* tags,
                                     int classes);
HUE_API char* hue_web_html(void);
HUE_API size_t hue_web_html_size(void);

}  // extern "C"

namespace {

char* html = nullptr;
size_t htmlSize = 0;
size_t htmlCapacity = 0;

bool grow(size_t more) {
    if (htmlCapacity - htmlSize >= more) return true;
    size_t wanted = htmlCapacity < 65536 ? 65536 : htmlCapacity;
    while (wanted - htmlSize < more) {
        if (wanted > SIZE_MAX / 2) return false;
        wanted *= 2;
    }
    void* grown = std::realloc(html, wanted);
    if (grown == nullptr) return false;
    html = static_cast<char*>(grown);
    htmlCapacity = wanted;
    return true;
}

bool append(const char* bytes, size_t n) {
    if (!grow(n)) return false;
    std::memcpy(html + htmlSize, bytes, n);
    htmlSize += n;
    return true;
}

// What each byte becomes in HTML: itself (null) or an entity.
const char* entity(unsigned char c) {
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return nullptr;
    }
}

bool appendEscaped(const char* bytes, size_t n) {
    size_t from = 0;
    for (size_t i = 0; i < n; ++i) {
        const char* e = entity(static_cast<unsigned char>(bytes[i]));
        if (e == nullptr) continue;
        if (!append(bytes + from, i - from) || !append(e, std::strlen(e))) return false;
        from = i + 1;
    }
    return append(bytes + from, n - from);
}

struct Html {
    const char* text;
    const char* const* tags;
    int classes;
    size_t at = 0;                // the end of the last token
    const char* open = nullptr;   // the tag of the span open now
    bool full = false;
};

bool closeSpan(Html& h) {
    if (h.open == nullptr) return true;
    h.open = nullptr;
    return append("</span>", 7);
}

int takeHtml(void* context, const hue_token* token) {
    Html& h = *static_cast<Html*>(context);
    const int c = token->token_class;
    const char* tag = c >= 0 && c < h.classes ? h.tags[c] : nullptr;
    bool ok = true;
    if (token->offset > h.at || tag != h.open) {
        ok = closeSpan(h) && appendEscaped(h.text + h.at, token->offset - h.at);
        if (ok && tag != nullptr) ok = append(tag, std::strlen(tag));
        h.open = tag;
    }
    ok = ok && appendEscaped(h.text + token->offset, token->length);
    h.at = token->offset + token->length;
    if (!ok) h.full = true;
    return ok ? 0 : 1;
}

}  // namespace

extern "C" {

hue_status hue_web_scan_html(hue_scanner* scanner, const char* text, size_t length, const char* const* tags,
                             int classes) {
    htmlSize = 0;
    Html h{text, tags, classes};
    const hue_status status = hue_scan_text_cb(scanner, text, length, takeHtml, &h);
    if (h.full) return HUE_ERROR_MEMORY;
    if (status != HUE_OK) return status;
    if (!closeSpan(h) || !appendEscaped(text + h.at, length - h.at)) return HUE_ERROR_MEMORY;
    return HUE_OK;
}

char* hue_web_html(void) { return html; }
size_t hue_web_html_size(void) { return htmlSize; }

}  // extern "C"
