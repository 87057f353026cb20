// What dispose means for every document kind of the stand-in (text, presentation,
// drawing, spreadsheet): the listeners hear of it once, the content is taken
// down (the model's content calls and the objects taken before raise
// DisposedException), and the model's bookkeeping keeps answering so that its
// frame closes normally.

#include <com/qam/vexo/drawing/drawing.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/sheet/sheet.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <cppu/implbase.hxx>
#include <officehost/desktop.hxx>
#include <testsupport/HostTest.hxx>
#include <testsupport/draw/PresentationBuilder.hxx>
#include <testsupport/sheet/SpreadsheetBuilder.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

namespace vx = ::com::qam::vexo;
using vx::frame::XModel;
using vx::lang::DisposedException;
using ::zel::uno::Reference;
using ::zel::uno::REF_QUERY_THROW;
using ::zel::uno::XInterface;

// Records the Source of each disposing call in arrival order, so a test can check both how many
// notifications came and from which object.
class CountingListener : public cppu::WeakImplHelper<vx::lang::XEventListener> {
public:
    void disposing(const vx::lang::EventObject& event) override { sources.push_back(event.Source); }
    std::vector<Reference<XInterface>> sources;
};

// A document of one kind, with something taken from its content before it is
// disposed, and the calls that must fail afterwards (call, exact message).
struct Opened {
    // Each pair is a call and the exact message its DisposedException must carry. The lambdas hold
    // by value references taken before dispose, so those objects are still held when the calls run
    // afterwards.
    Reference<XModel> model;
    std::vector<std::pair<std::function<void()>, OUString>> refused;
};

// name labels failures through SCOPED_TRACE; open builds a fresh document each time it is called.
struct Kind {
    const char* name;
    std::function<Opened()> open;
};

// The string makes the text non-empty before the start range and cursor are taken. The last
// refused call queries the model for its factory only when it runs, after dispose, so the query
// must still succeed and only createInstance may refuse.
Opened openText() {
    Reference<XModel> model = officehost::openTextDocument();
    Reference<vx::text::XTextDocument> doc(model, REF_QUERY_THROW);
    Reference<vx::text::XText> text = doc->getText();
    text->setString(u"kept until disposed");
    Reference<vx::text::XTextRange> start = text->getStart();
    Reference<vx::text::XTextCursor> cursor = text->createTextCursor();
    return {model,
            {{[doc] { doc->getText(); }, u"getText: the object is no longer part of the document"},
             {[text] { text->getString(); }, u"getString: the object is no longer part of the document"},
             {[start] { start->getString(); }, u"getString: the object is no longer part of the document"},
             {[cursor] { cursor->goRight(1, false); }, u"goRight: the object is no longer part of the document"},
             {[model] { Reference<vx::lang::XMultiServiceFactory>(model, REF_QUERY_THROW)->createInstance(
                            u"com.qam.vexo.text.TextTable"); },
              u"createInstance: the object is no longer part of the document"}}};
}

// One opener serves both presentation and drawing documents. The page and shape messages name
// "page" and "shape", while the model and slide collection say "object".
Opened openDeck(bool presentation) {
    Reference<XModel> model = presentation ? officehost::openPresentationDocument() : officehost::openDrawingDocument();
    testsupport::draw::PresentationBuilder deck(model);
    deck.textBox(u"a box");
    Reference<vx::drawing::XShape> shape = deck.lastShape();
    Reference<vx::drawing::XDrawPages> slides = deck.slides();
    Reference<vx::drawing::XDrawPage> slide = deck.slideAt(0);
    Reference<vx::drawing::XDrawPagesSupplier> supplier(model, REF_QUERY_THROW);
    return {model,
            {{[supplier] { supplier->getDrawPages(); }, u"getDrawPages: the object is no longer part of the document"},
             {[slides] { slides->getCount(); }, u"getCount: the object is no longer part of the document"},
             {[slides] { slides->insertNewByIndex(0); },
              u"insertNewByIndex: the object is no longer part of the document"},
             {[slide] { slide->getCount(); }, u"getCount: the page is no longer part of the document"},
             {[shape] { shape->getPosition(); }, u"getPosition: the shape is no longer part of the document"}}};
}

// A1 is filled with "1" so that the cell and sheet taken here belong to real content.
Opened openSheet() {
    testsupport::sheet::SpreadsheetBuilder doc;
    doc.cells(u"Sheet1", u"A1", {{u"1"}});
    auto cell = doc.cell(u"Sheet1", u"A1");
    auto sheet = doc.sheetNamed(u"Sheet1");
    Reference<vx::sheet::XSpreadsheetDocument> sheets(doc.model(), REF_QUERY_THROW);
    return {doc.model(),
            {{[sheets] { sheets->getSheets(); }, u"getSheets: the object is no longer part of the document"},
             {[sheet] { sheet->getCellByPosition(0, 0); },
              u"getCellByPosition: the object is no longer part of the document"},
             {[cell] { cell->getValue(); }, u"getValue: the object is no longer part of the document"}}};
}

// open takes no arguments, so the two deck kinds wrap openDeck in lambdas that fix the flag.
const Kind kKinds[] = {
    {"text", openText},
    {"presentation", [] { return openDeck(true); }},
    {"drawing", [] { return openDeck(false); }},
    {"spreadsheet", openSheet},
};

using DocumentModelTest = testsupport::HostTest;

TEST_F(DocumentModelTest, DisposeTellsTheListenersOnceAndTakesTheContentDown) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Opened doc = kind.open();
        Reference<CountingListener> told(new CountingListener);
        Reference<CountingListener> removed(new CountingListener);
        // removed is added and then removed at once, so it must hear nothing of the dispose that
        // follows.
        doc.model->addEventListener(told.get());
        doc.model->addEventListener(removed.get());
        doc.model->removeEventListener(removed.get());
        // The controller is fetched before dispose so that its identity can be compared after it.
        Reference<vx::frame::XController> controller = doc.model->getCurrentController();
        ASSERT_TRUE(controller.is());

        doc.model->dispose();
        // ASSERT rather than EXPECT, so that sources[0] below is never read from an empty vector.
        ASSERT_EQ(told->sources.size(), 1u);
        EXPECT_TRUE(Reference<XInterface>::sameObject(told->sources[0].get(), doc.model.get()));
        EXPECT_TRUE(removed->sources.empty());
        // Every call taken before dispose must now raise DisposedException with exactly its stored
        // message.
        for (const auto& [call, message] : doc.refused) testsupport::expectThrows<DisposedException>(call, message);

        // A second dispose does nothing; the listeners were dropped with the first.
        doc.model->dispose();
        EXPECT_EQ(told->sources.size(), 1u);

        // The bookkeeping still answers, and the frame that shows the document closes as usual.
        EXPECT_TRUE(doc.model->getCurrentController() == controller);
        EXPECT_TRUE(officehost::frameOf(doc.model).is());
        // Closing after dispose must still detach both the frame and the controller.
        officehost::closeDocument(doc.model);
        EXPECT_FALSE(officehost::frameOf(doc.model).is());
        EXPECT_FALSE(doc.model->getCurrentController().is());
    }
}

} // namespace
