// The output forms of huecat behind one interface, chosen once per run:
// ANSI terminal colours, HTML, or the JSON Lines token dump. A writer takes
// a line's tokens as the plug-in hands them over and writes into the run's
// fixed Output buffer: nothing grows with the input.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input.h"
#include "line_driver.h"
#include "output.h"
#include "style.h"

namespace hue::host {

enum class Format { Ansi, Html, Tokens };

// How colouring one input ended.
struct Coloured {
    enum class End { Done, InputFailed, PluginFailed, OutputFailed } end = End::Done;
    std::string error;  // what went wrong, for InputFailed and PluginFailed
};

class Writer {
public:
    virtual ~Writer() = default;
    // Once, before the first file: the title of the run and the classes of
    // each plug-in it uses; a file coloured by plug-in k names style k.
    virtual void beginRun(std::string_view title, const std::vector<const ClassStyle*>& styles) = 0;
    virtual void beginFile(std::string_view name, std::size_t style) = 0;
    // Every line of `input` through `driver`, written as it is scanned: each
    // writer runs colourLines below with its own beginLine, token and endLine.
    virtual Coloured colour(Input& input, LineDriver& driver) = 0;
    virtual void endFile() = 0;
    virtual void endRun() = 0;
};

// The line in the head of every page huecat writes (and of a tree's
// index): a tree run replaces only files that carry it.
constexpr std::string_view generatorMark = "<meta name=\"generator\" content=\"huecat\">";

// Lines from `first` to `last` (both counted from 1, both included).
struct LineRange {
    long first;
    long last;
};

// How the text is presented, beyond its colours.
struct Presentation {
    bool colour = false;  // ANSI: colour escapes (else the plain text)
    ColourDepth depth = ColourDepth::Indexed256;
    bool numbers = false;   // line numbers (ANSI, HTML)
    bool headers = false;   // a header naming each file (ANSI, tokens), or its heading (HTML)
    bool legend = true;     // HTML: the legend of the plug-in's classes under the heading
    int tabs = 0;           // tab stops every N columns (0: tabs as they are)
    bool fragment = false;  // HTML: the coloured blocks only, with inline styles
    std::string indexLink;  // HTML: a link back to a tree's index ("" for none)
    std::vector<LineRange> ranges;  // only these lines are written (none: all)
};

// Whether line `number` is one `ranges` asks for (all are, when there are none).
inline bool lineWanted(const std::vector<LineRange>& ranges, long number) {
    if (ranges.empty()) return true;
    for (const LineRange& range : ranges)
        if (number >= range.first && number <= range.last) return true;
    return false;
}
// The last line `ranges` asks for.
long lastWantedLine(const std::vector<LineRange>& ranges);

std::unique_ptr<Writer> makeWriter(Format format, Output& out, const Presentation& presentation);

// The loop every writer's colour() runs, made for that writer so that the
// calls for each line and token are direct: a line (without its break),
// then its tokens as the plug-in hands them over, then its end.
// Lines outside the presentation's ranges are scanned all the same (what
// they leave open colours the lines after them), but not written; after
// the last line asked for, reading stops.
// A writer whose `keepsByteOrderMark` is true gets a byte-order mark at
// the start of a text as a Plain token of its own and the offsets of the
// tokens after it as they stand in the line (the token dump); any other
// gets line 1 without it, shown as nothing.
template <class LineWriter>
Coloured colourLines(LineWriter& writer, Input& input, LineDriver& driver, const Output& out,
                     const std::vector<LineRange>& ranges) {
    Coloured result;
    char* line = nullptr;
    std::size_t length = 0;
    const long last = lastWantedLine(ranges);
    for (;;) {
        const Input::Next next = input.next(line, length, result.error);
        if (next == Input::Next::End) return result;
        if (next == Input::Next::Failed) {
            result.end = Coloured::End::InputFailed;
            return result;
        }
        const long number = input.lineNumber();
        const int mark = number == 1 && startsWithByteOrderMark(std::string_view(line, length)) ? 3 : 0;
        const std::string_view text(line + mark, length - static_cast<std::size_t>(mark));
        bool scanned;
        if (lineWanted(ranges, number)) {
            if constexpr (LineWriter::keepsByteOrderMark) {
                writer.beginLine(line, length, number);
                if (mark > 0) writer.token(Token{static_cast<int>(number), 0, mark, Plain, driver.lineState(), 0});
                scanned = driver.visitLine(
                    text,
                    [&writer, mark](Token token) {
                        token.start += mark;
                        token.end += mark;
                        writer.token(token);
                    },
                    result.error);
            } else {
                writer.beginLine(text.data(), text.size(), number);
                scanned = driver.visitLine(
                    text, [&writer](const Token& token) { writer.token(token); }, result.error);
            }
            writer.endLine();
        } else {
            if (number > last) return result;
            scanned = driver.visitLine(text, [](const Token&) {}, result.error);
        }
        if (!scanned) {
            result.end = Coloured::End::PluginFailed;
            return result;
        }
        if (out.failed()) {
            result.end = Coloured::End::OutputFailed;
            return result;
        }
    }
}

// The JSON Lines form of one token of `line`, as the token dump writes it:
// into `out`, or as a string (without the line feed).
void writeTokenJson(Output& out, const Token& token, const char* line);
std::string tokenJson(const Token& token, std::string_view line);

}  // namespace hue::host
