// The document and its view, and the paragraph styles of a document: what a
// text document is beyond its texts.  The texts, ranges, cursors and contents
// are in the object files (textobjectsbase.hxx); this file reaches them through
// textobjects.hxx.

#include "common/documentfile.hxx"
#include "text/textcore.hxx"
#include "text/textdocument.hxx"
#include "text/textobjects.hxx"


#include <com/qam/vexo/awt/font.hxx>
#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/container/collections.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/style/style.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <com/qam/vexo/util/modify.hxx>
#include <com/qam/vexo/view/selection.hxx>
#include <cppu/implbase.hxx>

#include <algorithm>
#include <vector>

namespace officehost::text {
namespace {

namespace vx = ::com::qam::vexo;
using namespace ::officehost::textcore;
using vx::beans::PropertyValue;
using vx::container::XIndexAccess;
using vx::lang::IllegalArgumentException;
using vx::lang::IndexOutOfBoundsException;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::RuntimeException;
using ::zel::uno::Sequence;
using ::zel::uno::Type;
using ::zel::uno::REF_QUERY;
using ::zel::uno::XInterface;
using objects::CorePtr;

// Packs a brace list of names into a Sequence for the service-name and element-name getters below.
Sequence<OUString> names(std::initializer_list<OUString> list) { return Sequence<OUString>(list); }

// A linear search over the list, which is enough for the two to five service names each object
// reports.
bool contains(const Sequence<OUString>& list, const OUString& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// ---- styles --------------------------------------------------------------------

// A paragraph style: a name, a parent, paragraph and character properties and
// maybe numbering.  Made by the document's service factory, it belongs to no
// document until it is inserted into the family.
class StyleImpl : public cppu::WeakImplHelper<vx::style::XStyle, vx::beans::XPropertySet, vx::lang::XServiceInfo>,
                  public Linked {
public:
    // A style made by the factory owns its Style in pending_, outside the core; style_ points at
    // it until insertByName or replaceByName moves the value into the family. It starts
    // user-defined, with Standard as its parent.
    explicit StyleImpl(CorePtr core) : core_(std::move(core)), pending_(std::make_unique<Style>()), style_(pending_.get()) {
        style_->userDefined = true;
        style_->parent = u"Standard";
    }
    // Links the document's Style back to this object so that styleObject hands out this same
    // object while it lives.
    StyleImpl(CorePtr core, Style* style) : core_(std::move(core)), style_(style) { style_->obj = this; }
    ~StyleImpl() override {
        // Only a style that belongs to the document is unlinked; a pending Style never had obj
        // set, and it is freed with pending_.
        if (style_ && !pending_) style_->obj = nullptr;
    }
    // Called when the style is removed or the core disposed; from then on every method below
    // reports the object as gone.
    void nodeGone() override { style_ = nullptr; }
    XInterface* linkedInterface() override { return static_cast<vx::style::XStyle*>(this); }

    OUString getName() override { return style(u"getName").name; }
    void setName(const OUString& name) override {
        Style& s = style(u"setName");
        // Only a pending style can be renamed. Its name is replaced by the family key when it is
        // inserted, so the key is what counts.
        if (!pending_) throw RuntimeException(u"setName: a style of a document keeps its name");
        s.name = name;
    }
    bool isUserDefined() override { return style(u"isUserDefined").userDefined; }
    bool isInUse() override {
        Style& s = style(u"isInUse");
        // A style not yet in the family cannot be used by any paragraph.
        if (pending_) return false;
        bool used = false;
        // Walks the texts reached from the body: the body first, then each table cell and each
        // footnote text found on the way. A paragraph counts only by its own style name; a style
        // that merely inherits from this one does not make it used.
        std::vector<TextNode*> texts{core_->body.get()};
        while (!texts.empty() && !used) {
            TextNode* t = texts.back();
            texts.pop_back();
            for (auto& b : t->blocks) {
                if (b->isTable()) {
                    for (auto& row : static_cast<TableNode&>(*b).rows)
                        for (auto& cell : row->cells) texts.push_back(cell.get());
                    continue;
                }
                auto& p = static_cast<ParaNode&>(*b);
                // Once set, the rest of this text's blocks are still visited, but the while loop
                // stops before taking the next text.
                used = used || p.style == s.name;
                for (auto& u : p.units)
                    if (u.object && u.object->text) texts.push_back(u.object->text.get());
            }
        }
        return used;
    }
    OUString getParentStyle() override { return style(u"getParentStyle").parent; }
    void setParentStyle(const OUString& parent) override {
        Style& s = style(u"setParentStyle");
        // An empty parent is allowed and ends the chain; any other parent must already exist in
        // the document's family, also for a pending style.
        if (!parent.isEmpty() && !core_->findStyle(parent))
            throw vx::container::NoSuchElementException(u"setParentStyle: there is no paragraph style named " + parent);
        // Follows the chain from the proposed parent and refuses it if the chain reaches this
        // style. Example: B has parent A, and A's parent is set to B: p = B, then B's parent A
        // equals s.name, so it throws.
        for (OUString p = parent; !p.isEmpty();) {
            if (p == s.name) throw IllegalArgumentException(u"setParentStyle: a style cannot inherit from itself");
            const Style* ps = core_->findStyle(p);
            p = ps ? ps->parent : OUString();
        }
        s.parent = parent;
    }

    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        return objects::styleInfo();
    }
    void setPropertyValue(const OUString& name, const Any& value) override {
        static const OUString op(u"setPropertyValue");
        Style& s = style(op);
        const PropDesc* d = findProp(name);
        // Portion properties and ParaStyleName are paragraph or range properties only, so a style
        // reports them as unknown, as it does names missing from the property table.
        if (!d || d->scope == PropScope::Portion || name == u"ParaStyleName") common::unknownProperty(op, name);
        if (name == u"NumberingRules") {
            // Numbering is kept apart from props; a void value switches the style's own numbering
            // off.
            s.numbering = value.hasValue() ? objects::numberingOf(*core_, value, op) : nullptr;
            return;
        }
        // A void value of a may-be-void property stays void after coerce, and erasing it lets the
        // value come from the parent chain again.
        Any v = coerce(*d, value, op);
        if (v.hasValue())
            s.props[name] = v;
        else
            s.props.erase(name);
    }
    Any getPropertyValue(const OUString& name) override {
        static const OUString op(u"getPropertyValue");
        Style& s = style(op);
        const PropDesc* d = findProp(name);
        if (!d || d->scope == PropScope::Portion || name == u"ParaStyleName") common::unknownProperty(op, name);
        // Numbering is answered from this style alone: without rules of its own it is void,
        // whatever the parent has.
        if (name == u"NumberingRules") return s.numbering ? Any(objects::rulesOf(*s.numbering)) : Any();
        auto it = s.props.find(name);
        if (it != s.props.end()) return it->second;
        // Own value first, then the parent chain through the core, then the table default for a
        // root style. Example: Title sets no CharHeight, so the lookup goes to Heading.
        return s.parent.isEmpty() ? d->defaultValue : core_->styleValue(s.parent, name);
    }

    OUString getImplementationName() override { return u"officehost.text.ParagraphStyle"; }
    bool supportsService(const OUString& n) override { return contains(getSupportedServiceNames(), n); }
    Sequence<OUString> getSupportedServiceNames() override {
        return names({u"com.qam.vexo.style.ParagraphStyle", u"com.qam.vexo.style.Style"});
    }

    // True until takePending hands the Style to the family; after that the object presents the
    // document's Style.
    bool isPending() const { return pending_ != nullptr; }
    std::unique_ptr<Style> takePending() { return std::move(pending_); }
    const CorePtr& core() const { return core_; }
    // Rebinds the object to the Style now stored in the family, after takePending has emptied
    // pending_.
    void adopt(Style* s) {
        style_ = s;
        s->obj = this;
    }

private:
    Style& style(const OUString& op) {
        // A null style_ means nodeGone was called: removed from the family or the document
        // disposed.
        if (!style_) common::gone(op);
        return *style_;
    }
    CorePtr core_;
    std::unique_ptr<Style> pending_;
    Style* style_;
};

Reference<vx::style::XStyle> styleObject(const CorePtr& core, Style* s) {
    // A style has at most one interface object, so an existing link is reused and identity stays
    // stable across calls.
    if (s->obj) return dynamic_cast<StyleImpl*>(s->obj);
    return new StyleImpl(core, s);
}

// The paragraph styles of a document by name.  Removing one gives its paragraphs
// (and the styles that inherit from it) the style "Standard"; "Standard" stays.
class ParagraphStylesImpl : public cppu::WeakImplHelper<vx::container::XNameContainer> {
public:
    // Holds no state of its own: every call reads core_->styles, so all instances of the family
    // see the same styles.
    explicit ParagraphStylesImpl(CorePtr core) : core_(std::move(core)) {}
    Any getByName(const OUString& name) override {
        checkAlive(*core_, u"getByName");
        auto it = core_->styles.find(name);
        if (it == core_->styles.end())
            throw vx::container::NoSuchElementException(u"getByName: there is no paragraph style named " + name);
        // Returns the style's single object, creating and linking it on first request.
        return Any(styleObject(core_, &it->second));
    }
    Sequence<OUString> getElementNames() override {
        checkAlive(*core_, u"getElementNames");
        std::vector<OUString> out;
        // The styles map is ordered, so names come back sorted, not in insertion order.
        for (auto& [n, s] : core_->styles) out.push_back(n);
        return Sequence<OUString>(out);
    }
    bool hasByName(const OUString& name) override {
        checkAlive(*core_, u"hasByName");
        return core_->styles.count(name) != 0;
    }
    Type getElementType() override { return cppu::TypeOf<vx::style::XStyle>::get(); }
    bool hasElements() override {
        checkAlive(*core_, u"hasElements");
        return !core_->styles.empty();
    }
    void replaceByName(const OUString& name, const Any& element) override {
        checkAlive(*core_, u"replaceByName");
        if (!hasByName(name))
            throw vx::container::NoSuchElementException(u"replaceByName: there is no paragraph style named " + name);
        // The new element is checked before anything is removed, so a wrong element leaves the
        // family unchanged. Removal runs first, so paragraphs and children of the old style end up
        // on Standard. For Standard, removeByName throws and the new style stays pending.
        StyleImpl* s = pendingStyle(u"replaceByName", element);
        removeByName(name);
        adopt(name, s);
    }
    void insertByName(const OUString& name, const Any& element) override {
        checkAlive(*core_, u"insertByName");
        if (hasByName(name))
            throw vx::container::ElementExistException(u"insertByName: there is already a paragraph style named " +
                                                        name);
        // Only a pending style of this document can be inserted; the key becomes its name.
        adopt(name, pendingStyle(u"insertByName", element));
    }
    void removeByName(const OUString& name) override {
        checkAlive(*core_, u"removeByName");
        auto it = core_->styles.find(name);
        if (it == core_->styles.end())
            throw vx::container::NoSuchElementException(u"removeByName: there is no paragraph style named " + name);
        // Standard is the fallback that the loop below assigns, so it must always exist.
        if (name == u"Standard") throw IllegalArgumentException(u"removeByName: the style Standard cannot be removed");
        // Paragraphs and styles that used it fall back to the standard style.
        std::vector<TextNode*> texts{core_->body.get()};
        while (!texts.empty()) {
            TextNode* t = texts.back();
            texts.pop_back();
            for (auto& b : t->blocks) {
                if (b->isTable()) {
                    for (auto& row : static_cast<TableNode&>(*b).rows)
                        for (auto& cell : row->cells) texts.push_back(cell.get());
                    continue;
                }
                auto& p = static_cast<ParaNode&>(*b);
                if (p.style == name) p.style = u"Standard";
                for (auto& u : p.units)
                    if (u.object && u.object->text) texts.push_back(u.object->text.get());
            }
        }
        for (auto& [n, s] : core_->styles)
            if (s.parent == name) s.parent = u"Standard";
        // The object is told before the Style is erased, so it never keeps a pointer to freed
        // memory.
        if (it->second.obj) it->second.obj->nodeGone();
        core_->styles.erase(it);
    }

private:
    StyleImpl* pendingStyle(const OUString& op, const Any& element) {
        Reference<vx::style::XStyle> style(element, REF_QUERY);
        auto* impl = dynamic_cast<StyleImpl*>(style.get());
        // Rejects objects of other implementations, styles already inserted (no longer pending),
        // and pending styles made by another document's factory.
        if (!impl || !impl->isPending() || impl->core() != core_)
            throw IllegalArgumentException(op + u": expected a new paragraph style of this document");
        return impl;
    }
    void adopt(const OUString& name, StyleImpl* impl) {
        std::unique_ptr<Style> s = impl->takePending();
        s->name = name;
        // The Style value moves into the map entry, so impl must be pointed at the entry's
        // address, not at the emptied pending Style.
        Style& placed = core_->styles[name] = std::move(*s);
        // Clears the link of the entry; impl->adopt then sets it to impl, the only object of that
        // style.
        placed.obj = nullptr;
        impl->adopt(&placed);
    }
    CorePtr core_;
};

// The style families of a document: only "ParagraphStyles" in this model.
class StyleFamiliesImpl : public cppu::WeakImplHelper<vx::container::XNameAccess> {
public:
    explicit StyleFamiliesImpl(CorePtr core) : core_(std::move(core)) {}
    Any getByName(const OUString& name) override {
        if (name != u"ParagraphStyles")
            throw vx::container::NoSuchElementException(u"getByName: there is no style family named " + name);
        // A fresh container per call; all of them share core_, so changes made through one are
        // visible through the others.
        return Any(Reference<vx::container::XNameContainer>(new ParagraphStylesImpl(core_)));
    }
    Sequence<OUString> getElementNames() override { return names({u"ParagraphStyles"}); }
    bool hasByName(const OUString& name) override { return name == u"ParagraphStyles"; }
    Type getElementType() override { return cppu::TypeOf<vx::container::XNameContainer>::get(); }
    // The one family always exists, so this is true even when the document has been disposed.
    bool hasElements() override { return true; }

private:
    CorePtr core_;
};

void addStandardStyles(Core& core) {
    // Creates or overwrites the entry by name; built-in styles keep userDefined false, which
    // separates them from factory-made ones.
    auto add = [&](const OUString& name, const OUString& parent, Attrs props) -> Style& {
        Style& s = core.styles[name];
        s.name = name;
        s.parent = parent;
        s.props = std::move(props);
        return s;
    };
    add(u"Standard", OUString(), {});
    add(u"Text body", u"Standard", {{u"ParaLeftMargin", Any(std::int32_t(0))}});
    add(u"Heading", u"Standard", {{u"CharHeight", Any(14.0f)}});
    // Font size falls with the level: 20 - 2 * level gives Heading 1 18, Heading 3 14 and Heading
    // 6 8; all six are bold and inherit from Heading.
    for (int level = 1; level <= 6; ++level)
        add(u"Heading " + OUString::number(level), u"Heading",
            {{u"CharWeight", Any(vx::awt::FontWeight::BOLD)}, {u"CharHeight", Any(float(20 - 2 * level))}});
    add(u"Title", u"Heading",
        {{u"CharWeight", Any(vx::awt::FontWeight::BOLD)}, {u"ParaAdjust", Any(vx::style::ParagraphAdjust::CENTER)}});
    add(u"Subtitle", u"Heading", {{u"ParaAdjust", Any(vx::style::ParagraphAdjust::CENTER)}});
    Style& bullets = add(u"List Bullet", u"Text body", {});
    bullets.numbering = NumberingData::create(core);
    Style& numbers = add(u"List Number", u"Text body", {});
    // A second default list that differs from the bullet one only in NumberingType, set to ARABIC
    // on every level that has that entry.
    auto arabic = NumberingData::create(core);
    for (auto& level : arabic->levels)
        for (auto& v : level)
            if (v.Name == u"NumberingType") v.Value = Any(vx::style::NumberingType::ARABIC);
    numbers.numbering = arabic;
}

// ---- the document and its view --------------------------------------------------

class TextControllerImpl;

// A text document: the body, styles, footnotes and the service factory for its
// contents.  Controllers, listeners and dispose are common::DocumentModel's, its
// file common::FileDocumentModel's; it has no undo.  Modify listeners hear of every edit of the
// content (texts, tables, anchored objects), not of property changes.
class TextDocumentImpl
    : public common::FileDocumentModel<vx::text::XTextDocument, vx::lang::XMultiServiceFactory, vx::lang::XServiceInfo,
                                       vx::text::XFootnotesSupplier, vx::style::XStyleFamiliesSupplier,
                                       vx::util::XModifyBroadcaster> {
public:
    explicit TextDocumentImpl(const OUString& location) : core_(std::make_shared<Core>()), location_(location) {
        // Standard must exist before any paragraph uses it; ParaNode's style defaults to that
        // name.
        addStandardStyles(*core_);
        // Each content edit in the core notifies this document's modify listeners.
        core_->onEdit = [this] { modified(); };
    }
    // Interface objects can keep the shared core alive after the document is gone, so the callback
    // into this object is removed first.
    ~TextDocumentImpl() override { core_->onEdit = nullptr; }

    void addModifyListener(const Reference<vx::util::XModifyListener>& l) override {
        // Null references are ignored; the same listener added twice is told twice.
        if (l.is()) modifyListeners_.push_back(l);
    }
    void removeModifyListener(const Reference<vx::util::XModifyListener>& l) override {
        // Matches by pointer identity and drops every entry of that listener, duplicates included.
        std::erase_if(modifyListeners_,
                      [&](const Reference<vx::util::XModifyListener>& x) { return x.get() == l.get(); });
    }

    Reference<vx::text::XText> getText() override {
        checkAlive(*core_, u"getText");
        // Returns the body's interface object from objects::textObjectOf.
        return objects::textObjectOf(core_, core_->body.get());
    }
    // Nothing to do: the model has no layout.
    void reformat() override {}

    OUString getURL() override { return location_; }
    Sequence<PropertyValue> getArgs() override { return {}; }


    Reference<XInterface> createInstance(const OUString& service) override {
        checkAlive(*core_, u"createInstance");
        if (service == u"com.qam.vexo.text.NumberingRules")
            return Reference<XInterface>(objects::rulesOf(*NumberingData::create(*core_)), REF_QUERY);
        if (service == u"com.qam.vexo.style.ParagraphStyle")
            return Reference<XInterface>(static_cast<vx::style::XStyle*>(new StyleImpl(core_)));
        return objects::newContent(core_, service);
    }
    Reference<XInterface> createInstanceWithArguments(const OUString& service, const Sequence<Any>&) override {
        // The arguments are ignored; creation is the same as createInstance.
        return createInstance(service);
    }
    Sequence<OUString> getAvailableServiceNames() override {
        return names({u"com.qam.vexo.text.TextTable", u"com.qam.vexo.text.Footnote", u"com.qam.vexo.text.NumberingRules",
                      u"com.qam.vexo.text.TextGraphicObject", u"com.qam.vexo.style.ParagraphStyle"});
    }

    OUString getImplementationName() override { return u"officehost.text.TextDocument"; }
    bool supportsService(const OUString& n) override { return contains(getSupportedServiceNames(), n); }
    Sequence<OUString> getSupportedServiceNames() override {
        return names({u"com.qam.vexo.text.TextDocument", u"com.qam.vexo.document.OfficeDocument"});
    }

    Reference<XIndexAccess> getFootnotes() override {
        checkAlive(*core_, u"getFootnotes");
        return objects::footnoteList(core_);
    }
    // An empty reference: the model keeps no footnote settings.
    Reference<vx::beans::XPropertySet> getFootnoteSettings() override { return {}; }

    Reference<vx::container::XNameAccess> getStyleFamilies() override {
        checkAlive(*core_, u"getStyleFamilies");
        // A new families object per call, like the containers it returns.
        return new StyleFamiliesImpl(core_);
    }

    const CorePtr& core() const { return core_; }

private:
    // Called by the common document model on dispose: takes the body and styles down, and their
    // objects hear of it.
    void disposeContent() override { core_->dispose(); }
    OUString& location() override { return location_; }

    CorePtr core_;
    OUString location_;
    std::vector<Reference<vx::util::XModifyListener>> modifyListeners_;

    void modified() {
        if (modifyListeners_.empty()) return;
        // Iterates over a copy so that a listener may add or remove listeners while it is told.
        const auto listeners = modifyListeners_;
        // The event source is the document as XTextDocument, the interface the model is handed out
        // as.
        const vx::lang::EventObject event{Reference<XInterface>(static_cast<vx::text::XTextDocument*>(this))};
        for (const auto& l : listeners) l->modified(event);
    }
};

// The ranges of a view's selection, copied when the selection was asked for.
class SelectionRangesImpl : public cppu::WeakImplHelper<XIndexAccess> {
public:
    explicit SelectionRangesImpl(std::vector<Reference<vx::text::XTextRange>> ranges) : ranges_(std::move(ranges)) {}
    std::int32_t getCount() override { return static_cast<std::int32_t>(ranges_.size()); }
    Any getByIndex(std::int32_t index) override {
        // A snapshot taken by getSelection: later edits do not add or remove entries.
        if (index < 0 || index >= getCount())
            throw IndexOutOfBoundsException(u"getByIndex: there is no selected range " + OUString::number(index));
        return Any(ranges_[index]);
    }
    Type getElementType() override { return cppu::TypeOf<vx::text::XTextRange>::get(); }
    bool hasElements() override { return !ranges_.empty(); }

private:
    std::vector<Reference<vx::text::XTextRange>> ranges_;
};

// The view of a text document: its view cursor and its selection.  The selection
// is the text between the view cursor's mark and point, or a selected graphic
// object, or several ranges selected at once (an XIndexAccess of ranges); the
// last two last until the view cursor moves or something else is selected.  The
// ranges of a multiple selection follow edits.  It has no window, layout or
// scrolling.
class TextControllerImpl : public cppu::WeakImplHelper<vx::frame::XController, vx::text::XTextViewCursorSupplier,
                                                       vx::view::XSelectionSupplier, vx::lang::XServiceInfo> {
public:
    explicit TextControllerImpl(Reference<TextDocumentImpl> model)
        : model_(std::move(model)),
          cursor_(objects::newViewCursor(model_->core(), startOf(*model_->core()->body))) {}
    ~TextControllerImpl() override { model_->forget(this); }

    void attachFrame(const Reference<vx::frame::XFrame>& frame) override { frame_ = frame.get(); }
    bool attachModel(const Reference<vx::frame::XModel>& model) override {
        // Only the model given at construction is accepted; any other model gives false and
        // changes nothing.
        return Reference<vx::frame::XModel>::sameObject(model.get(), static_cast<vx::text::XTextDocument*>(model_.get()));
    }
    bool suspend(bool) override { return true; }
    Reference<vx::frame::XFrame> getFrame() override { return frame_; }
    Reference<vx::frame::XModel> getModel() override { return model_.get(); }

    Reference<vx::text::XTextViewCursor> getViewCursor() override { return cursor_.get(); }

    bool select(const Any& selection) override {
        // Void or scalar values throw; interface values that are not recognised give false
        // instead.
        if (selection.getValueTypeClass() != ::zel::uno::TypeClass_INTERFACE)
            throw IllegalArgumentException(u"select: expected an object, got " + selection.getValueTypeName());
        Reference<XInterface> obj(selection, REF_QUERY);
        if (objects::isGraphic(obj.get())) {
            // A graphic object not inserted into this document's core is refused.
            if (!objects::isInsertedGraphic(obj.get(), model_->core().get())) return false;
            selected_ = obj;
            ranges_.clear();
            // Records the view cursor's move count; getSelection drops the graphic once the cursor
            // has moved since.
            movesAtSelection_ = objects::movesOf(*cursor_);
            return true;
        }
        Pos a, b;
        if (objects::rangeOf(obj.get(), *model_->core(), a, b)) {
            // A single range becomes the view cursor's mark and point, which then is the
            // selection.
            cursor_->gotoRange(Reference<vx::text::XTextRange>(obj, REF_QUERY), false);
            selected_.clear();
            ranges_.clear();
            return true;
        }
        Reference<XIndexAccess> list(obj, REF_QUERY);
        // Anything else must be an index access of ranges; otherwise nothing changes and false is
        // returned.
        return list.is() && selectRanges(*list);
    }
    Any getSelection() override {
        // Any move of the view cursor since the last selection ends a graphic or multiple
        // selection.
        if (objects::movesOf(*cursor_) != movesAtSelection_) {
            selected_.clear();
            ranges_.clear();
        }
        if (objects::isInsertedGraphic(selected_.get(), nullptr))
            return Any(selected_);
        selected_.clear();
        std::vector<Reference<vx::text::XTextRange>> ranges;
        Pos a, b;
        for (const auto& [start, end] : ranges_) {
            a = start.get();
            b = end.get();
            // Skips ranges whose paragraph has been destroyed, and ranges whose ends are no longer
            // in one text.
            if (!a.valid() || !b.valid() || textOf(a) != textOf(b)) continue;
            ranges.push_back(objects::rangeBetween(model_->core(), a, b));
        }
        // Without a surviving multiple selection the cursor's own range is the selection. The
        // result is always a range list, which may be empty.
        if (ranges.empty() && objects::rangeOf(cursor_.get(), *model_->core(), a, b))
            ranges.push_back(objects::rangeBetween(model_->core(), a, b));
        return Any(Reference<XIndexAccess>(new SelectionRangesImpl(std::move(ranges))));
    }

    OUString getImplementationName() override { return u"officehost.text.TextView"; }
    bool supportsService(const OUString& n) override { return contains(getSupportedServiceNames(), n); }
    Sequence<OUString> getSupportedServiceNames() override { return names({u"com.qam.vexo.text.TextDocumentView"}); }

private:
    // Several ranges at once: all must be ranges of this document, else nothing
    // changes.  The view cursor goes to the last of them.
    bool selectRanges(XIndexAccess& list) {
        const std::int32_t count = list.getCount();
        // An empty list selects nothing and leaves the old selection.
        if (count == 0) return false;
        std::vector<std::pair<Pos, Pos>> found;
        Reference<vx::text::XTextRange> last;
        for (std::int32_t i = 0; i < count; ++i) {
            Reference<vx::text::XTextRange> range(list.getByIndex(i), REF_QUERY);
            Pos a, b;
            // Every range is checked before anything changes, so one foreign range leaves the
            // selection as it was.
            if (!range.is() || !objects::rangeOf(range.get(), *model_->core(), a, b)) return false;
            found.emplace_back(a, b);
            last = range;
        }
        cursor_->gotoRange(last, false);
        selected_.clear();
        ranges_.clear();
        // A single range lives only in the view cursor; two or more are kept as registered
        // Positions so that edits move them along.
        if (count > 1)
            for (const auto& [a, b] : found) ranges_.emplace_back(Position(*model_->core(), a), Position(*model_->core(), b));
        // Taken after gotoRange so that the selection's own cursor move does not end it at once.
        movesAtSelection_ = objects::movesOf(*cursor_);
        return true;
    }

    Reference<TextDocumentImpl> model_;
    Reference<vx::text::XTextViewCursor> cursor_;
    Reference<XInterface> selected_;  // a selected graphic object, if any
    std::vector<std::pair<Position, Position>> ranges_;  // a multiple selection, if any
    std::uint64_t movesAtSelection_ = 0;
    vx::frame::XFrame* frame_ = nullptr;  // the frame that shows this view; it outlives the attachment
};

} // namespace

// A new document with the built-in paragraph styles and an empty body.
Reference<vx::frame::XModel> createTextDocument(const OUString& location) { return new TextDocumentImpl(location); }

Reference<vx::frame::XController> createTextController(const Reference<vx::frame::XModel>& model) {
    auto* doc = dynamic_cast<TextDocumentImpl*>(model.get());
    // Only documents made by createTextDocument qualify; the controller needs their core.
    if (!doc) throw IllegalArgumentException(u"createTextController: the model is not a text document of this host");
    // A disposed document has no body to place the view cursor in.
    checkAlive(*doc->core(), u"createTextController");
    return new TextControllerImpl(doc);
}

} // namespace officehost::text
