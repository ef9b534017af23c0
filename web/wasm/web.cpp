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
size_t* tagLengths = nullptr;  // strlen of each class's tag, 0 for none
size_t tagCapacity = 0;

// Room for `more` bytes after the HTML written so far.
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

// A byte of HTML text at most becomes this many ("&quot;").
constexpr size_t widest = 6;
// Escaped text is written this much at a time when it is long, so that the
// room asked for stays near what is written.
constexpr size_t piece = 16384;
constexpr char closing[] = "</span>";
constexpr size_t closingSize = sizeof closing - 1;

char* copy(char* out, const char* bytes, size_t n) {
    std::memcpy(out, bytes, n);
    return out + n;
}

// Writes `n` bytes of text at `out` as HTML (&, <, >, " and ' as entities)
// and returns where it ends; `out` has room for widest * n bytes. Each byte
// is written on its own: tokens are short, and most bytes are letters,
// which come after every character that is escaped.
char* escape(char* out, const unsigned char* in, size_t n) {
    for (const unsigned char* end = in + n; in != end; ++in) {
        const unsigned char c = *in;
        if (c > '>') {
            *out++ = static_cast<char>(c);
            continue;
        }
        switch (c) {
        case '&': out = copy(out, "&amp;", 5); break;
        case '<': out = copy(out, "&lt;", 4); break;
        case '>': out = copy(out, "&gt;", 4); break;
        case '"': out = copy(out, "&quot;", 6); break;
        case '\'': out = copy(out, "&#39;", 5); break;
        default: *out++ = static_cast<char>(c);
        }
    }
    return out;
}

bool append(const char* bytes, size_t n) {
    if (!grow(n)) return false;
    std::memcpy(html + htmlSize, bytes, n);
    htmlSize += n;
    return true;
}

bool appendEscaped(const unsigned char* text, size_t n) {
    while (n > 0) {
        const size_t part = n < piece ? n : piece;
        if (!grow(widest * part)) return false;
        htmlSize = static_cast<size_t>(escape(html + htmlSize, text, part) - html);
        text += part;
        n -= part;
    }
    return true;
}

struct Html {
    const unsigned char* text;
    const char* const* tags;
    int classes;
    size_t at = 0;                // the end of the last token
    const char* open = nullptr;   // the tag of the span open now
    bool full = false;
};

bool closeSpan(Html& h) {
    if (h.open == nullptr) return true;
    h.open = nullptr;
    return append(closing, closingSize);
}

// The general way, for a token or a gap before it too long to make room for
// at once.
bool putLong(Html& h, size_t offset, size_t length, const char* tag, size_t tagLength) {
    if (offset > h.at || tag != h.open) {
        if (!closeSpan(h) || !appendEscaped(h.text + h.at, offset - h.at)) return false;
        if (tag != nullptr && !append(tag, tagLength)) return false;
        h.open = tag;
    }
    return appendEscaped(h.text + offset, length);
}

int takeHtml(void* context, const hue_token* token) {
    Html& h = *static_cast<Html*>(context);
    const int c = token->token_class;
    const char* tag = nullptr;
    size_t tagLength = 0;
    if (c >= 0 && c < h.classes) {
        tag = h.tags[c];
        tagLength = tagLengths[c];
    }
    const size_t offset = token->offset;
    const size_t length = token->length;
    const size_t text = offset - h.at + length;  // the gap before the token, and the token
    bool ok;
    if (text <= piece && grow(closingSize + tagLength + widest * text)) {
        // The usual way: room for the worst case made once, then written
        // straight.
        char* out = html + htmlSize;
        if (offset > h.at || tag != h.open) {
            if (h.open != nullptr) out = copy(out, closing, closingSize);
            out = escape(out, h.text + h.at, offset - h.at);
            if (tag != nullptr) out = copy(out, tag, tagLength);
            h.open = tag;
        }
        out = escape(out, h.text + offset, length);
        htmlSize = static_cast<size_t>(out - html);
        ok = true;
    } else {
        ok = putLong(h, offset, length, tag, tagLength);
    }
    h.at = offset + length;
    if (!ok) h.full = true;
    return ok ? 0 : 1;
}

}  // namespace

extern "C" {

hue_status hue_web_scan_html(hue_scanner* scanner, const char* text, size_t length, const char* const* tags,
                             int classes) {
    htmlSize = 0;
    if (classes < 0) classes = 0;
    if (static_cast<size_t>(classes) > tagCapacity) {
        void* grown = std::realloc(tagLengths, static_cast<size_t>(classes) * sizeof *tagLengths);
        if (grown == nullptr) return HUE_ERROR_MEMORY;
        tagLengths = static_cast<size_t*>(grown);
        tagCapacity = static_cast<size_t>(classes);
    }
    for (int c = 0; c < classes; ++c) tagLengths[c] = tags[c] != nullptr ? std::strlen(tags[c]) : 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    Html h{bytes, tags, classes};
    const hue_status status = hue_scan_text_cb(scanner, text, length, takeHtml, &h);
    if (h.full) return HUE_ERROR_MEMORY;
    if (status != HUE_OK) return status;
    if (!closeSpan(h) || !appendEscaped(bytes + h.at, length - h.at)) return HUE_ERROR_MEMORY;
    return HUE_OK;
}

char* hue_web_html(void) { return html; }
size_t hue_web_html_size(void) { return htmlSize; }

}  // extern "C"
