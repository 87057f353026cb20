#pragma once
// What the readers and writers of the document kinds share: the parts of a
// file they read, the pictures they write, lengths, colours and style names.
// Not visible outside libmergedqx.

#include "io/odfxml.hxx"

#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/frame/frame.hxx>
#include <com/qam/vexo/graphic/graphic.hxx>

#include <functional>
#include <map>
#include <string_view>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace officehost::io {

enum class Kind { Text, Spreadsheet, Presentation, Drawing };

// What a file says of the view of its document, applied to the view that
// shows the model once it is read: a spreadsheet's frozen columns and rows.
struct ViewState {
    std::int32_t frozenColumns = 0;
    std::int32_t frozenRows = 0;
};

// The parts of a file that a reader of one kind uses.
struct ReadContext {
    const XmlNode* body = nullptr;  // office:text, office:spreadsheet, office:presentation, office:drawing
    // By style:name, in document order.  A name is unique only within a family:
    // a paragraph style and a list style may both be "L1".
    std::multimap<std::string, const XmlNode*> automaticStyles;  // content's and styles'
    std::multimap<std::string, const XmlNode*> styles;           // office:styles
    std::map<std::string, const XmlNode*> masterPages;      // by style:name
    std::vector<const XmlNode*> masterPageOrder;
    const XmlNode* documentStyles = nullptr;  // office:styles
    const XmlNode* settings = nullptr;        // office:settings, when the file has them
    ViewState* view = nullptr;                // where a reader puts what it reads for the view
    // The graphic of a draw:image (its xlink:href into the package, or its
    // office:binary-data); FileProblem when it is missing or does not decode.
    std::function<::zel::uno::Reference<::com::qam::vexo::graphic::XGraphic>(const XmlNode& image)> picture;
    // The root of the document that a draw:object embeds (its office:document
    // inline, or the content.xml of the package's folder it names);
    // FileProblem when it is missing or not well formed.
    std::function<const XmlNode&(const XmlNode& object)> embedded;

    const XmlNode* style(const std::string& name) const;  // automatic first, then common
    // The automatic style of that name in a family ("paragraph", "text", ...;
    // "list" for a text:list-style), or null.
    const XmlNode* automaticStyle(const std::string& name, std::string_view family) const;
};

// A picture to store in the package.
struct StoredPicture {
    std::string name;  // "Pictures/3.png"
    std::string mediaType;
    std::shared_ptr<const std::string> bytes;
};

// A document embedded in the one written (a chart): its automatic styles and
// its office:body content.
struct StoredObject {
    std::string name;  // "Object 1"
    std::string mimetype;
    std::string automaticStyles;
    std::string body;
};

// The XML a writer of one kind produces; the file writer puts it together.
struct WrittenDocument {
    std::string automaticStyles;  // children of office:automatic-styles in content.xml
    std::string styles;           // children of office:styles
    std::string masterAutomaticStyles;  // children of office:automatic-styles in styles.xml
    std::string masterStyles;     // children of office:master-styles
    std::string body;             // the office:text (...) element
    std::string settings;         // children of office:settings
    bool flat = false;
    std::vector<StoredPicture> pictures;
    std::vector<StoredObject> objects;

    // Writes a draw:image for the graphic: a reference to a package entry, or
    // the picture inline in a flat file.  Nothing for a graphic whose bytes are unknown.
    void image(XmlWriter& out, const ::zel::uno::Reference<::com::qam::vexo::graphic::XGraphic>& graphic);
    // Fills the draw:object just started (its own attributes written) with an
    // embedded document: a reference to the document's folder in the package,
    // or the document inline in a flat file.
    void embed(XmlWriter& out, const std::string& mimetype, const std::string& automaticStyles, const std::string& body);
};

void readText(const ::zel::uno::Reference<::com::qam::vexo::frame::XModel>& model, const ReadContext& context);
void writeText(const ::zel::uno::Reference<::com::qam::vexo::frame::XModel>& model, WrittenDocument& out);
void readSpreadsheet(const ::zel::uno::Reference<::com::qam::vexo::frame::XModel>& model, const ReadContext& context);
void writeSpreadsheet(const ::zel::uno::Reference<::com::qam::vexo::frame::XModel>& model, WrittenDocument& out);
void readDrawing(const ::zel::uno::Reference<::com::qam::vexo::frame::XModel>& model, const ReadContext& context);
void writeDrawing(const ::zel::uno::Reference<::com::qam::vexo::frame::XModel>& model, WrittenDocument& out);

// Character attributes (weight, posture, underline, strike-through, font
// name and size, colour) of a style's text-properties and the text styles it
// inherits from, as the model names them; later ones replace earlier ones.
void characterAttributes(const ReadContext& context, const std::string& styleName,
                         std::vector<::com::qam::vexo::beans::PropertyValue>& into);
// The text-properties attributes (" fo:font-weight=\"bold\"...") of the character
// attributes that are set directly on a range (all of them without XPropertyState).
std::string characterAttributesXml(const ::zel::uno::Reference<::com::qam::vexo::beans::XPropertySet>& range);

// A length ("2.5cm", "12pt", "0.5in", "10mm", "3pc", "96px") in 1/100 mm;
// FileProblem for a negative, non-finite or unreadable one.
std::int32_t lengthIn100thMM(const std::string& text, const std::string& what);
// Points for a font size ("12pt"); FileProblem as above.
double lengthInPoints(const std::string& text, const std::string& what);
// A length in 1/100 mm written as centimetres ("2.54cm").
std::string lengthText(std::int32_t hundredthMM);
// "#rrggbb" to 0xRRGGBB; nothing for other text.
std::optional<std::int32_t> colourOf(const std::string& text);
std::string colourText(std::int32_t rgb);
// Style names: the XML name ("Heading_20_1") to the display name ("Heading 1")
// and back.
std::string displayName(const std::string& xmlName);
std::string xmlName(const std::string& displayName);
std::string base64Encode(const std::string& bytes);
std::string base64Decode(std::string_view text);
// A finite number of the whole text, else nothing.
std::optional<double> numberOf(const std::string& text);

std::string utf8(const OUString& s);
OUString ustr(std::string_view s);
::zel::uno::Sequence<::com::qam::vexo::beans::PropertyValue> properties(
    std::vector<std::pair<const char16_t*, ::zel::uno::Any>> values);

} // namespace officehost::io
