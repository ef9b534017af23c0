/* A program outside the project that colours a file through libhue: one
 * line per token, "class offset length". The plug-ins are found beside
 * libhue.so, or, for a program linked with libhue.a, in the folder given
 * after the file. */
#include <hue/hue.h>
#include <stdio.h>
#include <stdlib.h>

static int print_token(void *out, const hue_token *t) {
    fprintf((FILE *)out, "%d %lu %lu\n", t->token_class, (unsigned long)t->offset, (unsigned long)t->length);
    return 0;
}

int main(int argc, char **argv) {
    static char text[1 << 20];
    size_t index, length;
    hue_language *language;
    hue_scanner *scanner;
    FILE *in = argc >= 2 ? fopen(argv[1], "rb") : NULL;
    if (in == NULL) return 2;
    length = fread(text, 1, sizeof text, in);
    fclose(in);
    if (hue_find_language(HUE_FIND_FILE_NAME, argv[1], (size_t)-1, &index) != HUE_OK ||
        hue_language_open(index, argc >= 3 ? argv[2] : NULL, &language) != HUE_OK || hue_scanner_open(language, &scanner) != HUE_OK) {
        fprintf(stderr, "colour: %s\n", hue_last_message());
        return 1;
    }
    if (hue_scan_text_cb(scanner, text, length, print_token, stdout) != HUE_OK) return 1;
    hue_scanner_close(scanner);
    hue_language_close(language);
    return 0;
}
