#include "writer.h"

namespace hue::host {

std::unique_ptr<Writer> makeAnsiWriter(Output& out, bool colour);
std::unique_ptr<Writer> makeHtmlWriter(Output& out);
std::unique_ptr<Writer> makeTokenWriter(Output& out);

std::unique_ptr<Writer> makeWriter(Format format, Output& out, bool colour) {
    switch (format) {
    case Format::Html: return makeHtmlWriter(out);
    case Format::Tokens: return makeTokenWriter(out);
    case Format::Ansi: break;
    }
    return makeAnsiWriter(out, colour);
}

}  // namespace hue::host
