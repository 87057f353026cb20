// The formula parser, the text form of formulas and their dump: a
// hand-written recursive-descent parser over a small lexer, producing the tree
// of formula.hxx.  Function names are resolved here, once, against the table
// of built-in functions.
//
// Grammar (lowest precedence first):
//   comparison := concat (("=" | "<>" | "<" | ">" | "<=" | ">=") concat)*
//   concat     := additive ("&" additive)*
//   additive   := term (("+" | "-") term)*
//   term       := power (("*" | "/") power)*
//   power      := unary ("^" unary)*
//   unary      := ("+" | "-") unary | primary
//   primary    := number | string | TRUE | FALSE | error | reference | name
//               | function "(" [comparison (("," | ";") comparison)*] ")" | "(" comparison ")"

#include "sheet/formula.hxx"

#include <rtl/math.hxx>
#include <rtl/ustrbuf.hxx>

#include <cmath>

namespace officehost::sheetcore {
namespace {

// Turns formula text into a tree of nodes and writes such a tree back out, either as formula text
// or as a nested dump. Parser reads a string view position by position: each grammar level calls
// the next tighter one, and primary looks at the first character to choose between a number,
// string, error literal, reference, call or name. Any failure, including the node and nesting
// limits, throws SyntaxError, which parseFormula catches, leaving the Formula with its text but no
// root. render and dump walk the finished tree recursively, and both write references through
// renderReference, which uses columnName and quoteSheetName.
bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// Includes '.', '$' and every non-ASCII unit, so a word such as "$A$1" or a non-Latin name is
// scanned in one piece; primary then decides what the word is.
bool isWordChar(char16_t c) { return isLetter(c) || isDigit(c) || c == u'_' || c == u'.' || c == u'$' || c > 127; }

struct SyntaxError {};

// errorLiteral tries these in this order and takes the first one that matches the text at the '#'.
const char16_t* const kErrorLiterals[] = {errors::DIV0, errors::VALUE, errors::REF,   errors::NAME,
                                          errors::NUM,  errors::SYNTAX, errors::CYCLE};

class Parser {
public:
    // Keeps a view into text and a reference to lookup, so both must outlive the parser;
    // parseFormula keeps them alive for its single parseAll call.
    Parser(const OUString& text, Sheet* own, const SheetLookup& lookup) : s_(text.view()), own_(own), lookup_(lookup) {}

    // Empty or all-blank text is a syntax error, and so is any text left after the outermost
    // comparison: "1 2" stops after 1 and then fails at the 2.
    std::unique_ptr<Node> parseAll() {
        skip();
        if (pos_ == s_.size()) throw SyntaxError{};
        auto n = comparison();
        skip();
        if (pos_ != s_.size()) throw SyntaxError{};
        return n;
    }

private:
    void skip() {
        while (pos_ < s_.size() && (s_[pos_] == u' ' || s_[pos_] == u'\t' || s_[pos_] == u'\n' || s_[pos_] == u'\r'))
            ++pos_;
    }
    // Skips blanks first, so any token may be preceded by whitespace; substr clamps at the end, so
    // a token longer than the remaining input simply does not match.
    bool peek(std::u16string_view t) {
        skip();
        return s_.substr(pos_, t.size()) == t;
    }
    bool accept(std::u16string_view t) {
        if (!peek(t)) return false;
        pos_ += t.size();
        return true;
    }
    // Every node is counted against kMaxNodes.
    std::unique_ptr<Node> make(NodeKind kind) {
        // Because of the pre-increment, kMaxNodes is the largest allowed count, and node
        // kMaxNodes+1 throws.
        if (++nodes_ > kMaxNodes) throw SyntaxError{};
        return std::make_unique<Node>(kind);
    }
    // One level of nesting (parentheses, a call, a unary operator) while it lives.
    class Nesting {
    public:
        // The depth is raised before the check and lowered by the destructor when the scope ends,
        // including when an exception unwinds through it.
        explicit Nesting(int& depth) : depth_(depth) {
            if (++depth_ > kMaxNesting) throw SyntaxError{};
        }
        ~Nesting() { --depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        int& depth_;
    };
    // Takes ownership of both operands; the callers' loops feed the growing tree back as a, so
    // each binary level is left-associative: "1-2-3" becomes (1-2)-3.
    std::unique_ptr<Node> binary(BinaryOp op, std::unique_ptr<Node> a, std::unique_ptr<Node> b) {
        auto n = make(NodeKind::Binary);
        n->binaryOp = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    std::unique_ptr<Node> comparison() {
        auto n = concat();
        for (;;) {
            BinaryOp op;
            // Two-character operators are tried before their one-character prefixes; otherwise
            // "A1<=2" would take "<" and then fail on "=2".
            if (accept(u"<>")) op = BinaryOp::NotEqual;
            else if (accept(u"<=")) op = BinaryOp::LessEqual;
            else if (accept(u">=")) op = BinaryOp::GreaterEqual;
            else if (accept(u"=")) op = BinaryOp::Equal;
            else if (accept(u"<")) op = BinaryOp::Less;
            else if (accept(u">")) op = BinaryOp::Greater;
            else return n;
            // A chain such as "1<2=TRUE" compares the first result with the next operand, giving
            // (1<2)=TRUE.
            n = binary(op, std::move(n), concat());
        }
    }
    std::unique_ptr<Node> concat() {
        auto n = additive();
        while (accept(u"&")) n = binary(BinaryOp::Concat, std::move(n), additive());
        return n;
    }
    std::unique_ptr<Node> additive() {
        auto n = term();
        for (;;) {
            if (accept(u"+")) n = binary(BinaryOp::Add, std::move(n), term());
            else if (accept(u"-")) n = binary(BinaryOp::Subtract, std::move(n), term());
            else return n;
        }
    }
    std::unique_ptr<Node> term() {
        auto n = power();
        for (;;) {
            if (accept(u"*")) n = binary(BinaryOp::Multiply, std::move(n), power());
            else if (accept(u"/")) n = binary(BinaryOp::Divide, std::move(n), power());
            else return n;
        }
    }
    // The loop makes "^" left-associative too, so "2^3^2" is (2^3)^2 = 64; its operands come from
    // unary, so "-2^2" is (-2)^2 = 4.
    std::unique_ptr<Node> power() {
        auto n = unary();
        while (accept(u"^")) n = binary(BinaryOp::Power, std::move(n), unary());
        return n;
    }
    // A sign recurses on itself, so "--1" nests two Unary nodes, and each of them counts as one
    // level of nesting.
    std::unique_ptr<Node> unary() {
        UnaryOp op;
        if (accept(u"-")) op = UnaryOp::Minus;
        else if (accept(u"+")) op = UnaryOp::Plus;
        else return primary();
        Nesting nesting(depth_);
        auto n = make(NodeKind::Unary);
        n->unaryOp = op;
        n->args.push_back(unary());
        return n;
    }

    std::unique_ptr<Node> primary() {
        skip();
        // Reached when an operator has no operand, as in "1+" or "-".
        if (pos_ >= s_.size()) throw SyntaxError{};
        char16_t c = s_[pos_];
        // A Group node keeps the parentheses in the tree, so render writes them back exactly as
        // they were.
        if (c == u'(') {
            Nesting nesting(depth_);
            ++pos_;
            auto n = comparison();
            if (!accept(u")")) throw SyntaxError{};
            auto p = make(NodeKind::Group);
            p->args.push_back(std::move(n));
            return p;
        }
        // A sign is never part of a number here, since "-1" comes through unary; ".5" is a number,
        // but a lone "." is not.
        if (isDigit(c) || (c == u'.' && pos_ + 1 < s_.size() && isDigit(s_[pos_ + 1]))) return number();
        if (c == u'"') return string();
        if (c == u'#') return errorLiteral();
        // A quoted sheet name must be followed directly by "!" and a cell address, as in "'My
        // Sheet'!A1".
        if (c == u'\'') {
            OUString sheet = quotedName();
            if (!accept(u"!")) throw SyntaxError{};
            return reference(&sheet);
        }
        if (!isWordChar(c) || c == u'.') throw SyntaxError{};
        std::size_t start = pos_;
        while (pos_ < s_.size() && isWordChar(s_[pos_])) ++pos_;
        OUString word(s_.substr(start, pos_ - start));
        // The "!" must follow the word directly; with whitespace in between, the word is not taken
        // as a sheet name.
        if (pos_ < s_.size() && s_[pos_] == u'!') {
            ++pos_;
            // "$Sheet1!A1": the mark fixes the sheet; it is kept for the text form.
            bool absSheet = word.startsWith(u"$");
            if (absSheet) word = word.copy(1);
            auto ref = reference(&word);
            ref->absSheet = absSheet;
            return ref;
        }
        skip();
        // Whitespace is allowed between a function name and its parenthesis, and the name is
        // upper-cased, so the lookup and the text form do not depend on case.
        if (pos_ < s_.size() && s_[pos_] == u'(') return call(word.toAsciiUpperCase());
        pos_ = start;
        if (auto ref = tryReference(nullptr)) return ref;
        // The word is not an address, so parsing moves past all of it and reads it as TRUE, FALSE
        // or a name; "ABCD1" (four letters) and "A1B" both end up here.
        pos_ = start + word.getLength();
        OUString upper = word.toAsciiUpperCase();
        if (upper == u"TRUE" || upper == u"FALSE") {
            auto n = make(NodeKind::Bool);
            n->number = upper == u"TRUE" ? 1 : 0;
            return n;
        }
        // A word with "$" that did not read as an address, such as "$X", is rejected instead of
        // becoming a name.
        if (word.indexOf(u'$') >= 0 || isDigit(word[0])) throw SyntaxError{};
        auto n = make(NodeKind::Name);
        n->text = word;
        return n;
    }

    std::unique_ptr<Node> number() {
        const char16_t* begin = s_.data() + pos_;
        const char16_t* end = s_.data() + s_.size();
        rtl_math_ConversionStatus status = rtl_math_ConversionStatus_Ok;
        const char16_t* parsedEnd = begin;
        // '.' is the decimal separator and 0 means no group separator; parsedEnd marks where the
        // literal stops, so "1.5E3+2" takes "1.5E3" and leaves "+2".
        double d = rtl_math_uStringToDouble(begin, end, u'.', 0, &status, &parsedEnd);
        if (parsedEnd == begin) throw SyntaxError{};
        // A number beyond the largest double ("1E+999") has no value to keep
        // and no text to write back.
        if (!std::isfinite(d)) throw SyntaxError{};
        pos_ += parsedEnd - begin;
        auto n = make(NodeKind::Number);
        n->number = d;
        return n;
    }

    // Inside a string, a doubled quote stands for one quote character; a string with no closing
    // quote is a syntax error.
    std::unique_ptr<Node> string() {
        ++pos_;
        OUStringBuffer b;
        for (;;) {
            if (pos_ >= s_.size()) throw SyntaxError{};
            char16_t c = s_[pos_++];
            if (c == u'"') {
                if (pos_ < s_.size() && s_[pos_] == u'"') {
                    b.append(u'"');
                    ++pos_;
                    continue;
                }
                break;
            }
            b.append(c);
        }
        auto n = make(NodeKind::String);
        n->text = b.makeStringAndClear();
        return n;
    }

    std::unique_ptr<Node> errorLiteral() {
        for (const char16_t* e : kErrorLiterals) {
            std::u16string_view t(e);
            if (s_.substr(pos_, t.size()) == t) {
                pos_ += t.size();
                auto n = make(NodeKind::Error);
                n->text = OUString(t);
                return n;
            }
        }
        throw SyntaxError{};
    }

    // Follows the same doubling rule with single quotes: 'It''s' yields It's.
    OUString quotedName() {
        ++pos_;
        OUStringBuffer b;
        for (;;) {
            if (pos_ >= s_.size()) throw SyntaxError{};
            char16_t c = s_[pos_++];
            if (c == u'\'') {
                if (pos_ < s_.size() && s_[pos_] == u'\'') {
                    b.append(u'\'');
                    ++pos_;
                    continue;
                }
                break;
            }
            b.append(c);
        }
        return b.makeStringAndClear();
    }

    // A reference after a sheet qualifier: a sheet that does not exist makes a deleted reference.
    std::unique_ptr<Node> reference(const OUString* sheetName) {
        auto n = tryReference(sheetName);
        if (!n) throw SyntaxError{};
        return n;
    }

    // On any failure the position is restored and null is returned, so primary can fall back to
    // reading the word as a name.
    std::unique_ptr<Node> tryReference(const OUString* sheetName) {
        std::size_t save = pos_;
        auto n = make(NodeKind::Ref);
        // An address followed directly by a word character other than '.' is part of a longer
        // word, as in "A1B" or "B2_x", so it is not a reference.
        if (!parseCellAddress(s_, pos_, n->rect.c0, n->rect.r0, n->absCol[0], n->absRow[0]) ||
            (pos_ < s_.size() && isWordChar(s_[pos_]) && s_[pos_] != u'.')) {
            pos_ = save;
            return nullptr;
        }
        n->rect.c1 = n->rect.c0;
        n->rect.r1 = n->rect.r0;
        n->absCol[1] = n->absCol[0];
        n->absRow[1] = n->absRow[0];
        // A single cell is stored as a one-cell rectangle with both corners equal; a ":" followed
        // by a second address turns it into a range.
        if (pos_ < s_.size() && s_[pos_] == u':') {
            std::size_t colon = pos_++;
            if (!parseCellAddress(s_, pos_, n->rect.c1, n->rect.r1, n->absCol[1], n->absRow[1])) {
                // When no second address follows, the colon is handed back; no other rule accepts
                // ':', so the parse then fails.
                pos_ = colon;
            } else {
                n->range = true;
                // Corners are put in order so that c0 <= c1 and r0 <= r1, and each "$" flag moves
                // with its coordinate: "B$3:$A1" becomes $A1:B$3.
                if (n->rect.c1 < n->rect.c0) std::swap(n->rect.c0, n->rect.c1), std::swap(n->absCol[0], n->absCol[1]);
                if (n->rect.r1 < n->rect.r0) std::swap(n->rect.r0, n->rect.r1), std::swap(n->absRow[0], n->absRow[1]);
            }
        }
        // An unqualified reference belongs to the formula's own sheet, and a qualified one to
        // whatever lookup returns for the name; a missing sheet or an empty lookup marks it
        // deleted.
        n->sheet = own_;
        if (sheetName) {
            n->qualified = true;
            n->sheet = lookup_ ? lookup_(*sheetName) : nullptr;
            if (!n->sheet) n->deleted = true;
        }
        return n;
    }

    std::unique_ptr<Node> call(const OUString& upperName) {
        accept(u"(");
        Nesting nesting(depth_);
        auto n = make(NodeKind::Call);
        n->text = upperName;
        // The name is resolved once, here; an unknown name still parses, with function left null,
        // and keeps its upper-cased text.
        n->function = findFunction(upperName.view());
        // "NOW()" gives a call with no args; otherwise the arguments are full comparisons
        // separated by "," or ";" in any mix, and an empty argument as in "F(1,)" fails in
        // primary.
        if (!accept(u")")) {
            do {
                n->args.push_back(comparison());
            } while (accept(u",") || accept(u";"));
            if (!accept(u")")) throw SyntaxError{};
        }
        return n;
    }

    std::u16string_view s_;
    std::size_t pos_ = 0;
    // Counts the live Nesting objects and is bounded by kMaxNesting, so deeply nested input fails
    // instead of recursing without limit.
    int depth_ = 0;
    int nodes_ = 0;
    Sheet* own_;
    const SheetLookup& lookup_;
};

// Only ASCII letters, digits and "_" may appear unquoted, with no digit first; "My Sheet" is
// quoted, and so is "9x".
bool isPlainSheetName(const OUString& name) {
    if (name.isEmpty() || isDigit(name[0])) return false;
    for (std::int32_t i = 0; i < name.getLength(); ++i)
        if (!(isLetter(name[i]) || isDigit(name[i]) || name[i] == u'_')) return false;
    // A name that reads as a cell address would be taken for one.
    std::size_t pos = 0;
    std::int32_t c, r;
    bool a, b;
    // The address must cover the whole name: "AB12" is quoted, but "Sheet1" is not, because its
    // fourth letter makes parseCellAddress fail.
    if (parseCellAddress(name.view(), pos, c, r, a, b) && pos == std::size_t(name.getLength())) return false;
    return true;
}

// Rows are stored from 0 and written from 1, so column 27, row 0, with both flags set reads
// "$AB$1".
void renderCorner(OUStringBuffer& b, std::int32_t col, std::int32_t row, bool absCol, bool absRow) {
    if (absCol) b.append(u'$');
    b.append(columnName(col));
    if (absRow) b.append(u'$');
    b.append(OUString::number(row + 1));
}

// A deleted reference is written as the error text alone, without its sheet and address, so it
// reads back as an error literal and not as a reference.
void renderReference(const Node& n, OUStringBuffer& b) {
    if (n.deleted) {
        b.append(std::u16string_view(errors::REF));
        return;
    }
    if (n.qualified) {
        if (n.absSheet) b.append(u'$');
        b.append(quoteSheetName(sheetNameOf(n.sheet))).append(u'!');
    }
    renderCorner(b, n.rect.c0, n.rect.r0, n.absCol[0], n.absRow[0]);
    if (n.range) {
        b.append(u':');
        renderCorner(b, n.rect.c1, n.rect.r1, n.absCol[1], n.absRow[1]);
    }
}

// A number as the text form writes it: as General shows it when that reads
// back as the same number, otherwise with every digit it needs.
OUString literalText(double d) {
    const OUString shown = numberText(d);
    double back = 0;
    if (readNumber(shown, back) && back == d) return shown;
    // Seventeen significant digits are enough to read any finite double back unchanged; the last
    // argument drops trailing zeros.
    return rtl::math::doubleToUString(d, rtl_math_StringFormat_G, 17, u'.', true);
}

void render(const Node& n, OUStringBuffer& b) {
    switch (n.kind) {
    case NodeKind::Number: b.append(literalText(n.number)); return;
    // Quotes are doubled the way string() expects, so the text reads back as the same string.
    case NodeKind::String: b.append(u'"').append(n.text.replaceAll(u"\"", u"\"\"")).append(u'"'); return;
    case NodeKind::Bool: b.append(n.number != 0 ? u"TRUE" : u"FALSE"); return;
    case NodeKind::Error: b.append(n.text); return;
    case NodeKind::Name: b.append(n.text); return;
    case NodeKind::Ref: renderReference(n, b); return;
    case NodeKind::Unary:
        // A sign is written directly before its operand, so "- -1" comes back as "--1", which
        // parses to the same tree.
        b.append(operatorText(n.unaryOp));
        render(*n.args[0], b);
        return;
    case NodeKind::Binary:
        // The tree keeps explicit parentheses, so operands are written as they stand.
        render(*n.args[0], b);
        b.append(operatorText(n.binaryOp));
        render(*n.args[1], b);
        return;
    case NodeKind::Group:
        b.append(u'(');
        render(*n.args[0], b);
        b.append(u')');
        return;
    case NodeKind::Call:
        // The upper-cased name is written and arguments are always joined with ",", so "sum(1;2)"
        // comes back as "SUM(1,2)".
        b.append(n.text).append(u'(');
        for (std::size_t i = 0; i < n.args.size(); ++i) {
            if (i) b.append(u',');
            render(*n.args[i], b);
        }
        b.append(u')');
        return;
    }
}

// Writes each node as "(" and a tag with its own text, then each child after a space, then one
// ")": "-A1" dumps as "(- (ref A1))".
void dump(const Node& n, OUStringBuffer& b) {
    switch (n.kind) {
    case NodeKind::Number: b.append(std::u16string_view(u"(num ")).append(numberText(n.number)); break;
    case NodeKind::String:
        b.append(std::u16string_view(u"(str \"")).append(n.text.replaceAll(u"\"", u"\"\"")).append(u'"');
        break;
    case NodeKind::Bool: b.append(n.number != 0 ? u"(bool TRUE" : u"(bool FALSE"); break;
    case NodeKind::Error: b.append(std::u16string_view(u"(error ")).append(n.text); break;
    case NodeKind::Name: b.append(std::u16string_view(u"(name ")).append(n.text); break;
    case NodeKind::Ref:
        b.append(std::u16string_view(u"(ref "));
        renderReference(n, b);
        break;
    case NodeKind::Unary: b.append(u'(').append(operatorText(n.unaryOp)); break;
    case NodeKind::Binary: b.append(u'(').append(operatorText(n.binaryOp)); break;
    case NodeKind::Group: b.append(std::u16string_view(u"(group")); break;
    // Calls whose name was not found in the function table are tagged "unknown" instead of "call".
    case NodeKind::Call: b.append(n.function ? u"(call " : u"(unknown ").append(n.text); break;
    }
    for (const auto& a : n.args) {
        b.append(u' ');
        dump(*a, b);
    }
    b.append(u')');
}

} // namespace

std::u16string_view operatorText(UnaryOp op) { return op == UnaryOp::Minus ? u"-" : u"+"; }

std::u16string_view operatorText(BinaryOp op) {
    switch (op) {
    case BinaryOp::Add: return u"+";
    case BinaryOp::Subtract: return u"-";
    case BinaryOp::Multiply: return u"*";
    case BinaryOp::Divide: return u"/";
    case BinaryOp::Power: return u"^";
    case BinaryOp::Concat: return u"&";
    case BinaryOp::Equal: return u"=";
    case BinaryOp::NotEqual: return u"<>";
    case BinaryOp::Less: return u"<";
    case BinaryOp::Greater: return u">";
    case BinaryOp::LessEqual: return u"<=";
    case BinaryOp::GreaterEqual: return u">=";
    }
    return u"?";
}

bool parseCellAddress(std::u16string_view s, std::size_t& pos, std::int32_t& col, std::int32_t& row, bool& absCol,
                      bool& absRow) {
    // pos moves only on success; on failure it stays where it was, so callers can try something
    // else.
    std::size_t p = pos;
    absCol = p < s.size() && s[p] == u'$';
    if (absCol) ++p;
    std::int64_t c = 0;
    std::size_t letters = 0;
    // The loop stops after four letters, so a fourth letter, as in "ABCD1", is seen and then
    // rejected below; "| 0x20" lower-cases an ASCII letter, and "AB" gives 1*26+2 = 28, which is
    // column 27 counted from 0.
    while (p < s.size() && isLetter(s[p]) && letters < 4) {
        c = c * 26 + ((s[p] | 0x20) - u'a' + 1);
        ++p;
        ++letters;
    }
    if (letters == 0 || letters > 3) return false;
    absRow = p < s.size() && s[p] == u'$';
    if (absRow) ++p;
    std::int64_t r = 0;
    std::size_t digits = 0;
    // At most eight digits are read and a ninth one is caught below, which keeps r small before it
    // is compared with kMaxRows.
    while (p < s.size() && isDigit(s[p]) && digits < 8) {
        r = r * 10 + (s[p] - u'0');
        ++p;
        ++digits;
    }
    // Row 0 ("A0") is not an address, and neither is anything past kMaxRows or kMaxColumns, both
    // counted from 1 here.
    if (digits == 0 || r < 1 || r > kMaxRows || c > kMaxColumns) return false;
    if (p < s.size() && isDigit(s[p])) return false;
    col = static_cast<std::int32_t>(c - 1);
    row = static_cast<std::int32_t>(r - 1);
    pos = p;
    return true;
}

OUString columnName(std::int32_t column) {
    char16_t buf[8];
    int n = 0;
    // Uses bijective base 26, writing the least significant letter first and reversing at the end:
    // column 27 gives c=28, then "B" with c=1, then "A" with c=0, so "AB". Any int32 column needs
    // at most seven letters, so eight slots are enough.
    std::int64_t c = std::int64_t(column) + 1;
    while (c > 0) {
        buf[n++] = char16_t(u'A' + (c - 1) % 26);
        c = (c - 1) / 26;
    }
    OUStringBuffer b;
    while (n > 0) b.append(buf[--n]);
    return b.makeStringAndClear();
}

OUString quoteSheetName(const OUString& name) {
    if (isPlainSheetName(name)) return name;
    // Embedded single quotes are doubled to match quotedName, so "It's" becomes "'It''s'".
    return u"'" + name.replaceAll(u"'", u"''") + u"'";
}

// A SyntaxError never reaches the caller: on failure root is null and text still holds the input,
// which renderFormula then returns unchanged.
Formula parseFormula(const OUString& text, Sheet* own, const SheetLookup& lookup) {
    Formula f;
    f.text = text;
    try {
        Parser p(text, own, lookup);
        f.root = p.parseAll();
    } catch (const SyntaxError&) {
        f.root.reset();
    }
    return f;
}

OUString renderFormula(const Formula& f) {
    if (!f.root) return f.text;
    OUStringBuffer b;
    render(*f.root, b);
    return b.makeStringAndClear();
}

OUString dumpFormula(const Formula& f) {
    if (!f.root) return u"syntax-error";
    OUStringBuffer b;
    dump(*f.root, b);
    return b.makeStringAndClear();
}

} // namespace officehost::sheetcore
