// corvane-text-tree: starts the host stand-in, opens a text document, gets the
// scripting factory from libcorvane.so the way the host's service manager
// does, writes a few paragraphs with attributes and prints the element tree.
// Given a file (.odt or .fodt), it opens that document instead and prints its
// tree as it is.
//
//   build/dev/program/corvane-text-tree [FILE]

#include <corvane/XFactory.hxx>

#include <com/qam/vexo/document/documentfiles.hxx>
#include <comphelper/processfactory.hxx>
#include <cppu/servicemanager.hxx>
#include <officehost/desktop.hxx>
#include <officehost/services.hxx>

#include <iostream>
#include <string>

namespace {

using ::zel::uno::Reference;
using namespace corvane;

// Gives a printable name for an element type, for print's lines.
const char* typeName(ElementType type) {
    switch (type) {
    case ElementType::PARAGRAPH: return "PARAGRAPH";
    case ElementType::LIST_ITEM: return "LIST_ITEM";
    case ElementType::TABLE: return "TABLE";
    case ElementType::TABLE_ROW: return "TABLE_ROW";
    case ElementType::TABLE_CELL: return "TABLE_CELL";
    case ElementType::INLINE_IMAGE: return "INLINE_IMAGE";
    case ElementType::PAGE_BREAK: return "PAGE_BREAK";
    case ElementType::HORIZONTAL_RULE: return "HORIZONTAL_RULE";
    case ElementType::BODY_SECTION: return "BODY_SECTION";
    case ElementType::FOOTNOTE: return "FOOTNOTE";
    case ElementType::FOOTNOTE_SECTION: return "FOOTNOTE_SECTION";
    case ElementType::TEXT: return "TEXT";
    }
    // Reached only for a value none of the cases name.
    return "?";
}

// The attributes of the run that starts at `offset`, as a short list.
std::string attributes(XText& text, std::int32_t offset) {
    std::string out;
    // Appends a name only when the value is present and true, so an absent value prints nothing;
    // the comma goes only between names.
    auto flag = [&](const Optional<bool>& value, const char* name) {
        if (value.IsPresent && value.Value) out += std::string(out.empty() ? "" : ",") + name;
    };
    flag(text.isBold(offset), "bold");
    flag(text.isItalic(offset), "italic");
    flag(text.isUnderline(offset), "underline");
    if (Optional<OUString> url = text.getLinkUrl(offset); url.IsPresent && !url.Value.isEmpty())
        out += std::string(out.empty() ? "" : ",") + "link=" + url.Value.toUtf8().getStr();
    // "plain" marks a run with no flag and no link.
    return out.empty() ? "plain" : out;
}

// Prints one line per element, indented two spaces per depth. A TEXT element then gets one line
// per attribute run, and any container recurses into its children one level deeper.
void print(const Reference<XElement>& element, int depth) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    std::cout << indent << typeName(element->getType());
    // REF_QUERY does not throw, so non-paragraph elements simply skip the heading.
    if (Reference<XParagraph> paragraph(element, ::zel::uno::REF_QUERY); paragraph.is()) {
        if (Optional<ParagraphHeading> heading = paragraph->getHeading(); heading.IsPresent)
            std::cout << " heading=" << static_cast<int>(heading.Value);
    }
    std::cout << " \"" << element->getText() << "\"\n";
    // Runs are printed only for TEXT elements, even though other elements may also answer as
    // XText, so a paragraph's runs appear once, under its text child.
    if (Reference<XText> text(element, ::zel::uno::REF_QUERY); text.is() && element->getType() == ElementType::TEXT) {
        const OUString s = text->getText();
        const auto starts = text->getTextAttributeIndices();
        for (std::int32_t i = 0; i < starts.getLength(); ++i) {
            // A run ends where the next one starts, the last at the string's end. For "Present:
            // Ann" (12 characters) with starts {0, 9}, the runs are [0..8] and [9..11].
            const std::int32_t end = i + 1 < starts.getLength() ? starts[i + 1] : s.getLength();
            // Empty or backward runs, such as a start at the string's end, are skipped.
            if (end <= starts[i]) continue;
            std::cout << indent << "  [" << starts[i] << ".." << end - 1 << "] \"" << s.copy(starts[i], end - starts[i])
                      << "\" " << attributes(*text, starts[i]) << "\n";
        }
    }
    Reference<XContainerElement> container(element, ::zel::uno::REF_QUERY);
    if (!container.is()) return;
    for (std::int32_t i = 0; i < container->getNumChildren(); ++i) print(container->getChild(i), depth + 1);
}

// With a file, opening it through the desktop makes its frame current, so getActiveDocument below
// sees it; otherwise a new text document is opened. Either way a document must be open before the
// factory is asked for it.
int run(const char* file) {
    if (file) {
        ::zel::uno::Reference<::com::qam::vexo::document::XDocumentOpener> opener(officehost::getDesktop(),
                                                                                  ::zel::uno::REF_QUERY_THROW);
        opener->openDocument(OUString::fromUtf8(file), {});
    } else {
        officehost::openTextDocument();
    }

    OString error;
    cppu::ComponentConstructorFunction entry =
        cppu::loadComponentConstructor("libcorvane.so", "corvane_Tarn_get_implementation", &error);
    if (!entry) {
        std::cerr << "cannot load libcorvane.so: " << error.getStr() << "\n";
        return 1;
    }
    Reference<::zel::uno::XInterface> service(entry(comphelper::getProcessComponentContext().get(), {}),
                                              ::zel::uno::REF_TAKE_OVER);
    Reference<XFactory> factory(service, ::zel::uno::REF_QUERY_THROW);

    Reference<XBody> body = factory->getActiveDocument()->getBody();
    // A given file is only printed, never changed; the test checks this by the absence of the
    // sample title.
    if (file) {
        print(body, 0);
        return 0;
    }
    // A new document's body already has a first paragraph, which is reused as the title.
    Reference<XParagraph> title = body->getChild(0)->asParagraph();
    title->asText()->setText(u"Shopping list");
    title->setHeading(ParagraphHeading::TITLE);
    // Read as inclusive ends, these offsets cover exactly "Things", "olive" (0..4) and
    // "example.org" (10..20, 11 characters).
    body->appendParagraph(u"Things to buy this week:")->asText()->setBoldRange(0, 5, true);
    body->appendListItem(u"bread");
    body->appendListItem(u"olive oil")->asText()->setItalicRange(0, 4, true);
    body->appendParagraph(u"Prices at example.org, updated daily.")
        ->asText()
        ->setLinkUrlRange(10, 20, u"https://example.org/");

    std::cout << "locale " << factory->getActiveUserLocale() << "\n";
    print(body, 0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // More than one argument prints usage and returns 2, before the host context exists.
    if (argc > 2) {
        std::cerr << "usage: corvane-text-tree [FILE]\n";
        return 2;
    }
    officehost::initProcessContext();
    // Stays 1 when run throws, since the catch only prints the message.
    int status = 1;
    try {
        // nullptr selects the sample document instead of a file.
        status = run(argc == 2 ? argv[1] : nullptr);
    } catch (const ::zel::uno::Exception& e) {
        std::cerr << "corvane-text-tree: " << e.Message << "\n";
    }
    // Reached even after an exception, because the catch absorbs it, so the context opened above
    // is always shut down.
    officehost::shutdownProcessContext();
    return status;
}
