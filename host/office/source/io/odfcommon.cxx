// Lengths, colours, style names, base64 and property helpers of document files.

#include "io/odfcommon.hxx"

#include "graphic/graphicdata.hxx"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace officehost::io {

// Looks in the automatic styles before the common ones and ignores the family. lower_bound on a
// multimap lands on the first entry of that name, which is the first in document order. So of two
// same-named automatic styles, such as a paragraph style and a list style both called "L1", the
// earlier one is returned.
const XmlNode* ReadContext::style(const std::string& name) const {
    if (auto it = automaticStyles.lower_bound(name); it != automaticStyles.end() && it->first == name) return it->second;
    if (auto it = styles.lower_bound(name); it != styles.end() && it->first == name) return it->second;
    return nullptr;
}

// Walks every automatic style of that name in document order and returns the first whose family
// matches. A text:list-style has no style:family attribute, so its element name stands for the
// family "list". Styles in office:styles are not searched.
const XmlNode* ReadContext::automaticStyle(const std::string& name, std::string_view family) const {
    const auto [begin, end] = automaticStyles.equal_range(name);
    for (auto it = begin; it != end; ++it) {
        const XmlNode& s = *it->second;
        const std::string ofFamily = s.is("text:list-style") ? "list" : s.attributeOr("style:family", "");
        if (ofFamily == family) return &s;
    }
    return nullptr;
}

// strtod must consume the whole text, so "12pt" and "1 " give nothing. "inf" and "nan" parse but
// are refused by the finiteness test.
std::optional<double> numberOf(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

namespace {

// The number and unit of a length; FileProblem when it is unreadable,
// negative or not finite.
std::pair<double, std::string> splitLength(const std::string& text, const std::string& what) {
    // Takes the longest prefix made of characters that can appear in a number; the rest, possibly
    // empty, is the unit. So "2.5cm" splits into 2.5 and "cm", and "12" into 12 and "".
    std::size_t i = 0;
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.' || text[i] == '-' ||
                               text[i] == '+' || text[i] == 'e' || text[i] == 'E'))
        ++i;
    // "1e" is not a number with unit "e": units never start with e.
    const std::string number = text.substr(0, i);
    const std::string unit = text.substr(i);
    char* end = nullptr;
    // A prefix strtod cannot read to its end, such as "1-2" or "e5", fails the end check. An empty
    // prefix is treated as NaN directly.
    const double v = number.empty() ? NAN : std::strtod(number.c_str(), &end);
    if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(v))
        throw FileProblem("the " + what + " \"" + text + "\" is not a finite length");
    // -0 passes, because it does not compare below zero.
    if (v < 0) throw FileProblem("the " + what + " \"" + text + "\" is negative");
    return {v, unit};
}

} // namespace

std::int32_t lengthIn100thMM(const std::string& text, const std::string& what) {
    auto [v, unit] = splitLength(text, what);
    double mm;
    if (unit == "cm") mm = v * 10;
    else if (unit == "mm") mm = v;
    else if (unit == "in" || unit == "inch") mm = v * 25.4;
    else if (unit == "pt") mm = v * 25.4 / 72;
    else if (unit == "pc") mm = v * 25.4 / 6;
    else if (unit == "px") mm = v * 25.4 / 96;
    else throw FileProblem("the " + what + " \"" + text + "\" has no known unit");
    const double h = std::round(mm * 100);
    // The limit of 1e9 (ten kilometres) keeps the rounded value inside the int32_t range before
    // the cast.
    if (h > 1e9) throw FileProblem("the " + what + " \"" + text + "\" is too large");
    return static_cast<std::int32_t>(h);
}

double lengthInPoints(const std::string& text, const std::string& what) {
    // A percentage is refused here with its own message; otherwise splitLength would take "%" as
    // the unit.
    if (!text.empty() && text.back() == '%') throw FileProblem("the " + what + " \"" + text + "\" is relative");
    auto [v, unit] = splitLength(text, what);
    // Points are returned unrounded. Any other unit goes through the 1/100 mm conversion, so "1in"
    // becomes 2540 * 72 / 2540 = 72 and any precision below 1/100 mm is lost.
    if (unit == "pt") return v;
    return lengthIn100thMM(text, what) * 72.0 / 2540.0;
}

std::string lengthText(std::int32_t hundredthMM) {
    char buf[64];
    // One centimetre is 1000 hundredths of a millimetre, so three decimals hold every value
    // exactly: 2540 gives "2.540cm".
    std::snprintf(buf, sizeof buf, "%.3fcm", hundredthMM / 1000.0);
    std::string s = buf;
    // Drop trailing zeros: "2.540cm" -> "2.54cm".
    std::size_t dot = s.find('.');
    // cm indexes the "c" of the suffix. Zeros are stripped backwards from there, but never past
    // the first decimal.
    std::size_t cm = s.size() - 2;
    std::size_t last = cm;
    while (last > dot + 1 && s[last - 1] == '0') --last;
    // When every decimal is zero, the dot goes too: "3.000cm" becomes "3cm", while "2.500cm" stops
    // at "2.5cm".
    if (last == dot + 1 && s[dot + 1] == '0') last = dot;
    return s.substr(0, last) + "cm";
}

// Accepts exactly a hash and six hex digits in either case; "#fff" or "red" give nothing. Each
// digit shifts the value by four bits, so "#0a10ff" gives 0x0A10FF.
std::optional<std::int32_t> colourOf(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::int32_t v = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        v = v * 16 + d;
    }
    return v;
}

std::string colourText(std::int32_t rgb) {
    char buf[16];
    // Bits above the low 24 are dropped. The digits come out in lower case with leading zeros, so
    // 0x1 gives "#000001".
    std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(rgb) & 0xFFFFFFu);
    return buf;
}

// An escape is an underscore, one to four hex digits and a closing underscore, decoded only when
// it names a character from 1 to 127: "Heading_20_1" becomes "Heading 1". Anything else, including
// "_80_" or a lone underscore, is copied as it stands.
std::string displayName(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '_') {
            std::size_t close = name.find('_', i + 1);
            if (close != std::string::npos && close > i + 1 && close - i - 1 <= 4) {
                const std::string hex = name.substr(i + 1, close - i - 1);
                char* end = nullptr;
                const long code = std::strtol(hex.c_str(), &end, 16);
                if (end == hex.c_str() + hex.size() && code > 0 && code < 0x80) {
                    out += static_cast<char>(code);
                    i = close;
                    continue;
                }
            }
        }
        out += name[i];
    }
    return out;
}

std::string xmlName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        // Letters, digits, '-', '.' and every byte of a multi-byte UTF-8 character are kept.
        // Anything else, the underscore included, becomes "_hex_". So "A b_c" gives "A_20_b_5f_c",
        // which displayName turns back into "A b_c".
        if (std::isalnum(c) || c == '-' || c == '.' || c >= 0x80) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "_%x_", c);
            out += buf;
        }
    }
    // A name that starts with a digit, '-' or '.' gets a leading underscore: "1st" becomes "_1st".
    if (!out.empty() && (std::isdigit(static_cast<unsigned char>(out[0])) || out[0] == '-' || out[0] == '.'))
        out = "_" + out;
    return out;
}

std::string base64Encode(const std::string& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every started group of three bytes yields four characters, so 4 bytes reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    // One or two leftover bytes are padded to a full group of four. One byte gives two characters
    // and "=="; two bytes give three characters and "=".
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64Decode(std::string_view text) {
    std::string out;
    // v collects six bits per character, and once eight bits are waiting the top eight are
    // emitted. Higher bits of v are never read again, so its unsigned wrap-around on long input
    // does not matter.
    unsigned v = 0;
    int bits = 0;
    for (char c : text) {
        int d;
        if (c >= 'A' && c <= 'Z') d = c - 'A';
        else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
        else if (c >= '0' && c <= '9') d = c - '0' + 52;
        else if (c == '+') d = 62;
        else if (c == '/') d = 63;
        else if (c == '=' || c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        else throw FileProblem("a picture's inline data is not base64");
        v = (v << 6) | static_cast<unsigned>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((v >> bits) & 0xFF);
        }
    }
    return out;
}

std::string utf8(const OUString& s) {
    const OString o = s.toUtf8();
    // The length is passed so that embedded NUL characters are kept.
    return std::string(o.getStr(), static_cast<std::size_t>(o.getLength()));
}

OUString ustr(std::string_view s) { return OUString::fromUtf8(s); }

::zel::uno::Sequence<::com::qam::vexo::beans::PropertyValue> properties(
    std::vector<std::pair<const char16_t*, ::zel::uno::Any>> values) {
    // Builds one PropertyValue per pair, in the given order; duplicate names are kept.
    std::vector<::com::qam::vexo::beans::PropertyValue> seq(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        seq[i].Name = OUString(values[i].first);
        seq[i].Value = values[i].second;
    }
    return ::zel::uno::Sequence<::com::qam::vexo::beans::PropertyValue>(std::move(seq));
}

void WrittenDocument::image(XmlWriter& out, const ::zel::uno::Reference<::com::qam::vexo::graphic::XGraphic>& graphic) {
    const graphic::EncodedImage bytes = graphic::bytesOf(graphic);
    // A graphic without bytes gets no draw:image at all, not even an empty one.
    if (!bytes) return;
    const std::string mime = utf8(graphic->getMimeType());
    out.start("draw:image");
    if (flat) {
        out.start("office:binary-data");
        out.text(base64Encode(*bytes));
        out.end();
    } else {
        // A picture whose bytes compare equal to an already listed one reuses that entry's name
        // instead of adding a second entry.
        std::string name;
        for (const auto& p : pictures)
            if (p.bytes == bytes) name = p.name;
        if (name.empty()) {
            // The extension follows the MIME type, and any type other than PNG or JPEG gets
            // ".gif". The number is the count of pictures so far plus one, so the first picture is
            // "Pictures/1.png".
            const std::string ext = mime == "image/png" ? ".png" : mime == "image/jpeg" ? ".jpg" : ".gif";
            name = "Pictures/" + std::to_string(pictures.size() + 1) + ext;
            pictures.push_back({name, mime, bytes});
        }
        out.attribute("xlink:href", name);
        out.attribute("xlink:type", "simple");
        out.attribute("xlink:show", "embed");
        out.attribute("xlink:actuate", "onLoad");
    }
    out.end();
}

void WrittenDocument::embed(XmlWriter& out, const std::string& mimetype, const std::string& automaticStyles,
                            const std::string& body) {
    // A flat file nests the whole embedded document inline, as an office:document child of the
    // draw:object.
    if (flat) {
        out.start("office:document");
        out.attribute("office:mimetype", mimetype);
        out.attribute("office:version", "1.2");
        out.start("office:automatic-styles");
        out.raw(automaticStyles);
        out.end();
        out.start("office:body");
        out.raw(body);
        out.end();
        out.end();
        return;
    }
    // In a package, the document is queued in objects for the file writer and referenced as
    // "./Object N", with N counting from 1. Only attributes are written here, so the caller must
    // call this before starting any child of the draw:object.
    const std::string name = "Object " + std::to_string(objects.size() + 1);
    objects.push_back({name, mimetype, automaticStyles, body});
    out.attribute("xlink:href", "./" + name);
    out.attribute("xlink:type", "simple");
    out.attribute("xlink:show", "embed");
    out.attribute("xlink:actuate", "onLoad");
}

} // namespace officehost::io
