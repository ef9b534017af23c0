/*
 * Holds the driver's setup, copy buffer and error text, which the inline scanning loop in the
 * header relies on, and two helpers that collect tokens or lines into vectors. The loop takes its
 * buffer from here when the present one is too small, and its message when the cursor makes a
 * wrong move.
 */
#include "line_driver.h"

namespace hue::host {

// Binds references to the context's fields, so the context must outlive the driver.
LineDriver::LineDriver(Context& context, DriveOptions options)
    : context_(context),
      options_(options),
      token_(context.plugin().token),
      backscan_(options.backscan ? context.plugin().backscan : nullptr),
      initParser_(context.plugin().initParser),
      raw_(context.raw()),
      cursor_(context.cursor()),
      tokenIndex_(context.tokenIndex()),
      tokenClass_(context.tokenClass()),
      lineState_(context.lineState()),
      resumeIndex_(context.resumeIndex()),
      resumeLimit_(context.resumeLimit()),
      backscanStop_(context.backscanStop()) {}

char* LineDriver::copyRoom(std::size_t size) {
    if (options_.copy == LineCopy::Exact) {
        // An exact-size block, so that a read past the NUL is caught by the sanitizers.
        copy_.reset(new char[size]);
        // Marks the block as not reusable: if the options change to Reused, the next line gets a
        // new buffer.
        reusable_ = 0;
    } else if (size > reusable_) {
        // At least doubles: from 100 bytes, a need of 101 gives 200 and a need of 500 gives 500.
        // The old bytes are lost, as the caller copies the line in afterwards.
        reusable_ = size > 2 * reusable_ ? size : 2 * reusable_;
        copy_.reset(new char[reusable_]);
    }
    return copy_.get();
}

void LineDriver::fail(const char* begin, const char* before, const char* after, std::string& error) const {
    error = "plug-in " + context_.plugin().name() + " " +
            (after <= before ? "did not advance" : "moved past the end of the line") + " at line " +
            std::to_string(lineNumber_) + ", column " + std::to_string(before - begin + 1);
}

bool LineDriver::scanLine(std::string_view line, std::vector<Token>& out, std::string& error) {
    return visitLine(
        line, [&out](const Token& token) { out.push_back(token); }, error);
}

// The views point into `text`, which must outlive them.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    Lines cut(text);
    std::string_view line;
    while (cut.next(line)) lines.push_back(line);
    return lines;
}

}  // namespace hue::host
