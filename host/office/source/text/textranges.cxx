// The ranges, portions and cursors of the stand-in text document (see
// textobjectsbase.hxx).

#include "text/textobjectsbase.hxx"

#include <rtl/ustrbuf.hxx>

#include <cassert>
#include <optional>

namespace officehost::text::impl {

// ---- ranges --------------------------------------------------------------------

// A range between two positions of one text (also the collapsed ranges that
// getStart and getEnd give).  Both ends move with edits.
class RangeImpl
    : public RangeReads<cppu::WeakImplHelper<vx::text::XTextRange, vx::beans::XPropertySet,
                                             vx::beans::XPropertyState, vx::container::XEnumerationAccess,
                                             vx::lang::XServiceInfo>>,
      public RangeSource {
public:
    // Both ends are kept as given, even if b lies before a; rangeOf puts them in order each time
    // the range is read.
    RangeImpl(CorePtr core, Pos a, Pos b)
        : RangeReads(core), start_(*core, a), end_(*core, b) {}

    // Erases the ordered span, then reads start_ again as the erase left it and inserts s there.
    // start_ and end_ are then set around the new text. For example, a range over "bc" in "abcd"
    // given "XY" leaves "aXYd" with the range covering "XY".
    void setString(const OUString& s) override {
        Pos a, b;
        span(u"setString", a, b);
        core_->erase(a, b);
        Pos start = start_.get();
        Pos end = core_->insertString(start, s);
        start_.set(start);
        end_.set(end);
    }

    Type getElementType() override { return cppu::TypeOf<vx::text::XTextContent>::get(); }
    bool hasElements() override { return true; }
    // Defined after rangeContents, which it needs.
    Reference<XEnumeration> createEnumeration() override;

    OUString getImplementationName() override { return u"officehost.text.TextRange"; }
    bool supportsService(const OUString& n) override { return contains(getSupportedServiceNames(), n); }
    Sequence<OUString> getSupportedServiceNames() override { return services(); }

    // Lets shared code reach the document core that this range belongs to.
    Core* rangeCore() override { return core_.get(); }
    // Fails when either end is no longer valid or the two ends lie in different texts. Otherwise
    // both ends pass through ordered before the caller gets them.
    bool rangeOf(Pos& a, Pos& b) override {
        a = start_.get();
        b = end_.get();
        if (!a.valid() || !b.valid() || textOf(a) != textOf(b)) return false;
        ordered(a, b);
        return true;
    }

protected:
    // Virtual, so PortionImpl can report its own service name while reusing everything else.
    virtual Sequence<OUString> services() { return names({u"com.qam.vexo.text.TextRange"}); }
    // Every operation calls this first. A range whose ends no longer form a span then fails
    // through gone with the name of the operation that was tried.
    void span(const OUString& op, Pos& a, Pos& b) override {
        if (!rangeOf(a, b)) gone(op);
    }
    // Registered with the core through the constructor, like end_.
    Position start_;
    Position end_;
};

// The paragraphs (cut to the range) and the tables of a range, in order.
std::vector<Any> rangeContents(const CorePtr& core, const Pos& a, const Pos& b) {
    // Expects a and b in one text with a not after b, as rangeOf gives them. Blocks from a's
    // paragraph to b's paragraph are visited by index, both ends included.
    std::vector<Any> items;
    TextNode& t = *a.para->text;
    for (std::int32_t i = t.indexOf(a.para), e = t.indexOf(b.para); i <= e; ++i) {
        Block* blk = t.blocks[i].get();
        // Tables are yielded whole even though the range only spans them.
        if (blk->isTable()) {
            items.push_back(Any(tableObject(core, static_cast<TableNode*>(blk))));
            continue;
        }
        auto* p = static_cast<ParaNode*>(blk);
        // Only the first and last paragraphs are cut. For a=(P1,3), b=(P3,2) with table T between
        // them, the items are P1[3..end], T and P3[0..2]. When a and b share a paragraph, the one
        // item is [a.off..b.off].
        Pos lo{p, p == a.para ? a.off : 0};
        Pos hi{p, p == b.para ? b.off : p->length()};
        items.push_back(Any(clippedParagraph(core, lo, hi)));
    }
    return items;
}

// Throws through span if the range is gone, before any contents are built.
Reference<XEnumeration> RangeImpl::createEnumeration() {
    Pos a, b;
    span(u"createEnumeration", a, b);
    return new EnumerationImpl(rangeContents(core_, a, b));
}

// A text portion: a run of characters with the same properties, or one footnote
// anchor ("Footnote"), or one character-anchored frame ("Frame").
class PortionImpl : public RangeImpl, public vx::container::XContentEnumerationAccess {
public:
    using RangeImpl::RangeImpl;

    // These forward to RangeImpl so the object has one interface lookup and one reference count
    // despite its second interface base.
    Any queryInterface(const Type& type) override { return RangeImpl::queryInterface(type); }
    void acquire() noexcept override { RangeImpl::acquire(); }
    void release() noexcept override { RangeImpl::release(); }

    // Yields the graphic object only when the portion is exactly one unit holding a frame and one
    // of the two listed service names is asked for. Any other case gives an empty enumeration.
    Reference<XEnumeration> createContentEnumeration(const OUString& serviceName) override {
        Pos a, b;
        span(u"createContentEnumeration", a, b);
        std::vector<Any> items;
        InlineNode* node = inlineAt(a, b);
        if (node && node->kind == InlineKind::Frame &&
            (serviceName == u"com.qam.vexo.text.TextContent" || serviceName == u"com.qam.vexo.text.TextGraphicObject"))
            items.push_back(Any(graphicObject(core_, node)));
        return new EnumerationImpl(std::move(items));
    }
    Sequence<OUString> getAvailableServiceNames() override { return names({u"com.qam.vexo.text.TextContent"}); }

protected:
    Sequence<OUString> services() override { return names({u"com.qam.vexo.text.TextPortion"}); }
    bool portion() const override { return true; }
    // Only a span of exactly one unit within one paragraph can be an inline object. For a=(P,5),
    // b=(P,6) this returns units[5].object, which is null for a plain character.
    static InlineNode* inlineAt(const Pos& a, const Pos& b) {
        if (a.para != b.para || b.off != a.off + 1) return nullptr;
        return a.para->units[a.off].object.get();
    }
    // Answers only TextPortionType and Footnote. Every other name, and Footnote on a portion that
    // holds no footnote, gives an empty Any.
    Any portionValue(const OUString& name, const Pos& a, const Pos& b) override {
        InlineNode* node = inlineAt(a, b);
        if (name == u"TextPortionType") {
            if (!node) return Any(OUString(u"Text"));
            switch (node->kind) {
            case InlineKind::Footnote: return Any(OUString(u"Footnote"));
            case InlineKind::Frame: return Any(OUString(u"Frame"));
            }
        }
        if (name == u"Footnote" && node && node->kind == InlineKind::Footnote)
            return Any(footnoteObject(core_, node));
        return Any();
    }
};

Reference<vx::text::XTextRange> makeRange(const CorePtr& core, Pos a, Pos b) { return new RangeImpl(core, a, b); }
Reference<vx::text::XTextRange> makePortion(const CorePtr& core, Pos a, Pos b) {
    // The cast picks the RangeImpl base, so the conversion to XTextRange is unambiguous for a
    // class with two interface bases.
    return static_cast<RangeImpl*>(new PortionImpl(core, a, b));
}

// Identical pointers match at once. A null set and an empty set count as equal; a null set and
// {bold} do not. Otherwise the contents are compared.
bool sameAttrs(const AttrsPtr& x, const AttrsPtr& y) {
    if (x == y) return true;
    if (!x || !y) return (!x || x->empty()) && (!y || y->empty());
    return *x == *y;
}

// An empty span yields one collapsed portion. Otherwise each inline object becomes a one-unit
// portion, and plain units with equal attributes merge. With bold "ab", plain "c", a frame and
// plain "d" over [0,5), the portions are [0,2), [2,3), [3,4) and [4,5).
std::vector<Any> portionsOf(const CorePtr& core, ParaNode* p, std::int32_t lo, std::int32_t hi) {
    std::vector<Any> items;
    auto add = [&](std::int32_t s, std::int32_t e) { items.push_back(Any(makePortion(core, Pos{p, s}, Pos{p, e}))); };
    if (lo == hi) {
        add(lo, hi);
        return items;
    }
    for (std::int32_t i = lo; i < hi;) {
        if (p->units[i].object) {
            add(i, i + 1);
            ++i;
            continue;
        }
        std::int32_t j = i + 1;
        while (j < hi && !p->units[j].object && sameAttrs(p->units[j].attrs, p->units[i].attrs)) ++j;
        add(i, j);
        i = j;
    }
    return items;
}

// ---- cursors -------------------------------------------------------------------

// A text cursor: a mark that stays and a point that moves; the range lies
// between them.  A cursor stays within its text, except the view cursor, which
// follows gotoRange into any text of the document.
template <class... Ifc>
class CursorBase
    : public RangeReads<cppu::WeakImplHelper<vx::beans::XPropertySet, vx::beans::XPropertyState,
                                             vx::container::XEnumerationAccess, vx::lang::XServiceInfo, Ifc...>>,
      public RangeSource {
    using Props = RangeReads<cppu::WeakImplHelper<vx::beans::XPropertySet, vx::beans::XPropertyState,
                                                  vx::container::XEnumerationAccess, vx::lang::XServiceInfo, Ifc...>>;

public:
    // roams is true only for the view cursor made below.
    CursorBase(CorePtr core, Pos mark, Pos point, bool roams)
        : Props(core), mark_(*core, mark), point_(*core, point), roams_(roams) {}

    // Afterwards mark_ sits before the new text and point_ after it, whichever way the cursor
    // faced before.
    void setString(const OUString& s) override {
        Pos a, b;
        span(u"setString", a, b);
        this->core_->erase(a, b);
        Pos start = mark_.get();
        Pos end = this->core_->insertString(start, s);
        mark_.set(start);
        point_.set(end);
    }

    // Uses the ordered ends, so it works even when the point lies before the mark.
    void collapseToStart() override {
        Pos a, b;
        span(u"collapseToStart", a, b);
        mark_.set(a);
        point_.set(a);
        moved();
    }
    void collapseToEnd() override {
        Pos a, b;
        span(u"collapseToEnd", a, b);
        mark_.set(b);
        point_.set(b);
        moved();
    }
    bool isCollapsed() override {
        Pos a, b;
        span(u"isCollapsed", a, b);
        return a == b;
    }
    // Both go through move, which differs only in the step function.
    bool goLeft(std::int16_t count, bool expand) override { return move(u"goLeft", count, expand, &stepLeft); }
    bool goRight(std::int16_t count, bool expand) override { return move(u"goRight", count, expand, &stepRight); }
    void gotoStart(bool expand) override {
        Pos a, b;
        span(u"gotoStart", a, b);
        // The text is the one holding the cursor's ordered start. With expand the mark stays,
        // selecting up to the text's start.
        place(startOf(*a.para->text), expand);
    }
    void gotoEnd(bool expand) override {
        Pos a, b;
        span(u"gotoEnd", a, b);
        place(endOf(*a.para->text), expand);
    }
    // Three cases. A range in another text is taken only by a roaming cursor without expand.
    // Without expand the cursor becomes the range. With expand the mark stays and the point goes
    // to the end of the range farther from it.
    void gotoRange(const Reference<vx::text::XTextRange>& range, bool expand) override {
        Pos a, b;
        span(u"gotoRange", a, b);
        Pos ra, rb;
        if (!resolve(range.get(), *this->core_, ra, rb))
            throw RuntimeException(u"gotoRange: the range is not part of this document");
        if (textOf(ra) != textOf(a)) {
            if (!roams_ || expand) throw RuntimeException(u"gotoRange: the range is not in the cursor's text");
            mark_.set(ra);
            point_.set(rb);
            moved();
            return;
        }
        if (!expand) {
            mark_.set(ra);
            point_.set(rb);
            moved();
            return;
        }
        // With the mark at 10, a range 3..5 puts the point at 3 and a range 12..15 puts it at 15.
        // A range 8..12 that straddles the mark also puts the point at 12.
        point_.set(compare(ra, mark_.get()) < 0 ? ra : rb);
        moved();
    }

    Type getElementType() override { return cppu::TypeOf<vx::text::XTextContent>::get(); }
    bool hasElements() override { return true; }
    Reference<XEnumeration> createEnumeration() override {
        Pos a, b;
        span(u"createEnumeration", a, b);
        return new EnumerationImpl(rangeContents(this->core_, a, b));
    }

    bool supportsService(const OUString& n) override { return contains(this->getSupportedServiceNames(), n); }

    Core* rangeCore() override { return this->core_.get(); }
    bool rangeOf(Pos& a, Pos& b) override {
        a = mark_.get();
        b = point_.get();
        if (!a.valid() || !b.valid() || textOf(a) != textOf(b)) return false;
        ordered(a, b);
        return true;
    }

protected:
    void span(const OUString& op, Pos& a, Pos& b) override {
        if (!rangeOf(a, b)) gone(op);
    }
    // Called after every move of the cursor (not after edits that carry it along).
    virtual void moved() {}

private:
    // A negative count fails without moving. Otherwise the point steps until the count is reached
    // or a step fails, and the cursor is placed where it stopped. Asking for 5 steps where only 3
    // are possible moves 3 and returns false.
    bool move(const OUString& op, std::int16_t count, bool expand, bool (*step)(Pos&)) {
        Pos a, b;
        span(op, a, b);
        if (count < 0) return false;
        Pos p = point_.get();
        std::int16_t moved = 0;
        while (moved < count && step(p)) ++moved;
        place(p, expand);
        return moved == count;
    }
    // Without expand the mark follows the point, collapsing the cursor. Either way the moved hook
    // runs.
    void place(Pos p, bool expand) {
        point_.set(p);
        if (!expand) mark_.set(p);
        moved();
    }

    Position mark_;
    Position point_;
    // Fixed at construction; it decides whether gotoRange may leave the cursor's text.
    bool roams_;
};

// A text cursor made by a text; it stays within that text.
class TextCursorImpl : public CursorBase<vx::text::XTextCursor> {
public:
    TextCursorImpl(CorePtr core, Pos mark, Pos point) : CursorBase(std::move(core), mark, point, false) {}
    OUString getImplementationName() override { return u"officehost.text.TextCursor"; }
    Sequence<OUString> getSupportedServiceNames() override {
        return names({u"com.qam.vexo.text.TextCursor", u"com.qam.vexo.text.TextRange"});
    }
};

// The cursor of a document view.  It is visible or not, and may go to any text.
// It counts its moves, so that the view can tell whether it moved since a
// selection was made.
class ViewCursorImpl : public CursorBase<vx::text::XTextViewCursor> {
public:
    // Starts collapsed at `at` and may roam.
    ViewCursorImpl(CorePtr core, Pos at) : CursorBase(std::move(core), at, at, true) {}
    std::uint64_t moves() const { return moves_; }
    bool isVisible() override { return visible_; }
    void setVisible(bool visible) override { visible_ = visible; }
    OUString getImplementationName() override { return u"officehost.text.ViewCursor"; }
    Sequence<OUString> getSupportedServiceNames() override {
        return names({u"com.qam.vexo.text.TextViewCursor", u"com.qam.vexo.text.TextCursor"});
    }

protected:
    // Counts gotoRange, the collapse calls, goLeft, goRight, gotoStart and gotoEnd. setString and
    // edits do not add to it.
    void moved() override { ++moves_; }

private:
    bool visible_ = true;
    // Read through movesOf; only ever incremented.
    std::uint64_t moves_ = 0;
};

Reference<vx::text::XTextCursor> makeCursor(const CorePtr& core, Pos a, Pos b) {
    return new TextCursorImpl(core, a, b);
}

} // namespace officehost::text::impl

namespace officehost::text::objects {

using namespace impl;

Reference<vx::text::XTextViewCursor> newViewCursor(const CorePtr& core, Pos at) { return new ViewCursorImpl(core, at); }
std::uint64_t movesOf(vx::text::XTextViewCursor& cursor) {
    // The cursor must be one made by newViewCursor; the assert checks this.
    auto* impl = dynamic_cast<ViewCursorImpl*>(&cursor);
    assert(impl && "a view cursor of this model");
    return impl->moves();
}
bool rangeOf(XInterface* range, const Core& core, Pos& start, Pos& end) { return resolve(range, core, start, end); }
// The ends may come in either order; they are ordered before the range is made.
Reference<vx::text::XTextRange> rangeBetween(const CorePtr& core, Pos start, Pos end) {
    ordered(start, end);
    return makeRange(core, start, end);
}

} // namespace officehost::text::objects
