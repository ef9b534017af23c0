// The JSON Lines token dump: one object per token, its text with quote and
// backslash escaped and control characters and bytes from 0x7F on as \u00XX.
#include "writer.h"

namespace hue::host {

namespace {

// Built at compile time, so that the loop in writeTokenJson tests a byte with one lookup.
constexpr struct JsonTable {
    bool plain[256];
} jsonTable = [] {
    JsonTable table{};
    for (unsigned b = 0x20; b < 0x7F; ++b) table.plain[b] = b != '"' && b != '\\';
    return table;
}();

}  // namespace

void writeTokenJson(Output& out, const Token& token, const char* line) {
    const struct {
        std::string_view name;
        int64_t value;
    } fields[] = {{"{\"line\":", token.line},        {",\"start\":", token.start},     {",\"end\":", token.end},
                  {",\"class\":", token.tokenClass}, {",\"state\":", token.lineState}, {",\"result\":", token.result}};
    // The labels and the opening quote of the text take 61 of the 160 bytes, which leaves 99 for
    // the six numbers. A new field has to fit in as well.
    char* p = out.reserve(160);
    for (const auto& field : fields) p = formatNumber(append(p, field.name), field.value);
    out.commit(append(p, ",\"text\":\""));
    const char* text = line + token.start;
    const char* const end = line + token.end;
    while (text < end) {
        // Plain bytes go out as one run, and only the byte that ends it is escaped: a"b is written
        // as a, then \", then b. With nothing to escape, the loop ends after one run.
        const char* run = text;
        while (run < end && jsonTable.plain[static_cast<unsigned char>(*run)]) ++run;
        out.put(text, static_cast<std::size_t>(run - text));
        if (run == end) break;
        const auto byte = static_cast<unsigned char>(*run);
        if (byte == '"' || byte == '\\') {
            const char escaped[2] = {'\\', static_cast<char>(byte)};
            out.put(escaped, 2);
        } else {
            char escaped[6] = {'\\', 'u', '0', '0'};
            formatHexByte(escaped + 4, byte);
            out.put(escaped, 6);
        }
        text = run + 1;
    }
    out.put("\"}\n", 3);
}

namespace {

class TokenWriter final : public Writer {
public:
    explicit TokenWriter(Output& out) : out_(out) {}
    void beginRun(std::string_view, const std::vector<const ClassStyle*>&) override {}
    void beginFile(std::string_view, std::size_t) override {}
    Coloured colour(Input& input, LineDriver& driver) override { return colourLines(*this, input, driver, out_); }
    // Keeps only the pointer, as a token gives offsets into the line and not its text. It has to
    // be set before the line's first token, and the line must stay in place until its last.
    void beginLine(const char* line, std::size_t) { line_ = line; }
    void token(const Token& token) { writeTokenJson(out_, token, line_); }
    void endLine() {}
    void endFile() override {}
    void endRun() override {}

private:
    Output& out_;
    const char* line_ = nullptr;
};

}  // namespace

std::unique_ptr<Writer> makeTokenWriter(Output& out) { return std::make_unique<TokenWriter>(out); }

std::string tokenJson(const Token& token, std::string_view line) {
    std::string json;
    {
        // Output writes into json, so it is flushed and gone before the string is changed below.
        Output out(json);
        writeTokenJson(out, token, line.data());
        out.flush();
    }
    json.pop_back();  // the line feed
    return json;
}

}  // namespace hue::host
