// Text documents in files: office:text read into a text document and written
// from one, through the published text interfaces (texts, paragraph and
// portion appending, text contents, property sets, paragraph styles).
//
// Kept: paragraphs with their paragraph style, alignment, margins and page
// or column breaks;
// headings (text:h) as paragraphs of "Heading N" (or their own style); spans
// with weight, posture, underline, strike-through, font name and size,
// colour and links; lists with their list style and levels; tables with the
// paragraphs of their cells; footnotes; pictures anchored as characters (or
// to the paragraph) with their size, title and description.  A line break
// within a paragraph is the character U+2028 in the model.  A list that
// other paragraphs interrupt and that goes on afterwards keeps its numbering
// (one "ListId" in the model; text:continue-list and xml:id in the file).
// Skipped on reading: page layout (page styles, soft page breaks), sections,
// fields (their current text is kept), bookmarks, change tracking, frames
// other than pictures, cell spans.

#include "io/odfcommon.hxx"

#include <com/qam/vexo/awt/font.hxx>
#include <com/qam/vexo/container/collections.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/style/style.hxx>
#include <com/qam/vexo/table/table.hxx>
#include <com/qam/vexo/text/text.hxx>

#include <cmath>
#include <set>

namespace officehost::io {
namespace {

namespace vx = ::com::qam::vexo;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;
using ::zel::uno::Sequence;
using ::zel::uno::XInterface;
using vx::beans::PropertyValue;

// Caps the rows of a table, its cells and any repeat count. repeated() clamps a larger repeat to
// one more than this value, so the later "greater than" checks still trip without the count itself
// growing large.
constexpr std::int64_t kMaxTableCells = 1'000'000;

// Character attributes as the model names them, gathered from text-properties.
using CharProps = std::map<std::u16string, Any>;

// Maps the fo: and style: attributes of one text-properties element onto model character
// properties. An attribute that is absent leaves its entry in into untouched, so callers layer a
// parent style first and then its child, and the later value overwrites the earlier one. A null
// element does nothing.
void readTextProperties(const XmlNode* props, CharProps& into) {
    if (!props) return;
    if (const std::string* w = props->attribute("fo:font-weight")) {
        // A keyword other than "bold" and a number that does not parse both stay NORMAL. A number
        // of 600 or more is bold, 300 or less is light, and anything between is normal. For
        // example, "700" gives bold, "450" normal and "200" light.
        float weight = vx::awt::FontWeight::NORMAL;
        if (*w == "bold") weight = vx::awt::FontWeight::BOLD;
        else if (auto n = numberOf(*w)) weight = *n >= 600 ? vx::awt::FontWeight::BOLD : *n <= 300 ? vx::awt::FontWeight::LIGHT : vx::awt::FontWeight::NORMAL;
        into[u"CharWeight"] = Any(weight);
    }
    if (const std::string* s = props->attribute("fo:font-style")) {
        // Any style other than "italic" or "oblique", including "normal", gives no slant.
        vx::awt::FontSlant slant = *s == "italic" ? vx::awt::FontSlant_ITALIC
                                   : *s == "oblique" ? vx::awt::FontSlant_OBLIQUE
                                                     : vx::awt::FontSlant_NONE;
        into[u"CharPosture"] = Any(slant);
    }
    if (const std::string* u = props->attribute("style:text-underline-style")) {
        // Any underline style other than "none" counts as single. Only then can a type of "double"
        // raise it to double, so "none" combined with "double" stays none.
        std::int16_t v = *u == "none" ? vx::awt::FontUnderline::NONE : vx::awt::FontUnderline::SINGLE;
        if (v && props->attributeOr("style:text-underline-type", "single") == "double") v = vx::awt::FontUnderline::DOUBLE;
        into[u"CharUnderline"] = Any(v);
    }
    if (const std::string* t = props->attribute("style:text-line-through-style")) {
        // Strike-through works like underline: any style other than "none" is single, and a type
        // of "double" turns a non-none style into double.
        std::int16_t v = *t == "none" ? vx::awt::FontStrikeout::NONE : vx::awt::FontStrikeout::SINGLE;
        if (v && props->attributeOr("style:text-line-through-type", "single") == "double") v = vx::awt::FontStrikeout::DOUBLE;
        into[u"CharStrikeout"] = Any(v);
    }
    if (const std::string* f = props->attribute("style:font-name")) into[u"CharFontName"] = Any(ustr(*f));
    // When both attributes are present, fo:font-family overwrites style:font-name. A leading quote
    // causes the first and last characters to be dropped, so "'Liberation Serif'" becomes
    // Liberation Serif.
    if (const std::string* f = props->attribute("fo:font-family")) {
        std::string name = *f;
        if (name.size() >= 2 && (name.front() == '\'' || name.front() == '"')) name = name.substr(1, name.size() - 2);
        into[u"CharFontName"] = Any(ustr(name));
    }
    if (const std::string* s = props->attribute("fo:font-size"))
        if (s->empty() || s->back() != '%') into[u"CharHeight"] = Any(static_cast<float>(lengthInPoints(*s, "font size")));
    if (const std::string* c = props->attribute("fo:color"))
        if (auto rgb = colourOf(*c)) into[u"CharColor"] = Any(*rgb);
}

// The character attributes of a style and the styles it inherits from.
void styleTextProperties(const ReadContext& ctx, const std::string& name, CharProps& into, int depth = 0) {
    // The depth limit of 20 ends a chain of parent names that loops back on itself. A name that
    // matches no style simply ends the walk.
    const XmlNode* style = ctx.style(name);
    if (!style || depth > 20) return;
    // Attributes of common styles come with the paragraph style itself, so only
    // automatic styles and character styles are followed.
    if (const std::string* parent = style->attribute("style:parent-style-name"))
        if (style->attributeOr("style:family", "") == "text") styleTextProperties(ctx, *parent, into, depth + 1);
    readTextProperties(style->child("style:text-properties"), into);
}

// Turns the map into a property sequence. Because std::map keeps its keys ordered, the properties
// come out sorted by name. Each one gets handle 0.
Sequence<PropertyValue> toSequence(const CharProps& props) {
    std::vector<PropertyValue> seq;
    seq.reserve(props.size());
    for (const auto& [name, value] : props)
        seq.push_back(PropertyValue{OUString(name.data(), static_cast<std::int32_t>(name.size())), 0, value, {}});
    return Sequence<PropertyValue>(std::move(seq));
}

// Reads office:text into the body of a new text document.
class TextReader {
public:
    // The model must offer a service factory and style families, otherwise this throws. The
    // paragraph style family is kept so that paragraphStyle can add the styles a file names but
    // the model lacks.
    TextReader(const Reference<vx::frame::XModel>& model, const ReadContext& ctx) : ctx_(ctx) {
        factory_.set(model, REF_QUERY_THROW);
        Reference<vx::style::XStyleFamiliesSupplier> families(model, REF_QUERY_THROW);
        paraStyles_ = Reference<vx::container::XNameContainer>(families->getStyleFamilies()->getByName(u"ParagraphStyles"), REF_QUERY_THROW);
    }

    // Needs ctx_.body to point at the office:text element, because it is dereferenced without a
    // check.
    void readBody(const Reference<vx::text::XText>& body) { readText(body, *ctx_.body); }

private:
    // The state of one text being filled: whether its last paragraph already
    // holds a paragraph of the file, and the properties that one gets.
    struct Fill {
        // The text being filled: a document body, a table cell or a footnote.
        Reference<vx::text::XText> text;
        // Used to close the current last paragraph through finishParagraph.
        Reference<vx::text::XParagraphAppend> paragraphs;
        // Used to append character runs to the current last paragraph.
        Reference<vx::text::XTextPortionAppend> portions;
        // True while the last paragraph holds the text of a file paragraph that has not been
        // finished yet.
        bool pending = false;
        // The paragraph properties for the pending paragraph, applied when it is finished or, for
        // the last one, at the end of readText.
        CharProps pendingProps;
    };

    // One open text:list. level counts nesting from 0 and is capped at 9. header marks the items
    // of a text:list-header, whose paragraphs get no number.
    struct ListState {
        Reference<vx::container::XIndexReplace> rules;  // copies of one rules object share a ListId
        // -1 until readList sets it.
        int level = -1;
        bool header = false;
    };

    // A paragraph is finished only once the next block starts, so the last paragraph of a text
    // never goes through finishParagraph, which would leave an extra empty paragraph behind. Its
    // properties are set afterwards through a cursor instead.
    void readText(const Reference<vx::text::XText>& text, const XmlNode& container) {
        Fill fill;
        fill.text = text;
        fill.paragraphs.set(text, REF_QUERY_THROW);
        fill.portions.set(text, REF_QUERY_THROW);
        readBlocks(fill, container, nullptr);
        if (fill.pending) {
            // A cursor placed at the end of the text lies in its last paragraph, so the properties
            // set through it land on that paragraph.
            Reference<vx::beans::XPropertySet> last(text->createTextCursorByRange(text->getEnd()), REF_QUERY_THROW);
            for (const auto& [name, value] : fill.pendingProps)
                last->setPropertyValue(OUString(name.data(), static_cast<std::int32_t>(name.size())), value);
        }
    }

    // Ends the last paragraph with its properties.  The new last paragraph
    // copies them; the ones the next paragraph may not have go back to their
    // defaults.
    void finish(Fill& fill) {
        // finishParagraph gives the paragraph holding the appended portions these properties and
        // opens a new, empty one that copies them.
        fill.paragraphs->finishParagraph(toSequence(fill.pendingProps));
        // The cursor is created lazily, and only when there is a property to reset.
        Reference<vx::beans::XPropertyState> next;
        for (const auto& [name, value] : fill.pendingProps) {
            // ParaStyleName needs no reset, because every paragraph that readParagraph makes
            // pending sets it again.
            if (name == u"ParaStyleName") continue;
            if (!next.is()) next.set(fill.text->createTextCursorByRange(fill.text->getEnd()), REF_QUERY_THROW);
            next->setPropertyToDefault(OUString(name.data(), static_cast<std::int32_t>(name.size())));
        }
    }

    // Block elements other than those listed are skipped together with their contents. Sections
    // and index bodies are read as if their children stood in the container, keeping the list
    // state they came with.
    void readBlocks(Fill& fill, const XmlNode& container, ListState* list) {
        for (const auto& node : container.children) {
            if (node.is("text:p") || node.is("text:h")) {
                readParagraph(fill, node, list);
            } else if (node.is("text:list")) {
                readList(fill, node, list);
            } else if (node.is("table:table")) {
                readTable(fill, node);
            } else if (node.is("text:section") || node.is("text:index-body") || node.is("text:table-of-content")) {
                readBlocks(fill, node, list);
            }
        }
    }

    // A nested list takes the outer list's rules and goes one level deeper, so a whole tree of
    // nested lists shares one rules object and therefore one ListId. Only a list at the top
    // chooses its rules through topListRules.
    void readList(Fill& fill, const XmlNode& node, ListState* outer) {
        ListState state;
        if (outer) {
            state.rules = outer->rules;
            state.level = outer->level + 1;
        } else {
            state.level = 0;
            state.rules = topListRules(node);
        }
        // Ten levels are available (0 to 9), matching the 1 to 10 that rulesFor fills. A list
        // nested deeper than that stays on level 9.
        if (state.level > 9) state.level = 9;
        for (const auto& item : node.children) {
            // Any other child of a text:list is skipped.
            if (!item.is("text:list-item") && !item.is("text:list-header")) continue;
            // Set again for each item, so a header followed by ordinary items numbers only the
            // items.
            state.header = item.is("text:list-header");
            readBlocks(fill, item, &state);
        }
    }

    // The rules of a list at the top: those of the list it continues (named by
    // text:continue-list, or the one before it of the same style with
    // text:continue-numbering), else new ones of its list style.
    Reference<vx::container::XIndexReplace> topListRules(const XmlNode& node) {
        // A missing style name gives an empty string. rulesFor then finds no style and returns
        // default rules.
        const std::string style = node.attributeOr("text:style-name", "");
        Reference<vx::container::XIndexReplace> rules;
        // An id that is not known yet leaves rules empty, and new rules are made below. In that
        // case text:continue-numbering is not looked at, because it is only checked in the else
        // branch.
        if (const std::string* continued = node.attribute("text:continue-list")) {
            auto it = listsById_.find(*continued);
            if (it != listsById_.end()) rules = it->second;
        } else if (node.attributeOr("text:continue-numbering", "false") == "true" && lastList_.is() &&
                   lastListStyle_ == style) {
            // Continues the previous top-level list only when both carry the same list style name.
            rules = lastList_;
        }
        if (!rules.is()) rules = rulesFor(style);
        // Records the rules under this list's xml:id, even when they are continued rules, so that
        // a later list may continue this one by its own id.
        if (const std::string* id = node.attribute("xml:id")) listsById_[*id] = rules;
        // Every top-level list becomes the candidate for a following text:continue-numbering.
        lastList_ = rules;
        lastListStyle_ = style;
        return rules;
    }

    Reference<vx::container::XIndexReplace> rulesFor(const std::string& styleName) {
        // Each call creates a new rules object, and so a new list in the model. If the style is
        // not found, the rules keep their defaults.
        Reference<vx::container::XIndexReplace> rules(factory_->createInstance(u"com.qam.vexo.text.NumberingRules"),
                                                      REF_QUERY_THROW);
        const XmlNode* style = ctx_.style(styleName);
        if (!style) return rules;
        for (const auto& level : style->children) {
            const bool number = level.is("text:list-level-style-number");
            if (!number && !level.is("text:list-level-style-bullet")) continue;
            // A missing text:level means level 1. Levels outside 1 to 10 are skipped, and level n
            // fills index n-1.
            auto n = numberOf(level.attributeOr("text:level", "1"));
            if (!n || *n < 1 || *n > 10) continue;
            std::vector<std::pair<const char16_t*, Any>> values;
            if (number) {
                // A missing num-format is read as "1" and gives arabic numbers. An empty one means
                // no number, and any format not listed also gives arabic.
                const std::string format = level.attributeOr("style:num-format", "1");
                std::int16_t type = vx::style::NumberingType::ARABIC;
                if (format == "a") type = vx::style::NumberingType::CHARS_LOWER_LETTER;
                else if (format == "A") type = vx::style::NumberingType::CHARS_UPPER_LETTER;
                else if (format == "i") type = vx::style::NumberingType::ROMAN_LOWER;
                else if (format == "I") type = vx::style::NumberingType::ROMAN_UPPER;
                else if (format.empty()) type = vx::style::NumberingType::NUMBER_NONE;
                values.emplace_back(u"NumberingType", Any(type));
                values.emplace_back(u"Prefix", Any(ustr(level.attributeOr("style:num-prefix", ""))));
                values.emplace_back(u"Suffix", Any(ustr(level.attributeOr("style:num-suffix", ""))));
                // The start value is kept only within 0 to 32767, because StartWith is a 16-bit
                // value.
                if (auto start = numberOf(level.attributeOr("text:start-value", "1")); start && *start >= 0 && *start < 32768)
                    values.emplace_back(u"StartWith", Any(static_cast<std::int16_t>(*start)));
            } else {
                values.emplace_back(u"NumberingType", Any(vx::style::NumberingType::CHAR_SPECIAL));
                // A bullet level without text:bullet-char gets U+2022.
                values.emplace_back(u"BulletChar", Any(ustr(level.attributeOr("text:bullet-char", "\u2022"))));
            }
            // Only the label-alignment form of the margin is read, which is also the form that
            // listStyle writes.
            if (const XmlNode* lp = level.child("style:list-level-properties"))
                if (const XmlNode* align = lp->child("style:list-level-label-alignment"))
                    if (const std::string* m = align->attribute("fo:margin-left"))
                        values.emplace_back(u"LeftMargin", Any(lengthIn100thMM(*m, "list margin")));
            rules->replaceByIndex(static_cast<std::int32_t>(*n) - 1, Any(properties(values)));
        }
        return rules;
    }

    // Converts the file's style name to its display name and returns that. A style the model lacks
    // is created empty, with no attributes, so ParaStyleName always names a style that exists.
    OUString paragraphStyle(const std::string& name) {
        const std::string display = displayName(name);
        const OUString u = ustr(display);
        if (!paraStyles_->hasByName(u)) {
            Reference<XInterface> style = factory_->createInstance(u"com.qam.vexo.style.ParagraphStyle");
            paraStyles_->insertByName(u, Any(Reference<vx::style::XStyle>(style, REF_QUERY_THROW)));
        }
        return u;
    }

    // An automatic paragraph style of the given name supplies direct paragraph and character
    // attributes, and the paragraph then takes that style's parent as its common style. A name
    // that is not an automatic style is used as a common style directly.
    void readParagraph(Fill& fill, const XmlNode& node, ListState* list) {
        CharProps paraProps;
        CharProps charProps;
        std::string styleName = node.attributeOr("text:style-name", "");
        const XmlNode* style = ctx_.automaticStyle(styleName, "paragraph");
        if (style) {
            if (const XmlNode* pp = style->child("style:paragraph-properties")) {
                if (const std::string* a = pp->attribute("fo:text-align")) {
                    // "start", "left" and any unknown value become LEFT, and "end" becomes RIGHT.
                    std::int16_t adjust = vx::style::ParagraphAdjust::LEFT;
                    if (*a == "end" || *a == "right") adjust = vx::style::ParagraphAdjust::RIGHT;
                    else if (*a == "justify") adjust = vx::style::ParagraphAdjust::BLOCK;
                    else if (*a == "center") adjust = vx::style::ParagraphAdjust::CENTER;
                    paraProps[u"ParaAdjust"] = Any(adjust);
                }
                if (const std::string* m = pp->attribute("fo:margin-left"))
                    paraProps[u"ParaLeftMargin"] = Any(lengthIn100thMM(*m, "margin"));
                if (const std::string* m = pp->attribute("fo:margin-right"))
                    paraProps[u"ParaRightMargin"] = Any(lengthIn100thMM(*m, "margin"));
                if (const std::string* m = pp->attribute("fo:text-indent")) {
                    // The sign is handled here: the minus is stripped, the length converted, and
                    // the result negated. For example, "-0.5cm" becomes 500 and then -500.
                    const bool negative = !m->empty() && (*m)[0] == '-';
                    const std::int32_t v = lengthIn100thMM(negative ? m->substr(1) : *m, "indent");
                    paraProps[u"ParaFirstLineIndent"] = Any(negative ? -v : v);
                }
                // breakOf gives nothing for "auto" on both sides, and BreakType is then left out.
                if (auto breakType = breakOf(pp->attributeOr("fo:break-before", "auto"), pp->attributeOr("fo:break-after", "auto")))
                    paraProps[u"BreakType"] = Any(*breakType);
            }
            // The character attributes of the paragraph's automatic style become the starting
            // attributes of every run in it.
            readTextProperties(style->child("style:text-properties"), charProps);
            // An automatic style without a parent empties the name, so the heading or "Standard"
            // branch below decides the style.
            styleName = style->attributeOr("style:parent-style-name", "");
        }
        if (!styleName.empty()) {
            paraProps[u"ParaStyleName"] = Any(paragraphStyle(styleName));
        } else if (node.is("text:h")) {
            // Applies only when the text:h names no style. An outline level outside 1 to 6, or one
            // that does not parse, gives level 1; for example, level 8 gives "Heading 1".
            auto level = numberOf(node.attributeOr("text:outline-level", "1"));
            int n = level && *level >= 1 && *level <= 6 ? static_cast<int>(*level) : 1;
            paraProps[u"ParaStyleName"] = Any(paragraphStyle("Heading " + std::to_string(n)));
        } else {
            // "Standard" is used without going through paragraphStyle, so no style is created for
            // it.
            paraProps[u"ParaStyleName"] = Any(OUString(u"Standard"));
        }
        if (list) {
            paraProps[u"NumberingRules"] = Any(list->rules);
            paraProps[u"NumberingLevel"] = Any(static_cast<std::int16_t>(list->level));
            // A header paragraph keeps its place in the list but shows no number.
            if (list->header) paraProps[u"NumberingIsNumber"] = Any(false);
        }

        // The previous paragraph is finished only now, so the runs appended before this point stay
        // in it. This paragraph's properties then wait until the next block arrives.
        if (fill.pending) finish(fill);
        fill.pending = true;
        fill.pendingProps = std::move(paraProps);

        // A new run starts with lastSpace set, so spaces at the start of the paragraph are
        // dropped.
        Run run{fill, {}, {}};
        readInline(run, node, charProps);
        // Appends whatever text is still buffered at the end of the paragraph.
        run.flush();
    }

    // Characters waiting to be appended with one set of attributes.
    struct Run {
        // The text the portions are appended to.
        Fill& fill;
        // UTF-8 text waiting to be appended with props.
        std::string text;
        CharProps props;
        bool lastSpace = true;  // collapses spaces, and drops them at the paragraph's start

        // Appends the buffered text as one portion with props. An empty buffer appends nothing.
        void flush() {
            if (text.empty()) return;
            fill.portions->appendTextPortion(ustr(text), toSequence(props));
            text.clear();
        }
        // A change of attributes (the maps are compared by value) first sends the old text off, so
        // every portion carries a single set of attributes.
        void add(const std::string& s, const CharProps& p) {
            if (p != props) {
                flush();
                props = p;
            }
            text += s;
        }
    };

    // Runs of whitespace in text nodes collapse to one space. lastSpace carries across children,
    // spans and links, so a space at the end of one span and another at the start of the next give
    // a single space. For example, "  a \n b" at the start of a paragraph gives "a b".
    void readInline(Run& run, const XmlNode& node, const CharProps& props) {
        for (const auto& child : node.children) {
            if (child.isText()) {
                std::string collapsed;
                for (char c : child.text) {
                    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
                    if (space) {
                        if (!run.lastSpace) collapsed += ' ';
                        run.lastSpace = true;
                    } else {
                        collapsed += c;
                        run.lastSpace = false;
                    }
                }
                if (!collapsed.empty()) run.add(collapsed, props);
            } else if (child.is("text:span")) {
                // A span layers its style's character attributes over the attributes around it.
                // The copy keeps the outer ones unchanged for the siblings that follow.
                CharProps inner = props;
                styleTextProperties(ctx_, child.attributeOr("text:style-name", ""), inner);
                readInline(run, child, inner);
            } else if (child.is("text:a")) {
                CharProps inner = props;
                // The link is set before the link's own style is read, and runs inside the link
                // inherit it. A link without xlink:href gets an empty URL.
                inner[u"HyperLinkURL"] = Any(ustr(child.attributeOr("xlink:href", "")));
                styleTextProperties(ctx_, child.attributeOr("text:style-name", ""), inner);
                readInline(run, child, inner);
            } else if (child.is("text:s")) {
                auto n = numberOf(child.attributeOr("text:c", "1"));
                // text:c is clamped to between 1 and 10000; for example, text:c="3" adds three
                // spaces. lastSpace is then set, so a space right after them in the text is
                // dropped.
                const int count = n && *n >= 1 ? static_cast<int>(std::min(*n, 10000.0)) : 1;
                run.add(std::string(static_cast<std::size_t>(count), ' '), props);
                run.lastSpace = true;
            } else if (child.is("text:tab")) {
                // A tab counts as content, so a following space is kept.
                run.add("\t", props);
                run.lastSpace = false;
            } else if (child.is("text:line-break")) {
                // The UTF-8 form of U+2028, which the model uses as a line break. Spaces that
                // directly follow it are dropped.
                run.add("\u2028", props);
                run.lastSpace = true;
            } else if (child.is("text:note")) {
                // The text buffered so far is appended first, so the footnote lands after it at
                // the end of the text.
                run.flush();
                readNote(run.fill, child);
                run.lastSpace = false;
            } else if (child.is("draw:frame")) {
                // The frame lands after the text before it, for the same reason. lastSpace keeps
                // its value across the frame.
                run.flush();
                readFrame(run.fill, child);
            } else if (child.is("text:bookmark") || child.is("text:bookmark-start") || child.is("text:bookmark-end") ||
                       child.is("text:soft-page-break") || child.is("office:annotation") || child.is("text:change") ||
                       child.is("text:change-start") || child.is("text:change-end")) {
                // These are skipped together with everything inside them, including an
                // annotation's text.
                continue;
            } else {
                // Fields and other inline elements: their current text.
                readInline(run, child, props);
            }
        }
    }

    // A missing note-class counts as a footnote, and endnotes also become footnotes in the model.
    // Notes of any other class are dropped.
    void readNote(Fill& fill, const XmlNode& node) {
        if (node.attributeOr("text:note-class", "footnote") != "footnote" && node.attributeOr("text:note-class", "") != "endnote")
            return;
        Reference<vx::text::XFootnote> note(factory_->createInstance(u"com.qam.vexo.text.Footnote"), REF_QUERY_THROW);
        if (const XmlNode* citation = node.child("text:note-citation"))
            if (const std::string* label = citation->attribute("text:label")) note->setLabel(ustr(*label));
        // The footnote is inserted at the end of the text, right after the runs already appended.
        fill.text->insertTextContent(fill.text->getEnd(), note, false);
        if (const XmlNode* body = node.child("text:note-body")) {
            // A footnote inside a footnote is still inserted, but its body stays empty.
            if (depth_ > 0) return;  // a footnote inside a footnote is not kept
            ++depth_;
            // The footnote's body is read as its own text, with its own Fill and its own pending
            // paragraph.
            readText(Reference<vx::text::XText>(note, REF_QUERY_THROW), *body);
            --depth_;
        }
    }

    // Only frames holding a draw:image are kept; any other frame is skipped.
    void readFrame(Fill& fill, const XmlNode& frame) {
        const XmlNode* image = frame.child("draw:image");
        if (!image) return;
        Reference<vx::graphic::XGraphic> graphic = ctx_.picture(*image);
        Reference<vx::beans::XPropertySet> object(factory_->createInstance(u"com.qam.vexo.text.TextGraphicObject"),
                                                  REF_QUERY_THROW);
        // A missing anchor means as-char. Every other anchor type, such as "char" or "page",
        // becomes at-paragraph.
        const std::string anchor = frame.attributeOr("text:anchor-type", "as-char");
        object->setPropertyValue(u"AnchorType", Any(anchor == "as-char" ? vx::text::TextContentAnchorType_AS_CHARACTER
                                                                         : vx::text::TextContentAnchorType_AT_PARAGRAPH));
        object->setPropertyValue(u"Graphic", Any(graphic));
        // Width and height are set only when the frame gives them.
        if (const std::string* w = frame.attribute("svg:width"))
            object->setPropertyValue(u"Width", Any(lengthIn100thMM(*w, "picture width")));
        if (const std::string* h = frame.attribute("svg:height"))
            object->setPropertyValue(u"Height", Any(lengthIn100thMM(*h, "picture height")));
        if (const XmlNode* title = frame.child("svg:title")) object->setPropertyValue(u"Title", Any(ustr(title->allText())));
        if (const XmlNode* desc = frame.child("svg:desc"))
            object->setPropertyValue(u"Description", Any(ustr(desc->allText())));
        // The picture is inserted at the end of the text, after the runs already appended.
        fill.text->insertTextContent(fill.text->getEnd(), Reference<vx::text::XTextContent>(object, REF_QUERY_THROW), false);
    }

    // A missing count, one that does not parse or one below 1 gives 1. A count above the cap gives
    // cap plus one, so "2000000" gives 1000001, which every caller rejects.
    static std::int64_t repeated(const XmlNode& node, const char* attribute) {
        auto n = numberOf(node.attributeOr(attribute, "1"));
        if (!n || *n < 1) return 1;
        return *n > kMaxTableCells ? kMaxTableCells + 1 : static_cast<std::int64_t>(*n);
    }

    // Expands row repeats into repeated pointers to the same row element, walking into header
    // rows, row groups and table:table-rows. It throws as soon as the total passes the cap.
    void collectRows(const XmlNode& node, std::vector<const XmlNode*>& rows) {
        for (const auto& c : node.children) {
            if (c.is("table:table-row")) {
                const std::int64_t n = repeated(c, "table:number-rows-repeated");
                // Rejects a single oversized repeat before pushing it, so the vector never grows
                // past the cap.
                if (n > kMaxTableCells) throw FileProblem("a table has too many rows");
                for (std::int64_t i = 0; i < n; ++i) rows.push_back(&c);
            } else if (c.is("table:table-header-rows") || c.is("table:table-rows") || c.is("table:table-row-group")) {
                collectRows(c, rows);
            }
            if (rows.size() > static_cast<std::size_t>(kMaxTableCells)) throw FileProblem("a table has too many rows");
        }
    }

    // The column count is the larger of the declared table-column total and the widest row. A row
    // shorter than that leaves its remaining cells empty.
    void readTable(Fill& fill, const XmlNode& node) {
        std::vector<const XmlNode*> rows;
        collectRows(node, rows);
        std::int64_t columns = 0;
        for (const auto& c : node.children)
            if (c.is("table:table-column")) columns += repeated(c, "table:number-columns-repeated");
        std::vector<std::vector<const XmlNode*>> cells;
        for (const XmlNode* row : rows) {
            std::vector<const XmlNode*> line;
            for (const auto& c : row->children) {
                // Covered cells keep their position but are not read.
                if (!c.is("table:table-cell") && !c.is("table:covered-table-cell")) continue;
                const std::int64_t n = repeated(c, "table:number-columns-repeated");
                // Stops before a single row holds more than 16384 cells.
                if (n + static_cast<std::int64_t>(line.size()) > 16384) throw FileProblem("a table has too many columns");
                for (std::int64_t i = 0; i < n; ++i) line.push_back(&c);
            }
            columns = std::max<std::int64_t>(columns, static_cast<std::int64_t>(line.size()));
            cells.push_back(std::move(line));
        }
        // A table without rows or columns is skipped, and a pending paragraph stays pending.
        if (rows.empty() || columns == 0) return;
        // For example, 1000 columns by 1001 rows is 1001000 cells and throws.
        if (columns * static_cast<std::int64_t>(rows.size()) > kMaxTableCells) throw FileProblem("a table has too many cells");
        // Catches a declared column total over 16384 when every row is narrower.
        if (columns > 16384) throw FileProblem("a table has too many columns");

        Reference<vx::text::XTextTable> table(factory_->createInstance(u"com.qam.vexo.text.TextTable"), REF_QUERY_THROW);
        // The size is set before the table is inserted.
        table->initialize(static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(columns));
        // The pending paragraph is finished first so that the table follows it. After the table
        // nothing is pending, so the next paragraph starts fresh.
        if (fill.pending) finish(fill);
        fill.pending = false;
        fill.pendingProps.clear();
        fill.text->insertTextContent(fill.text->getEnd(), table, false);
        Reference<vx::table::XCellRange> range(table, REF_QUERY_THROW);
        for (std::size_t r = 0; r < cells.size(); ++r)
            for (std::size_t c = 0; c < cells[r].size(); ++c) {
                if (!cells[r][c]->is("table:table-cell")) continue;
                // getCellByPosition takes the column first and then the row.
                Reference<vx::text::XText> cell(
                    range->getCellByPosition(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r)), REF_QUERY_THROW);
                // Each cell is read as a text of its own, so its paragraphs and nested tables are
                // kept.
                readText(cell, *cells[r][c]);
            }
    }

    // A paragraph's break: a page break wins over a column break on the other side.
    static std::optional<vx::style::BreakType> breakOf(const std::string& before, const std::string& after) {
        // A page break on either side wins over a column break. For example, "column" before and
        // "page" after gives PAGE_AFTER.
        const bool pageBefore = before == "page", pageAfter = after == "page";
        if (pageBefore && pageAfter) return vx::style::BreakType_PAGE_BOTH;
        if (pageBefore) return vx::style::BreakType_PAGE_BEFORE;
        if (pageAfter) return vx::style::BreakType_PAGE_AFTER;
        const bool columnBefore = before == "column", columnAfter = after == "column";
        if (columnBefore && columnAfter) return vx::style::BreakType_COLUMN_BOTH;
        if (columnBefore) return vx::style::BreakType_COLUMN_BEFORE;
        if (columnAfter) return vx::style::BreakType_COLUMN_AFTER;
        return std::nullopt;
    }

    const ReadContext& ctx_;
    Reference<vx::lang::XMultiServiceFactory> factory_;
    Reference<vx::container::XNameContainer> paraStyles_;
    // Lets a later text:continue-list find the rules it continues.
    std::map<std::string, Reference<vx::container::XIndexReplace>> listsById_;  // by the lists' xml:id
    Reference<vx::container::XIndexReplace> lastList_;  // the rules of the last list at the top
    // The style name of lastList_, which text:continue-numbering must match.
    std::string lastListStyle_;
    // The number of footnote bodies being read; readNote reads a body only while it is 0.
    int depth_ = 0;
};

// The character attributes a writer puts into automatic text styles.
constexpr const char16_t* kCharProps[] = {u"CharWeight", u"CharPosture", u"CharUnderline", u"CharStrikeout",
                                          u"CharFontName", u"CharHeight", u"CharColor"};

// Builds an OUString from a zero-terminated UTF-16 literal.
OUString name16(const char16_t* name) { return OUString(name, static_cast<std::int32_t>(std::u16string_view(name).size())); }

// %g keeps up to six significant digits, so 12.0 gives "12" and 10.5 gives "10.5".
std::string numberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Writes the body of a text document.
class TextWriter {
public:
    TextWriter(const Reference<vx::frame::XModel>& model, WrittenDocument& out) : out_(out), body_(false), autos_(false) {
        doc_.set(model, REF_QUERY_THROW);
        Reference<vx::style::XStyleFamiliesSupplier> families(model, REF_QUERY_THROW);
        paraStyles_ = Reference<vx::container::XNameContainer>(families->getStyleFamilies()->getByName(u"ParagraphStyles"), REF_QUERY_THROW);
    }

    // Automatic styles are collected while the body is written, so autos_ is only taken after the
    // body.
    void write() {
        writeStyles();
        body_.start("office:text");
        writeText(doc_->getText());
        body_.end();
        out_.body = body_.take();
        out_.automaticStyles = autos_.take();
    }

private:
    // Writes each paragraph style of the model as a common style that carries only its names and
    // parent, with no attributes. A "Heading N" style gets N, the text after "Heading ", as its
    // default outline level; for example, "Heading 3" gives "3".
    void writeStyles() {
        XmlWriter s(false);
        for (const OUString& name : paraStyles_->getElementNames()) {
            // REF_QUERY, so an element that is not a style is still written, just without a
            // parent.
            Reference<vx::style::XStyle> style(paraStyles_->getByName(name), REF_QUERY);
            s.start("style:style");
            s.attribute("style:name", xmlName(utf8(name)));
            s.attribute("style:display-name", utf8(name));
            s.attribute("style:family", "paragraph");
            if (style.is() && !style->getParentStyle().isEmpty())
                s.attribute("style:parent-style-name", xmlName(utf8(style->getParentStyle())));
            const std::string n = utf8(name);
            if (n.rfind("Heading ", 0) == 0) s.attribute("style:default-outline-level", n.substr(8));
            s.end();
        }
        out_.styles = s.take();
    }

    // The paragraphs and tables of a text, lists grouped from their paragraphs.
    void writeText(const Reference<vx::text::XText>& text) {
        // Collects all blocks first so that the last two can be looked at before anything is
        // written.
        Reference<vx::container::XEnumerationAccess> access(text, REF_QUERY_THROW);
        Reference<vx::container::XEnumeration> e = access->createEnumeration();
        std::vector<Reference<XInterface>> blocks;
        while (e->hasMoreElements()) {
            Reference<XInterface> block;
            e->nextElement() >>= block;
            blocks.push_back(block);
        }
        // The model adds an empty paragraph after a table that ends a text.
        if (blocks.size() >= 2) {
            // The trailing empty paragraph is dropped only if nothing, such as a picture, is
            // anchored to it. This keeps a file that is read and written again from growing by a
            // paragraph.
            Reference<vx::text::XTextTable> beforeLast(blocks[blocks.size() - 2], REF_QUERY);
            Reference<vx::text::XTextRange> last(blocks.back(), REF_QUERY);
            if (beforeLast.is() && last.is() && last->getString().isEmpty() && !hasContents(blocks.back()))
                blocks.pop_back();
        }
        // The ListId of the list open now, and the deepest level open (-1 for none). Each open
        // level holds one text:list together with one open item.
        OUString openList;
        int openLevel = -1;
        // Closes levels until only the given level is left open; -1 closes them all.
        auto closeTo = [&](int level) {
            while (openLevel > level) {
                body_.end();  // text:list-item
                body_.end();  // text:list
                --openLevel;
            }
        };
        for (const auto& block : blocks) {
            Reference<vx::text::XTextTable> table(block, REF_QUERY);
            if (table.is()) {
                // A table ends any open list. Clearing openList makes a later paragraph of the
                // same ListId reopen the list through continue-list.
                closeTo(-1);
                openList = OUString();
                writeTable(table);
                continue;
            }
            Reference<vx::beans::XPropertySet> props(block, REF_QUERY_THROW);
            OUString listId;
            props->getPropertyValue(u"ListId") >>= listId;
            // A paragraph without a ListId is outside any list and ends the one that is open.
            if (listId.isEmpty()) {
                closeTo(-1);
                openList = OUString();
                writeParagraph(block, props);
                continue;
            }
            std::int16_t level = 0;
            props->getPropertyValue(u"NumberingLevel") >>= level;
            // A different ListId closes the whole previous list before the new one opens.
            if (listId != openList) {
                closeTo(-1);
                openList = listId;
            }
            bool isNumber = true;
            props->getPropertyValue(u"NumberingIsNumber") >>= isNumber;
            // At the same or a shallower level, the deeper levels are closed, the item at this
            // level is ended and a new item is started. For example, going from level 2 to level 0
            // closes levels 2 and 1, then ends the level-0 item and opens the next one.
            if (openLevel >= level) {
                closeTo(level);
                body_.end();  // the item at this level
                body_.start(isNumber ? "text:list-item" : "text:list-header");
            }
            // Going deeper opens a text:list and an item for each level. Levels in between always
            // get text:list-item, and only the innermost level becomes a header when the paragraph
            // has no number. For example, from -1 to level 1 this writes list, item, list and then
            // item or header.
            while (openLevel < level) {
                body_.start("text:list");
                // Only the outermost text:list carries the id or the continuation, which is what
                // topListRules reads back.
                if (openLevel < 0) {
                    // The first list of a ListId gets an id; a later one, after
                    // other paragraphs, continues it.
                    auto known = listIds_.find(listId);
                    if (known == listIds_.end()) {
                        Reference<vx::container::XIndexAccess> rules;
                        props->getPropertyValue(u"NumberingRules") >>= rules;
                        // Ids run list1, list2 and so on in the order in which ListIds first
                        // appear.
                        const WrittenList list{"list" + std::to_string(listIds_.size() + 1), listStyle(rules)};
                        listIds_.emplace(listId, list);
                        body_.attribute("xml:id", list.id);
                        body_.attribute("text:style-name", list.style);
                    } else {
                        body_.attribute("text:style-name", known->second.style);
                        body_.attribute("text:continue-numbering", "true");
                        body_.attribute("text:continue-list", known->second.id);
                    }
                }
                ++openLevel;
                body_.start(isNumber || openLevel < level ? "text:list-item" : "text:list-header");
            }
            writeParagraph(block, props);
        }
        closeTo(-1);
    }

    // True when any text content, such as a picture, is anchored to the paragraph.
    bool hasContents(const Reference<XInterface>& paragraph) {
        Reference<vx::container::XContentEnumerationAccess> contents(paragraph, REF_QUERY);
        return contents.is() && contents->createContentEnumeration(u"com.qam.vexo.text.TextContent")->hasMoreElements();
    }

    // Writes a text:list-style named L1, L2 and so on into the automatic styles, covering at most
    // ten levels. A level without some property falls back to arabic numbers, start 1 and no
    // margin.
    std::string listStyle(const Reference<vx::container::XIndexAccess>& rules) {
        XmlWriter s(false);
        s.start("text:list-style");
        const std::string name = "L" + std::to_string(++listCount_);
        s.attribute("style:name", name);
        for (std::int32_t i = 0; rules.is() && i < rules->getCount() && i < 10; ++i) {
            Sequence<PropertyValue> level;
            rules->getByIndex(i) >>= level;
            std::int16_t type = vx::style::NumberingType::ARABIC;
            OUString bullet, prefix, suffix;
            std::int16_t start = 1;
            std::int32_t margin = -1;
            for (const auto& v : level) {
                if (v.Name == u"NumberingType") v.Value >>= type;
                else if (v.Name == u"BulletChar") v.Value >>= bullet;
                else if (v.Name == u"Prefix") v.Value >>= prefix;
                else if (v.Name == u"Suffix") v.Value >>= suffix;
                else if (v.Name == u"StartWith") v.Value >>= start;
                else if (v.Name == u"LeftMargin") v.Value >>= margin;
            }
            // Only CHAR_SPECIAL gives a bullet level; every other type gives a number level.
            if (type == vx::style::NumberingType::CHAR_SPECIAL) {
                s.start("text:list-level-style-bullet");
                s.attribute("text:level", std::to_string(i + 1));
                // An empty bullet character is written as U+2022, which the reader also uses by
                // default.
                s.attribute("text:bullet-char", bullet.isEmpty() ? std::string("\u2022") : utf8(bullet));
            } else {
                s.start("text:list-level-style-number");
                s.attribute("text:level", std::to_string(i + 1));
                // Any numbering type not listed, arabic included, is written as "1".
                const char* format = "1";
                switch (type) {
                case vx::style::NumberingType::CHARS_LOWER_LETTER: format = "a"; break;
                case vx::style::NumberingType::CHARS_UPPER_LETTER: format = "A"; break;
                case vx::style::NumberingType::ROMAN_LOWER: format = "i"; break;
                case vx::style::NumberingType::ROMAN_UPPER: format = "I"; break;
                case vx::style::NumberingType::NUMBER_NONE: format = ""; break;
                default: break;
                }
                s.attribute("style:num-format", format);
                if (!prefix.isEmpty()) s.attribute("style:num-prefix", utf8(prefix));
                if (!suffix.isEmpty()) s.attribute("style:num-suffix", utf8(suffix));
                // A start of 1 is left out, because the reader assumes 1.
                if (start != 1) s.attribute("text:start-value", std::to_string(start));
            }
            // The margin is written only when the level has one, and in the label-alignment form
            // that rulesFor reads.
            if (margin >= 0) {
                s.start("style:list-level-properties");
                s.attribute("text:list-level-position-and-space-mode", "label-alignment");
                s.start("style:list-level-label-alignment");
                s.attribute("fo:margin-left", lengthText(margin));
                s.end();
                s.end();
            }
            s.end();
        }
        s.end();
        autos_.raw(s.take());
        return name;
    }

    // The name of an automatic style with these attributes, made on first use.
    std::string automaticStyle(const std::string& family, const std::string& parent, const std::string& paraProps,
                               const std::string& textProps) {
        // The NUL separators keep different combinations from joining into the same key, so only
        // styles with identical attributes share a name. The number comes from all automatic
        // styles together: the first paragraph style is P1, and a text style made next is T2.
        const std::string key = family + '\0' + parent + '\0' + paraProps + '\0' + textProps;
        auto it = autoNames_.find(key);
        if (it != autoNames_.end()) return it->second;
        const std::string name = (family == "paragraph" ? "P" : "T") + std::to_string(autoNames_.size() + 1);
        autoNames_.emplace(key, name);
        autos_.raw("<style:style style:name=\"" + name + "\" style:family=\"" + family + "\"");
        // Only the parent goes through attributeText. The attribute strings are already whole
        // attribute texts, each beginning with its separator.
        if (!parent.empty()) autos_.raw(XmlWriter::attributeText("style:parent-style-name", parent));
        autos_.raw(">");
        if (!paraProps.empty()) autos_.raw("<style:paragraph-properties" + paraProps + "/>");
        if (!textProps.empty()) autos_.raw("<style:text-properties" + textProps + "/>");
        autos_.raw("</style:style>");
        return name;
    }

    static std::string attr(const std::string& name, const std::string& value) {
        return XmlWriter::attributeText(name, value);
    }

    // The text-properties attributes of the direct character attributes.
public:
    // Only attributes whose state is DIRECT_VALUE are written; without a state interface, all of
    // them are. Because the order is fixed by kCharProps, equal attributes always give an equal
    // string, which writeParagraph compares when joining runs and automaticStyle uses as its key.
    static std::string textProperties(const Reference<vx::beans::XPropertySet>& props,
                                      const Reference<vx::beans::XPropertyState>& state) {
        std::string s;
        for (const char16_t* name : kCharProps) {
            if (state.is() && state->getPropertyState(name16(name)) != vx::beans::PropertyState_DIRECT_VALUE) continue;
            const Any v = props->getPropertyValue(name16(name));
            const std::u16string_view n(name);
            if (n == u"CharWeight") {
                // A weight of SEMIBOLD or more is written as bold and anything lower as normal, so
                // a light weight from the reader comes back as normal.
                float w = 100;
                v >>= w;
                s += attr("fo:font-weight", w >= vx::awt::FontWeight::SEMIBOLD ? "bold" : "normal");
            } else if (n == u"CharPosture") {
                vx::awt::FontSlant slant = vx::awt::FontSlant_NONE;
                v >>= slant;
                s += attr("fo:font-style", slant == vx::awt::FontSlant_ITALIC ? "italic"
                                           : slant == vx::awt::FontSlant_OBLIQUE ? "oblique"
                                                                                  : "normal");
            } else if (n == u"CharUnderline") {
                std::int16_t u = 0;
                v >>= u;
                // Any nonzero underline is written as solid. DOUBLE adds the double type, which
                // the reader turns back into DOUBLE.
                s += attr("style:text-underline-style", u ? "solid" : "none");
                if (u == vx::awt::FontUnderline::DOUBLE) s += attr("style:text-underline-type", "double");
            } else if (n == u"CharStrikeout") {
                std::int16_t u = 0;
                v >>= u;
                s += attr("style:text-line-through-style", u ? "solid" : "none");
                if (u == vx::awt::FontStrikeout::DOUBLE) s += attr("style:text-line-through-type", "double");
            } else if (n == u"CharFontName") {
                OUString f;
                v >>= f;
                // An empty font name is not written.
                if (!f.isEmpty()) s += attr("fo:font-family", utf8(f));
            } else if (n == u"CharHeight") {
                float h = 12;
                v >>= h;
                // The height is written in points, so 10.5 gives "10.5pt".
                s += attr("fo:font-size", numberText(h) + "pt");
            } else if (n == u"CharColor") {
                std::int32_t c = -1;
                v >>= c;
                // A negative value, the default of -1 included, writes no colour.
                if (c >= 0) s += attr("fo:color", colourText(c));
            }
        }
        return s;
    }

private:
    // Paragraph attributes are written only when they are set directly on the paragraph. When
    // there are any, the paragraph gets an automatic style whose parent is its common style;
    // otherwise it names the common style itself.
    void writeParagraph(const Reference<XInterface>& paragraph, const Reference<vx::beans::XPropertySet>& props) {
        OUString styleName;
        props->getPropertyValue(u"ParaStyleName") >>= styleName;
        const std::string style = utf8(styleName);
        Reference<vx::beans::XPropertyState> state(paragraph, REF_QUERY);
        std::string para;
        auto direct = [&](const char16_t* name) {
            return !state.is() || state->getPropertyState(name16(name)) == vx::beans::PropertyState_DIRECT_VALUE;
        };
        if (direct(u"ParaAdjust")) {
            std::int16_t adjust = 0;
            props->getPropertyValue(u"ParaAdjust") >>= adjust;
            // LEFT and any value not listed are written as "start", which the reader turns back
            // into LEFT.
            const char* a = adjust == vx::style::ParagraphAdjust::RIGHT    ? "end"
                            : adjust == vx::style::ParagraphAdjust::BLOCK  ? "justify"
                            : adjust == vx::style::ParagraphAdjust::CENTER ? "center"
                                                                           : "start";
            para += attr("fo:text-align", a);
        }
        const std::pair<const char16_t*, const char*> margins[] = {
            {u"ParaLeftMargin", "fo:margin-left"}, {u"ParaRightMargin", "fo:margin-right"}, {u"ParaFirstLineIndent", "fo:text-indent"}};
        for (const auto& [name, xml] : margins) {
            if (!direct(name)) continue;
            std::int32_t v = 0;
            props->getPropertyValue(name16(name)) >>= v;
            // A negative value is written as a minus sign followed by its magnitude, which is the
            // form the reader expects.
            para += attr(xml, v < 0 ? "-" + lengthText(-v) : lengthText(v));
        }
        if (direct(u"BreakType")) {
            vx::style::BreakType breakType = vx::style::BreakType_NONE;
            props->getPropertyValue(u"BreakType") >>= breakType;
            const std::string page = attr("fo:break-before", "page"), pageAfter = attr("fo:break-after", "page");
            const std::string column = attr("fo:break-before", "column"), columnAfter = attr("fo:break-after", "column");
            switch (breakType) {
            case vx::style::BreakType_NONE: break;
            case vx::style::BreakType_COLUMN_BEFORE: para += column; break;
            case vx::style::BreakType_COLUMN_AFTER: para += columnAfter; break;
            case vx::style::BreakType_COLUMN_BOTH: para += column + columnAfter; break;
            case vx::style::BreakType_PAGE_BEFORE: para += page; break;
            case vx::style::BreakType_PAGE_AFTER: para += pageAfter; break;
            case vx::style::BreakType_PAGE_BOTH: para += page + pageAfter; break;
            }
        }
        const std::string styleXml = xmlName(style);
        const std::string used = para.empty() ? styleXml : automaticStyle("paragraph", styleXml, para, "");
        int heading = 0;
        // A style named "Heading N" with N from 1 to 10 makes the paragraph a text:h with that
        // outline level.
        if (style.rfind("Heading ", 0) == 0) {
            auto n = numberOf(style.substr(8));
            if (n && *n >= 1 && *n <= 10) heading = static_cast<int>(*n);
        }
        body_.start(heading ? "text:h" : "text:p");
        body_.attribute("text:style-name", used);
        if (heading) body_.attribute("text:outline-level", std::to_string(heading));

        // Pictures anchored to the paragraph come first in it.
        if (Reference<vx::container::XContentEnumerationAccess> contents(paragraph, REF_QUERY); contents.is()) {
            auto e = contents->createContentEnumeration(u"com.qam.vexo.text.TextContent");
            while (e->hasMoreElements()) {
                Reference<vx::beans::XPropertySet> object;
                e->nextElement() >>= object;
                if (object.is()) writeFrame(object, "paragraph");
            }
        }
        Reference<vx::container::XEnumerationAccess> access(paragraph, REF_QUERY_THROW);
        Reference<vx::container::XEnumeration> portions = access->createEnumeration();
        // Neighbouring portions that differ only in what the file does not
        // keep are written as one run, so that a file read and written again
        // comes out the same.
        Run run;
        // Each portion is either a footnote, a frame or text; text portions with equal attributes
        // and link are gathered into one run.
        while (portions->hasMoreElements()) {
            Reference<vx::beans::XPropertySet> portion;
            portions->nextElement() >>= portion;
            if (!portion.is()) continue;
            OUString type;
            portion->getPropertyValue(u"TextPortionType") >>= type;
            // The run before the footnote is written first, so the note stands after that text.
            if (type == u"Footnote") {
                writeRun(run);
                Reference<vx::text::XFootnote> note;
                portion->getPropertyValue(u"Footnote") >>= note;
                if (note.is()) writeNote(note);
                continue;
            }
            // Pictures anchored as characters are written at their place among the runs.
            if (type == u"Frame") {
                writeRun(run);
                Reference<vx::container::XContentEnumerationAccess> contents(portion, REF_QUERY);
                if (!contents.is()) continue;
                auto e = contents->createContentEnumeration(u"com.qam.vexo.text.TextContent");
                while (e->hasMoreElements()) {
                    Reference<vx::beans::XPropertySet> object;
                    e->nextElement() >>= object;
                    if (object.is()) writeFrame(object, "as-char");
                }
                continue;
            }
            Reference<vx::text::XTextRange> range(portion, REF_QUERY_THROW);
            const std::string text = utf8(range->getString());
            // Portions without text are skipped.
            if (text.empty()) continue;
            Reference<vx::beans::XPropertyState> pstate(portion, REF_QUERY);
            const std::string tp = textProperties(portion, pstate);
            OUString link;
            // A link is taken only when it is set directly on the portion.
            if (!pstate.is() || pstate->getPropertyState(u"HyperLinkURL") == vx::beans::PropertyState_DIRECT_VALUE)
                portion->getPropertyValue(u"HyperLinkURL") >>= link;
            // Starts a new run when the attribute string or the link changes.
            if (run.text.empty() || run.properties != tp || run.link != link) {
                writeRun(run);
                run.properties = tp;
                run.link = link;
            }
            run.text += text;
        }
        // Writes the last run and then closes the text:p or text:h.
        writeRun(run);
        body_.end();
    }

    // Characters with the same written attributes and link.
    struct Run {
        // The text-properties attribute string, empty when nothing is set directly.
        std::string properties;
        OUString link;
        std::string text;
    };

    // The link wraps the span, and a span is written only when there are attributes to put in its
    // automatic text style.
    void writeRun(Run& run) {
        if (run.text.empty()) return;
        if (!run.link.isEmpty()) {
            body_.start("text:a");
            body_.attribute("xlink:type", "simple");
            body_.attribute("xlink:href", utf8(run.link));
        }
        if (!run.properties.empty()) {
            body_.start("text:span");
            body_.attribute("text:style-name", automaticStyle("text", "", "", run.properties));
        }
        writeCharacters(run.text);
        if (!run.properties.empty()) body_.end();
        if (!run.link.isEmpty()) body_.end();
        run.text.clear();
    }

    // Splits the text at each U+2028, a three-byte sequence in UTF-8, hence the step of 3. Each
    // piece goes through spacedText, with a text:line-break between pieces.
    void writeCharacters(const std::string& text) {
        // U+2028 stands for a line break within the paragraph.
        std::size_t start = 0;
        for (;;) {
            std::size_t at = text.find("\u2028", start);
            const std::string piece = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
            body_.spacedText(piece);
            if (at == std::string::npos) break;
            body_.start("text:line-break");
            body_.end();
            start = at + 3;
        }
    }

    // Notes are numbered ftn1, ftn2 and so on, and every note is written as a footnote. The
    // citation shows the label when there is one, otherwise the running number. The body is
    // written through writeText, so the lists inside it share listIds_ with the rest of the
    // document.
    void writeNote(const Reference<vx::text::XFootnote>& note) {
        body_.start("text:note");
        body_.attribute("text:id", "ftn" + std::to_string(++noteCount_));
        body_.attribute("text:note-class", "footnote");
        body_.start("text:note-citation");
        const OUString label = note->getLabel();
        if (!label.isEmpty()) body_.attribute("text:label", utf8(label));
        body_.text(label.isEmpty() ? std::to_string(noteCount_) : utf8(label));
        body_.end();
        body_.start("text:note-body");
        writeText(Reference<vx::text::XText>(note, REF_QUERY_THROW));
        body_.end();
        body_.end();
    }

    // An object without a graphic is not written. Width and height stay 0 when the properties give
    // no value. Frames are named Picture1, Picture2 and so on, and the picture itself goes through
    // out_.image.
    void writeFrame(const Reference<vx::beans::XPropertySet>& object, const char* anchor) {
        Reference<vx::graphic::XGraphic> graphic;
        object->getPropertyValue(u"Graphic") >>= graphic;
        if (!graphic.is()) return;
        std::int32_t w = 0, h = 0;
        object->getPropertyValue(u"Width") >>= w;
        object->getPropertyValue(u"Height") >>= h;
        OUString title, desc;
        object->getPropertyValue(u"Title") >>= title;
        object->getPropertyValue(u"Description") >>= desc;
        body_.start("draw:frame");
        body_.attribute("draw:name", "Picture" + std::to_string(++frameCount_));
        body_.attribute("text:anchor-type", anchor);
        body_.attribute("svg:width", lengthText(w));
        body_.attribute("svg:height", lengthText(h));
        out_.image(body_, graphic);
        if (!title.isEmpty()) {
            body_.start("svg:title");
            body_.text(utf8(title));
            body_.end();
        }
        if (!desc.isEmpty()) {
            body_.start("svg:desc");
            body_.text(utf8(desc));
            body_.end();
        }
        body_.end();
    }

    // Writes a single table-column with a repeat count, then every cell of every row as a string
    // cell whose content goes through writeText, so tables nested in cells are written as well.
    void writeTable(const Reference<vx::text::XTextTable>& table) {
        const std::int32_t rows = table->getRows()->getCount();
        const std::int32_t columns = table->getColumns()->getCount();
        Reference<vx::table::XCellRange> range(table, REF_QUERY_THROW);
        body_.start("table:table");
        body_.attribute("table:name", "Table" + std::to_string(++tableCount_));
        body_.start("table:table-column");
        body_.attribute("table:number-columns-repeated", std::to_string(columns));
        body_.end();
        for (std::int32_t r = 0; r < rows; ++r) {
            body_.start("table:table-row");
            for (std::int32_t c = 0; c < columns; ++c) {
                body_.start("table:table-cell");
                body_.attribute("office:value-type", "string");
                writeText(Reference<vx::text::XText>(range->getCellByPosition(c, r), REF_QUERY_THROW));
                body_.end();
            }
            body_.end();
        }
        body_.end();
    }

    WrittenDocument& out_;
    Reference<vx::text::XTextDocument> doc_;
    Reference<vx::container::XNameContainer> paraStyles_;
    XmlWriter body_;
    XmlWriter autos_;
    // Maps the key built in automaticStyle to the name of its style.
    std::map<std::string, std::string> autoNames_;
    struct WrittenList {
        std::string id;     // xml:id of its first text:list
        std::string style;  // its list style
    };
    // Lets a later list of the same ListId refer back to the id and style of the first one.
    std::map<OUString, WrittenList> listIds_;  // by ListId
    int listCount_ = 0;
    int noteCount_ = 0;
    int frameCount_ = 0;
    int tableCount_ = 0;
};

} // namespace

// Layers the character attributes of the style and its text parents over the given values, which
// the style then overwrites. If into holds a name more than once, the last value wins, and the
// result comes back sorted by name.
void characterAttributes(const ReadContext& context, const std::string& styleName, std::vector<PropertyValue>& into) {
    CharProps props;
    for (const auto& p : into) props[std::u16string(p.Name.getStr(), static_cast<std::size_t>(p.Name.getLength()))] = p.Value;
    styleTextProperties(context, styleName, props);
    into.clear();
    for (const auto& [name, value] : props)
        into.push_back(PropertyValue{OUString(name.data(), static_cast<std::int32_t>(name.size())), 0, value, {}});
}

// The text-properties attributes of the attributes set directly on the range.
std::string characterAttributesXml(const Reference<vx::beans::XPropertySet>& range) {
    return TextWriter::textProperties(range, Reference<vx::beans::XPropertyState>(range, REF_QUERY));
}

// The model must be a text document, otherwise this throws. The file's office:text is read into
// the document's text.
void readText(const Reference<vx::frame::XModel>& model, const ReadContext& context) {
    Reference<vx::text::XTextDocument> doc(model, REF_QUERY_THROW);
    TextReader(model, context).readBody(doc->getText());
}

// Writes the text document's styles, body and automatic styles into out.
void writeText(const Reference<vx::frame::XModel>& model, WrittenDocument& out) { TextWriter(model, out).write(); }

} // namespace officehost::io
