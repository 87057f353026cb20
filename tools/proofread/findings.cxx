/*
 * Turns one Finding into one output line, either plain "FILE:LINE:COLUMN: message [name]" text or
 * a JSON object, converting its UTF-16 texts to UTF-8 on the way. formatFinding picks the printer
 * for the chosen format.
 */
#include "findings.hxx"

#include "textmap.hxx"

#include <cassert>
#include <charconv>

namespace proofread {

namespace {

void appendNumber(std::string& out, std::size_t n) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
    // A 64-bit size_t has at most 20 decimal digits, which fits in the 24-byte buffer.
    assert(ec == std::errc() && "a size_t always fits in 24 digits");
    out.append(buffer, end);
}

} // namespace

std::string formatPlain(std::string_view file, const Finding& finding) {
    std::string out(file);
    out += ':';
    appendNumber(out, finding.line);
    out += ':';
    appendNumber(out, finding.column);
    out += ": ";
    out += encodeUtf8(finding.message);
    out += " [";
    // `name` is already UTF-8 and is used as it is; when it is empty, the rule's UTF-16 identifier
    // is converted and shown instead.
    out += finding.name.empty() ? encodeUtf8(finding.rule) : finding.name;
    out += ']';
    for (std::size_t i = 0; i < finding.suggestions.size(); ++i) {
        // Two suggestions "a" and "b" give " -> a | b"; with none, nothing is added.
        out += i == 0 ? " -> " : " | ";
        out += encodeUtf8(finding.suggestions[i]);
    }
    return out;
}

std::string formatJson(std::string_view file, const Finding& finding) {
    std::string out = "{\"file\":";
    // The file, kind and name are byte strings, so they go through decodeUtf8Lossy before being
    // written as JSON strings.
    appendJsonString(out, decodeUtf8Lossy(file));
    out += ",\"line\":";
    appendNumber(out, finding.line);
    out += ",\"column\":";
    appendNumber(out, finding.column);
    out += ",\"start\":";
    appendNumber(out, finding.start);
    out += ",\"length\":";
    appendNumber(out, finding.length);
    out += ",\"kind\":";
    appendJsonString(out, decodeUtf8Lossy(finding.kind));
    out += ",\"rule\":";
    appendJsonString(out, finding.rule);
    if (!finding.name.empty()) {
        out += ",\"name\":";
        appendJsonString(out, decodeUtf8Lossy(finding.name));
    }
    out += ",\"message\":";
    appendJsonString(out, finding.message);
    out += ",\"comment\":";
    appendJsonString(out, finding.comment);
    // An absent url leaves the member out rather than writing null.
    if (finding.url) {
        out += ",\"url\":";
        appendJsonString(out, *finding.url);
    }
    out += ",\"suggestions\":[";
    for (std::size_t i = 0; i < finding.suggestions.size(); ++i) {
        if (i != 0) out += ',';
        appendJsonString(out, finding.suggestions[i]);
    }
    out += "]}";
    return out;
}

std::string formatFinding(OutputFormat format, std::string_view file, const Finding& finding) {
    switch (format) {
    case OutputFormat::plain:
        return formatPlain(file, finding);
    case OutputFormat::json:
        return formatJson(file, finding);
    }
    // Reached only for a value outside the enum; the result is then an empty string.
    assert(false && "every output format has a printer");
    return {};
}

} // namespace proofread
