/*
 * toy_capi EXAMPLE CLASS...: the made-up language Toy through libhue's C
 * interface, from a program linked with libhue.a alone (run it from a folder
 * with no plug-in in it). Each CLASS is "NUMBER|NAME|KIND", one of the
 * language's own classes as its registry line declares it.
 *
 * Prints what it checks and, for the page test, every class's style in both
 * built-in themes ("style THEME CLASS #RRGGBB bold italic"); exits 1 when a
 * check fails.
 */
#include <hue/hue.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures = 0;

static void check(int ok, const char *what) {
    printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok) failures++;
}

/* One class the registry line declares. */
typedef struct expected_class {
    int number;
    char name[64];
    char kind[32];
} expected_class;

static int parse_class(const char *text, expected_class *out) {
    const char *bar1 = strchr(text, '|');
    const char *bar2 = bar1 ? strchr(bar1 + 1, '|') : NULL;
    size_t name_length;
    if (bar2 == NULL) return 0;
    name_length = (size_t)(bar2 - bar1 - 1);
    if (name_length >= sizeof out->name || strlen(bar2 + 1) >= sizeof out->kind) return 0;
    out->number = atoi(text);
    memcpy(out->name, bar1 + 1, name_length);
    out->name[name_length] = '\0';
    strcpy(out->kind, bar2 + 1);
    return 1;
}

static char *read_file(const char *path, size_t *length) {
    FILE *file = fopen(path, "rb");
    char *text;
    long size;
    if (file == NULL || fseek(file, 0, SEEK_END) != 0 || (size = ftell(file)) < 0 || fseek(file, 0, SEEK_SET) != 0)
        return NULL;
    text = malloc((size_t)size + 1);
    if (text == NULL || fread(text, 1, (size_t)size, file) != (size_t)size) return NULL;
    fclose(file);
    text[size] = '\0';
    *length = (size_t)size;
    return text;
}

/* A line of the example as the scan from the top saw it. */
typedef struct line_scan {
    const char *text;
    size_t length;
    hue_token *tokens;
    size_t count;
    hue_state after;
} line_scan;

static hue_status scan(hue_scanner *scanner, const hue_state *before, const line_scan *line, hue_token *tokens,
                       size_t *count, hue_state *after) {
    return hue_scan_line(scanner, before, line->text, line->length, tokens, line->length + 1, count, after);
}

/* The first of `count` tokens where a and b differ; `count` when none does
 * (field by field: a token's padding is no part of it). */
static size_t first_difference(const hue_token *a, const hue_token *b, size_t count) {
    size_t k;
    for (k = 0; k < count; k++)
        if (a[k].offset != b[k].offset || a[k].length != b[k].length || a[k].token_class != b[k].token_class) break;
    return k;
}

/* Scanning line `i` from the state kept after line i - 1 gives what the scan
 * from the top gave it; 1 when it does, else says how it differs. */
static int same_as_from_top(hue_scanner *scanner, const line_scan *lines, size_t i, const char *how) {
    hue_token *tokens = malloc((lines[i].length + 1) * sizeof *tokens);
    size_t count = 0, k;
    hue_state after;
    int same = 0;
    const hue_status status = scan(scanner, i == 0 ? NULL : &lines[i - 1].after, &lines[i], tokens, &count, &after);
    if (status != HUE_OK) {
        printf("     line %zu %s: %s: %s\n", i + 1, how, hue_status_text(status), hue_scanner_message(scanner));
    } else if (count != lines[i].count) {
        printf("     line %zu %s: %zu tokens, not the %zu of the scan from the top\n", i + 1, how, count,
               lines[i].count);
    } else if ((k = first_difference(tokens, lines[i].tokens, count)) < count) {
        printf("     line %zu %s: token %zu is (%zu, %zu, class %d), not (%zu, %zu, class %d) as from the top\n", i + 1,
               how, k + 1, tokens[k].offset, tokens[k].length, tokens[k].token_class, lines[i].tokens[k].offset,
               lines[i].tokens[k].length, lines[i].tokens[k].token_class);
    } else if (!hue_state_equal(&after, &lines[i].after)) {
        printf("     line %zu %s: the state after it is not the one from the top\n", i + 1, how);
    } else {
        same = 1;
    }
    free(tokens);
    return same;
}

/* The one line `text` from `before` (NULL: a text's start): its tokens' classes
 * into `classes` (at most 16), the state after it into `after`. */
static size_t classes_of(hue_scanner *scanner, const hue_state *before, const char *text, int *classes,
                         hue_state *after) {
    hue_token tokens[16];
    size_t count = 0, i;
    if (hue_scan_line(scanner, before, text, (size_t)-1, tokens, 16, &count, after) != HUE_OK) return 0;
    for (i = 0; i < count; i++) classes[i] = tokens[i].token_class;
    return count;
}

int main(int argc, char **argv) {
    expected_class expected[16];
    int expected_count = argc - 2, custom = -1, i, count = 0;
    size_t index = 0, other = 0, length = 0, line_count = 0, at, n;
    hue_language_info info;
    hue_language *language = NULL;
    hue_scanner *scanner = NULL, *reused = NULL;
    const char *name = NULL, *path = NULL;
    char what[256], *text;
    line_scan *lines;
    int all_same;

    if (argc < 2 || expected_count > 16) {
        fprintf(stderr, "usage: toy_capi EXAMPLE NUMBER|NAME|KIND...\n");
        return 2;
    }
    for (i = 0; i < expected_count; i++) {
        if (!parse_class(argv[i + 2], &expected[i])) {
            fprintf(stderr, "toy_capi: '%s' is not NUMBER|NAME|KIND\n", argv[i + 2]);
            return 2;
        }
        if (strcmp(expected[i].kind, "custom-keyword") == 0) custom = expected[i].number;
    }

    /* The registry knows it by name, extension and file name. */
    check(hue_find_language(HUE_FIND_NAME, "toy", (size_t)-1, &index) == HUE_OK, "hue_find_language by name: toy");
    check(hue_find_language(HUE_FIND_EXTENSION, ".TOY", (size_t)-1, &other) == HUE_OK && other == index,
          "hue_find_language by extension: .TOY");
    check(hue_find_language(HUE_FIND_FILE_NAME, "src/game.toy", (size_t)-1, &other) == HUE_OK && other == index,
          "hue_find_language by file name: src/game.toy");
    check(hue_language_at(index, &info) == HUE_OK && strcmp(info.name, "toy") == 0 &&
              strcmp(info.title, "Toy") == 0 && strcmp(info.plugin, "toyhue") == 0 && info.extension_count == 1 &&
              strcmp(info.extensions[0], ".toy") == 0,
          "hue_language_at: toy, title Toy, plug-in toyhue, extension .toy");

    /* Compiled into libhue.a: no plug-in file is needed or looked for. */
    if (hue_language_open(index, NULL, &language) != HUE_OK) {
        printf("FAIL hue_language_open: %s\n", hue_last_message());
        return 1;
    }
    check(hue_language_plugin(language, &name, &path) == HUE_OK && strcmp(name, "toyhue") == 0 && path[0] == '\0',
          "hue_language_open: toyhue, compiled in (no file)");
    check(hue_language_class_count(language, &count) == HUE_OK && count == 10 + expected_count,
          "hue_language_class_count: the host's ten and the registry line's");

    for (i = 0; i < expected_count; i++) {
        hue_kind kind = HUE_KIND_COUNT;
        const char *kind_name = NULL;
        name = NULL;
        hue_language_class_name(language, expected[i].number, &name);
        if (hue_class_kind(language, expected[i].number, &kind) == HUE_OK) kind_name = hue_kind_name(kind);
        snprintf(what, sizeof what, "class %d: \"%s\" of kind %s (got \"%s\", %s)", expected[i].number,
                 expected[i].name, expected[i].kind, name ? name : "?", kind_name ? kind_name : "?");
        check(name != NULL && strcmp(name, expected[i].name) == 0 && kind_name != NULL &&
                  strcmp(kind_name, expected[i].kind) == 0,
              what);
    }
    {
        int found = -1;
        const hue_status status = hue_language_custom_class(language, &found);
        snprintf(what, sizeof what, "hue_language_custom_class: %d (got %s, %d)", custom, hue_status_text(status),
                 found);
        check(custom < 0 ? status == HUE_ERROR_NOT_FOUND : status == HUE_OK && found == custom, what);
    }

    /* Every class's style in both themes, for the page test to compare. */
    for (i = 0; i < count; i++) {
        hue_style style;
        int theme;
        for (theme = HUE_THEME_DARK; theme <= HUE_THEME_LIGHT; theme++) {
            if (hue_language_class_style(language, (hue_theme)theme, i, &style) != HUE_OK) {
                printf("FAIL hue_language_class_style %d: %s\n", i, hue_last_message());
                failures++;
                continue;
            }
            printf("style %s %d #%06x%s%s\n", theme == HUE_THEME_DARK ? "dark" : "light", i,
                   (unsigned)(style.foreground & 0xFFFFFFu), style.style & HUE_STYLE_BOLD ? " bold" : "",
                   style.style & HUE_STYLE_ITALIC ? " italic" : "");
        }
    }

    if (hue_scanner_open(language, &scanner) != HUE_OK || hue_scanner_open(language, &reused) != HUE_OK) {
        printf("FAIL hue_scanner_open: %s\n", hue_last_message());
        return 1;
    }

    /* The terminator is part of a line's state: two here-texts that differ
     * only in it end their opening lines in different states, and each is
     * closed by its own terminator alone. */
    {
        hue_state one, two, closed, still, string;
        int classes[16];
        const size_t opened_one = classes_of(scanner, NULL, "let a = <<ONE", classes, &one);
        const size_t opened_two = classes_of(scanner, NULL, "let a = <<TWO", classes, &two);
        const size_t strings = classes_of(scanner, NULL, "\"s\"", classes, &string);
        size_t tokens;
        check(opened_one == 7 && opened_two == 7 && !hue_state_equal(&one, &two),
              "states: <<ONE and <<TWO leave different states");
        tokens = classes_of(reused, &one, "ONE", classes, &closed);
        check(strings == 1 && tokens == 1 && classes[0] == 3 && hue_state_equal(&closed, &string),
              "states: ONE after <<ONE is String and ends it (as a string line ends)");
        tokens = classes_of(reused, &two, "ONE", classes, &still);
        check(tokens == 1 && classes[0] == 3 && hue_state_equal(&still, &two),
              "states: ONE after <<TWO is more text, still waiting for TWO");
    }

    /* The example, line by line from the top with one scanner. */
    text = read_file(argv[1], &length);
    if (text == NULL) {
        printf("FAIL cannot read %s\n", argv[1]);
        return 1;
    }
    lines = calloc(length + 1, sizeof *lines);
    for (at = 0; at < length;) {
        line_scan *line = &lines[line_count];
        const char *end = memchr(text + at, '\n', length - at);
        line->text = text + at;
        line->length = end ? (size_t)(end - (text + at)) : length - at;
        at += line->length + 1;
        line->tokens = malloc((line->length + 1) * sizeof *line->tokens);
        if (scan(scanner, line_count == 0 ? NULL : &lines[line_count - 1].after, line, line->tokens, &line->count,
                 &line->after) != HUE_OK) {
            printf("FAIL line %zu from the top: %s\n", line_count + 1, hue_scanner_message(scanner));
            return 1;
        }
        line_count++;
    }
    snprintf(what, sizeof what, "scanned %s from the top: %zu lines", argv[1], line_count);
    check(line_count > 0, what);

    /* Restarted at every line from the state kept after the line before: by a
     * new scanner (a context that has scanned nothing), and by one scanner
     * going from the last line up (a context that stands elsewhere). */
    all_same = 1;
    for (n = 0; n < line_count; n++) {
        hue_scanner *fresh = NULL;
        if (hue_scanner_open(language, &fresh) != HUE_OK) return 1;
        all_same &= same_as_from_top(fresh, lines, n, "by a new scanner");
        hue_scanner_close(fresh);
    }
    snprintf(what, sizeof what, "restart: each of the %zu lines, by a new scanner from the state before it, gives "
                                "the tokens and state of the scan from the top", line_count);
    check(all_same, what);
    all_same = 1;
    for (n = line_count; n-- > 0;) all_same &= same_as_from_top(reused, lines, n, "from the last line up");
    snprintf(what, sizeof what, "restart: the same, one scanner going from the last line up");
    check(all_same, what);

    for (n = 0; n < line_count; n++) free(lines[n].tokens);
    free(lines);
    free(text);
    hue_scanner_close(scanner);
    hue_scanner_close(reused);
    hue_language_close(language);
    printf("toy_capi: %d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
