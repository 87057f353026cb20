// The element tree of document files, read with libxml2's streaming reader
// (xmlTextReader), and the XML writer.

#include "io/odfxml.hxx"

#include <libxml/xmlreader.h>

#include <array>
#include <cstring>
#include <memory>

namespace officehost::io {
namespace {

// A prefix and the namespace URI it stands for; qualified reads the table to rename parsed names,
// and XmlWriter::namespaces reads it to declare them.
struct Namespace {
    const char* prefix;
    const char* uri;
};

constexpr std::array<Namespace, 17> kNamespaces{{
    {"office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
    {"draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
    {"fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"xlink", "http://www.w3.org/1999/xlink"},
    {"dc", "http://purl.org/dc/elements/1.1/"},
    {"meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"},
    {"number", "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"},
    {"presentation", "urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"},
    {"svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
    {"chart", "urn:oasis:names:tc:opendocument:xmlns:chart:1.0"},
    {"config", "urn:oasis:names:tc:opendocument:xmlns:config:1.0"},
    {"of", "urn:oasis:names:tc:opendocument:xmlns:of:1.2"},
    {"manifest", "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"},
    {"xml", "http://www.w3.org/XML/1998/namespace"},
}};

// Builds the prefixed name the rest of the code compares against, e.g. the text URI with local
// name "p" gives "text:p". A URI missing from kNamespaces gives "?:p", and a name with no
// namespace stays bare, as in "p".
std::string qualified(const xmlChar* uri, const xmlChar* local) {
    std::string name;
    const char* prefix = "?";
    if (uri)
        for (const auto& ns : kNamespaces)
            if (std::strcmp(ns.uri, reinterpret_cast<const char*>(uri)) == 0) prefix = ns.prefix;
    // A name outside any namespace gets no prefix and no colon, so unprefixed attributes keep
    // their plain names.
    if (!uri) prefix = "";
    name = prefix;
    if (!name.empty()) name += ':';
    name += reinterpret_cast<const char*>(local);
    return name;
}

// Whether the prolog (before the root element) holds a document type
// declaration.  The reader would report it too, but only after libxml2 has
// parsed the internal subset; refusing it from the bytes keeps entity
// declarations away from the parser altogether.
bool declaresDocumentType(std::string_view data) {
    std::size_t i = 0;
    while (i < data.size()) {
        if (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n') {
            ++i;
            continue;
        }
        if (data.substr(i, 3) == "\xEF\xBB\xBF") {
            i += 3;
            continue;
        }
        if (data.substr(i, 2) == "<?") {
            std::size_t end = data.find("?>", i + 2);
            // An unterminated instruction or comment is not judged here; the parser then rejects
            // it as malformed.
            if (end == std::string_view::npos) return false;
            i = end + 2;
            continue;
        }
        if (data.substr(i, 4) == "<!--") {
            std::size_t end = data.find("-->", i + 4);
            if (end == std::string_view::npos) return false;
            i = end + 3;
            continue;
        }
        return data.substr(i, 2) == "<!";
    }
    return false;
}

// Holds the first error the reader reports. parseXml reads it after the loop to choose the message
// and the line of the FileProblem.
struct ErrorSink {
    std::string message;
    int line = 0;
};

void collectError(void* arg, const xmlError* error) {
    auto* sink = static_cast<ErrorSink*>(arg);
    // Only the first error at error level or above is kept; warnings and later errors are dropped.
    if (!sink->message.empty() || !error || error->level < XML_ERR_ERROR) return;
    sink->message = error->message ? error->message : "malformed XML";
    while (!sink->message.empty() && (sink->message.back() == '\n' || sink->message.back() == ' '))
        sink->message.pop_back();
    // One line: libxml2 puts the offending bytes on a line of their own.
    for (char& c : sink->message)
        if (c == '\n') c = ' ';
    // A line of 0 means unknown, and fail then leaves the line number out.
    sink->line = error->line;
}

// Lets unique_ptr free the reader on every exit from parseXml, including every throw.
struct ReaderDeleter {
    void operator()(xmlTextReaderPtr r) const { xmlFreeTextReader(r); }
};

void ignoreMessage(void*, const char*, ...) {}

// Points this thread's generic error channel of libxml2 at nothing for its
// lifetime, and back at what it was after.
class GenericErrorsSilenced {
public:
    // Saves the current handler and context before replacing them, so the destructor can restore
    // exactly what was there.
    GenericErrorsSilenced() : function_(xmlGenericError), context_(xmlGenericErrorContext) {
        xmlSetGenericErrorFunc(nullptr, &ignoreMessage);
    }
    ~GenericErrorsSilenced() { xmlSetGenericErrorFunc(context_, function_); }
    GenericErrorsSilenced(const GenericErrorsSilenced&) = delete;
    GenericErrorsSilenced& operator=(const GenericErrorsSilenced&) = delete;

private:
    xmlGenericErrorFunc function_;
    void* context_;
};

} // namespace

// Linear search in document order; if a name repeats, the first value wins. The pointer stays
// valid only while attributes is not changed.
const std::string* XmlNode::attribute(std::string_view n) const {
    for (const auto& a : attributes)
        if (a.first == n) return &a.second;
    return nullptr;
}

// Returns a copy, so the fallback may refer to a temporary.
std::string XmlNode::attributeOr(std::string_view n, std::string_view fallback) const {
    const std::string* v = attribute(n);
    return v ? *v : std::string(fallback);
}

// Text runs have empty names, so a search for an element name never matches them.
const XmlNode* XmlNode::child(std::string_view n) const {
    for (const auto& c : children)
        if (c.name == n) return &c;
    return nullptr;
}

// Recurses once per level; parseXml's kMaxDepth check bounds that depth for parsed trees.
std::string XmlNode::allText() const {
    if (isText()) return text;
    std::string s;
    for (const auto& c : children) s += c.allText();
    return s;
}

XmlNode parseXml(std::string_view data, std::string_view part) {
    const std::string where(part);
    // Checked on the raw bytes, before libxml2 sees any of them.
    if (declaresDocumentType(data))
        throw FileProblem(where + ": document type and entity declarations are not accepted");
    // xmlReaderForMemory takes an int length, so larger input is refused instead of being
    // truncated by the cast below.
    if (data.size() > static_cast<std::size_t>(INT32_MAX)) throw FileProblem(where + ": too large");
    // xmlInitParser runs once per process; C++ guarantees that a function-local static is
    // initialised only once, even across threads.
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialised;

    // Encoding errors go to libxml2's generic channel, which prints them; the
    // reader's own handler reports what matters, so that channel is silent
    // while this thread parses.
    const GenericErrorsSilenced silenced;
    // XML_PARSE_NONET keeps the parser off the network, and XML_PARSE_NOCDATA turns CDATA sections
    // into plain text nodes. The encoding is fixed to UTF-8.
    std::unique_ptr<xmlTextReader, ReaderDeleter> reader(
        xmlReaderForMemory(data.data(), static_cast<int>(data.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOCDATA));
    if (!reader) throw FileProblem(where + ": cannot be parsed");
    ErrorSink sink;
    xmlTextReaderSetStructuredErrorHandler(reader.get(), reinterpret_cast<xmlStructuredErrorFunc>(&collectError), &sink);

    // Produces messages such as "content.xml:12: unbalanced end tag" when a line is known, and
    // "content.xml: unbalanced end tag" when it is not.
    auto fail = [&](const std::string& what) -> FileProblem {
        if (sink.line > 0) return FileProblem(where + ":" + std::to_string(sink.line) + ": " + what);
        return FileProblem(where + ": " + what);
    };

    std::vector<XmlNode> stack;
    XmlNode root;
    bool haveRoot = false;
    int status;
    // xmlTextReaderRead returns 1 per node, 0 at the end and -1 on error. Open elements wait on
    // stack until their end tag arrives.
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        const int type = xmlTextReaderNodeType(reader.get());
        switch (type) {
        case XML_READER_TYPE_ELEMENT: {
            // The stack holds the open ancestors, so with 200 of them a further element, empty or
            // not, is refused.
            if (static_cast<int>(stack.size()) >= kMaxDepth)
                throw FileProblem(where + ": elements nest deeper than " + std::to_string(kMaxDepth) + " levels");
            XmlNode node;
            node.name = qualified(xmlTextReaderConstNamespaceUri(reader.get()), xmlTextReaderConstLocalName(reader.get()));
            // Read before moving to the attributes, because afterwards the reader stands on an
            // attribute and not on the element.
            const bool empty = xmlTextReaderIsEmptyElement(reader.get()) == 1;
            while (xmlTextReaderMoveToNextAttribute(reader.get()) == 1) {
                // Namespace declarations are dropped, since the names have already been rewritten
                // to the fixed prefixes.
                if (xmlTextReaderIsNamespaceDecl(reader.get()) == 1) continue;
                const xmlChar* value = xmlTextReaderConstValue(reader.get());
                node.attributes.emplace_back(
                    qualified(xmlTextReaderConstNamespaceUri(reader.get()), xmlTextReaderConstLocalName(reader.get())),
                    value ? reinterpret_cast<const char*>(value) : "");
            }
            // Returns the cursor to the element, so the next read moves on from the element and
            // not from its last attribute.
            xmlTextReaderMoveToElement(reader.get());
            // Self-closing elements get no END_ELEMENT node from the reader, so they are attached
            // at once. An empty root such as "<a/>" becomes the result directly.
            if (empty) {
                if (stack.empty()) {
                    root = std::move(node);
                    haveRoot = true;
                } else {
                    stack.back().children.push_back(std::move(node));
                }
            } else {
                stack.push_back(std::move(node));
            }
            break;
        }
        case XML_READER_TYPE_END_ELEMENT: {
            if (stack.empty()) throw fail("unbalanced end tag");
            XmlNode node = std::move(stack.back());
            stack.pop_back();
            // The element whose end closes the last open level is the root.
            if (stack.empty()) {
                root = std::move(node);
                haveRoot = true;
            } else {
                stack.back().children.push_back(std::move(node));
            }
            break;
        }
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        case XML_READER_TYPE_WHITESPACE: {
            // Character data outside the root, such as whitespace after it, is dropped.
            if (stack.empty()) break;
            const xmlChar* value = xmlTextReaderConstValue(reader.get());
            if (!value) break;
            auto& children = stack.back().children;
            // Adjacent runs merge into one text node, so "a<![CDATA[b]]>" gives a single child
            // "ab".
            if (!children.empty() && children.back().isText())
                children.back().text += reinterpret_cast<const char*>(value);
            else {
                XmlNode t;
                t.text = reinterpret_cast<const char*>(value);
                children.push_back(std::move(t));
            }
            break;
        }
        // Second line of defence after declaresDocumentType, for whatever the byte check does not
        // see.
        case XML_READER_TYPE_DOCUMENT_TYPE:
        case XML_READER_TYPE_ENTITY:
        case XML_READER_TYPE_ENTITY_REFERENCE:
        case XML_READER_TYPE_NOTATION:
            throw FileProblem(where + ": document type and entity declarations are not accepted");
        default:
            break;
        }
    }
    // Any recorded error fails the parse, even when the reader went on to return 0.
    if (status < 0 || !sink.message.empty())
        throw fail(sink.message.empty() ? std::string("malformed XML") : "malformed XML (" + sink.message + ")");
    // Covers input that ends before the root closes, or that contains no element at all.
    if (!haveRoot || !stack.empty()) throw FileProblem(where + ": malformed XML (no complete root element)");
    return root;
}

XmlWriter::XmlWriter(bool declaration) {
    if (declaration) out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

// Closes a pending start tag first, so the fragment lands inside the element and not inside its
// tag.
void XmlWriter::raw(std::string_view xml) {
    closeStart();
    out_ += xml;
}

// Start tags are left open so that attribute can append to them; the first content, child or end
// closes them.
void XmlWriter::closeStart() {
    if (inStart_) {
        out_ += '>';
        inStart_ = false;
    }
}

void XmlWriter::start(std::string_view name) {
    closeStart();
    out_ += '<';
    out_ += name;
    open_.emplace_back(name);
    inStart_ = true;
}

// Newline, tab and carriage return become character references, because a parser would otherwise
// normalise them to spaces inside an attribute. For example, a"b becomes name="a&quot;b".
std::string XmlWriter::attributeText(std::string_view name, std::string_view value) {
    std::string out = " ";
    out += name;
    out += "=\"";
    for (char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "&#10;"; break;
        case '\t': out += "&#9;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    out += '"';
    return out;
}

// Appends straight to the output, so it belongs in the start tag that is still open: call it after
// start and before any text, raw or child.
void XmlWriter::attribute(std::string_view name, std::string_view value) { out_ += attributeText(name, value); }

// A carriage return is written as a reference so that line-end normalisation does not turn it into
// a line feed.
void XmlWriter::text(std::string_view text) {
    closeStart();
    for (char c : text) {
        switch (c) {
        case '&': out_ += "&amp;"; break;
        case '<': out_ += "&lt;"; break;
        case '>': out_ += "&gt;"; break;
        case '\r': out_ += "&#13;"; break;
        default: out_ += c;
        }
    }
}

// Each '\n' starts a new paragraph. "a\nb" gives two paragraphs, empty text gives one empty
// paragraph and a trailing newline gives an empty last one.
void XmlWriter::paragraphs(std::string_view text) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', start);
        this->start("text:p");
        spacedText(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        end();
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

// For example, "a   b" writes "a ", then <text:s text:c="2"/>, then "b". A single space between
// words stays a plain space, and "  x" gives <text:s text:c="2"/> followed by "x".
void XmlWriter::spacedText(std::string_view text) {
    std::size_t i = 0;
    std::size_t runStart = 0;
    auto flush = [&](std::size_t end) {
        if (end > runStart) this->text(text.substr(runStart, end - runStart));
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\t' || c == '\n') {
            flush(i);
            start(c == '\t' ? "text:tab" : "text:line-break");
            end();
            runStart = ++i;
            continue;
        }
        if (c == ' ') {
            // The first space of a run is kept as a space unless it starts the
            // text; the rest go into text:s.
            std::size_t j = i;
            while (j < text.size() && text[j] == ' ') ++j;
            std::size_t extra = j - i;
            std::size_t keep = (i == 0) ? 0 : 1;
            // The flushed run ends after the kept space, so that space is written with the text
            // before it.
            flush(i + keep);
            extra -= keep;
            if (extra > 0) {
                start("text:s");
                // A text:s without text:c stands for one space, so the count is written only from
                // 2 upwards.
                if (extra > 1) attribute("text:c", std::to_string(extra));
                end();
            }
            runStart = i = j;
            continue;
        }
        ++i;
    }
    flush(text.size());
}

void XmlWriter::namespaces() {
    for (const auto& ns : kNamespaces) {
        // The xml prefix is bound by XML itself, so it is not declared.
        if (std::strcmp(ns.prefix, "xml") == 0) continue;
        attribute(std::string("xmlns:") + ns.prefix, ns.uri);
    }
}

// An element with nothing written since its start tag closes as "<name/>". Otherwise its name
// comes from open_, which must not be empty.
void XmlWriter::end() {
    if (inStart_) {
        out_ += "/>";
        inStart_ = false;
    } else {
        out_ += "</";
        out_ += open_.back();
        out_ += '>';
    }
    open_.pop_back();
}

// Closes a pending start tag and adds a final newline before handing over the buffer.
std::string XmlWriter::take() {
    closeStart();
    out_ += '\n';
    return std::move(out_);
}

} // namespace officehost::io
