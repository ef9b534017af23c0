// The JSON Lines token dump: one object per token, its text with quote and
// backslash escaped and control characters and bytes from 0x7F on as \u00XX.
#include "writer.h"

namespace hue::host {

namespace {

constexpr struct JsonTable {
    bool plain[256];
} jsonTable = [] {
    JsonTable table{};
    for (unsigned b = 0x20; b < 0x7F; ++b) table.plain[b] = b != '"' && b != '\\';
    return table;
}();

// Bytes as the text of a JSON string: quote and backslash escaped, the
// rest outside printable ASCII as \u00XX.
void writeJsonText(Output& out, const char* text, const char* const end) {
    while (text < end) {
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
}

}  // namespace

void writeTokenJson(Output& out, const Token& token, const char* line) {
    const struct {
        std::string_view name;
        int64_t value;
    } fields[] = {{"{\"line\":", token.line},        {",\"start\":", token.start},     {",\"end\":", token.end},
                  {",\"class\":", token.tokenClass}, {",\"state\":", token.lineState}, {",\"result\":", token.result}};
    char* p = out.reserve(160);
    for (const auto& field : fields) p = formatNumber(append(p, field.name), field.value);
    out.commit(append(p, ",\"text\":\""));
    writeJsonText(out, line + token.start, line + token.end);
    out.put("\"}\n", 3);
}

namespace {

class TokenWriter final : public Writer {
public:
    static constexpr bool keepsByteOrderMark = true;
    TokenWriter(Output& out, const Presentation& presentation) : out_(out), presentation_(presentation) {}
    void beginRun(std::string_view, const std::vector<const ClassStyle*>&) override {}
    // With several files, a record that names the file before its tokens.
    void beginFile(std::string_view name, std::size_t) override {
        if (!presentation_.headers) return;
        out_.put("{\"file\":\"");
        writeJsonText(out_, name.data(), name.data() + name.size());
        out_.put("\"}\n");
    }
    Coloured colour(Input& input, LineDriver& driver) override {
        return colourLines(*this, input, driver, out_, presentation_.ranges);
    }
    void beginLine(const char* line, std::size_t, long) { line_ = line; }
    void token(const Token& token) { writeTokenJson(out_, token, line_); }
    void endLine() {}
    void endFile() override {}
    void endRun() override {}

private:
    Output& out_;
    Presentation presentation_;
    const char* line_ = nullptr;
};

}  // namespace

std::unique_ptr<Writer> makeTokenWriter(Output& out, const Presentation& presentation) {
    return std::make_unique<TokenWriter>(out, presentation);
}

std::string tokenJson(const Token& token, std::string_view line) {
    std::string json;
    {
        Output out(json);
        writeTokenJson(out, token, line.data());
        out.flush();
    }
    json.pop_back();  // the line feed
    return json;
}

}  // namespace hue::host
