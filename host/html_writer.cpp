// One UTF-8 HTML page for any number of files: a section per file with its
// name and the legend of its plug-in's classes, the text in a <pre> block.
#include "text.h"
#include "writer.h"

namespace hue::host {

namespace {

// Keeps two kinds of state: the styles, whose pointers must stay valid from beginRun until the
// last beginFile, and the position within the current line, which beginLine resets. Tokens become
// spans named by class number, and the section around them selects which plug-in's colours apply.
class HtmlWriter final : public Writer {
public:
    explicit HtmlWriter(Output& out) : out_(out) {}

    void beginRun(std::string_view title, const std::vector<const ClassStyle*>& styles) override {
        styles_ = styles;
        out_.put("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>");
        writeText(out_, TextForm::Html, title);
        out_.put(
            "</title>\n<style>\n"
            "body{background:#fbfbf7;color:#1f1f1f;font-family:sans-serif;margin:1.5em}\n"
            "h1{font-size:1.3em}\n"
            "pre{font-family:monospace;line-height:1.35;border-top:1px solid #ddd;padding-top:.8em}\n"
            ".legend span{display:inline-block;margin:0 1em .3em 0;font-family:monospace}\n"
            ".c5{font-weight:bold}\n.c6{font-style:italic}\n");
        // Rules are scoped by style index because plug-ins reuse the same class numbers: class 12
        // of style 1 gets ".p1 .c12", which matches only inside a section that beginFile opened
        // with class p1.
        for (std::size_t k = 0; k < styles_.size(); ++k) {
            const ClassStyle& style = *styles_[k];
            for (int32_t c = 0; c < style.classLimit(); ++c) {
                if (c < FirstPluginClass && !hostClassUsed(c)) continue;
                char* p = out_.reserve(64);
                p = append(p, ".p");
                p = formatNumber(p, static_cast<int64_t>(k));
                p = append(p, " .c");
                p = formatNumber(p, c);
                p = append(p, "{color:");
                p = formatColour(p, classColour(style, c));
                p = append(p, "}\n");
                out_.commit(p);
            }
        }
        out_.put("</style></head><body>\n");
    }

    void beginFile(std::string_view name, std::size_t styleIndex) override {
        const ClassStyle& style = *styles_[styleIndex];
        out_.put("<section class=\"p");
        out_.putNumber(static_cast<int64_t>(styleIndex));
        out_.put("\">\n<h1>");
        writeText(out_, TextForm::Html, name);
        out_.put("</h1>\n<div class=\"legend\">");
        for (int32_t c = 0; c < style.classLimit(); ++c) {
            // The same test as in beginRun, so the legend shows exactly the classes that were
            // given a colour rule.
            if (c < FirstPluginClass && !hostClassUsed(c)) continue;
            out_.put("<span class=\"c");
            out_.putNumber(c);
            out_.put("\">");
            out_.putNumber(c);
            out_.put(' ');
            writeText(out_, TextForm::Html, className(c, style.classNames));
            out_.put("</span>");
        }
        // A browser drops a line feed right after <pre>: this one, so that
        // a file's own leading blank lines stay.
        out_.put("</div>\n<pre>\n");
    }

    Coloured colour(Input& input, LineDriver& driver) override { return colourLines(*this, input, driver, out_); }

    void beginLine(const char* line, std::size_t length) {
        line_ = line;
        length_ = length;
        done_ = 0;
        open_ = false;
    }

    // Closes the span before the line feed, so no span reaches into the next line.
    void endLine() {
        if (open_) out_.put("</span>");
        open_ = false;
        out_.put('\n');
    }

    void endFile() override { out_.put("</pre>\n</section>\n"); }
    void endRun() override { out_.put("</body></html>\n"); }

    void token(const Token& token) {
        // The span left open is not touched, so a token whose bytes are already out causes no
        // empty span.
        if (static_cast<std::size_t>(token.end) <= done_) return;  // written with the character before
        // Neighbouring tokens of one class share a span. openClass_ means something only while
        // open_ is true.
        if (!open_ || openClass_ != token.tokenClass) {
            // At most 34 bytes are needed: 7 to close, 14 to open, 11 for the longest 32-bit
            // number and 2 for the end of the tag.
            char* p = out_.reserve(48);
            if (open_) p = append(p, "</span>");
            p = append(p, "<span class=\"c");
            p = formatNumber(p, token.tokenClass);
            p = append(p, "\">");
            out_.commit(p);
            open_ = true;
            openClass_ = token.tokenClass;
        }
        // writeText may finish a character that runs past the token's end, so done_ can lie beyond
        // it. If a two-byte character at offsets 3 and 4 is split, a token ending at 4 leaves
        // done_ at 5, and a next token 4 to 8 starts writing at 5 instead of repeating a byte.
        const std::size_t from = done_ > static_cast<std::size_t>(token.start) ? done_ : token.start;
        done_ = writeText(out_, table_, line_, from, static_cast<std::size_t>(token.end), length_);
    }

private:
    Output& out_;
    const TextTable& table_ = textTable(TextForm::Html);
    std::vector<const ClassStyle*> styles_;
    const char* line_ = nullptr;
    std::size_t length_ = 0;
    std::size_t done_ = 0;
    bool open_ = false;
    int32_t openClass_ = 0;
};

}  // namespace

std::unique_ptr<Writer> makeHtmlWriter(Output& out) { return std::make_unique<HtmlWriter>(out); }

}  // namespace hue::host
