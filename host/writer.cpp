/*
 * Hands the request to one factory per format, so that the caller gets a Writer without naming its
 * concrete class.
 */
#include "writer.h"

namespace hue::host {

std::unique_ptr<Writer> makeAnsiWriter(Output& out, const Presentation& presentation);
std::unique_ptr<Writer> makeHtmlWriter(Output& out, const Presentation& presentation);
std::unique_ptr<Writer> makeTokenWriter(Output& out);

std::unique_ptr<Writer> makeWriter(Format format, Output& out, const Presentation& presentation) {
    switch (format) {
    case Format::Html: return makeHtmlWriter(out, presentation);
    case Format::Tokens: return makeTokenWriter(out);
    // Falls to the final return, which also gives an ANSI writer for a value outside the
    // enumerators.
    case Format::Ansi: break;
    }
    return makeAnsiWriter(out, presentation);
}

}  // namespace hue::host
