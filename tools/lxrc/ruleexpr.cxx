// The expression parser: tokens, and a Pratt parser that turns the text of a
// condition, a suggestion or a message into an `Expr` tree.  Errors carry the
// file, line and column of the offending token.

#include "rulelang.hxx"

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lxrc {

// Builds the message as "FILE:LINE:COLUMN: message" from the location, e.g. "a.rules:3:7:
// unterminated string", so every parse error starts with the place it points at.
RuleError::RuleError(const Location& at, const std::string& message)
    : std::runtime_error(at.file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + message) {}

// Letters, digits, '_' and '-' may continue a name once identStart has begun it. It lies outside
// the anonymous namespace, so it has external linkage.
bool isNamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

namespace {

// The End token gets the position reached after the last blank or comment, so an error "at end of
// expression" still points into the file.
struct Token {
    enum class Kind { End, Ident, String, Integer, Group, Punct };
    Kind kind = Kind::End;
    std::string text; // identifier, decoded string, digits, or punctuation
    Location at;
};

// Shows a token in an error message: a string by its decoded text in double quotes, a group with
// its '$' restored, anything else quoted as written.
std::string describe(const Token& t) {
    switch (t.kind) {
    case Token::Kind::End:
        return "end of expression";
    case Token::Kind::String:
        return "string \"" + t.text + "\"";
    case Token::Kind::Group:
        return "'$" + t.text + "'";
    case Token::Kind::Ident:
    case Token::Kind::Integer:
    case Token::Kind::Punct:
        break;
    }
    return "'" + t.text + "'";
}

// A name cannot start with a digit or '-', so "3x" lexes as the integer 3 followed by the name x.
bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

// Splits an expression into tokens.  The source may run over several lines;
// `at` locates its first byte and every line after a '\n' starts at column
// `continuationColumn` of the following line.
class Lexer {
public:
    // Keeps a reference to the source, which must outlive the lexer; `at` is copied and advanced
    // by take as bytes are consumed.
    Lexer(const std::string& source, Location at) : s_(source), at_(std::move(at)) {}

    // Every token list ends with exactly one End token, which ExprParser's peek and next rely on
    // when they clamp to the last token.
    std::vector<Token> tokens() {
        std::vector<Token> out;
        for (;;) {
            skipBlanks();
            Token t;
            t.at = at_;
            if (i_ >= s_.size()) {
                out.push_back(t);
                return out;
            }
            const char c = s_[i_];
            if (identStart(c)) {
                t.kind = Token::Kind::Ident;
                while (i_ < s_.size() && isNamePart(s_[i_])) t.text += take();
                // A trailing '-' belongs to no name.
                while (!t.text.empty() && t.text.back() == '-') {
                    // Gives the '-' back, e.g. "well-" lexes as the name "well" and then the
                    // punctuation '-'. The column can simply step back because '-' is never a line
                    // break.
                    t.text.pop_back();
                    --i_;
                    --at_.column;
                }
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                t.kind = Token::Kind::Integer;
                while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) t.text += take();
            } else if (c == '$') {
                // Consumes the '$' first; "$12" gives a Group token with text "12", and a '$' with
                // no digits after it is refused.
                take();
                t.kind = Token::Kind::Group;
                while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) t.text += take();
                // The error points at the '$', since t.at was taken before it was consumed.
                if (t.text.empty()) throw RuleError(t.at, "'$' needs a group number");
            } else if (c == '"') {
                // A string may not cross a line break. Both unterminated-string errors report the
                // opening quote's position, not where the text ran out.
                t.kind = Token::Kind::String;
                take();
                for (;;) {
                    if (i_ >= s_.size() || s_[i_] == '\n') throw RuleError(t.at, "unterminated string");
                    const char d = take();
                    if (d == '"') break;
                    if (d != '\\') {
                        t.text += d;
                        continue;
                    }
                    if (i_ >= s_.size()) throw RuleError(t.at, "unterminated string");
                    const char e = take();
                    switch (e) {
                    case 'n':
                        t.text += '\n';
                        break;
                    case 't':
                        t.text += '\t';
                        break;
                    case '"':
                    case '\\':
                        t.text += e;
                        break;
                    // Other escapes keep their backslash, so "\1" stays as the two characters
                    // backslash and '1'.
                    default:
                        // Kept as written, so that ICU replacement texts read naturally.
                        t.text += '\\';
                        t.text += e;
                    }
                }
            } else {
                t.kind = Token::Kind::Punct;
                // Two-character operators are tried before single characters; neither '=' nor '!'
                // is accepted on its own.
                static const char* two[] = {"==", "!="};
                bool done = false;
                for (const char* p : two)
                    if (s_.compare(i_, 2, p) == 0) {
                        t.text = p;
                        take();
                        take();
                        done = true;
                    }
                if (!done) {
                    // Only these single characters are punctuation; anything else, such as '=' or
                    // '*', is refused at its own position.
                    if (std::string("()[]:,+~-").find(c) == std::string::npos)
                        throw RuleError(t.at, std::string("unexpected character '") + c + "'");
                    t.text = std::string(1, take());
                }
            }
            out.push_back(std::move(t));
        }
    }

private:
    // Every consumed byte goes through here so that line and column stay in step with i_; a line
    // break moves to column 1 of the next line.
    char take() {
        const char c = s_[i_++];
        if (c == '\n') {
            ++at_.line;
            at_.column = 1;
        } else {
            ++at_.column;
        }
        return c;
    }
    // Skips blanks and then at most one comment. The recursive call handles blanks and further
    // comments that follow, e.g. "# a\n  # b\n x" reaches x.
    void skipBlanks() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) {
            if (s_[i_] == '\n') {
                take();
                // Continuation lines are indented; their columns count from 1.
                while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) take();
                continue;
            }
            take();
        }
        if (i_ < s_.size() && s_[i_] == '#') // a comment runs to the end of the line
            while (i_ < s_.size() && s_[i_] != '\n') take();
        if (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n')) skipBlanks();
    }

    const std::string& s_;
    std::size_t i_ = 0;
    Location at_;
};

// Higher levels bind tighter. Because expression(min) only takes an operator whose level is above
// min, every binary operator is left-associative, e.g. "a + b + c" is Concat(Concat(a, b), c).
// NotLevel sits between and and the comparisons, so "not a == b" is Not(Equal(a, b)) while "not a
// and b" is And(Not(a), b).
enum Precedence { Lowest = 0, OrLevel = 1, AndLevel = 2, NotLevel = 3, CompareLevel = 4, ConcatLevel = 5, PostfixLevel = 6 };

// A Pratt parser over the token list; i_ only moves forward, and the tree owns its nodes through
// ExprPtr.
class ExprParser {
public:
    explicit ExprParser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    ExprPtr parseAll() {
        ExprPtr e = expression(Lowest);
        if (peek().kind != Token::Kind::End) throw RuleError(peek().at, "unexpected " + describe(peek()));
        return e;
    }

private:
    // Reading past the end keeps returning the final End token instead of running off the vector.
    const Token& peek(std::size_t ahead = 0) const { return t_[std::min(i_ + ahead, t_.size() - 1)]; }
    Token next() { return t_[std::min(i_++, t_.size() - 1)]; }
    bool isWord(const Token& t, const char* w) const { return t.kind == Token::Kind::Ident && t.text == w; }
    bool isPunct(const Token& t, const char* p) const { return t.kind == Token::Kind::Punct && t.text == p; }
    void expectPunct(const char* p) {
        if (!isPunct(peek(), p)) throw RuleError(peek().at, std::string("expected '") + p + "', found " + describe(peek()));
        next();
    }
    void expectWord(const char* w) {
        if (!isWord(peek(), w)) throw RuleError(peek().at, std::string("expected '") + w + "', found " + describe(peek()));
        next();
    }

    static ExprPtr make(Expr::Kind kind, const Location& at) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->at = at;
        return e;
    }
    static ExprPtr binary(Expr::Kind kind, ExprPtr a, ExprPtr b, const Location& at) {
        ExprPtr e = make(kind, at);
        e->args.push_back(std::move(a));
        e->args.push_back(std::move(b));
        return e;
    }

    // The binding power of the token after an operand, 0 when it ends the expression.
    int infixLevel() const {
        const Token& t = peek();
        if (isWord(t, "or")) return OrLevel;
        if (isWord(t, "and")) return AndLevel;
        if (isPunct(t, "==") || isPunct(t, "!=") || isPunct(t, "~") || isWord(t, "in") ||
            (isWord(t, "not") && isWord(peek(1), "in")))
            return CompareLevel;
        if (isPunct(t, "+")) return ConcatLevel;
        if (isPunct(t, "[")) return PostfixLevel;
        return 0;
    }

    // Parses one prefix operand, then folds in operators while they bind tighter than minLevel. A
    // subscript loops back without parsing a right operand, so "x[1][2]" nests two Index nodes.
    ExprPtr expression(int minLevel) {
        ExprPtr left = prefix();
        for (;;) {
            const int level = infixLevel();
            if (level == 0 || level <= minLevel) return left;
            const Token op = next();
            if (op.text == "[") {
                left = subscript(std::move(left), op.at);
                continue;
            }
            if (op.text == "not") {
                // Consumes the "in" that infixLevel required after "not".
                next(); // "in"
                left = binary(Expr::Kind::NotIn, std::move(left), expression(level), op.at);
            } else if (op.text == "or") {
                left = binary(Expr::Kind::Or, std::move(left), expression(level), op.at);
            } else if (op.text == "and") {
                left = binary(Expr::Kind::And, std::move(left), expression(level), op.at);
            } else if (op.text == "+") {
                left = binary(Expr::Kind::Concat, std::move(left), expression(level), op.at);
            } else {
                const Expr::Kind kind = op.text == "==" ? Expr::Kind::Equal
                                        : op.text == "!=" ? Expr::Kind::NotEqual
                                        : op.text == "~"  ? Expr::Kind::Search
                                                          : Expr::Kind::In;
                left = binary(kind, std::move(left), expression(level), op.at);
                // The right operand was parsed at CompareLevel and so stopped before any further
                // comparison; a comparison left over here means a chain, e.g. "a == b == c" fails
                // at the second "==". Concat binds tighter, so "a == b + c" is accepted.
                if (infixLevel() == CompareLevel)
                    throw RuleError(peek().at, "comparisons do not chain; use 'and'");
            }
        }
    }

    // Called after the '[' has been consumed. A Slice always has three arguments, with a missing
    // bound as a None node, so "x[:2]" gives (x, None, 2); "x[]" is refused because ']' cannot
    // start an expression.
    ExprPtr subscript(ExprPtr target, const Location& at) {
        ExprPtr first;
        if (!isPunct(peek(), ":")) first = expression(Lowest);
        if (isPunct(peek(), ":")) {
            next();
            ExprPtr second;
            if (!isPunct(peek(), "]")) second = expression(Lowest);
            expectPunct("]");
            ExprPtr e = make(Expr::Kind::Slice, at);
            e->args.push_back(std::move(target));
            e->args.push_back(first ? std::move(first) : make(Expr::Kind::None, at));
            e->args.push_back(second ? std::move(second) : make(Expr::Kind::None, at));
            return e;
        }
        expectPunct("]");
        return binary(Expr::Kind::Index, std::move(target), std::move(first), at);
    }

    ExprPtr prefix() {
        const Token t = next();
        switch (t.kind) {
        case Token::Kind::End:
            throw RuleError(t.at, "expected an expression, found end of expression");
        case Token::Kind::String: {
            ExprPtr e = make(Expr::Kind::String, t.at);
            e->text = t.text;
            return e;
        }
        case Token::Kind::Integer:
        case Token::Kind::Group: {
            ExprPtr e = make(t.kind == Token::Kind::Group ? Expr::Kind::Group : Expr::Kind::Integer, t.at);
            // With at most nine digits the value is at most 999999999, which keeps stoll and the
            // negation below within range.
            if (t.text.size() > 9) throw RuleError(t.at, "number too large: " + t.text);
            e->number = std::stoll(t.text);
            return e;
        }
        case Token::Kind::Punct:
            if (t.text == "(") {
                ExprPtr e = expression(Lowest);
                expectPunct(")");
                return e;
            }
            // '-' is only the sign of an integer literal, so "- 3" gives -3, whereas "-x", "-$1"
            // and "--3" are refused. The node takes the position of the minus sign.
            if (t.text == "-" && peek().kind == Token::Kind::Integer) {
                ExprPtr e = prefix();
                e->number = -e->number;
                e->at = t.at;
                return e;
            }
            throw RuleError(t.at, "expected an expression, found " + describe(t));
        case Token::Kind::Ident:
            break;
        }
        if (t.text == "not") {
            ExprPtr e = make(Expr::Kind::Not, t.at);
            // The operand stops before "and" and "or" but takes in comparisons.
            e->args.push_back(expression(NotLevel));
            return e;
        }
        if (t.text == "if") {
            ExprPtr e = make(Expr::Kind::If, t.at);
            // Each part is parsed at the lowest level, so the else branch reaches as far right as
            // it can: "if a then b else c or d" has "c or d" as its else branch.
            e->args.push_back(expression(Lowest));
            expectWord("then");
            e->args.push_back(expression(Lowest));
            expectWord("else");
            e->args.push_back(expression(Lowest));
            return e;
        }
        if (t.text == "true" || t.text == "false") {
            ExprPtr e = make(Expr::Kind::Boolean, t.at);
            e->number = t.text == "true";
            return e;
        }
        if (t.text == "none") return make(Expr::Kind::None, t.at);
        // "not", "if", "true", "false" and "none" were handled above; these words may not begin an
        // operand, and other words become calls or names.
        static const std::set<std::string> reserved = {"and", "or", "in", "then", "else"};
        if (reserved.count(t.text)) throw RuleError(t.at, "expected an expression, found " + describe(t));
        // A name followed by '(' is a call. Arguments are separated by commas, so "f()" has none,
        // while a trailing comma in "f(a,)" is refused.
        if (isPunct(peek(), "(")) {
            next();
            ExprPtr e = make(Expr::Kind::Call, t.at);
            e->text = t.text;
            if (!isPunct(peek(), ")")) {
                for (;;) {
                    e->args.push_back(expression(Lowest));
                    if (!isPunct(peek(), ",")) break;
                    next();
                }
            }
            expectPunct(")");
            return e;
        }
        ExprPtr e = make(Expr::Kind::Name, t.at);
        e->text = t.text;
        return e;
    }

    std::vector<Token> t_;
    std::size_t i_ = 0;
};

} // namespace

// The whole source is lexed before any parsing, so a lexical error is reported even when a syntax
// error comes earlier in the text.
ExprPtr parseExpression(const std::string& source, const Location& at) {
    return ExprParser(Lexer(source, at).tokens()).parseAll();
}

} // namespace lxrc
