/*
 * Test helpers for presentation wrappers. The free functions compare two references by the object
 * they reach, query a property set, take a wrapper's host shape, or create a new host shape from a
 * model by service name. DeckTest builds the sample deck before each test and fetches the active
 * presentation through a new factory. TearDown releases the presentation, then the deck, then the
 * host, which is the reverse of the order SetUp built them in.
 */
#pragma once
// Presentations for the corvane tests: the sample deck of the presentation
// builder, opened as the active document and wrapped by the factory.

#include "hosttest.hxx"

#include <presentation/shared.hxx>

#include <com/qam/vexo/awt/font.hxx>
#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/document/document.hxx>
#include <com/qam/vexo/presentation/presentation.hxx>
#include <testsupport/draw/PresentationBuilder.hxx>

#include <functional>
#include <optional>

namespace corvane::test {

namespace vx = ::com::qam::vexo;
using testsupport::draw::PresentationBuilder;
using ::zel::uno::Any;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;
using ::zel::uno::XInterface;

template <class A, class B>
bool sameObject(const Reference<A>& a, const Reference<B>& b) {
    // Compares the objects behind the references rather than the typed pointers, so two references
    // of different interface types to one object count as the same.
    return Reference<XInterface>::sameObject(a.get(), b.get());
}

template <class T>
Reference<vx::beans::XPropertySet> hostProps(const Reference<T>& x) {
    return Reference<vx::beans::XPropertySet>(x, REF_QUERY_THROW);
}

inline Reference<vx::drawing::XShape> hostShape(const Reference<XBase>& wrapper) {
    return Reference<vx::drawing::XShape>(wrapper->getuno(), REF_QUERY_THROW);
}

inline Reference<vx::drawing::XShape> newHostShape(const Reference<vx::frame::XModel>& model, const char16_t* type) {
    return Reference<vx::drawing::XShape>(
        Reference<vx::lang::XMultiServiceFactory>(model, REF_QUERY_THROW)->createInstance(OUString(type)),
        REF_QUERY_THROW);
}

class DeckTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The deck has to exist before the factory looks up the active presentation, because the
        // lookup finds the document the deck opened.
        deck_.emplace(PresentationBuilder::sample());
        presentation = newFactory()->getActivePresentation();
    }
    void TearDown() override {
        presentation.clear();
        deck_.reset();
        HostTest::TearDown();
    }
    PresentationBuilder& deck() { return *deck_; }
    Reference<XSlide> slide(std::int32_t i) { return presentation->getSlides()[i]; }

    std::optional<PresentationBuilder> deck_;
    Reference<XPresentation> presentation;
};

} // namespace corvane::test
