#pragma once
// The XML of document files: a compact element tree read with libxml2's
// streaming reader, and a writer that escapes what it is given.  Not visible
// outside libmergedqx.
//
// Reading never touches the network, never loads or expands entities (a
// document type declaration is refused outright) and refuses nesting deeper
// than kMaxDepth.  Element and attribute names are rewritten to the usual
// prefixes of the OpenDocument namespaces ("text:p", "table:table-cell",
// "fo:font-weight"), whatever prefixes the file declares; names in other
// namespaces get the prefix "?", so that no reader mistakes them for its own.

#include <sal/types.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace officehost::io {

// A problem with a file's content.  The caller adds the operation and the file.
class QX_DLLPUBLIC_EXPORT FileProblem : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int kMaxDepth = 200;

// An element (name not empty) or a run of character data (name empty, text).
struct XmlNode {
    std::string name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlNode> children;

    bool isText() const { return name.empty(); }
    bool is(std::string_view n) const { return name == n; }
    // The attribute's value, or nullptr.
    const std::string* attribute(std::string_view n) const;
    std::string attributeOr(std::string_view n, std::string_view fallback) const;
    // The first child element of that name, or nullptr.
    const XmlNode* child(std::string_view n) const;
    // The character data of this node and everything below it.
    std::string allText() const;
};

// Parses a whole XML document; FileProblem naming the part ("content.xml: ...")
// for XML that is not well formed, nests too deep or declares a document type.
XmlNode parseXml(std::string_view data, std::string_view part);

// Writes XML into a string: elements, escaped attributes and character data.
class XmlWriter {
public:
    // Without the XML declaration for fragments that go into another document.
    explicit XmlWriter(bool declaration = true);
    // Appends XML that is already written (a fragment of another writer).
    void raw(std::string_view xml);
    void start(std::string_view name);
    void attribute(std::string_view name, std::string_view value);
    // An attribute as text (" name=\"value\"", escaped) for fragments that are
    // put together before they are written.
    static std::string attributeText(std::string_view name, std::string_view value);
    void text(std::string_view text);
    void end();
    // Writes a whole run of text with ODF's space rules: runs of spaces as
    // text:s, tabs as text:tab and line feeds as text:line-break.
    void spacedText(std::string_view text);
    // Writes text as one text:p per line (a cell's or a title's lines).
    void paragraphs(std::string_view text);
    // The namespace declarations of every prefix this project writes.
    void namespaces();
    std::string take();

private:
    void closeStart();
    std::string out_;
    std::vector<std::string> open_;
    bool inStart_ = false;
};

} // namespace officehost::io
