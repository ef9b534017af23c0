/* Every function of hue.h from C99 (built with -std=c99 -pedantic -Werror):
 * colours a small PHP text whole and line by line, and checks that the two
 * agree. Exit status 0 when all is well; each failure is printed. */
#include <hue/hue.h>

#include <stdio.h>
#include <string.h>

/* Failed checks add up here instead of ending the run, so one run can report several of them; main
   reads the total at the end. */
static int failures = 0;

/* The condition is evaluated exactly once and in every build, unlike assert under NDEBUG, so calls
   that open, scan or fill variables can stand inside it. The do/while wrapper makes it one
   statement, usable after an unbraced if or for. */
#define CHECK(condition)                                                   \
    do {                                                                   \
        if (!(condition)) {                                                \
            fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                    \
        }                                                                  \
    } while (0)

/* The context must point to a size_t. Returning 0 lets the scan go on; a nonzero value would stop
   it with HUE_ERROR_STOPPED. */
static int counted(void *context, const hue_token *token) {
    size_t *count = (size_t *)context;
    (void)token;
    ++*count;
    return 0;
}

int main(void) {
    /* The here-document carries state across lines, which the line by line scan must hand on. The
       final newline is required: the search for each line's end below has no other bound. */
    static const char text[] = "<?php\n$s = <<<EOT\nHello $name\nEOT;\necho \"done\"; // end\n";
    hue_language_info info;
    hue_language *language = NULL;
    hue_scanner *scanner = NULL;
    hue_token tokens[64];
    hue_token line_tokens[16];
    hue_state state, next, first, range_states[16];
    hue_token range_tokens[64];
    size_t range_count = 0, range_lines = 0, range_used = 0;
    int open_lines = 0;
    hue_style style;
    hue_keyword_report report;
    const char *words[] = {"name", "done"};
    const char *name = NULL, *path = NULL;
    size_t index = 0, count = 0, by_callback = 0, i, line_start, at;
    size_t custom_count = 0;
    int classes = 0, custom = -1;
    hue_kind kind = HUE_KIND_COUNT;

    /* The last two decimal digits are ignored: 205 and 217 would agree, both giving 2. */
    CHECK(hue_api_version() / 100 == HUE_API_VERSION / 100);
    CHECK(strlen(hue_version()) > 0);
    CHECK(strcmp(hue_status_text(HUE_ERROR_SPACE), "array too small") == 0);
    CHECK(hue_language_count() >= 1);

    CHECK(hue_find_language(HUE_FIND_FILE_NAME, "cart.php", (size_t)-1, &index) == HUE_OK);
    CHECK(hue_language_at(index, &info) == HUE_OK);
    CHECK(strcmp(info.name, "php") == 0 && info.extension_count >= 1);
    CHECK(hue_find_language(HUE_FIND_NAME, "cobol", 5, &index) == HUE_ERROR_NOT_FOUND);
    CHECK(strlen(hue_last_message()) > 0);
    /* This index is the one opened below, so the language is chosen by the text's opening tag. The
       length leaves out the terminating NUL. */
    CHECK(hue_find_language(HUE_FIND_FIRST_LINE, text, sizeof text - 1, &index) == HUE_OK);

    CHECK(hue_language_open(index, NULL, &language) == HUE_OK);
    /* CHECK only counts a failure, so main has to leave here itself: everything below needs an
       open language. */
    if (language == NULL) {
        fprintf(stderr, "cannot open: %s\n", hue_last_message());
        return 1;
    }
    CHECK(hue_language_plugin(language, &name, &path) == HUE_OK && strcmp(name, "webhue") == 0);
    CHECK(hue_language_class_count(language, &classes) == HUE_OK && classes > 10);
    CHECK(hue_language_class_name(language, 3, &name) == HUE_OK && strcmp(name, "String") == 0);
    CHECK(hue_language_class_style(language, HUE_THEME_LIGHT, 6, &style) == HUE_OK);
    CHECK(style.background == 0xFFFFFF || style.background != 0);
    CHECK(hue_class_kind(language, 6, &kind) == HUE_OK && kind == HUE_KIND_COMMENT);
    CHECK(hue_kind_name(kind) != NULL && strcmp(hue_kind_name(kind), "comment") == 0);
    CHECK(hue_kind_name(HUE_KIND_CUSTOM_KEYWORD) != NULL &&
          strcmp(hue_kind_name(HUE_KIND_CUSTOM_KEYWORD), "custom-keyword") == 0);
    CHECK(hue_kind_name(HUE_KIND_COUNT) == NULL);
    /* Classes are numbered from 0, so the count is the first number out of range. */
    CHECK(hue_class_kind(language, classes, &kind) == HUE_ERROR_ARGUMENT);
    CHECK(hue_language_custom_class(language, &custom) == HUE_OK && custom >= 10 && custom < classes);
    CHECK(hue_class_kind(language, custom, &kind) == HUE_OK && kind == HUE_KIND_CUSTOM_KEYWORD);

    CHECK(hue_scanner_open(language, &scanner) == HUE_OK);
    /* The words stay set for the scans below, so the whole, line by line and range results are
       compared under the same keywords. */
    CHECK(hue_scanner_set_keywords(scanner, words, 2, &report) == HUE_OK && report.kept == 2 && report.dropped == 0);
    CHECK(strcmp(hue_scanner_message(scanner), "") == 0);

    /* A custom keyword is scanned as the custom class (in code: outside it is the page's markup). */
    CHECK(hue_scan_text(scanner, "<?php done", 10, line_tokens, 16, &custom_count) == HUE_OK && custom_count == 3 &&
          line_tokens[2].token_class == custom);

    CHECK(hue_scan_text(scanner, text, sizeof text - 1, tokens, 64, &count) == HUE_OK);
    CHECK(hue_scan_text_cb(scanner, text, sizeof text - 1, counted, &by_callback) == HUE_OK);
    CHECK(by_callback == count);

    /* Line by line, each line from the state the one before left. */
    CHECK(hue_state_initial(&state) == HUE_OK);
    /* Kept because state moves on with each line; the range scan further down must begin from this
       same start. */
    first = state;
    line_start = 0;
    at = 0;
    while (line_start < sizeof text - 1) {
        size_t end = line_start, n = 0;
        while (text[end] != '\n') ++end;
        /* The line goes in without its newline, since a line holding one is refused. */
        CHECK(hue_scan_line(scanner, &state, text + line_start, end - line_start, line_tokens, 16, &n, &next) ==
              HUE_OK);
        for (i = 0; i < n && at < count; ++i, ++at) {
            /* Line offsets count from the line's own start. The second line starts at byte 6,
               after "<?php" and its newline, so its token at 0 is the whole scan's token at 6. */
            CHECK(tokens[at].offset == line_start + line_tokens[i].offset);
            CHECK(tokens[at].token_class == line_tokens[i].token_class);
        }
        if (!hue_state_equal(&next, &first)) ++open_lines;
        state = next;
        line_start = end + 1;
    }
    /* Catches line scans that gave too few tokens, which the pairwise comparison above cannot
       notice. */
    CHECK(at == count);
    CHECK(open_lines >= 2); /* the here-document's opener and body at least */

    /* All lines in one call: the same tokens, and the last state as above. */
    CHECK(hue_scan_lines(scanner, &first, text, sizeof text - 1, range_tokens, 64, &range_count, range_states, 16,
                         &range_lines, &range_used) == HUE_OK);
    CHECK(range_count == count && range_used == sizeof text - 1 && range_lines > 0);
    /* The count is tested again because a failed CHECK does not stop the run, and with no lines
       the unsigned index would wrap round. */
    CHECK(range_lines > 0 && hue_state_equal(&range_states[range_lines - 1], &state));
    for (i = 0; i < count && i < range_count; ++i)
        CHECK(range_tokens[i].offset == tokens[i].offset && range_tokens[i].token_class == tokens[i].token_class);

    hue_scanner_close(scanner);
    hue_language_close(language);
    CHECK(hue_language_open_file("/nonexistent/webhue.so", &language) == HUE_ERROR_LOAD);
    if (failures == 0) printf("every function: ok (%u tokens)\n", (unsigned)count);
    /* The count itself is not returned, as a system that keeps only eight bits of it would show
       256 failures as success. */
    return failures == 0 ? 0 : 1;
}
