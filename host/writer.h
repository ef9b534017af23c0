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

#include "line_driver.h"
#include "output.h"
#include "style.h"

namespace hue::host {

enum class Format { Ansi, Html, Tokens };

class Writer {
public:
    virtual ~Writer() = default;
    // Once, before the first file: the title of the run and the classes of
    // each plug-in it uses; a file coloured by plug-in k names style k.
    virtual void beginRun(std::string_view title, const std::vector<const ClassStyle*>& styles) = 0;
    virtual void beginFile(std::string_view name, std::size_t style) = 0;
    // A line (without its break) and then its tokens, in order, in batches.
    virtual void beginLine(const char* line, std::size_t length) = 0;
    virtual void tokens(const Token* tokens, std::size_t count) = 0;
    virtual void endLine() = 0;
    virtual void endFile() = 0;
    virtual void endRun() = 0;
};

// `colour`: whether ANSI output is coloured (else the plain text).
std::unique_ptr<Writer> makeWriter(Format format, Output& out, bool colour);

// The JSON Lines form of one token of `line`, as the token dump writes it.
std::string tokenJson(const Token& token, std::string_view line);

}  // namespace hue::host
