// Terminal text, coloured with ANSI escapes (or plain). A colour is switched
// only where it changes, and reset at the end of every line.
#include <algorithm>

#include "text.h"
#include "writer.h"

namespace hue::host {

namespace {

std::string ansiEscape(int32_t tokenClass, const ClassStyle& style) {
    char text[32];
    char* p = text;
    if (const auto themed = style.colours.find(tokenClass); themed != style.colours.end()) {
        const uint32_t rgb = themed->second;
        p = append(p, "\x1b[38;2;");
        p = formatNumber(p, rgb >> 16 & 255);
        *p++ = ';';
        p = formatNumber(p, rgb >> 8 & 255);
        *p++ = ';';
        p = formatNumber(p, rgb & 255);
        *p++ = 'm';
    } else if (const int ansi = builtinColour(tokenClass).ansi; ansi >= 0) {
        p = append(p, "\x1b[38;5;");
        p = formatNumber(p, ansi);
        *p++ = 'm';
    }
    return std::string(text, p);
}

// The escapes of one plug-in's classes. Classes of one colour share one
// string, so that a change is a pointer compare.
struct Escapes {
    std::vector<std::string> distinct;
    std::vector<const std::string*> byClass;  // into distinct; null: no colour

    explicit Escapes(const ClassStyle& style) {
        std::vector<std::string> all;
        for (int32_t c = 0; c < style.classLimit(); ++c) all.push_back(ansiEscape(c, style));
        distinct.reserve(all.size());
        for (const std::string& e : all)
            if (!e.empty() && std::find(distinct.begin(), distinct.end(), e) == distinct.end()) distinct.push_back(e);
        for (const std::string& e : all)
            byClass.push_back(e.empty() ? nullptr : &*std::find(distinct.begin(), distinct.end(), e));
    }
};

class AnsiWriter final : public Writer {
public:
    AnsiWriter(Output& out, bool colour) : out_(out), colour_(colour), table_(textTable(TextForm::Terminal)) {}

    void beginRun(std::string_view, const std::vector<const ClassStyle*>& styles) override {
        for (const ClassStyle* style : styles) escapes_.push_back(std::make_unique<Escapes>(*style));
    }
    void beginFile(std::string_view, std::size_t style) override {
        byClass_ = escapes_[style]->byClass.data();
        classes_ = escapes_[style]->byClass.size();
    }
    Coloured colour(Input& input, LineDriver& driver) override { return colourLines(*this, input, driver, out_); }
    void beginLine(const char* line, std::size_t length) {
        line_ = line;
        length_ = length;
        done_ = 0;
        plain_ = isPlainAscii(line, length);
    }
    void endLine() {
        if (current_ != nullptr) out_.put("\x1b[0m", 4);
        current_ = nullptr;
        out_.put('\n');
    }
    void endFile() override {}
    void endRun() override {}

    void token(const Token& token) {
        const auto end = static_cast<std::size_t>(token.end);
        if (end <= done_) return;  // written with the character before
        if (colour_) {
            const std::string* start = escape(token.tokenClass);
            if (start != current_) {
                out_.put(start != nullptr ? std::string_view(*start) : std::string_view("\x1b[0m"));
                current_ = start;
            }
        }
        const auto from = static_cast<std::size_t>(token.start);
        if (plain_) {
            out_.put(line_ + from, end - from);
            done_ = end;
        } else {
            done_ = writeText(out_, table_, line_, done_ > from ? done_ : from, end, length_);
        }
    }

private:
    const std::string* escape(int32_t tokenClass) {
        if (tokenClass >= 0 && static_cast<std::size_t>(tokenClass) < classes_) return byClass_[tokenClass];
        // A class the plug-in did not declare: the built-in colour of its number.
        if (tokenClass < FirstPluginClass) return nullptr;
        std::string& e = outside_[tokenClass];
        if (e.empty()) e = ansiEscape(tokenClass, ClassStyle{});
        return &e;
    }

    Output& out_;
    bool colour_;
    const TextTable& table_;
    std::vector<std::unique_ptr<Escapes>> escapes_;
    std::map<int32_t, std::string> outside_;
    const std::string* const* byClass_ = nullptr;  // the file's plug-in's escapes, by class
    std::size_t classes_ = 0;
    const char* line_ = nullptr;
    std::size_t length_ = 0;
    std::size_t done_ = 0;
    bool plain_ = false;  // the line is printable ASCII: written as it is
    const std::string* current_ = nullptr;
};

}  // namespace

std::unique_ptr<Writer> makeAnsiWriter(Output& out, bool colour) { return std::make_unique<AnsiWriter>(out, colour); }

}  // namespace hue::host
