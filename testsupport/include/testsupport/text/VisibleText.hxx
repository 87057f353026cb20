#pragma once
// The text of a range as a scripting layer reads it through the published text
// interfaces: footnote labels left out, paragraphs and table cells separated by
// "\n".  Walks portions and tables with cursors, so it checks that the model's
// enumerations, portions and cursor strings agree.

#include <com/qam/vexo/container/collections.hxx>
#include <com/qam/vexo/text/text.hxx>

#include <utility>
#include <vector>

namespace testsupport::text {

// Calls f with every element of x's enumeration (x supports XEnumerationAccess).
template <class F>
void forEachElement(const ::zel::uno::Reference<::zel::uno::XInterface>& x, F f) {
    auto e = ::zel::uno::Reference<::com::qam::vexo::container::XEnumerationAccess>(x, ::zel::uno::REF_QUERY_THROW)
                 ->createEnumeration();
    while (e->hasMoreElements()) f(e->nextElement());
}

// The range's text without footnote labels.
OUString visibleText(const ::zel::uno::Reference<::com::qam::vexo::text::XTextRange>& range);

// Where footnote labels stand in s, the range's getString(): (position, length) pairs.
std::vector<std::pair<std::int32_t, std::int32_t>> footnoteLabelSpans(
    const ::zel::uno::Reference<::com::qam::vexo::text::XTextRange>& range, const OUString& s);

} // namespace testsupport::text
