// Terminal text, coloured with ANSI escapes (or plain). A colour is switched
// only where it changes, and reset at the end of every line. Plain text keeps
// the terminal's own colour.
#include <algorithm>
#include <map>

#include "text.h"
#include "writer.h"

namespace hue::host {

namespace {

// The escapes of one plug-in's classes. Classes of one look share one
// string, so that a change is a pointer compare.
struct Escapes {
    std::vector<std::string> distinct;
    std::vector<const std::string*> byClass;  // into distinct; null: plain text

    Escapes(const ClassStyle& style, ColourDepth depth) {
        std::vector<std::string> all;
        for (int32_t c = 0; c < style.classLimit(); ++c) {
            const ClassLook look = style.look(c);
            all.push_back(plainClass(c) ? std::string() : ansiEscape(look.rgb, look.style, depth));
        }
        distinct.reserve(all.size());
        for (const std::string& e : all)
            if (!e.empty() && std::find(distinct.begin(), distinct.end(), e) == distinct.end()) distinct.push_back(e);
        for (const std::string& e : all)
            byClass.push_back(e.empty() ? nullptr : &*std::find(distinct.begin(), distinct.end(), e));
    }
};

constexpr std::string_view reset = "\x1b[0m";

class AnsiWriter final : public Writer {
public:
    AnsiWriter(Output& out, const Presentation& presentation)
        : out_(out), presentation_(presentation), text_(textTable(TextForm::Terminal), presentation.tabs) {}

    void beginRun(std::string_view, const std::vector<const ClassStyle*>& styles) override {
        styles_ = styles;
        for (const ClassStyle* style : styles) {
            escapes_.push_back(std::make_unique<Escapes>(*style, presentation_.depth));
            // Line numbers and headers in the comment colour, upright.
            gutters_.push_back(ansiEscape(style->look(Comment).rgb, StylePlain, presentation_.depth));
        }
    }
    void beginFile(std::string_view name, std::size_t style) override {
        style_ = style;
        byClass_ = escapes_[style]->byClass.data();
        classes_ = escapes_[style]->byClass.size();
        line_ = 0;
        if (presentation_.headers) {
            if (files_ > 0) out_.put('\n');
            if (presentation_.colour) out_.put("\x1b[1m");
            out_.put("==> ");
            writeText(out_, TextForm::Terminal, name);
            out_.put(" <==");
            if (presentation_.colour) out_.put(reset);
            out_.put('\n');
        }
        ++files_;
    }
    Coloured colour(Input& input, LineDriver& driver) override { return colourLines(*this, input, driver, out_); }
    void endFile() override {}
    void endRun() override {}

    void beginLine(const char* line, std::size_t length) {
        text_.begin(line, length);
        if (presentation_.numbers) {
            if (presentation_.colour) out_.put(gutters_[style_]);
            char* p = out_.reserve(32);
            char digits[24];
            const std::size_t n = static_cast<std::size_t>(formatNumber(digits, ++line_) - digits);
            for (std::size_t pad = n; pad < 4; ++pad) *p++ = ' ';
            p = append(p, std::string_view(digits, n));
            out_.commit(append(p, " \xe2\x94\x82 "));  // a box-drawing bar
            if (presentation_.colour) out_.put(reset);
        }
    }
    void token(const Token& token) {
        const auto end = static_cast<std::size_t>(token.end);
        if (text_.written(end)) return;  // written with the character before
        if (presentation_.colour) {
            const std::string* start = escape(token.tokenClass);
            if (start != current_) {
                out_.put(start != nullptr ? std::string_view(*start) : reset);
                current_ = start;
            }
        }
        text_.write(out_, static_cast<std::size_t>(token.start), end);
    }
    void endLine() {
        if (current_ != nullptr) out_.put(reset);
        current_ = nullptr;
        out_.put('\n');
    }

private:
    const std::string* escape(int32_t tokenClass) {
        if (tokenClass >= 0 && static_cast<std::size_t>(tokenClass) < classes_) return byClass_[tokenClass];
        // A class the plug-in did not declare: its theme's look for that number.
        if (plainClass(tokenClass) || tokenClass < 0) return nullptr;
        std::string& e = outside_[{style_, tokenClass}];
        if (e.empty()) {
            const ClassLook look = styles_[style_]->look(tokenClass);
            e = ansiEscape(look.rgb, look.style, presentation_.depth);
        }
        return &e;
    }

    Output& out_;
    Presentation presentation_;
    LineText text_;
    std::vector<std::unique_ptr<Escapes>> escapes_;
    std::vector<std::string> gutters_;
    std::vector<const ClassStyle*> styles_;
    std::map<std::pair<std::size_t, int32_t>, std::string> outside_;  // (style, class)
    std::size_t style_ = 0;
    const std::string* const* byClass_ = nullptr;  // the file's plug-in's escapes, by class
    std::size_t classes_ = 0;
    int64_t line_ = 0;
    std::size_t files_ = 0;
    const std::string* current_ = nullptr;
};

}  // namespace

std::unique_ptr<Writer> makeAnsiWriter(Output& out, const Presentation& presentation) {
    return std::make_unique<AnsiWriter>(out, presentation);
}

}  // namespace hue::host
