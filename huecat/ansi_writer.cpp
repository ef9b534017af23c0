// Terminal text, coloured with ANSI escapes (or plain). A colour is switched
// only where it changes, and reset at the end of every line. Plain text keeps
// the terminal's own colour.
#include <algorithm>
#include <map>

#include "text.h"
#include "writer.h"

namespace hue::host {

namespace {

// How a class's look is switched on: after a look with bold or italic, with
// a reset first; after a plain colour, by the colour alone, which replaces it.
struct Escape {
    std::string afterStyled;
    std::string afterPlain;
    bool styled;  // has bold or italic of its own
};

Escape escapeOf(const ClassLook& look, ColourDepth depth) {
    Escape escape{ansiEscape(look.rgb, look.style, depth), "", look.style != StylePlain};
    escape.afterPlain = "\x1b[" + escape.afterStyled.substr(std::string_view("\x1b[0;").size());
    return escape;
}

// The escapes of one plug-in's classes. Classes of one look share one
// entry, so that a change is a pointer compare.
struct Escapes {
    std::vector<Escape> distinct;
    std::vector<const Escape*> byClass;  // into distinct; null: plain text

    Escapes(const ClassStyle& style, ColourDepth depth) {
        std::vector<std::string> all;
        for (int32_t c = 0; c < style.classLimit(); ++c) {
            const ClassLook look = style.look(c);
            all.push_back(plainClass(c) ? std::string() : ansiEscape(look.rgb, look.style, depth));
        }
        distinct.reserve(all.size());
        for (int32_t c = 0; c < style.classLimit(); ++c) {
            if (all[c].empty()) continue;
            if (std::none_of(distinct.begin(), distinct.end(),
                             [&](const Escape& e) { return e.afterStyled == all[c]; }))
                distinct.push_back(escapeOf(style.look(c), depth));
        }
        for (const std::string& e : all)
            byClass.push_back(e.empty() ? nullptr
                                        : &*std::find_if(distinct.begin(), distinct.end(),
                                                         [&](const Escape& d) { return d.afterStyled == e; }));
    }
};

constexpr std::string_view reset = "\x1b[0m";

class AnsiWriter final : public Writer {
public:
    static constexpr bool keepsByteOrderMark = false;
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
    Coloured colour(Input& input, LineDriver& driver) override {
        return colourLines(*this, input, driver, out_, presentation_.ranges);
    }
    void endFile() override {}
    void endRun() override {}

    void beginLine(const char* line, std::size_t length, long number) {
        text_.begin(line, length);
        line_ = line;
        asIs_ = text_.asIs();
        held_ = 0;
        covered_ = 0;
        class_ = -1;
        if (presentation_.numbers) {
            if (presentation_.colour) out_.put(gutters_[style_]);
            out_.putNumber(number, 4);
            out_.put(" \xe2\x94\x82 ");  // a box-drawing bar
            if (presentation_.colour) out_.put(reset);
        }
    }
    void token(const Token& token) {
        const auto end = static_cast<std::size_t>(token.end);
        if (asIs_) {
            // A line written as it is goes out in runs of one colour: the
            // tokens' text is held until the colour changes.
            // Most tokens keep the class of the one before, and with it the colour.
            if (presentation_.colour && token.tokenClass != class_) {
                class_ = token.tokenClass;
                const Escape* start = escape(token.tokenClass);
                if (start != current_) {
                    out_.put(line_ + held_, static_cast<std::size_t>(token.start) - held_);
                    held_ = static_cast<std::size_t>(token.start);
                    switchTo(start);
                }
            }
            covered_ = end;
            return;
        }
        if (text_.written(end)) return;  // written with the character before
        if (presentation_.colour) switchTo(escape(token.tokenClass));
        text_.write(out_, static_cast<std::size_t>(token.start), end);
    }
    void endLine() {
        if (asIs_) out_.put(line_ + held_, covered_ - held_);
        if (current_ != nullptr) out_.put(reset);
        current_ = nullptr;
        out_.put('\n');
    }

private:
    void switchTo(const Escape* start) {
        if (start == current_) return;
        if (start == nullptr) {
            out_.put(reset);
        } else {
            out_.put(current_ != nullptr && current_->styled ? start->afterStyled : start->afterPlain);
        }
        current_ = start;
    }

    const Escape* escape(int32_t tokenClass) {
        if (static_cast<uint32_t>(tokenClass) < classes_) return byClass_[tokenClass];
        // A class the plug-in did not declare: its theme's look for that number.
        if (plainClass(tokenClass) || tokenClass < 0) return nullptr;
        const auto [at, added] = outside_.try_emplace({style_, tokenClass});
        if (added) at->second = escapeOf(styles_[style_]->look(tokenClass), presentation_.depth);
        return &at->second;
    }

    Output& out_;
    Presentation presentation_;
    LineText text_;
    std::vector<std::unique_ptr<Escapes>> escapes_;
    std::vector<std::string> gutters_;
    std::vector<const ClassStyle*> styles_;
    std::map<std::pair<std::size_t, int32_t>, Escape> outside_;  // (style, class)
    std::size_t style_ = 0;
    const char* line_ = nullptr;
    bool asIs_ = false;                       // the line is written as it is (printable ASCII, no tab stops)
    std::size_t held_ = 0;                    // with asIs_: the line is written up to here
    std::size_t covered_ = 0;                 // with asIs_: the tokens so far end here
    int32_t class_ = -1;                      // with asIs_: the class of the token before, -1 at a line's start
    const Escape* const* byClass_ = nullptr;  // the file's plug-in's escapes, by class
    std::size_t classes_ = 0;
    std::size_t files_ = 0;
    const Escape* current_ = nullptr;
};

}  // namespace

std::unique_ptr<Writer> makeAnsiWriter(Output& out, const Presentation& presentation) {
    return std::make_unique<AnsiWriter>(out, presentation);
}

}  // namespace hue::host
