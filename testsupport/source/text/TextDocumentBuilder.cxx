/*
 * Builds text documents for tests by appending paragraphs, headings, numbered list items,
 * formatted runs, footnotes, tables and graphics at the end of the body. Free functions read a
 * body back as its elements, a paragraph's portions, table cells, inline graphics and footnotes.
 * The lastIsFresh_ flag records whether the body ends in an empty paragraph that the next
 * paragraph can reuse, and the appending methods set or clear it. Paragraph properties go to
 * whatever lastParagraph finds, so paraProperty acts on the paragraph most recently reached from
 * the end.
 */
#include <testsupport/text/TextDocumentBuilder.hxx>

#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/style/style.hxx>
#include <com/qam/vexo/table/table.hxx>
#include <officehost/desktop.hxx>

namespace testsupport::text {

namespace vx = ::com::qam::vexo;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::RuntimeException;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;

TextDocumentBuilder::TextDocumentBuilder() : TextDocumentBuilder(officehost::openTextDocument()) {}

// The last body element counts as fresh only when it is a text range with no text. A table at the
// end fails the REF_QUERY and does not count. When the element is fresh, the first paragraph()
// fills it instead of adding one.
TextDocumentBuilder::TextDocumentBuilder(const Reference<vx::frame::XModel>& model) : model_(model) {
    if (!model_.is()) throw RuntimeException(u"TextDocumentBuilder: the model must not be empty");
    auto all = elements(body());
    Reference<vx::text::XTextRange> last(all.back(), REF_QUERY);
    lastIsFresh_ = last.is() && last->getString().isEmpty();
}

Reference<vx::text::XTextDocument> TextDocumentBuilder::document() const {
    return Reference<vx::text::XTextDocument>(model_, REF_QUERY_THROW);
}

Reference<vx::text::XText> TextDocumentBuilder::body() const { return document()->getText(); }

// Each call enumerates the whole body again. Indices count paragraphs and tables together, in
// document order, from 0.
Reference<vx::text::XTextContent> TextDocumentBuilder::element(std::int32_t index) const {
    auto all = elements(body());
    if (index < 0 || index >= static_cast<std::int32_t>(all.size()))
        throw RuntimeException(u"TextDocumentBuilder::element: there is no element " + OUString::number(index));
    return all[index];
}

// Walks backwards and skips tables and any other element that does not support the Paragraph
// service.
Reference<vx::text::XTextContent> TextDocumentBuilder::lastParagraph() const {
    auto all = elements(body());
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (Reference<vx::lang::XServiceInfo>(*it, REF_QUERY_THROW)->supportsService(u"com.qam.vexo.text.Paragraph"))
            return *it;
    throw RuntimeException(u"TextDocumentBuilder::lastParagraph: the body has no paragraph");
}

void TextDocumentBuilder::startParagraph() {
    // A fresh empty paragraph is reused. Otherwise finishParagraph with no properties closes the
    // current paragraph and opens a new one at the end.
    if (!lastIsFresh_) Reference<vx::text::XParagraphAppend>(body(), REF_QUERY_THROW)->finishParagraph({});
    lastIsFresh_ = false;
    // A new paragraph copies the properties of the one before; start it plain.
    Reference<vx::beans::XPropertyState> state(lastParagraph(), REF_QUERY_THROW);
    Reference<vx::beans::XPropertySet> props(state, REF_QUERY_THROW);
    for (const auto& p : props->getPropertySetInfo()->getProperties()) {
        // ParaStyleName is skipped because paragraph() sets it right after, and read-only
        // properties cannot be reset. The reset drops, for example, the NumberingRules and
        // NumberingLevel that a preceding listItem set directly.
        if (p.Name == u"ParaStyleName" || (p.Attributes & vx::beans::PropertyAttribute::READONLY)) continue;
        if (state->getPropertyState(p.Name) == vx::beans::PropertyState_DIRECT_VALUE)
            state->setPropertyToDefault(p.Name);
    }
}

TextDocumentBuilder& TextDocumentBuilder::paragraph(const OUString& text, const OUString& style) {
    // startParagraph leaves the new paragraph as the last one, so both the style and the text
    // reach it. With absorb false, insertString at the end replaces nothing.
    startParagraph();
    paraProperty(u"ParaStyleName", Any(style));
    auto b = body();
    b->insertString(b->getEnd(), text, false);
    return *this;
}

TextDocumentBuilder& TextDocumentBuilder::heading(int level, const OUString& text) {
    // The style name is built from the level: heading(2, ...) uses "Heading 2".
    return paragraph(text, u"Heading " + OUString::number(level));
}

TextDocumentBuilder& TextDocumentBuilder::listItem(const OUString& text, std::int16_t level) {
    // One set of numbering rules is created on first use and then passed to every later list item.
    // Each of its levels is given arabic numbering.
    if (!list_.is()) {
        Reference<vx::lang::XMultiServiceFactory> factory(model_, REF_QUERY_THROW);
        list_.set(factory->createInstance(u"com.qam.vexo.text.NumberingRules"), REF_QUERY_THROW);
        for (std::int32_t i = 0; i < list_->getCount(); ++i)
            list_->replaceByIndex(
                i, Any(::zel::uno::Sequence<vx::beans::PropertyValue>{
                       vx::beans::PropertyValue{u"NumberingType", 0, Any(vx::style::NumberingType::ARABIC), {}}}));
    }
    // The item starts as a plain paragraph. The numbering rules and the level are set afterwards,
    // on the paragraph that paragraph() just added.
    paragraph(text);
    paraProperty(u"NumberingRules", Any(list_));
    paraProperty(u"NumberingLevel", Any(level));
    return *this;
}

TextDocumentBuilder& TextDocumentBuilder::run(const OUString& text, const CharProperties& properties) {
    // The text joins the last paragraph, so the body no longer ends in an empty paragraph. Each
    // (name, value) pair becomes one character property of the appended portion.
    lastIsFresh_ = false;
    std::vector<vx::beans::PropertyValue> list;
    for (const auto& [name, value] : properties) list.push_back(vx::beans::PropertyValue{name, 0, value, {}});
    Reference<vx::text::XTextPortionAppend>(body(), REF_QUERY_THROW)
        ->appendTextPortion(text, ::zel::uno::Sequence<vx::beans::PropertyValue>(list));
    return *this;
}

TextDocumentBuilder& TextDocumentBuilder::footnote(const OUString& contents) {
    // The footnote anchor is placed at the end of the body first. Its text is then set through the
    // note's own text object.
    lastIsFresh_ = false;
    Reference<vx::lang::XMultiServiceFactory> factory(model_, REF_QUERY_THROW);
    Reference<vx::text::XTextContent> note(factory->createInstance(u"com.qam.vexo.text.Footnote"), REF_QUERY_THROW);
    auto b = body();
    b->insertTextContent(b->getEnd(), note, false);
    Reference<vx::text::XText>(note, REF_QUERY_THROW)->setString(contents);
    return *this;
}

TextDocumentBuilder& TextDocumentBuilder::table(std::int32_t rows, std::int32_t columns) {
    // Each cell gets its spreadsheet-style name: the column letter counts from 'A' and the row
    // number from 1. A 2x3 table therefore holds A1 B1 C1 in its first row and A2 B2 C2 in its
    // second.
    std::vector<std::vector<OUString>> cells(rows, std::vector<OUString>(columns));
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < columns; ++c)
            cells[r][c] = OUString(static_cast<char16_t>(u'A' + c)) + OUString::number(r + 1);
    return table(cells);
}

TextDocumentBuilder& TextDocumentBuilder::table(const std::vector<std::vector<OUString>>& cells) {
    if (cells.empty() || cells[0].empty())
        throw RuntimeException(u"TextDocumentBuilder::table: a table needs at least one cell");
    Reference<vx::lang::XMultiServiceFactory> factory(model_, REF_QUERY_THROW);
    Reference<vx::text::XTextTable> table(factory->createInstance(u"com.qam.vexo.text.TextTable"), REF_QUERY_THROW);
    // The column count comes from the first row only. Shorter rows leave their trailing cells
    // empty, and entries beyond that count are ignored.
    auto rows = static_cast<std::int32_t>(cells.size());
    auto columns = static_cast<std::int32_t>(cells[0].size());
    // The table is sized with initialize before insertTextContent places it at the end of the
    // body.
    table->initialize(rows, columns);
    auto b = body();
    b->insertTextContent(b->getEnd(), table, false);
    Reference<vx::table::XCellRange> range(table, REF_QUERY_THROW);
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < columns; ++c)
            Reference<vx::text::XText>(range->getCellByPosition(c, r), REF_QUERY_THROW)
                ->setString(c < static_cast<std::int32_t>(cells[r].size()) ? cells[r][c] : OUString());
    // After a table the body counts as ending in an empty paragraph, so the next paragraph() does
    // not call finishParagraph.
    lastIsFresh_ = true;
    return *this;
}

TextDocumentBuilder& TextDocumentBuilder::graphic(vx::text::TextContentAnchorType anchor, const OUString& title,
                                                  std::int32_t width, std::int32_t height) {
    lastIsFresh_ = false;
    Reference<vx::lang::XMultiServiceFactory> factory(model_, REF_QUERY_THROW);
    Reference<vx::text::XTextContent> object(factory->createInstance(u"com.qam.vexo.text.TextGraphicObject"),
                                              REF_QUERY_THROW);
    // All four properties are set on the object before it is inserted at the end of the body.
    // Width and height are passed through as given.
    Reference<vx::beans::XPropertySet> props(object, REF_QUERY_THROW);
    props->setPropertyValue(u"AnchorType", Any(anchor));
    props->setPropertyValue(u"Title", Any(title));
    props->setPropertyValue(u"Width", Any(width));
    props->setPropertyValue(u"Height", Any(height));
    auto b = body();
    b->insertTextContent(b->getEnd(), object, false);
    return *this;
}

TextDocumentBuilder& TextDocumentBuilder::paraProperty(const OUString& name, const Any& value) {
    // Targets the last paragraph of the body, even when another element such as a table follows
    // it.
    Reference<vx::beans::XPropertySet>(lastParagraph(), REF_QUERY_THROW)->setPropertyValue(name, value);
    return *this;
}

TextDocumentBuilder& TextDocumentBuilder::withoutStyle(const OUString& name) {
    Reference<vx::style::XStyleFamiliesSupplier> supplier(model_, REF_QUERY_THROW);
    Reference<vx::container::XNameContainer> styles(supplier->getStyleFamilies()->getByName(u"ParagraphStyles"),
                                                     REF_QUERY_THROW);
    // An unknown style name makes removeByName throw.
    styles->removeByName(name);
    return *this;
}

std::vector<Reference<vx::text::XTextContent>> elements(const Reference<vx::text::XText>& text) {
    std::vector<Reference<vx::text::XTextContent>> out;
    // Enumerates the top-level paragraphs and tables of the text in order. An element without
    // XTextContent throws.
    auto e = Reference<vx::container::XEnumerationAccess>(text, REF_QUERY_THROW)->createEnumeration();
    while (e->hasMoreElements()) out.emplace_back(e->nextElement(), REF_QUERY_THROW);
    return out;
}

std::vector<Reference<vx::text::XTextRange>> portions(const Reference<vx::text::XTextContent>& paragraph) {
    std::vector<Reference<vx::text::XTextRange>> out;
    // Enumerating a paragraph yields its text portions in order.
    auto e = Reference<vx::container::XEnumerationAccess>(paragraph, REF_QUERY_THROW)->createEnumeration();
    while (e->hasMoreElements()) out.emplace_back(e->nextElement(), REF_QUERY_THROW);
    return out;
}

Reference<vx::text::XText> cellText(const Reference<vx::text::XTextContent>& table, std::int32_t column, std::int32_t row) {
    return Reference<vx::text::XText>(
        Reference<vx::table::XCellRange>(table, REF_QUERY_THROW)->getCellByPosition(column, row), REF_QUERY_THROW);
}

std::vector<Reference<vx::text::XTextContent>> inlineGraphics(const Reference<vx::text::XTextContent>& paragraph) {
    std::vector<Reference<vx::text::XTextContent>> out;
    for (const auto& portion : portions(paragraph)) {
        OUString type;
        Reference<vx::beans::XPropertySet>(portion, REF_QUERY_THROW)->getPropertyValue(u"TextPortionType") >>= type;
        // Only portions of type "Frame" are searched. Their content enumeration of TextContent
        // yields the objects anchored at that portion.
        if (type != u"Frame") continue;
        auto e = Reference<vx::container::XContentEnumerationAccess>(portion, REF_QUERY_THROW)
                     ->createContentEnumeration(u"com.qam.vexo.text.TextContent");
        while (e->hasMoreElements()) out.emplace_back(e->nextElement(), REF_QUERY_THROW);
    }
    return out;
}

std::vector<Reference<vx::text::XFootnote>> footnotes(const Reference<vx::frame::XModel>& model) {
    std::vector<Reference<vx::text::XFootnote>> out;
    auto list = Reference<vx::text::XFootnotesSupplier>(model, REF_QUERY_THROW)->getFootnotes();
    // Footnotes come in the model's index order.
    for (std::int32_t i = 0; i < list->getCount(); ++i) out.emplace_back(list->getByIndex(i), REF_QUERY_THROW);
    return out;
}

} // namespace testsupport::text
