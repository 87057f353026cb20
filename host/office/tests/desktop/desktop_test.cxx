// Tests of the stand-in desktop: the desktop service, frames, the current
// frame, and the documents that tests open and close.

#include <com/qam/vexo/frame/frame.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <com/qam/vexo/util/closeable.hxx>
#include <comphelper/processfactory.hxx>
#include <officehost/desktop.hxx>
#include <officehost/services.hxx>

#include <testsupport/HostTest.hxx>
#include <testsupport/desktop/PlaceholderDocument.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

namespace vx = ::com::qam::vexo;
using ::zel::uno::Reference;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;
using ::zel::uno::XInterface;

using DesktopTest = testsupport::HostTest;

// Asks the service manager of the process component context for the desktop service by name.
// REF_QUERY gives an empty reference rather than throwing when the object lacks XDesktop, so
// callers that dereference the result count on the service existing.
Reference<vx::frame::XDesktop> createDesktop() {
    auto context = comphelper::getProcessComponentContext();
    return Reference<vx::frame::XDesktop>(
        context->getServiceManager()->createInstanceWithContext(u"com.qam.vexo.frame.Desktop", context), REF_QUERY);
}

// The model that the current frame shows, as the scripting factory finds it.
Reference<vx::frame::XModel> currentModel() {
    // Walks desktop, then current frame, then controller, then model, and returns an empty
    // reference at the first missing link. No current frame and a frame without a controller
    // therefore both give an empty model, which several tests expect.
    auto frame = createDesktop()->getCurrentFrame();
    if (!frame.is()) return {};
    auto controller = frame->getController();
    if (!controller.is()) return {};
    return controller->getModel();
}

// Two separate creations must yield one object, and it must be the same one getDesktop returns.
// Nothing is open yet, so there is neither a current frame nor a current component.
TEST_F(DesktopTest, TheServiceGivesTheOneDesktopOfTheContext) {
    auto a = createDesktop();
    auto b = createDesktop();
    ASSERT_TRUE(a.is());
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == officehost::getDesktop());
    EXPECT_FALSE(a->getCurrentFrame().is());
    EXPECT_FALSE(a->getCurrentComponent().is());
    Reference<vx::lang::XServiceInfo> info(a, REF_QUERY_THROW);
    EXPECT_TRUE(info->supportsService(u"com.qam.vexo.frame.Desktop"));
}

// Opening a second document moves activity off the first frame. The frame, its controller and the
// model must all point back at one another, and the desktop's current component must be the model.
TEST_F(DesktopTest, OpeningADocumentMakesItsFrameCurrent) {
    auto first = officehost::openTextDocument();
    auto second = officehost::openTextDocument();
    EXPECT_TRUE(currentModel() == second);
    Reference<vx::lang::XServiceInfo> info(second, REF_QUERY_THROW);
    EXPECT_TRUE(info->supportsService(u"com.qam.vexo.text.TextDocument"));
    auto frame = officehost::frameOf(second);
    ASSERT_TRUE(frame.is());
    EXPECT_TRUE(frame->isActive());
    EXPECT_FALSE(officehost::frameOf(first)->isActive());
    EXPECT_TRUE(frame->getController()->getFrame() == frame);
    EXPECT_TRUE(second->getCurrentController() == frame->getController());
    EXPECT_TRUE(createDesktop()->getCurrentComponent() == second);
}

// Closing the current document leaves no current frame even though the first document is still
// open. The first one only becomes current again when it is activated explicitly.
TEST_F(DesktopTest, ClosingTheCurrentDocumentLeavesNoCurrentFrame) {
    auto first = officehost::openTextDocument();
    auto second = officehost::openTextDocument();
    auto controller = second->getCurrentController();
    officehost::closeDocument(second);
    EXPECT_FALSE(createDesktop()->getCurrentFrame().is());
    EXPECT_FALSE(second->getCurrentController().is());
    EXPECT_FALSE(controller->getFrame().is());
    officehost::activateDocument(first);
    EXPECT_TRUE(currentModel() == first);
    // The closed document is shown by no frame, so closing it a second time throws rather than
    // doing nothing.
    testsupport::expectThrows<::zel::uno::RuntimeException>(
        [&] { officehost::closeDocument(second); },
        u"closeDocument: no frame shows the document");
    // After closing everything, the frame count is zero, not just the current frame gone.
    officehost::closeAllDocuments();
    EXPECT_FALSE(currentModel().is());
    Reference<vx::frame::XFramesSupplier> frames(createDesktop(), REF_QUERY_THROW);
    EXPECT_EQ(frames->getFrames()->getCount(), 0);
}

// Each case pairs an opener with the service names its model must support. Every name in `all` is
// checked against each model: it is expected only when it appears in the case's list. For example,
// a presentation must answer true for PresentationDocument and DrawingDocument and false for
// SpreadsheetDocument and TextDocument.
TEST_F(DesktopTest, DocumentsOfEveryKindReportTheirKind) {
    struct Case {
        std::function<Reference<vx::frame::XModel>()> open;
        std::vector<OUString> services;
    };
    const Case cases[] = {
        {[] { return officehost::openPresentationDocument(); },
         {u"com.qam.vexo.presentation.PresentationDocument", u"com.qam.vexo.drawing.DrawingDocument"}},
        {[] { return officehost::openDrawingDocument(); }, {u"com.qam.vexo.drawing.DrawingDocument"}},
    };
    const OUString all[] = {u"com.qam.vexo.sheet.SpreadsheetDocument", u"com.qam.vexo.presentation.PresentationDocument",
                            u"com.qam.vexo.drawing.DrawingDocument", u"com.qam.vexo.text.TextDocument"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.services.front());
        auto model = c.open();
        EXPECT_TRUE(currentModel() == model);
        Reference<vx::lang::XServiceInfo> info(model, REF_QUERY_THROW);
        for (const OUString& name : all) {
            SCOPED_TRACE(name);
            bool expected = std::find(c.services.begin(), c.services.end(), name) != c.services.end();
            EXPECT_EQ(info->supportsService(name), expected);
        }
        // Neither presentations nor drawings may expose the text-document interface.
        EXPECT_FALSE(Reference<vx::text::XTextDocument>(model, REF_QUERY).is());
    }
    // Spreadsheets are real documents now; they report their kind the same way.
    auto sheet = officehost::openSpreadsheetDocument();
    EXPECT_TRUE(currentModel() == sheet);
    Reference<vx::lang::XServiceInfo> sheetInfo(sheet, REF_QUERY_THROW);
    for (const OUString& name : all) {
        SCOPED_TRACE(name);
        // A spreadsheet supports exactly one of the four names, its own.
        EXPECT_EQ(sheetInfo->supportsService(name), name == u"com.qam.vexo.sheet.SpreadsheetDocument");
    }
    // A model without XServiceInfo still becomes current; only the interface query comes back
    // empty.
    auto anonymous = testsupport::openDocumentWithoutServiceInfo();
    EXPECT_TRUE(currentModel() == anonymous);
    EXPECT_FALSE(Reference<vx::lang::XServiceInfo>(anonymous, REF_QUERY).is());
}

TEST_F(DesktopTest, ShowingADocumentTakesAModelAndAController) {
    auto text = officehost::openTextDocument();
    Reference<vx::frame::XController> controller = text->getCurrentController();
    using Pair = std::pair<Reference<vx::frame::XModel>, Reference<vx::frame::XController>>;
    // Each pair lacks the model, the controller or both, and each must throw the same message.
    // Afterwards the text document is still current, so the refused calls changed nothing that
    // currentModel sees.
    for (const Pair& shown : std::vector<Pair>{{{}, controller}, {text, {}}, {{}, {}}})
        testsupport::expectThrows<vx::lang::IllegalArgumentException>(
            [&] { officehost::showDocument(shown.first, shown.second); },
            u"showDocument: expected a model and a controller");
    EXPECT_TRUE(currentModel() == text);
}

// An empty frame becomes the current frame even with a text document open. Because it has no
// controller, currentModel is empty.
TEST_F(DesktopTest, AnEmptyFrameHasNoController) {
    officehost::openTextDocument();
    auto frame = officehost::openEmptyFrame();
    EXPECT_TRUE(createDesktop()->getCurrentFrame() == frame);
    EXPECT_FALSE(frame->getController().is());
    EXPECT_FALSE(currentModel().is());
    // Closing the empty frame leaves no current frame; the text document opened earlier is not
    // made current again.
    Reference<vx::util::XCloseable>(frame, REF_QUERY_THROW)->close(true);
    EXPECT_FALSE(createDesktop()->getCurrentFrame().is());
}

// Once the process context is shut down, asking for the desktop throws, and the message names the
// call to make first.
TEST_F(DesktopTest, WithoutAProcessContextThereIsNoDesktop) {
    officehost::shutdownProcessContext();
    testsupport::expectThrows<::zel::uno::RuntimeException>(
        [&] { officehost::getDesktop(); },
        u"getDesktop: the process context has no desktop; call officehost::initProcessContext() first");
}

} // namespace
