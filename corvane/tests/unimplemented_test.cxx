// The declared operations that the presentation model does not carry out, as
// one table of (interface, operation, message).  The table runs against every
// kind of object that declares them: once over the sample deck, where nothing
// may change, and once over host objects and arguments that record every call
// made on them, where nothing may be recorded at all.

#include "deck.hxx"

#include <affinetransform/affinetransform.hxx>
#include <com/qam/vexo/lang/interfaces.hxx>
#include <cppu/implbase.hxx>

#include <algorithm>
#include <string>
#include <vector>

namespace corvane::test {
namespace {

namespace hosttext = ::com::qam::vexo::text;
namespace frame = ::com::qam::vexo::frame;
using ::zel::uno::Sequence;
using ::zel::uno::Type;

// Every call that reached a recording object, by name.
std::vector<std::string>& recordedCalls() {
    // A function-local static, so one list is shared by every test in the process and lives until
    // exit. Each use clears it before it counts (runEveryOperation before each call, and the host
    // test before building its targets), so records left by an earlier test or row never reach a
    // later check.
    static std::vector<std::string> calls;
    return calls;
}
// emplace_back builds a std::string from the pointer, so callers may pass literals or temporaries;
// the stored name outlives them.
void record(const char* name) { recordedCalls().emplace_back(name); }

// One host object that is a model, a draw page, a shape and a text at once.
// It records every call, queries included, and answers with empty values (its
// text reads "recorded", so that a text style can be taken from it).
class RecordingHost
    : public cppu::WeakImplHelper<frame::XModel, vx::drawing::XDrawPageDuplicator, vx::presentation::XPresentationPage,
                                  vx::drawing::XMasterPageTarget, vx::drawing::XShape, hosttext::XText> {
public:
    // The query is recorded before it is passed on to the helper base. So a wrapper that only asks
    // the host for another interface, without calling anything on it, still shows up as a call.
    // This is why building the targets may record nothing but the single getString.
    Any queryInterface(const Type& type) override {
        record("queryInterface");
        return WeakImplHelper::queryInterface(type);
    }
    // XModel
    OUString getURL() override { record("getURL"); return OUString(); }
    // Each host method records its own name and then answers with a default-constructed value.
    // Here that is an empty argument sequence, so the host never hands real data back to the
    // presentation model.
    Sequence<vx::beans::PropertyValue> getArgs() override { record("getArgs"); return {}; }
    // Controller calls are recorded and ignored; getCurrentController always answers with an empty
    // reference.
    void connectController(const Reference<frame::XController>&) override { record("connectController"); }
    void disconnectController(const Reference<frame::XController>&) override { record("disconnectController"); }
    Reference<frame::XController> getCurrentController() override { record("getCurrentController"); return {}; }
    void setCurrentController(const Reference<frame::XController>&) override { record("setCurrentController"); }
    // dispose only records. The object keeps working afterwards, so a stray dispose inside one row
    // would not break later rows, but it would still fail that row's no-call check.
    void dispose() override { record("dispose"); }
    void addEventListener(const Reference<vx::lang::XEventListener>&) override { record("addEventListener"); }
    void removeEventListener(const Reference<vx::lang::XEventListener>&) override { record("removeEventListener"); }
    // XDrawPage
    Type getElementType() override { record("getElementType"); return Type(); }
    // As a draw page the host is always empty: hasElements is false, getCount is 0, getByIndex
    // gives an empty Any, and add or remove change nothing. A page or slide wrapped around it
    // therefore has no shapes.
    bool hasElements() override { record("hasElements"); return false; }
    std::int32_t getCount() override { record("getCount"); return 0; }
    Any getByIndex(std::int32_t) override { record("getByIndex"); return Any(); }
    void add(const Reference<vx::drawing::XShape>&) override { record("add"); }
    void remove(const Reference<vx::drawing::XShape>&) override { record("remove"); }
    // Neither a notes page, a master page nor a copy.
    Reference<vx::drawing::XDrawPage> getNotesPage() override { record("getNotesPage"); return {}; }
    // Answers with an empty reference. The notes-page and master-page getters both do this, so the
    // host is neither a notes page nor has a master page.
    Reference<vx::drawing::XDrawPage> getMasterPage() override { record("getMasterPage"); return {}; }
    void setMasterPage(const Reference<vx::drawing::XDrawPage>&) override { record("setMasterPage"); }
    // An empty result from duplicate is what slide->duplicate() turns into "the host made no copy
    // of the slide" in the EmptyHostAnswers test. The getNotesPage answer above likewise gives
    // "the slide has no notes page" there.
    Reference<vx::drawing::XDrawPage> duplicate(const Reference<vx::drawing::XDrawPage>&) override {
        record("duplicate");
        return {};
    }
    // XShape
    OUString getShapeType() override { record("getShapeType"); return OUString(); }
    // Position and size are default-constructed values; the setters only record.
    vx::awt::Point getPosition() override { record("getPosition"); return vx::awt::Point(); }
    void setPosition(const vx::awt::Point&) override { record("setPosition"); }
    vx::awt::Size getSize() override { record("getSize"); return vx::awt::Size(); }
    void setSize(const vx::awt::Size&) override { record("setSize"); }
    // XText
    Reference<hosttext::XText> getText() override { record("getText"); return this; }
    Reference<hosttext::XTextRange> getStart() override { record("getStart"); return this; }
    Reference<hosttext::XTextRange> getEnd() override { record("getEnd"); return this; }
    // The only non-empty answer the host gives. Reading the text style in the host test calls it,
    // and it is the one call that test expects while building its targets.
    OUString getString() override { record("getString"); return OUString(u"recorded"); }
    void setString(const OUString&) override { record("setString"); }
    // Both cursor factories answer with an empty reference, so any code path that needs a host
    // cursor gets none.
    Reference<hosttext::XTextCursor> createTextCursor() override { record("createTextCursor"); return {}; }
    Reference<hosttext::XTextCursor> createTextCursorByRange(const Reference<hosttext::XTextRange>&) override {
        record("createTextCursorByRange"); return {};
    }
    // Every text edit is recorded and has no effect, so getString always stays "recorded".
    void insertString(const Reference<hosttext::XTextRange>&, const OUString&, bool) override { record("insertString"); }
    void insertControlCharacter(const Reference<hosttext::XTextRange>&, std::int16_t, bool) override {
        record("insertControlCharacter");
    }
    void insertTextContent(const Reference<hosttext::XTextRange>&, const Reference<hosttext::XTextContent>&,
                           bool) override {
        record("insertTextContent");
    }
    void removeTextContent(const Reference<hosttext::XTextContent>&) override { record("removeTextContent"); }
};

// An argument of the interfaces that appear only in the declared operations'
// signatures, and a transform; it records every call made on it.
class RecordingArgument
    : public cppu::WeakImplHelper<XGroup, XLine, XConnectionSite, XSlideTable, XWordArt, XAffineTransform> {
public:
    // Queries are recorded with the "argument " prefix, so in a failure message a call on an
    // argument can be told apart from a call on the host.
    Any queryInterface(const Type& type) override {
        record("argument queryInterface");
        return WeakImplHelper::queryInterface(type);
    }
    // Answers with an empty reference; only the call itself matters, because any recorded call
    // fails the no-call check.
    Reference<XInterface> getuno() override { record("argument getuno"); return {}; }
    // The transform getters answer with identity values: scale 1, shear 0 and translate 0. A row
    // that read the transform would see no change, but the read itself is still recorded.
    double getScaleX() override { record("getScaleX"); return 1; }
    double getScaleY() override { record("getScaleY"); return 1; }
    double getShearX() override { record("getShearX"); return 0; }
    double getShearY() override { record("getShearY"); return 0; }
    double getTranslateX() override { record("getTranslateX"); return 0; }
    double getTranslateY() override { record("getTranslateY"); return 0; }
    // Returns an empty builder reference, so code that tried to derive a new transform from this
    // argument would get nothing to build on.
    Reference<XAffineTransformBuilder> toBuilder() override { record("toBuilder"); return {}; }
};

// The arguments passed to the operations.
struct Arguments {
    // A default Arguments holds only empty references and an empty Any. Both tests fill every
    // field, and each row reads only the fields its call expression names.
    Reference<XSlide> slide;
    Reference<XTextRange> range;
    Reference<XPageElement> element;
    Reference<XShape> shape;
    Reference<XGroup> group;
    Reference<XLine> line;
    Reference<XConnectionSite> site;
    Reference<XSlideTable> table;
    Reference<XWordArt> wordArt;
    Reference<XAffineTransform> transform;
    // In the deck test this Any holds an integer instead of an object.
    Any any;  // holds an object, so that reading it would query it
};

// The slide, range, element and shape all wrap the one recording host. The five interface fields
// and the Any all point at one RecordingArgument. A read of any of them, even a query, therefore
// lands in recordedCalls.
Arguments recordingArguments(const Reference<RecordingHost>& host) {
    // The Reference holds the argument alive for this function. The returned Arguments keeps it
    // alive afterwards through its own references.
    Reference<RecordingArgument> argument(new RecordingArgument);
    const presentation::Page page(host.get());
    const presentation::HostShape shape(host.get());
    // The argument's interfaces each derive from XInterface. The cast through XGroup* at the end
    // picks one of those bases, so the conversion to Reference<XInterface> is not ambiguous.
    return Arguments{presentation::makeSlide(presentation::Model(host.get()), page),
                     presentation::makeTextRange(Reference<hosttext::XText>(host.get()), {}, false),
                     presentation::makePageElement(page, shape),
                     presentation::makeShape(page, shape),
                     Reference<XGroup>(argument.get()),
                     Reference<XLine>(argument.get()),
                     Reference<XConnectionSite>(argument.get()),
                     Reference<XSlideTable>(argument.get()),
                     Reference<XWordArt>(argument.get()),
                     Reference<XAffineTransform>(argument.get()),
                     Any(Reference<XInterface>(static_cast<XGroup*>(argument.get())))};
}

// Which objects an operation is run against: those that declare its interface.
enum class Declared {
    // Targets::of maps each value to the target names and objects it covers. For example XPageBase
    // gives six targets, while XSlide gives only the slide.
    XPresentation,
    XPageBase,          // slide, page, master, layout, notes page, notes master
    XEditablePageBase,  // slide, page, master, layout
    // Used by the single row that queries XEditablePageBase but must run on the page only, not on
    // the slide, master or layout.
    UnsettledPage,      // a page of unsettled kind only
    XSlide,
    XPageElementBase,  // page element and shape
    XPageElement,
    XShape,
    XTextRange,
    XTextParagraph,
    XTextStyle,
    XSlideSelection,
};

// One object of each class that declares an operation.
struct Targets {
    // One field per class that declares an operation. A field left empty makes
    // ASSERT_TRUE(target.is()) in runEveryOperation stop the run at the first row that uses it.
    Reference<XPresentation> presentation;
    Reference<XSlide> slide;
    Reference<XPage> page;
    Reference<XMaster> master;
    Reference<XLayout> layout;
    Reference<XNotesPage> notesPage;
    Reference<XNotesMaster> notesMaster;
    Reference<XPageElement> element;
    Reference<XShape> shape;
    Reference<XTextRange> range;
    Reference<XTextParagraph> paragraph;
    Reference<XTextStyle> style;
    Reference<XSlideSelection> selection;

    // Returns (name, object) pairs. The name goes into the failure trace and into the coverage
    // test, which calls this on an empty Targets and reads only the names.
    std::vector<std::pair<const char*, Reference<XInterface>>> of(Declared d) const {
        // A generic lambda so that every field type goes through one helper. r.get() on an empty
        // field yields a null pointer, and therefore an empty Reference<XInterface> rather than an
        // error.
        auto x = [](const char* name, const auto& r) { return std::make_pair(name, Reference<XInterface>(r.get())); };
        // The switch has no default, so a new enumerator that is missing here can draw a compiler
        // warning instead of silently matching nothing.
        switch (d) {
        case Declared::XPresentation: return {x("presentation", presentation)};
        case Declared::XPageBase:
            return {x("slide", slide),          x("page", page),        x("master", master),
                    x("layout", layout), x("notes page", notesPage), x("notes master", notesMaster)};
        case Declared::XEditablePageBase:
            return {x("slide", slide), x("page", page), x("master", master), x("layout", layout)};
        // The UnsettledPage row queries XEditablePageBase, which slide, master and layout also
        // provide (see the list above). Only this case keeps that row to the page.
        case Declared::UnsettledPage: return {x("page", page)};
        case Declared::XSlide: return {x("slide", slide)};
        case Declared::XPageElementBase: return {x("page element", element), x("shape", shape)};
        case Declared::XPageElement: return {x("page element", element)};
        case Declared::XShape: return {x("shape", shape)};
        case Declared::XTextRange: return {x("text range", range)};
        case Declared::XTextParagraph: return {x("paragraph", paragraph)};
        case Declared::XTextStyle: return {x("style", style)};
        case Declared::XSlideSelection: return {x("selection", selection)};
        }
        // Reached only for a value outside the listed enumerators. It gives no targets, so such a
        // row would run against nothing.
        return {};
    }
};

// One table row. The declared field chooses the targets, while the interface field names what the
// call queries; the two differ in one row.
struct Operation {
    Declared declared;
    const char* interface;
    const char* operation;
    // The expected failure text, made a UTF-16 literal by ROW prepending u"".
    const char16_t* message;
    // A plain function pointer; ROW's lambdas capture nothing, so they convert to it implicitly.
    void (*call)(const Reference<XInterface>& target, const Arguments& a);
};

// The interface is stringized for the trace, and u"" is joined onto the message to make it a
// UTF-16 literal. The variadic tail is the call expression placed after ->, so commas inside it,
// as in group({a.shape, a.element}), pass through. (void)a silences the unused warning in rows
// that need no argument. REF_QUERY_THROW throws if the target lacks the interface, instead of
// calling through a null reference.
#define ROW(declared, I, operation, message, ...)                                                            \
    Operation {                                                                                              \
        Declared::declared, #I, operation, u"" message, [](const Reference<XInterface>& t, const Arguments& a) { \
            (void)a;                                                                                         \
            Reference<I>(t, REF_QUERY_THROW)->__VA_ARGS__;                                                   \
        }                                                                                                    \
    }

// 129 rows, a number pinned by the coverage test. Names such as getObjectId, select, getLink or
// duplicate appear more than once because each interface that declares them gets its own row. Rows
// run independently, so their order does not matter.
const Operation kOperations[] = {
    ROW(XPresentation, XPresentation, "appendSlideLinked", "appendSlide with a slide linking mode: not implemented", appendSlideLinked(a.slide, SlideLinkingMode::LINKED)),
    ROW(XPresentation, XPresentation, "getPageElementById", "getPageElementById: not implemented", getPageElementById(u"p1")),
    ROW(XPresentation, XPresentation, "getSlideById", "getSlideById: not implemented", getSlideById(u"s1")),
    ROW(XPresentation, XPresentation, "insertSlideLinked", "insertSlideLinked: not implemented", insertSlideLinked(1, a.slide, SlideLinkingMode::NOT_LINKED)),
    ROW(XPageBase, XPageBase, "getGroups", "getGroups: not implemented", getGroups()),
    ROW(XPageBase, XPageBase, "getImages", "getImages: not implemented", getImages()),
    ROW(XPageBase, XPageBase, "getLines", "getLines: not implemented", getLines()),
    ROW(XPageBase, XPageBase, "getObjectId", "getObjectId: not implemented", getObjectId()),
    ROW(XPageBase, XPageBase, "getPageElementById", "getPageElementById: not implemented", getPageElementById(u"p1")),
    ROW(XPageBase, XPageBase, "getTables", "getTables: not implemented", getTables()),
    ROW(XPageBase, XPageBase, "getVideos", "getVideos: not implemented", getVideos()),
    ROW(XPageBase, XPageBase, "getWordArts", "getWordArts: not implemented", getWordArts()),
    ROW(XEditablePageBase, XEditablePageBase, "getBackground", "getBackground: not implemented", getBackground()),
    ROW(XEditablePageBase, XEditablePageBase, "getColorScheme", "getColorScheme: not implemented", getColorScheme()),
    ROW(XEditablePageBase, XEditablePageBase, "group", "group: not implemented", group({a.shape, a.element})),
    ROW(XEditablePageBase, XEditablePageBase, "insertGroup", "insertGroup: not implemented", insertGroup(a.group)),
    ROW(XEditablePageBase, XEditablePageBase, "insertImage", "insertImage: not implemented", insertImage(a.any)),
    ROW(XEditablePageBase, XEditablePageBase, "insertImageAt", "insertImageAt: not implemented", insertImageAt(a.any, 1, 2, 3, 4)),
    ROW(XEditablePageBase, XEditablePageBase, "insertLine", "insertLine: not implemented", insertLine(a.line)),
    ROW(XEditablePageBase, XEditablePageBase, "insertLineBetween", "insertLineBetween: not implemented", insertLineBetween(LineCategory::STRAIGHT, a.site, a.site)),
    ROW(XEditablePageBase, XEditablePageBase, "insertLineAt", "insertLineAt: not implemented", insertLineAt(LineCategory::BENT, 1, 2, 3, 4)),
    ROW(XEditablePageBase, XEditablePageBase, "insertPageElement", "insertPageElement: not implemented", insertPageElement(a.element)),
    ROW(XEditablePageBase, XEditablePageBase, "insertShape", "insertShape: not implemented", insertShape(a.any)),
    ROW(XEditablePageBase, XEditablePageBase, "insertShapeAt", "insertShapeAt: not implemented", insertShapeAt(ShapeType::RECTANGLE, 1, 2, 3, 4)),
    ROW(XEditablePageBase, XEditablePageBase, "insertTable", "insertTable: not implemented", insertTable(2, 3)),
    ROW(XEditablePageBase, XEditablePageBase, "insertTableAt", "insertTableAt: not implemented", insertTableAt(2, 3, 1, 2, 3, 4)),
    ROW(XEditablePageBase, XEditablePageBase, "insertTableCopy", "insertTableCopy: not implemented", insertTableCopy(a.table)),
    ROW(XEditablePageBase, XEditablePageBase, "insertWordArt", "insertWordArt: not implemented", insertWordArt(a.wordArt)),
    ROW(UnsettledPage, XEditablePageBase, "remove", "remove: not implemented", remove()),
    ROW(XSlide, XSlide, "move", "move: not implemented", move(0)),
    ROW(XPageElementBase, XPageElementBase, "alignOnPage", "alignOnPage: not implemented", alignOnPage(AlignmentPosition::CENTER)),
    ROW(XPageElementBase, XPageElementBase, "bringForward", "bringForward: not implemented", bringForward()),
    ROW(XPageElementBase, XPageElementBase, "bringToFront", "bringToFront: not implemented", bringToFront()),
    ROW(XPageElementBase, XPageElementBase, "duplicate", "duplicate: not implemented", duplicate()),
    ROW(XPageElementBase, XPageElementBase, "getConnectionSites", "getConnectionSites: not implemented", getConnectionSites()),
    ROW(XPageElementBase, XPageElementBase, "getDescription", "getDescription: not implemented", getDescription()),
    ROW(XPageElementBase, XPageElementBase, "getInherentHeight", "getInherentHeight: not implemented", getInherentHeight()),
    ROW(XPageElementBase, XPageElementBase, "getInherentWidth", "getInherentWidth: not implemented", getInherentWidth()),
    ROW(XPageElementBase, XPageElementBase, "getObjectId", "getObjectId: not implemented", getObjectId()),
    ROW(XPageElementBase, XPageElementBase, "getParentGroup", "getParentGroup: not implemented", getParentGroup()),
    ROW(XPageElementBase, XPageElementBase, "getParentPage", "getParentPage: not implemented", getParentPage()),
    ROW(XPageElementBase, XPageElementBase, "getRotation", "getRotation: not implemented", getRotation()),
    ROW(XPageElementBase, XPageElementBase, "getTitle", "getTitle: not implemented", getTitle()),
    ROW(XPageElementBase, XPageElementBase, "getTransform", "getTransform: not implemented", getTransform()),
    ROW(XPageElementBase, XPageElementBase, "preconcatenateTransform", "preconcatenateTransform: not implemented", preconcatenateTransform(a.transform)),
    ROW(XPageElementBase, XPageElementBase, "scaleHeight", "scaleHeight: not implemented", scaleHeight(2)),
    ROW(XPageElementBase, XPageElementBase, "scaleWidth", "scaleWidth: not implemented", scaleWidth(0.5)),
    ROW(XPageElementBase, XPageElementBase, "select", "select: not implemented", select()),
    ROW(XPageElementBase, XPageElementBase, "selectWithReplace", "selectWithReplace: not implemented", selectWithReplace(true)),
    ROW(XPageElementBase, XPageElementBase, "sendBackward", "sendBackward: not implemented", sendBackward()),
    ROW(XPageElementBase, XPageElementBase, "sendToBack", "sendToBack: not implemented", sendToBack()),
    ROW(XPageElementBase, XPageElementBase, "setDescription", "setDescription: not implemented", setDescription(u"d")),
    ROW(XPageElementBase, XPageElementBase, "setRotation", "setRotation: not implemented", setRotation(90)),
    ROW(XPageElementBase, XPageElementBase, "setTitle", "setTitle: not implemented", setTitle(u"t")),
    ROW(XPageElementBase, XPageElementBase, "setTransform", "setTransform: not implemented", setTransform(a.transform)),
    ROW(XPageElement, XPageElement, "asGroup", "asGroup: not implemented", asGroup()),
    ROW(XPageElement, XPageElement, "asImage", "asImage: not implemented", asImage()),
    ROW(XPageElement, XPageElement, "asLine", "asLine: not implemented", asLine()),
    ROW(XPageElement, XPageElement, "asTable", "asTable: not implemented", asTable()),
    ROW(XPageElement, XPageElement, "asVideo", "asVideo: not implemented", asVideo()),
    ROW(XPageElement, XPageElement, "asWordArt", "asWordArt: not implemented", asWordArt()),
    ROW(XShape, XShape, "getAutofit", "getAutofit: not implemented", getAutofit()),
    ROW(XShape, XShape, "getBorder", "getBorder: not implemented", getBorder()),
    ROW(XShape, XShape, "getContentAlignment", "getContentAlignment: not implemented", getContentAlignment()),
    ROW(XShape, XShape, "getFill", "getFill: not implemented", getFill()),
    ROW(XShape, XShape, "getLink", "getLink: not implemented", getLink()),
    ROW(XShape, XShape, "getParentPlaceholder", "getParentPlaceholder: not implemented", getParentPlaceholder()),
    ROW(XShape, XShape, "getPlaceholderIndex", "getPlaceholderIndex: not implemented", getPlaceholderIndex()),
    ROW(XShape, XShape, "getPlaceholderType", "getPlaceholderType: not implemented", getPlaceholderType()),
    ROW(XShape, XShape, "getShapeType", "getShapeType: not implemented", getShapeType()),
    ROW(XShape, XShape, "removeLink", "removeLink: not implemented", removeLink()),
    ROW(XShape, XShape, "replaceWithImage", "replaceWithImage: not implemented", replaceWithImage(a.any)),
    ROW(XShape, XShape, "replaceWithImageCropped", "replaceWithImageCropped: not implemented", replaceWithImageCropped(a.any, true)),
    ROW(XShape, XShape, "setContentAlignment", "setContentAlignment: not implemented", setContentAlignment(ContentAlignment::TOP)),
    ROW(XShape, XShape, "setLinkSlide", "setLinkSlide: not implemented", setLinkSlide(a.any)),
    ROW(XShape, XShape, "setLinkUrl", "setLinkUrl: not implemented", setLinkUrl(u"https://example.org")),
    ROW(XTextRange, XTextRange, "appendRange", "appendRange: not implemented", appendRange(a.range)),
    ROW(XTextRange, XTextRange, "appendRangeMatchSourceFormatting", "appendRangeMatchSourceFormatting: not implemented", appendRangeMatchSourceFormatting(a.range, true)),
    ROW(XTextRange, XTextRange, "asRenderedString", "asRenderedString: not implemented", asRenderedString()),
    ROW(XTextRange, XTextRange, "clear", "clear: not implemented", clear()),
    ROW(XTextRange, XTextRange, "clearRange", "clearRange: not implemented", clearRange(0, 1)),
    ROW(XTextRange, XTextRange, "find", "find: not implemented", find(u"x")),
    ROW(XTextRange, XTextRange, "findFrom", "findFrom: not implemented", findFrom(u"x", 1)),
    ROW(XTextRange, XTextRange, "getAutoTexts", "getAutoTexts: not implemented", getAutoTexts()),
    ROW(XTextRange, XTextRange, "getEndIndex", "getEndIndex: not implemented", getEndIndex()),
    ROW(XTextRange, XTextRange, "getLength", "getLength: not implemented", getLength()),
    ROW(XTextRange, XTextRange, "getLinks", "getLinks: not implemented", getLinks()),
    ROW(XTextRange, XTextRange, "getListParagraphs", "getListParagraphs: not implemented", getListParagraphs()),
    ROW(XTextRange, XTextRange, "getListStyle", "getListStyle: not implemented", getListStyle()),
    ROW(XTextRange, XTextRange, "getParagraphs", "getParagraphs: not implemented", getParagraphs()),
    ROW(XTextRange, XTextRange, "getParagraphStyle", "getParagraphStyle: not implemented", getParagraphStyle()),
    ROW(XTextRange, XTextRange, "getRange", "getRange: not implemented", getRange(0, 1)),
    ROW(XTextRange, XTextRange, "getRuns", "getRuns: not implemented", getRuns()),
    ROW(XTextRange, XTextRange, "getStartIndex", "getStartIndex: not implemented", getStartIndex()),
    ROW(XTextRange, XTextRange, "insertParagraph", "insertParagraph: not implemented", insertParagraph(0, u"x")),
    ROW(XTextRange, XTextRange, "insertRange", "insertRange: not implemented", insertRange(0, a.range)),
    ROW(XTextRange, XTextRange, "insertRangeMatchSourceFormatting", "insertRangeMatchSourceFormatting: not implemented", insertRangeMatchSourceFormatting(0, a.range, false)),
    ROW(XTextRange, XTextRange, "insertText", "insertText: not implemented", insertText(0, u"x")),
    ROW(XTextRange, XTextRange, "isEmpty", "isEmpty: not implemented", isEmpty()),
    ROW(XTextRange, XTextRange, "replaceAllText", "replaceAllText: not implemented", replaceAllText(u"e", u"E")),
    ROW(XTextRange, XTextRange, "replaceAllTextMatchCase", "replaceAllTextMatchCase: not implemented", replaceAllTextMatchCase(u"e", u"E", true)),
    ROW(XTextRange, XTextRange, "select", "select: not implemented", select()),
    ROW(XTextParagraph, XTextParagraph, "getIndex", "getIndex: not implemented", getIndex()),
    ROW(XTextStyle, XTextStyle, "getBackgroundColor", "getBackgroundColor: not implemented", getBackgroundColor()),
    ROW(XTextStyle, XTextStyle, "getBaselineOffset", "getBaselineOffset: not implemented", getBaselineOffset()),
    ROW(XTextStyle, XTextStyle, "getFontFamily", "getFontFamily: not implemented", getFontFamily()),
    ROW(XTextStyle, XTextStyle, "getFontSize", "getFontSize: not implemented", getFontSize()),
    ROW(XTextStyle, XTextStyle, "getForegroundColor", "getForegroundColor: not implemented", getForegroundColor()),
    ROW(XTextStyle, XTextStyle, "getLink", "getLink: not implemented", getLink()),
    ROW(XTextStyle, XTextStyle, "hasLink", "hasLink: not implemented", hasLink()),
    ROW(XTextStyle, XTextStyle, "isBackgroundTransparent", "isBackgroundTransparent: not implemented", isBackgroundTransparent()),
    ROW(XTextStyle, XTextStyle, "isBold", "isBold: not implemented", isBold()),
    ROW(XTextStyle, XTextStyle, "isItalic", "isItalic: not implemented", isItalic()),
    ROW(XTextStyle, XTextStyle, "isSmallCaps", "isSmallCaps: not implemented", isSmallCaps()),
    ROW(XTextStyle, XTextStyle, "isStrikethrough", "isStrikethrough: not implemented", isStrikethrough()),
    ROW(XTextStyle, XTextStyle, "isUnderline", "isUnderline: not implemented", isUnderline()),
    ROW(XTextStyle, XTextStyle, "removeLink", "removeLink: not implemented", removeLink()),
    ROW(XTextStyle, XTextStyle, "setBackgroundColor", "setBackgroundColor: not implemented", setBackgroundColor(a.any)),
    ROW(XTextStyle, XTextStyle, "setBackgroundColorRgb", "setBackgroundColorRgb: not implemented", setBackgroundColorRgb(1, 2, 3)),
    ROW(XTextStyle, XTextStyle, "setBackgroundColorTransparent", "setBackgroundColorTransparent: not implemented", setBackgroundColorTransparent()),
    ROW(XTextStyle, XTextStyle, "setBaselineOffset", "setBaselineOffset: not implemented", setBaselineOffset(TextBaselineOffset::SUPERSCRIPT)),
    ROW(XTextStyle, XTextStyle, "setFontFamily", "setFontFamily: not implemented", setFontFamily(u"Serif")),
    ROW(XTextStyle, XTextStyle, "setForegroundColor", "setForegroundColor: not implemented", setForegroundColor(a.any)),
    ROW(XTextStyle, XTextStyle, "setForegroundColorRgb", "setForegroundColorRgb: not implemented", setForegroundColorRgb(1, 2, 3)),
    ROW(XTextStyle, XTextStyle, "setLinkSlide", "setLinkSlide: not implemented", setLinkSlide(a.any)),
    ROW(XTextStyle, XTextStyle, "setLinkUrl", "setLinkUrl: not implemented", setLinkUrl(u"x")),
    ROW(XTextStyle, XTextStyle, "setSmallCaps", "setSmallCaps: not implemented", setSmallCaps(true)),
    ROW(XTextStyle, XTextStyle, "setUnderline", "setUnderline: not implemented", setUnderline(true)),
    ROW(XSlideSelection, XSlideSelection, "getTableCellRange", "getTableCellRange: not implemented", getTableCellRange()),
};

#undef ROW

// Runs every operation against every object that declares it; each must fail
// with its message, a runtime exception without context.
void runEveryOperation(const Targets& targets, const Arguments& arguments, bool expectNoHostCalls) {
    // Each row runs once per declaring target. For example, getGroups runs on six page kinds,
    // insertGroup on four, and remove only on the page.
    for (const Operation& op : kOperations)
        for (const auto& [kind, target] : targets.of(op.declared)) {
            // The trace reads, for example, "XPageBase::getGroups on the notes page", so a failure
            // names both the row and the target.
            SCOPED_TRACE(std::string(op.interface) + "::" + op.operation + " on the " + kind);
            // An ASSERT returns from this whole function, so one missing target ends the run for
            // all later rows as well.
            ASSERT_TRUE(target.is());
            // Cleared for each call, so only what this one call did is checked.
            recordedCalls().clear();
            // The closure captures by reference; op.call does the query and the call that the
            // row's ROW expression built.
            expectFailure([&] { op.call(target, arguments); }, op.message);
            if (expectNoHostCalls) {
                // GoogleTest evaluates the streamed message only when the expectation fails, so
                // front() is reached only when the list is non-empty.
                EXPECT_TRUE(recordedCalls().empty()) << "first call made: " << recordedCalls().front();
            }
        }
}

// Empty answers of the host are not wrapped: the optional layout is absent, the
// notes page and the copy fail.
TEST(EmptyHostAnswers, AreNotWrapped) {
    // No targets table here: this checks what a slide does when the host itself answers with empty
    // values.
    Reference<RecordingHost> host(new RecordingHost);
    // The one host serves as both the model and the page of the slide.
    Reference<XSlide> slide = presentation::makeSlide(presentation::Model(host.get()), presentation::Page(host.get()));
    // getLayout returns an optional, so an absent layout is reported through IsPresent instead of
    // a failure.
    EXPECT_FALSE(slide->getLayout().IsPresent);
    expectFailure([&] { slide->getNotesPage(); }, u"getNotesPage: the slide has no notes page");
    expectFailure([&] { slide->duplicate(); }, u"duplicate: the host made no copy of the slide");
}

// The Targets here stay empty; of() is used only for its names, so no document or host is needed.
TEST(UnimplementedOperations, TheTableCoversEveryDeclaringClass) {
    // Every class that declares an operation is the target of at least one row.
    std::vector<std::string> covered;
    const Targets names;
    for (const Operation& op : kOperations)
        for (const auto& target : names.of(op.declared)) covered.emplace_back(target.first);
    // These thirteen names match the names that Targets::of hands out. A new declaring class needs
    // a name added both here and in of().
    for (const char* kind : {"presentation", "slide", "page", "master", "layout", "notes page", "notes master",
                             "page element", "shape", "text range", "paragraph", "style", "selection"}) {
        SCOPED_TRACE(kind);
        EXPECT_NE(std::find(covered.begin(), covered.end(), std::string(kind)), covered.end());
    }
    // Adding or removing a row means changing this count too.
    EXPECT_EQ(std::size(kOperations), 129u);
}

TEST(UnimplementedOperations, ReadNoArgumentAndCallNothingInTheHost) {
    // Cleared before anything is built, so the check below counts exactly the calls made while
    // building the targets.
    recordedCalls().clear();
    Reference<RecordingHost> host(new RecordingHost);
    // Model, page, shape and text all wrap the same host object.
    const presentation::Model model(host.get());
    const presentation::Page page(host.get());
    const presentation::HostShape shape(host.get());
    const Reference<hosttext::XText> text(host.get());
    Targets targets;
    targets.presentation = detail::createPresentation(model);
    targets.slide = presentation::makeSlide(model, page);
    targets.page = presentation::makePage(model, page);
    targets.master = presentation::makeMaster(model, page);
    targets.layout = presentation::makeLayout(model, page);
    targets.notesPage = presentation::makeNotesPage(model, page);
    targets.notesMaster = presentation::makeNotesMaster(model, page);
    targets.element = presentation::makePageElement(page, shape);
    targets.shape = presentation::makeShape(page, shape);
    targets.range = presentation::makeTextRange(text, {}, false);
    // The paragraph is built on a range over the host text, made with the third argument true,
    // unlike the plain range above.
    targets.paragraph = presentation::makeTextParagraph(presentation::makeTextRange(text, text, true));
    // Taking the style reads the range's text. That read is the getString expected just below.
    targets.style = presentation::makeTextRange(text, text, false)->getTextStyle().Value;
    targets.selection = presentation::makeSlideSelection(model);
    // Nothing above needs the host but for the style's text.
    EXPECT_EQ(recordedCalls(), std::vector<std::string>{"getString"});
    // true: every row must finish without a single recorded call on the host or on the arguments.
    runEveryOperation(targets, recordingArguments(host), true);
}

// The same table, run on the sample deck. Here the host is a real document, so the test checks the
// document's state instead of recording calls.
TEST_F(DeckTest, UnimplementedOperationsChangeNothingInADocument) {
    Targets targets;
    targets.presentation = presentation;
    targets.slide = slide(0);
    // The page is built from the deck's own first host page rather than taken from the
    // presentation.
    targets.page = presentation::makePage(deck().model(), deck().slideAt(0));
    targets.master = presentation->getMasters()[0];
    targets.layout = presentation->getLayouts()[0];
    targets.notesPage = slide(0)->getNotesPage();
    targets.notesMaster = presentation->getNotesMaster();
    targets.element = slide(0)->getPageElements()[0];
    targets.shape = slide(0)->getShapes()[0];
    // The second shape on slide 1. Its text is checked again at the end to show the range still
    // reads correctly.
    targets.range = slide(1)->getShapes()[1]->getText();
    // appendParagraph edits the deck before the snapshot is taken, so the added "Agenda" paragraph
    // is part of the baseline and not counted as a change.
    targets.paragraph = slide(1)->getShapes()[0]->getText()->appendParagraph(u"Agenda");
    targets.style = targets.range->getTextStyle().Value;
    auto selection = presentation->getSelection();
    // ASSERT stops the test here, so Value is never read from an absent selection.
    ASSERT_TRUE(selection.IsPresent);
    targets.selection = selection.Value;
    // The style comes from the range's optional Value, so this checks that it was really there.
    ASSERT_TRUE(targets.style.is());

    // The state records the text of every shape on every slide, with "(no text)" for shapes
    // without a host text, followed by the master and slide counts. Any row that added, removed or
    // edited one of these would change the vector.
    const auto snapshot = [&] {
        std::vector<OUString> state;
        // The slide count is read afresh on each pass, so a slide a row had added would be walked
        // as well.
        for (std::int32_t i = 0; i < presentation->getSlides().getLength(); ++i)
            for (const auto& s : testsupport::draw::shapesOf(deck().slideAt(i))) {
                Reference<hosttext::XText> t(s, REF_QUERY);
                state.push_back(t.is() ? t->getString() : OUString(u"(no text)"));
            }
        state.push_back(OUString::number(presentation->getMasters().getLength()));
        state.push_back(OUString::number(presentation->getSlides().getLength()));
        return state;
    };
    // Taken only after all targets exist, so changes made while setting them up do not count.
    const std::vector<OUString> before = snapshot();
    Arguments arguments;
    arguments.slide = slide(1);
    // The range comes from shape 0 of slide 0, a different text from the target range on slide 1.
    arguments.range = slide(0)->getShapes()[0]->getText();
    arguments.element = targets.element;
    arguments.shape = targets.shape;
    // A real transform scaled by 2 in x, so a row that applied it would visibly change an element.
    arguments.transform = detail::createAffineTransformBuilder()->setScaleX(2)->build();
    // A recording object again, here only to stand in for classes the deck has no objects of; its
    // records are not checked in this test.
    Reference<RecordingArgument> other(new RecordingArgument);
    arguments.group = other.get();
    arguments.line = other.get();
    arguments.site = other.get();
    arguments.table = other.get();
    arguments.wordArt = other.get();
    // An integer: setForegroundColor takes only strings, so it fails with the rest.
    arguments.any = Any(std::int32_t(0x336699));
    // false: the deck's host is real and answers calls, so only the failures and the unchanged
    // state are checked.
    runEveryOperation(targets, arguments, false);
    EXPECT_EQ(snapshot(), before);
    // The objects stay usable.
    EXPECT_EQ(targets.range->asString(), u"Revenue grew\nCosts fell\n");
    EXPECT_EQ(targets.slide->getPageType(), PageType::SLIDE);
    EXPECT_TRUE(targets.notesPage->getSpeakerNotesShape().is());
}

} // namespace
} // namespace corvane::test
