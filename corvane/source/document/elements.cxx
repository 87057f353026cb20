// The element tree's shared walks: type names, the block children of a host
// text, siblings, child indices and the removal of text contents.

#include "elements.hxx"

#include <com/qam/vexo/container/collections.hxx>

namespace corvane::detail {

namespace container = ::com::qam::vexo::container;
using ::com::qam::vexo::lang::XServiceInfo;
using ::zel::uno::XInterface;

// Used to build error messages; a value outside these cases falls out of the switch and throws
// with its number.
OUString elementTypeName(ElementType type) {
    switch (type) {
    case ElementType::PARAGRAPH: return u"PARAGRAPH";
    case ElementType::LIST_ITEM: return u"LIST_ITEM";
    case ElementType::TABLE: return u"TABLE";
    case ElementType::TABLE_ROW: return u"TABLE_ROW";
    case ElementType::TABLE_CELL: return u"TABLE_CELL";
    case ElementType::INLINE_IMAGE: return u"INLINE_IMAGE";
    case ElementType::PAGE_BREAK: return u"PAGE_BREAK";
    case ElementType::HORIZONTAL_RULE: return u"HORIZONTAL_RULE";
    case ElementType::BODY_SECTION: return u"BODY_SECTION";
    case ElementType::FOOTNOTE: return u"FOOTNOTE";
    case ElementType::FOOTNOTE_SECTION: return u"FOOTNOTE_SECTION";
    case ElementType::TEXT: return u"TEXT";
    }
    throw RuntimeException(u"unknown element type " + OUString::number(static_cast<std::int32_t>(type)));
}

void throwCastFailure(ElementType from, ElementType to) {
    throw RuntimeException(elementTypeName(from) + u" can't be cast to " + elementTypeName(to) + u".");
}

// Only paragraphs and tables are kept, in the host's order; anything else, and any entry that
// cannot be asked for its services, is skipped. A text without enumeration gives an empty list.
std::vector<HostChild> hostChildrenOf(const Reference<text::XText>& hostText) {
    std::vector<HostChild> children;
    Reference<container::XEnumerationAccess> access(hostText, REF_QUERY);
    if (!access.is()) return children;
    Reference<container::XEnumeration> elements = access->createEnumeration();
    if (!elements.is()) return children;
    while (elements->hasMoreElements()) {
        Reference<text::XTextContent> content(elements->nextElement(), REF_QUERY);
        if (!content.is()) continue;
        Reference<XServiceInfo> info(content, REF_QUERY);
        if (!info.is()) continue;
        // A paragraph is stored with a null table, which is how wrapChild later tells the two
        // kinds apart.
        if (info->supportsService(u"com.qam.vexo.text.Paragraph")) {
            children.push_back({content, nullptr});
            continue;
        }
        // A table is kept only if it also answers as a text table, since wrapChild needs that
        // reference.
        if (!info->supportsService(u"com.qam.vexo.text.TextTable")) continue;
        if (Reference<text::XTextTable> table(content, REF_QUERY); table.is()) children.push_back({content, table});
    }
    return children;
}

// A new wrapper on each call; wrappers of one child are told apart only by getuno.
Reference<XElement> wrapChild(const HostChild& child, const Reference<XElement>& parent) {
    if (child.table.is()) return createTable(parent, child.table);
    return createParagraph(parent, child.content);
}

Sequence<Reference<XElement>> enumerateElements(const Reference<text::XText>& hostText,
                                                const Reference<XElement>& parent) {
    std::vector<Reference<XElement>> children;
    for (const HostChild& child : hostChildrenOf(hostText)) children.push_back(wrapChild(child, parent));
    return Sequence<Reference<XElement>>(std::move(children));
}

// Finds the content among the full, freshly read children of its host text; a content not found
// there, or at the first or last place, has no sibling and gives an absent result.
Optional<Reference<XElement>> siblingContent(const Reference<text::XTextContent>& content,
                                             const Reference<XElement>& parent, bool next) {
    Reference<text::XTextRange> range(content, REF_QUERY);
    // A table need not be a text range of its own; where it stands is its anchor.
    if (!range.is() && content.is()) range = content->getAnchor();
    if (!range.is()) return {};
    Reference<text::XText> hostText = range->getText();
    if (!hostText.is()) return {};
    const Sequence<Reference<XElement>> children = enumerateElements(hostText, parent);
    for (std::int32_t i = 0; i < children.getLength(); ++i) {
        // Matching is by the host object each wrapper hands back, not by wrapper identity.
        if (!(children[i]->getuno() == content)) continue;
        const std::int32_t sibling = next ? i + 1 : i - 1;
        if (sibling < 0 || sibling >= children.getLength()) return {};
        return {true, children[sibling]};
    }
    return {};
}

// A container that can list all children at once gives them in one walk; otherwise each index is
// fetched with its own getChild call.
std::vector<Reference<XElement>> childrenOf(XContainerElement& container) {
    if (auto* list = dynamic_cast<ChildList*>(&container)) return list->allChildren();
    std::vector<Reference<XElement>> children;
    const std::int32_t count = container.getNumChildren();
    for (std::int32_t i = 0; i < count; ++i) children.push_back(container.getChild(i));
    return children;
}

// One walk of the children.  The child's type is read inside the guarded
// comparison: a child whose host object has gone is no match, not a failure.
std::int32_t childIndexOf(XContainerElement& container, const Reference<XElement>& child) {
    if (!child.is()) throw RuntimeException(u"getChildIndex: the child must not be null");
    const Reference<XInterface> uno = child->getuno();
    const std::vector<Reference<XElement>> children = childrenOf(container);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(children.size()); ++i) {
        const Reference<XElement>& candidate = children[i];
        if (!candidate.is()) continue;
        try {
            if (candidate->getType() != child->getType()) continue;
            const Reference<XInterface> candidateUno = candidate->getuno();
            // A candidate matches only when both its type and its host object equal the child's;
            // the pointer test is tried first, then the reference comparison.
            if (candidateUno.get() == uno.get() || candidateUno == uno) return i;
        } catch (const RuntimeException&) {
            // A wrapper whose host object has gone cannot be the child asked for.
        }
    }
    throw RuntimeException(u"getChildIndex: the element does not contain the given child");
}

// Removal goes through the anchor to the text that holds the content; each missing step throws its
// own message before anything is removed.
void removeContent(const Reference<text::XTextContent>& content) {
    if (!content.is()) throw RuntimeException(u"element is not attached to a document");
    Reference<text::XTextRange> anchor = content->getAnchor();
    if (!anchor.is()) throw RuntimeException(u"element has no anchor");
    Reference<text::XText> hostText = anchor->getText();
    if (!hostText.is()) throw RuntimeException(u"element has no containing text");
    hostText->removeTextContent(content);
}

} // namespace corvane::detail
