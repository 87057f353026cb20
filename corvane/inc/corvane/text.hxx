/*
 * Declares the abstract interfaces through which scripts reach a text document. XDocument hands
 * out the body, footnotes, cursor and selection; XBody and the other containers lead down through
 * indexed children to paragraphs, tables and texts. XText carries the character operations,
 * addressed by offsets into getText. A selection is made by newRange, chained addElement or
 * addElementRange calls and build, then set with setSelection; a position is made by newPosition
 * and set with setCursor. Casting and copying give the same wrapper again, so only getuno()
 * results tell two wrappers of one host object apart.
 */
#pragma once
// The scripting interfaces of text documents: the document, its element tree
// (body, paragraphs and list items, tables, rows, cells, texts, footnotes,
// inline images), positions, ranges and selections.
//
// Every element is a small wrapper over one host object and the wrapper of its
// parent.  Wrappers are made anew by every navigation, so two wrappers of one
// host object are distinct objects: compare getuno() results for identity.
// Offsets count UTF-16 units of getText(); ranges are given as a start offset
// and an inclusive end offset.

#include <com/qam/vexo/beans/values.hxx>
#include <corvane/Optional.hxx>
#include <corvane/XBase.hxx>
#include <corvane/XBlob.hxx>

namespace corvane {

// Reported by XElement::getType; each value but PAGE_BREAK and HORIZONTAL_RULE has a matching cast
// on XElement. No UNSUPPORTED value exists, so zero is PARAGRAPH.
enum class ElementType : std::int32_t {
    PARAGRAPH = 0,
    LIST_ITEM = 1,
    TABLE = 2,
    TABLE_ROW = 3,
    TABLE_CELL = 4,
    INLINE_IMAGE = 5,
    PAGE_BREAK = 6,
    HORIZONTAL_RULE = 7,
    BODY_SECTION = 8,
    FOOTNOTE = 9,
    FOOTNOTE_SECTION = 10,
    TEXT = 11,
};

// A paragraph's heading level, stored in the host as its paragraph style.
enum class ParagraphHeading : std::int32_t {
    // Read with XParagraph::getHeading and written with setHeading.
    NORMAL = 0,
    HEADING1 = 1,
    HEADING2 = 2,
    HEADING3 = 3,
    HEADING4 = 4,
    HEADING5 = 5,
    HEADING6 = 6,
    TITLE = 7,
    SUBTITLE = 8,
};

// The vertical position of characters.
enum class TextAlignment : std::int32_t {
    // Read per offset by XText::getTextAlignment and written by setTextAlignment and
    // setTextAlignmentRange.
    NORMAL = 0,
    SUPERSCRIPT = 1,
    SUBSCRIPT = 2,
};

// The codes of XParagraph::getAlignment.
namespace HorizontalAlignment {
// Plain int32 constants rather than an enumeration, so getAlignment's Optional<std::int32_t> is
// compared against them.
constexpr std::int32_t LEFT = 0;
constexpr std::int32_t CENTER = 1;
constexpr std::int32_t RIGHT = 2;
constexpr std::int32_t JUSTIFY = 3;
} // namespace HorizontalAlignment

// The codes of XParagraph::getGlyphType.
namespace GlyphType {
// Plain int32 constants as well, with no type declaration below; compare getGlyphType results
// against them.
constexpr std::int32_t BULLET = 0;
constexpr std::int32_t HOLLOW_BULLET = 1;
constexpr std::int32_t SQUARE_BULLET = 2;
constexpr std::int32_t NUMBER = 3;
constexpr std::int32_t LATIN_UPPER = 4;
constexpr std::int32_t LATIN_LOWER = 5;
constexpr std::int32_t ROMAN_UPPER = 6;
constexpr std::int32_t ROMAN_LOWER = 7;
} // namespace GlyphType

// The size of an image inserted at the cursor, in centimetres.
struct ImageOptions {
    // Both sizes default to 0.0; XDocument::insertImage takes the struct beside the image bytes.
    double width = 0.0;
    double height = 0.0;
    // The defaulted comparison compares width and then height memberwise.
    friend bool operator==(const ImageOptions&, const ImageOptions&) = default;
};

// Forward declarations let the interfaces below name one another before they are defined.
class XElement;
class XContainerElement;
class XBody;
class XParagraph;
class XText;
class XTable;
class XTableRow;
class XTableCell;
class XFootnote;
class XInlineImage;
class XDocument;
class XCursor;
class XSelection;
class XRangeElement;
class XRangeBuilder;

// The base of every element: casts, tree navigation, text and type.
class ZEL_UNO_INTERFACE_CLASS XElement : public XBase {
public:
    ZEL_UNO_INTERFACE(XElement, "corvane.XElement")
    // Casts give the same wrapper under another interface, or fail with
    // "<TYPE> can't be cast to <TYPE>.".
    virtual ::zel::uno::Reference<XBody> asBody() = 0;
    virtual ::zel::uno::Reference<XFootnote> asFootnote() = 0;
    virtual ::zel::uno::Reference<XContainerElement> asFootnoteSection() = 0;
    virtual ::zel::uno::Reference<XInlineImage> asInlineImage() = 0;
    virtual ::zel::uno::Reference<XParagraph> asListItem() = 0;
    virtual ::zel::uno::Reference<XParagraph> asParagraph() = 0;
    virtual ::zel::uno::Reference<XTable> asTable() = 0;
    virtual ::zel::uno::Reference<XTableCell> asTableCell() = 0;
    virtual ::zel::uno::Reference<XTableRow> asTableRow() = 0;
    virtual ::zel::uno::Reference<XText> asText() = 0;
    // Another reference to this wrapper; nothing is duplicated.
    virtual ::zel::uno::Reference<XElement> copy() = 0;
    // The sibling and parent getters may be empty, so callers test each step of a walk through the
    // tree.
    virtual Optional<::zel::uno::Reference<XElement>> getNextSibling() = 0;
    virtual Optional<::zel::uno::Reference<XElement>> getParent() = 0;
    virtual Optional<::zel::uno::Reference<XElement>> getPreviousSibling() = 0;
    virtual OUString getText() = 0;
    virtual ElementType getType() = 0;
    // Removes the host content; the wrapper stays usable as a detached wrapper.
    virtual ::zel::uno::Reference<XElement> removeFromParent() = 0;
};

// The base of XBody, XParagraph, XTable, XTableRow and XTableCell, and the type that
// asFootnoteSection and getFootnoteContents return.
class ZEL_UNO_INTERFACE_CLASS XContainerElement : public XElement {
public:
    ZEL_UNO_INTERFACE(XContainerElement, "corvane.XContainerElement")
    virtual ::zel::uno::Reference<XContainerElement> clear() = 0;
    virtual ::zel::uno::Reference<XText> editAsText() = 0;
    // Empty for an index outside [0, getNumChildren()).
    virtual ::zel::uno::Reference<XElement> getChild(std::int32_t index) = 0;
    // Together with getChild, lets a caller step by index over the children in [0,
    // getNumChildren()).
    virtual std::int32_t getChildIndex(const ::zel::uno::Reference<XElement>& child) = 0;
    virtual std::int32_t getNumChildren() = 0;
};

// getChildren gives all children at once, where getChild takes them one by one.
class ZEL_UNO_INTERFACE_CLASS XBody : public XContainerElement {
public:
    ZEL_UNO_INTERFACE(XBody, "corvane.XBody")
    virtual ::zel::uno::Reference<XInlineImage> appendImage(const ::zel::uno::Reference<XBlob>& blob) = 0;
    virtual ::zel::uno::Reference<XParagraph> appendListItem(const OUString& text) = 0;
    virtual ::zel::uno::Reference<XParagraph> appendParagraph(const OUString& text) = 0;
    virtual ::zel::uno::Sequence<::zel::uno::Reference<XElement>> getChildren() = 0;
};

// Paragraphs and list items share this interface: asListItem and appendListItem both return an
// XParagraph.
class ZEL_UNO_INTERFACE_CLASS XParagraph : public XContainerElement {
public:
    ZEL_UNO_INTERFACE(XParagraph, "corvane.XParagraph")
    // A HorizontalAlignment code.
    virtual Optional<std::int32_t> getAlignment() = 0;
    // A GlyphType code.
    virtual Optional<std::int32_t> getGlyphType() = 0;
    virtual Optional<ParagraphHeading> getHeading() = 0;
    // In points.
    virtual Optional<double> getIndentStart() = 0;
    virtual Optional<OUString> getListId() = 0;
    // Not Optional, unlike the other paragraph getters.
    virtual std::int32_t getNestingLevel() = 0;
    virtual Optional<bool> isLeftToRight() = 0;
    virtual ::zel::uno::Reference<XParagraph> setHeading(ParagraphHeading heading) = 0;
};

// Derives from XElement, not XContainerElement, so a text has no children; every character
// operation works on offsets into its getText.
class ZEL_UNO_INTERFACE_CLASS XText : public XElement {
public:
    ZEL_UNO_INTERFACE(XText, "corvane.XText")
    // Every operation that returns XText returns the text itself.
    virtual ::zel::uno::Reference<XText> appendText(const OUString& text) = 0;
    // The end offset is inclusive: on "Hello", deleteText(1, 3) removes "ell" and leaves "Ho".
    virtual ::zel::uno::Reference<XText> deleteText(std::int32_t startOffset, std::int32_t endOffsetInclusive) = 0;
    virtual ::zel::uno::Reference<XText> editAsText() = 0;
    // The per-offset getters may be empty, so callers test each result.
    virtual Optional<OUString> getFontFamily(std::int32_t offset) = 0;
    virtual Optional<OUString> getLinkUrl(std::int32_t offset) = 0;
    virtual Optional<TextAlignment> getTextAlignment(std::int32_t offset) = 0;
    // The start offsets of the runs of differently formatted text.
    virtual ::zel::uno::Sequence<std::int32_t> getTextAttributeIndices() = 0;
    virtual ::zel::uno::Reference<XText> insertText(std::int32_t offset, const OUString& text) = 0;
    virtual Optional<bool> isBold(std::int32_t offset) = 0;
    virtual Optional<bool> isItalic(std::int32_t offset) = 0;
    virtual Optional<bool> isStrikethrough(std::int32_t offset) = 0;
    virtual Optional<bool> isUnderline(std::int32_t offset) = 0;
    // Each formatting setter has a plain form for the whole text and a Range form taking a start
    // offset and an inclusive end offset.
    virtual ::zel::uno::Reference<XText> setBold(bool bold) = 0;
    virtual ::zel::uno::Reference<XText> setBoldRange(std::int32_t startOffset, std::int32_t endOffsetInclusive, bool bold) = 0;
    virtual ::zel::uno::Reference<XText> setFontFamily(const OUString& fontFamily) = 0;
    virtual ::zel::uno::Reference<XText> setFontFamilyRange(std::int32_t startOffset, std::int32_t endOffsetInclusive,
                                                            const OUString& fontFamily) = 0;
    virtual ::zel::uno::Reference<XText> setItalic(bool italic) = 0;
    virtual ::zel::uno::Reference<XText> setItalicRange(std::int32_t startOffset, std::int32_t endOffsetInclusive, bool italic) = 0;
    virtual ::zel::uno::Reference<XText> setLinkUrl(const OUString& url) = 0;
    virtual ::zel::uno::Reference<XText> setLinkUrlRange(std::int32_t startOffset, std::int32_t endOffsetInclusive,
                                                         const OUString& url) = 0;
    virtual ::zel::uno::Reference<XText> setStrikethrough(bool strikethrough) = 0;
    virtual ::zel::uno::Reference<XText> setStrikethroughRange(std::int32_t startOffset, std::int32_t endOffsetInclusive,
                                                               bool strikethrough) = 0;
    virtual ::zel::uno::Reference<XText> setText(const OUString& text) = 0;
    virtual ::zel::uno::Reference<XText> setTextAlignment(TextAlignment alignment) = 0;
    virtual ::zel::uno::Reference<XText> setTextAlignmentRange(std::int32_t startOffset, std::int32_t endOffsetInclusive,
                                                               TextAlignment alignment) = 0;
    virtual ::zel::uno::Reference<XText> setUnderline(bool underline) = 0;
    virtual ::zel::uno::Reference<XText> setUnderlineRange(std::int32_t startOffset, std::int32_t endOffsetInclusive,
                                                           bool underline) = 0;
};

// getRow may be empty, so callers test it; getNumRows bounds the indices.
class ZEL_UNO_INTERFACE_CLASS XTable : public XContainerElement {
public:
    ZEL_UNO_INTERFACE(XTable, "corvane.XTable")
    virtual std::int32_t getNumRows() = 0;
    virtual Optional<::zel::uno::Reference<XTableRow>> getRow(std::int32_t index) = 0;
};

class ZEL_UNO_INTERFACE_CLASS XTableRow : public XContainerElement {
public:
    ZEL_UNO_INTERFACE(XTableRow, "corvane.XTableRow")
    virtual Optional<::zel::uno::Reference<XTableCell>> getCell(std::int32_t index) = 0;
    virtual std::int32_t getNumCells() = 0;
};

// Re-declares getChildren beside the indexed child access of XContainerElement.
class ZEL_UNO_INTERFACE_CLASS XTableCell : public XContainerElement {
public:
    ZEL_UNO_INTERFACE(XTableCell, "corvane.XTableCell")
    virtual ::zel::uno::Sequence<::zel::uno::Reference<XElement>> getChildren() = 0;
    virtual std::int32_t getColSpan() = 0;
    virtual std::int32_t getRowSpan() = 0;
};

// The footnote's body is reached through getFootnoteContents, which may be empty.
class ZEL_UNO_INTERFACE_CLASS XFootnote : public XElement {
public:
    ZEL_UNO_INTERFACE(XFootnote, "corvane.XFootnote")
    virtual Optional<::zel::uno::Reference<XContainerElement>> getFootnoteContents() = 0;
};

class ZEL_UNO_INTERFACE_CLASS XInlineImage : public XElement {
public:
    ZEL_UNO_INTERFACE(XInlineImage, "corvane.XInlineImage")
    virtual Optional<OUString> getAltDescription() = 0;
    virtual Optional<OUString> getAltTitle() = 0;
    // Sizes in pixels of 1/96 inch.
    virtual std::int32_t getHeight() = 0;
    virtual std::int32_t getWidth() = 0;
    // The setters return the image for chaining; with 96 pixels to the inch, setWidth(192) makes
    // an image two inches wide.
    virtual ::zel::uno::Reference<XInlineImage> setAltDescription(const OUString& description) = 0;
    virtual ::zel::uno::Reference<XInlineImage> setAltTitle(const OUString& title) = 0;
    virtual ::zel::uno::Reference<XInlineImage> setHeight(std::int32_t height) = 0;
    virtual ::zel::uno::Reference<XInlineImage> setWidth(std::int32_t width) = 0;
};

// A position made by XDocument::newPosition from an element and an offset, or read with getCursor,
// and placed with setCursor.
class ZEL_UNO_INTERFACE_CLASS XCursor : public XBase {
public:
    ZEL_UNO_INTERFACE(XCursor, "corvane.XCursor")
    virtual ::zel::uno::Reference<XElement> getElement() = 0;
    // getOffset is relative to getElement, while getSurroundingTextOffset is relative to the text
    // that getSurroundingText returns.
    virtual std::int32_t getOffset() = 0;
    virtual ::zel::uno::Reference<XText> getSurroundingText() = 0;
    virtual std::int32_t getSurroundingTextOffset() = 0;
    virtual Optional<::zel::uno::Reference<XInlineImage>> insertInlineImage(const ::zel::uno::Reference<XBlob>& blob) = 0;
    virtual void insertText(const OUString& text) = 0;
};

// One piece of a selection: an element, with the start offset and inclusive end offset covered,
// and isPartial telling a piece apart from a whole element.
class ZEL_UNO_INTERFACE_CLASS XRangeElement : public XBase {
public:
    ZEL_UNO_INTERFACE(XRangeElement, "corvane.XRangeElement")
    virtual ::zel::uno::Reference<XElement> getElement() = 0;
    virtual std::int32_t getEndOffsetInclusive() = 0;
    virtual std::int32_t getStartOffset() = 0;
    virtual bool isPartial() = 0;
};

// Made by XRangeBuilder::build or read with XDocument::getSelection.
class ZEL_UNO_INTERFACE_CLASS XSelection : public XBase {
public:
    ZEL_UNO_INTERFACE(XSelection, "corvane.XSelection")
    virtual ::zel::uno::Sequence<::zel::uno::Reference<XRangeElement>> getRangeElements() = 0;
    virtual OUString getText() = 0;
    virtual void replace(const OUString& text) = 0;
};

// Derives straight from XInterface, so it has none of XBase's members; addElement and
// addElementRange return the builder for chaining before build.
class ZEL_UNO_INTERFACE_CLASS XRangeBuilder : public virtual ::zel::uno::XInterface {
public:
    ZEL_UNO_INTERFACE(XRangeBuilder, "corvane.XRangeBuilder")
    virtual ::zel::uno::Reference<XRangeBuilder> addElement(const ::zel::uno::Reference<XElement>& element) = 0;
    virtual ::zel::uno::Reference<XRangeBuilder> addElementRange(const ::zel::uno::Reference<XText>& text,
                                                                 std::int32_t startOffset, std::int32_t endOffsetInclusive) = 0;
    virtual ::zel::uno::Reference<XSelection> build() = 0;
};

// The root of a text document: body, footnotes, selection, cursor and image insertion.
class ZEL_UNO_INTERFACE_CLASS XDocument : public XBase {
public:
    ZEL_UNO_INTERFACE(XDocument, "corvane.XDocument")
    virtual Optional<::zel::uno::Reference<XSelection>> getSelection() = 0;
    virtual ::zel::uno::Reference<XBody> getBody() = 0;
    virtual Optional<::zel::uno::Reference<XCursor>> getCursor() = 0;
    virtual ::zel::uno::Sequence<::zel::uno::Reference<XFootnote>> getFootnotes() = 0;
    // The image arrives as raw bytes with its size in centimetres from ImageOptions.
    virtual void insertImage(const ::zel::uno::Sequence<signed char>& image, const ImageOptions& options) = 0;
    virtual ::zel::uno::Reference<XCursor> newPosition(const ::zel::uno::Reference<XElement>& element, std::int32_t offset) = 0;
    virtual ::zel::uno::Reference<XRangeBuilder> newRange() = 0;
    // setCursor and setSelection return the document for chaining.
    virtual ::zel::uno::Reference<XDocument> setCursor(const ::zel::uno::Reference<XCursor>& cursor) = 0;
    virtual ::zel::uno::Reference<XDocument> setSelection(const ::zel::uno::Reference<XSelection>& selection) = 0;
};

} // namespace corvane

// ImageOptions is declared as a STRUCT so it can travel as a value; the HorizontalAlignment and
// GlyphType constants have no type declaration.
ZEL_UNO_DECLARE_TYPE(::corvane::ElementType, ENUM, "corvane.ElementType")
ZEL_UNO_DECLARE_TYPE(::corvane::ParagraphHeading, ENUM, "corvane.ParagraphHeading")
ZEL_UNO_DECLARE_TYPE(::corvane::TextAlignment, ENUM, "corvane.TextAlignment")
ZEL_UNO_DECLARE_TYPE(::corvane::ImageOptions, STRUCT, "corvane.ImageOptions")
