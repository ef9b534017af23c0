// HTML: one UTF-8 page for any number of files, a section per file with its
// name and the legend of its plug-in's classes, the text in a <pre> block on
// the theme's background; or, as a fragment to embed in another page, only
// the blocks, with their styles inline.
#include "text.h"
#include "writer.h"

namespace hue::host {

namespace {

// What a page says in its head beyond its character set: that it suits a
// narrow screen, and that huecat wrote it.
const std::string pageMeta =
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n" + std::string(generatorMark) + "\n";

// The CSS declarations of a look: "color:#rrggbb;font-weight:bold".
std::string declarations(const ClassLook& look) {
    char colour[8];
    std::string css = "color:" + std::string(colour, formatColour(colour, look.rgb));
    if (look.style & StyleBold) css += ";font-weight:bold";
    if (look.style & StyleItalic) css += ";font-style:italic";
    return css;
}

std::string colourText(uint32_t rgb) {
    char colour[8];
    return std::string(colour, formatColour(colour, rgb));
}

class HtmlWriter final : public Writer {
public:
    static constexpr bool keepsByteOrderMark = false;
    HtmlWriter(Output& out, const Presentation& presentation)
        : out_(out), presentation_(presentation), text_(textTable(TextForm::Html), presentation.tabs) {}

    void beginRun(std::string_view title, const std::vector<const ClassStyle*>& styles) override {
        styles_ = styles;
        // No file of the run has a plug-in: nothing is coloured, no page.
        if (styles_.empty()) return;
        page_ = !presentation_.fragment;
        const ClassStyle& first = *styles_.front();
        const std::string background = colourText(first.background());
        const std::string foreground = colourText(first.foreground());
        const std::string gutter = colourText(first.look(Comment).rgb);
        if (presentation_.fragment) {
            // Each block carries its styles: the host page needs nothing of ours.
            block_ = "<pre style=\"background:" + background + ";color:" + foreground +
                     ";font-family:monospace;line-height:1.35;padding:.8em\">\n";
            gutter_ = "<span style=\"user-select:none;color:" + gutter + "\">";
            for (const ClassStyle* style : styles_) {
                inline_.emplace_back();
                for (int32_t c = 0; c < style->classLimit(); ++c)
                    inline_.back().push_back("<span style=\"" + declarations(style->look(c)) + "\">");
            }
            return;
        }
        out_.put("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n" + pageMeta + "<title>");
        writeText(out_, TextForm::Html, title);
        // A long line scrolls inside its block; the page keeps the window's width.
        out_.put("</title>\n<style>\nbody{background:" + background + ";color:" + foreground +
                 ";font-family:sans-serif;margin:1.5em}\n"
                 "h1{font-size:1.3em;overflow-wrap:anywhere}\nnav a{color:" + foreground + "}\n"
                 "pre{font-family:monospace;line-height:1.35;padding:.8em 0;border-top:1px solid " +
                 gutter + ";overflow-x:auto;overflow-y:hidden}\n.legend span{display:inline-block;margin:0 1em .3em 0;font-family:monospace}\n" +
                 // Line numbers are drawn, not written: a copy of the text leaves them out.
                 ".ln{user-select:none;color:" + gutter +
                 "}\n.ln::before{content:attr(data-n);display:inline-block;min-width:4ch;text-align:right;"
                 "margin-right:2ch}\n");
        for (std::size_t k = 0; k < styles_.size(); ++k) {
            const ClassStyle& style = *styles_[k];
            for (int32_t c = 0; c < style.classLimit(); ++c) {
                if (c < FirstPluginClass && !hostClassUsed(c)) continue;
                out_.put(".p");
                out_.putNumber(static_cast<int64_t>(k));
                out_.put(" .c");
                out_.putNumber(c);
                out_.put("{" + declarations(style.look(c)) + "}\n");
            }
        }
        out_.put("</style></head><body>\n");
        if (!presentation_.indexLink.empty()) {
            out_.put("<nav><a href=\"");
            writeText(out_, TextForm::Html, presentation_.indexLink);
            out_.put("\">\xe2\x86\x90 index</a></nav>\n");
        }
    }

    void beginFile(std::string_view name, std::size_t styleIndex) override {
        style_ = styleIndex;
        if (presentation_.fragment) {
            out_.put(block_);
            return;
        }
        const ClassStyle& style = *styles_[styleIndex];
        out_.put("<section class=\"p");
        out_.putNumber(static_cast<int64_t>(styleIndex));
        out_.put("\">\n");
        ++files_;
        if (presentation_.headers) {
            out_.put("<h1>");
            writeText(out_, TextForm::Html, name);
            out_.put("</h1>\n");
        }
        if (presentation_.headers && presentation_.legend) {
            out_.put("<div class=\"legend\">");
            for (int32_t c = 0; c < style.classLimit(); ++c) {
                if (c < FirstPluginClass && !hostClassUsed(c)) continue;
                out_.put("<span class=\"c");
                out_.putNumber(c);
                out_.put("\">");
                writeText(out_, TextForm::Html, className(c, style.classNames));
                out_.put("</span>");
            }
            out_.put("</div>\n");
        }
        // Each line has an anchor (#L12; #F2-L12 for the second file of a page).
        anchor_ = files_ == 1 ? " id=\"L" : " id=\"F" + std::to_string(files_) + "-L";
        // A browser drops a line feed right after <pre>: this one, so that
        // a file's own leading blank lines stay.
        out_.put("<pre>\n");
    }

    Coloured colour(Input& input, LineDriver& driver) override {
        return colourLines(*this, input, driver, out_, presentation_.ranges);
    }

    void beginLine(const char* line, std::size_t length, long number) {
        text_.begin(line, length);
        open_ = false;
        if (presentation_.fragment) {
            if (!presentation_.numbers) return;
            out_.put(gutter_);
            out_.putNumber(number, 4);
            out_.put("  </span>");
            return;
        }
        char* p = out_.reserve(64 + anchor_.size());
        p = append(p, presentation_.numbers ? "<span class=\"ln\"" : "<span");
        p = formatNumber(append(p, anchor_), number);
        if (presentation_.numbers) p = formatNumber(append(p, "\" data-n=\""), number);
        out_.commit(append(p, "\"></span>"));
    }

    void token(const Token& token) {
        if (text_.written(static_cast<std::size_t>(token.end))) return;  // written with the character before
        if (!open_ || openClass_ != token.tokenClass) {
            if (open_) out_.put("</span>");
            if (presentation_.fragment) {
                out_.put(inlineSpan(token.tokenClass));
            } else {
                char* p = out_.reserve(48);
                p = append(p, "<span class=\"c");
                p = formatNumber(p, token.tokenClass);
                out_.commit(append(p, "\">"));
            }
            open_ = true;
            openClass_ = token.tokenClass;
        }
        text_.write(out_, static_cast<std::size_t>(token.start), static_cast<std::size_t>(token.end));
    }

    void endLine() {
        if (open_) out_.put("</span>");
        open_ = false;
        out_.put('\n');
    }

    void endFile() override { out_.put(presentation_.fragment ? "</pre>\n" : "</pre>\n</section>\n"); }
    void endRun() override {
        if (page_) out_.put("</body></html>\n");
    }

private:
    std::string inlineSpan(int32_t tokenClass) {
        const std::vector<std::string>& spans = inline_[style_];
        if (tokenClass >= 0 && static_cast<std::size_t>(tokenClass) < spans.size()) return spans[tokenClass];
        return "<span style=\"" + declarations(styles_[style_]->look(tokenClass)) + "\">";
    }

    Output& out_;
    Presentation presentation_;
    LineText text_;
    std::vector<const ClassStyle*> styles_;
    std::vector<std::vector<std::string>> inline_;  // fragments: each style's opening spans, by class
    bool page_ = false;                             // the run's page has begun
    std::string block_;                             // fragments: the opening <pre>
    std::string gutter_;                            // fragments: the opening of a line number
    std::size_t style_ = 0;
    std::size_t files_ = 0;
    std::string anchor_;  // the start of a line's anchor: '" id="L'

    bool open_ = false;
    int32_t openClass_ = 0;
};

}  // namespace

std::unique_ptr<Writer> makeHtmlWriter(Output& out, const Presentation& presentation) {
    return std::make_unique<HtmlWriter>(out, presentation);
}

}  // namespace hue::host
