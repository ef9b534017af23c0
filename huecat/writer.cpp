/*
 * Picks the concrete writer for the run's format and works out the line after which colourLines in
 * writer.h can stop reading.
 */
#include "writer.h"

#include <algorithm>
#include <limits>

namespace hue::host {

std::unique_ptr<Writer> makeAnsiWriter(Output& out, const Presentation& presentation);
std::unique_ptr<Writer> makeHtmlWriter(Output& out, const Presentation& presentation);
std::unique_ptr<Writer> makeTokenWriter(Output& out, const Presentation& presentation);

long lastWantedLine(const std::vector<LineRange>& ranges) {
    // No ranges means no limit; otherwise the largest end wins, whatever the order: 10-12 followed
    // by 3-5 gives 12.
    long last = ranges.empty() ? std::numeric_limits<long>::max() : 0;
    for (const LineRange& range : ranges) last = std::max(last, range.last);
    return last;
}

std::unique_ptr<Writer> makeWriter(Format format, Output& out, const Presentation& presentation) {
    switch (format) {
    case Format::Html: return makeHtmlWriter(out, presentation);
    case Format::Tokens: return makeTokenWriter(out, presentation);
    case Format::Ansi: break;
    }
    return makeAnsiWriter(out, presentation);
}

}  // namespace hue::host
