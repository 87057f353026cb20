// Shape text: a range over a host text (the whole text, an appended run, an
// appended paragraph, or a selected range), the paragraphs that appending
// makes, and the style of a range.  Nothing is cached: every call reads or
// writes the host's text.

#include "shared.hxx"

#include <units.hxx>

#include <com/qam/vexo/awt/font.hxx>
#include <com/qam/vexo/beans/properties.hxx>
#include <cppu/implbase.hxx>

#include <cmath>

namespace corvane::presentation {
namespace {

using ::com::qam::vexo::beans::PropertyValue;
using ::com::qam::vexo::beans::XPropertySet;
using ::zel::uno::Any;
using ::zel::uno::RuntimeException;
using ::zel::uno::Sequence;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;
using ::zel::uno::XInterface;
using HostText = Reference<hosttext::XText>;
using HostRange = Reference<hosttext::XTextRange>;

// The properties of the range, or of the whole text: a cursor the text makes over it.
// A text that makes no cursor fails the operation rather than leaving a null to call.
Reference<XPropertySet> cursorProperties(const char16_t* operation, const HostText& text, const HostRange& range) {
    // With a range, the cursor spans that range. Without one, the cursor is made over the text and
    // moved just below.
    Reference<hosttext::XTextCursor> cursor = range.is() ? text->createTextCursorByRange(range) : text->createTextCursor();
    if (!cursor.is()) throw RuntimeException(OUString(operation) + u": the text gives no cursor");
    // The cursor is sent to the start and then extended to the end, so properties written through
    // it cover the whole text and not a single position.
    if (!range.is()) {
        cursor->gotoStart(false);
        cursor->gotoEnd(true);
    }
    // A cursor without a property set fails here instead of returning a null that the caller would
    // then call.
    return Reference<XPropertySet>(cursor, REF_QUERY_THROW);
}

// Appends a run with no attributes of its own at the end of the text.
HostRange appendRun(const HostText& text, const OUString& s) {
    Reference<hosttext::XTextPortionAppend> append(text, REF_QUERY);
    if (!append.is()) throw RuntimeException(u"appendText: the text cannot take appended runs");
    // The empty property sequence is what leaves the run with no attributes of its own.
    HostRange run = append->appendTextPortion(s, Sequence<PropertyValue>());
    if (!run.is()) throw RuntimeException(u"appendText: appending failed");
    return run;
}

// Writes styles through a new cursor on each call, over range_ or over the whole text when range_
// is empty. Only setBold, setFontSize, setForegroundColor, setItalic and setStrikethrough write
// anything. All the other members throw through notImplemented.
class TextStyleImpl : public cppu::WeakImplHelper<XTextStyle> {
public:
    TextStyleImpl(HostText text, HostRange range) : text_(std::move(text)), range_(std::move(range)) {}

    Reference<XInterface> getuno() override {
        return range_.is() ? Reference<XInterface>(range_) : Reference<XInterface>(text_);
    }

    void getBackgroundColor() override { notImplemented(u"getBackgroundColor"); }
    void getBaselineOffset() override { notImplemented(u"getBaselineOffset"); }
    void getFontFamily() override { notImplemented(u"getFontFamily"); }
    void getFontSize() override { notImplemented(u"getFontSize"); }
    void getForegroundColor() override { notImplemented(u"getForegroundColor"); }
    void getLink() override { notImplemented(u"getLink"); }
    void hasLink() override { notImplemented(u"hasLink"); }
    void isBackgroundTransparent() override { notImplemented(u"isBackgroundTransparent"); }
    void isBold() override { notImplemented(u"isBold"); }
    void isItalic() override { notImplemented(u"isItalic"); }
    void isSmallCaps() override { notImplemented(u"isSmallCaps"); }
    void isStrikethrough() override { notImplemented(u"isStrikethrough"); }
    void isUnderline() override { notImplemented(u"isUnderline"); }
    void removeLink() override { notImplemented(u"removeLink"); }
    void setBackgroundColor(const Any&) override { notImplemented(u"setBackgroundColor"); }
    void setBackgroundColorRgb(std::int32_t, std::int32_t, std::int32_t) override { notImplemented(u"setBackgroundColorRgb"); }
    void setBackgroundColorTransparent() override { notImplemented(u"setBackgroundColorTransparent"); }
    void setBaselineOffset(TextBaselineOffset) override { notImplemented(u"setBaselineOffset"); }

    Reference<XTextStyle> setBold(bool bold) override {
        // Bold writes a weight of 150.0f and plain writes 100.0f. The same value goes to the
        // Western, Asian and Complex variants, so text in any script changes.
        return write(u"setBold", {u"CharWeight", u"CharWeightAsian", u"CharWeightComplex"}, Any(bold ? 150.0f : 100.0f));
    }
    void setFontFamily(const OUString&) override { notImplemented(u"setFontFamily"); }
    // A size that is not finite and positive once narrowed to a float would make
    // a character height of nothing, of infinity or of a NaN: refused before writing.
    Reference<XTextStyle> setFontSize(double size) override {
        // The check runs on the narrowed value. For example, 1e-50 is positive as a double but
        // becomes 0.0f, so it is refused, and the message still shows the original 1e-50.
        const float narrowed = static_cast<float>(size);
        if (!(std::isfinite(narrowed) && narrowed > 0.0f))
            throw RuntimeException(u"setFontSize: expected a positive size in points, got " + OUString::number(size));
        return write(u"setFontSize", {u"CharHeight", u"CharHeightAsian", u"CharHeightComplex"}, Any(narrowed));
    }
    Reference<XTextStyle> setForegroundColor(const Any& color) override {
        OUString text;
        // Only a string colour is handled. Any other kind of Any, or a string that does not
        // extract, ends as not implemented.
        if (color.getValueTypeClass() != ::zel::uno::TypeClass_STRING || !(color >>= text))
            notImplemented(u"setForegroundColor");
        const std::uint32_t rgb = detail::parseColor(text);
        // The parsed colour is written to CharColor as a signed 32-bit value.
        return write(u"setForegroundColor", {u"CharColor"}, Any(static_cast<std::int32_t>(rgb)));
    }
    void setForegroundColorRgb(std::int32_t, std::int32_t, std::int32_t) override { notImplemented(u"setForegroundColorRgb"); }
    Reference<XTextStyle> setItalic(bool italic) override {
        return write(u"setItalic", {u"CharPosture", u"CharPostureAsian", u"CharPostureComplex"},
                     Any(italic ? ::com::qam::vexo::awt::FontSlant_ITALIC : ::com::qam::vexo::awt::FontSlant_NONE));
    }
    void setLinkSlide(const Any&) override { notImplemented(u"setLinkSlide"); }
    void setLinkUrl(const OUString&) override { notImplemented(u"setLinkUrl"); }
    void setSmallCaps(bool) override { notImplemented(u"setSmallCaps"); }
    Reference<XTextStyle> setStrikethrough(bool strikethrough) override {
        // The strikeout value is written as a 16-bit integer, 1 for on and 0 for off.
        return write(u"setStrikethrough", {u"CharStrikeout"}, Any(std::int16_t(strikethrough ? 1 : 0)));
    }
    void setUnderline(bool) override { notImplemented(u"setUnderline"); }

private:
    Reference<XTextStyle> write(const char16_t* operation, std::initializer_list<const char16_t*> names,
                                const Any& value) {
        // A new cursor per write means each setter acts on the text as it is now. If a later name
        // fails, the names before it in the list have already been written.
        Reference<XPropertySet> props = cursorProperties(operation, text_, range_);
        for (const char16_t* name : names) props->setPropertyValue(OUString(name), value);
        // Returns the same style object, so setters can be chained.
        return this;
    }

    const HostText text_;
    const HostRange range_;
};

// Wraps a scripting text range. getRange reports it as present only when a range is held.
class TextParagraphImpl : public cppu::WeakImplHelper<XTextParagraph> {
public:
    explicit TextParagraphImpl(Reference<XTextRange> range) : range_(std::move(range)) {}
    Reference<XInterface> getuno() override { return range_->getuno(); }
    void getIndex() override { notImplemented(u"getIndex"); }
    Optional<Reference<XTextRange>> getRange() override { return {range_.is(), range_}; }

private:
    const Reference<XTextRange> range_;
};

// Takes one of three forms. An empty range_ means the whole text. A range_ with paragraph_ false
// is an appended run or a selected range. A range_ with paragraph_ true is an appended paragraph.
// Only the whole-text form can append.
class TextRangeImpl : public cppu::WeakImplHelper<XTextRange> {
public:
    TextRangeImpl(HostText text, HostRange range, bool paragraph)
        : text_(std::move(text)), range_(std::move(range)), paragraph_(paragraph) {}

    Reference<XInterface> getuno() override {
        return range_.is() ? Reference<XInterface>(range_) : Reference<XInterface>(text_);
    }

    Reference<XTextParagraph> appendParagraph(const OUString& s) override {
        // Appending always adds at the end of the whole text, so a sub-range refuses to append
        // rather than seeming to append inside itself.
        if (range_.is()) throw RuntimeException(u"appendParagraph: only the shape's whole text range can append");
        Reference<hosttext::XParagraphAppend> append(text_, REF_QUERY);
        if (!append.is()) throw RuntimeException(u"appendParagraph: the text cannot take appended paragraphs");
        // Closing the current last paragraph first is what makes the following text start a new
        // paragraph.
        append->finishParagraph(Sequence<PropertyValue>());
        HostRange range;
        if (!s.isEmpty()) {
            range = appendRun(text_, s);
        } else {
            // With no text there is no run to return, so a cursor collapsed at the end marks the
            // new, empty paragraph.
            Reference<hosttext::XTextCursor> cursor = text_->createTextCursor();
            cursor->gotoEnd(false);
            range = cursor;
        }
        // The paragraph flag makes the returned range's asString end with a newline.
        return makeTextParagraph(makeTextRange(text_, range, true));
    }
    void appendRange(const Reference<XTextRange>&) override { notImplemented(u"appendRange"); }
    void appendRangeMatchSourceFormatting(const Reference<XTextRange>&, bool) override {
        notImplemented(u"appendRangeMatchSourceFormatting");
    }
    Reference<XTextRange> appendText(const OUString& s) override {
        if (range_.is()) throw RuntimeException(u"appendText: only the shape's whole text range can append");
        // The returned range covers only the new run. Its asString gives the run's text without a
        // newline.
        return makeTextRange(text_, appendRun(text_, s), false);
    }
    void asRenderedString() override { notImplemented(u"asRenderedString"); }
    OUString asString() override {
        // Runs and selected ranges give just their characters. The whole text and paragraphs gain
        // a trailing newline: a paragraph holding "Hi" gives "Hi\n", and an empty whole text gives
        // "\n".
        if (range_.is() && !paragraph_) return range_->getString();
        return target()->getString() + u"\n";
    }
    void clear() override { notImplemented(u"clear"); }
    void clearRange(std::int32_t, std::int32_t) override { notImplemented(u"clearRange"); }
    void find(const OUString&) override { notImplemented(u"find"); }
    void findFrom(const OUString&, std::int32_t) override { notImplemented(u"findFrom"); }
    void getAutoTexts() override { notImplemented(u"getAutoTexts"); }
    void getEndIndex() override { notImplemented(u"getEndIndex"); }
    void getLength() override { notImplemented(u"getLength"); }
    void getLinks() override { notImplemented(u"getLinks"); }
    void getListParagraphs() override { notImplemented(u"getListParagraphs"); }
    void getListStyle() override { notImplemented(u"getListStyle"); }
    void getParagraphs() override { notImplemented(u"getParagraphs"); }
    void getParagraphStyle() override { notImplemented(u"getParagraphStyle"); }
    void getRange(std::int32_t, std::int32_t) override { notImplemented(u"getRange"); }
    void getRuns() override { notImplemented(u"getRuns"); }
    void getStartIndex() override { notImplemented(u"getStartIndex"); }
    Optional<Reference<XTextStyle>> getTextStyle() override {
        // An empty target has no style to return. Otherwise the style covers the same text and
        // range and reads the host again on each call.
        if (target()->getString().isEmpty()) return {};
        return {true, new TextStyleImpl(text_, range_)};
    }
    void insertParagraph(std::int32_t, const OUString&) override { notImplemented(u"insertParagraph"); }
    void insertRange(std::int32_t, const Reference<XTextRange>&) override { notImplemented(u"insertRange"); }
    void insertRangeMatchSourceFormatting(std::int32_t, const Reference<XTextRange>&, bool) override {
        notImplemented(u"insertRangeMatchSourceFormatting");
    }
    void insertText(std::int32_t, const OUString&) override { notImplemented(u"insertText"); }
    void isEmpty() override { notImplemented(u"isEmpty"); }
    void replaceAllText(const OUString&, const OUString&) override { notImplemented(u"replaceAllText"); }
    void replaceAllTextMatchCase(const OUString&, const OUString&, bool) override {
        notImplemented(u"replaceAllTextMatchCase");
    }
    void select() override { notImplemented(u"select"); }
    Reference<XTextRange> setBulletLevel(std::int32_t level) override {
        // Levels from -1 to 9 are accepted. For example, 10 is refused before anything is written,
        // while 3 writes 3 as NumberingLevel over the range or over the whole text.
        if (level < -1 || level > 9)
            throw RuntimeException(u"setBulletLevel: the level must be between -1 (no bullet) and 9");
        cursorProperties(u"setBulletLevel", text_, range_)->setPropertyValue(u"NumberingLevel", Any(static_cast<std::int16_t>(level)));
        return this;
    }
    Reference<XTextRange> setText(const OUString& s) override {
        // For the whole-text form this replaces everything the shape's text holds.
        target()->setString(s);
        return this;
    }

private:
    // When no sub-range is held, the text itself serves as the range.
    HostRange target() const { return range_.is() ? range_ : HostRange(text_); }

    const HostText text_;
    const HostRange range_;  // empty for the whole text
    // Set only for ranges made by appendParagraph. It changes nothing but asString.
    const bool paragraph_;
};

} // namespace

Reference<XTextRange> makeTextRange(const Reference<hosttext::XText>& text, const Reference<hosttext::XTextRange>& range,
                                    bool paragraph) {
    // An empty range makes the whole-text form, which alone can append runs and paragraphs.
    return new TextRangeImpl(text, range, paragraph);
}

// The paragraph keeps the scripting range it is given, not the host range behind it.
Reference<XTextParagraph> makeTextParagraph(const Reference<XTextRange>& range) { return new TextParagraphImpl(range); }

} // namespace corvane::presentation
