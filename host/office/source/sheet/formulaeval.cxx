// The formula evaluator: walks the tree of formula.hxx and computes a Value.
// Conversions follow what spreadsheet users expect: an empty cell is 0 or "",
// TRUE is 1, text that reads wholly as a number is that number in arithmetic,
// errors pass through the first operator or function that meets them, and
// aggregate functions skip text and empty cells of the blocks they read.
//
// Built-in functions are one table (kFunctions below) of name, arity and
// implementation; the parser resolves each call against it once, so a call
// evaluates without looking at its name.

#include "sheet/formula.hxx"

#include <rtl/math.hxx>
#include <rtl/ustrbuf.hxx>

#include <cmath>
#include <cstdint>
#include <optional>

namespace officehost::sheetcore {

// Selects which result aggregate() returns; the running sum, product, count and best value are
// kept for every kind alike.
enum class Aggregate { Sum, Average, Min, Max, Product };

// One Evaluator serves a single evaluate() call: it holds the context for cell and name lookups,
// the sheet that unqualified names are seen from, and the name nesting depth shared by all
// recursive eval() calls.
class Evaluator {
public:
    Evaluator(EvalContext& context, Sheet* ownSheet) : ctx(context), own(ownSheet) {}

    EvalContext& ctx;
    Sheet* own;
    // Raised by one around the evaluation of each name's definition and lowered after it, so it
    // counts the names being evaluated inside one another at this moment.
    int nameDepth = 0;

    // The number of a value, or the error to give instead.
    static std::optional<Value> toNumber(const Value& v, double& out) {
        switch (v.kind) {
        case Value::Empty: out = 0; return std::nullopt;
        case Value::Number:
        case Value::Bool: out = v.number; return std::nullopt;
        case Value::String:
            if (readNumber(v.text, out)) return std::nullopt;
            return Value::error(errors::VALUE);
        case Value::Error: return v;
        }
        return Value::error(errors::VALUE);
    }
    // Numbers are true when not 0; text must be TRUE or FALSE in any ASCII case, so "yes" gives
    // #VALUE!.
    static std::optional<Value> toBool(const Value& v, bool& out) {
        switch (v.kind) {
        case Value::Empty: out = false; return std::nullopt;
        case Value::Number:
        case Value::Bool: out = v.number != 0; return std::nullopt;
        case Value::String:
            if (v.text.equalsIgnoreAsciiCase(u"TRUE")) out = true;
            else if (v.text.equalsIgnoreAsciiCase(u"FALSE")) out = false;
            else return Value::error(errors::VALUE);
            return std::nullopt;
        case Value::Error: return v;
        }
        return Value::error(errors::VALUE);
    }
    // Turns overflow and NaN into #NUM!, e.g. 1e308*10 is infinite and becomes #NUM!.
    static Value finite(double d) { return std::isfinite(d) ? Value::num(d) : Value::error(errors::NUM); }

    // The block a node stands for, when it is a reference or a name of one.
    const Node* blockOf(const Node& n) {
        if (n.kind == NodeKind::Ref) return &n;
        if (n.kind == NodeKind::Name && nameDepth < kMaxNameDepth) {
            const Formula* def = ctx.name(n.text, own);
            if (def && def->root && def->root->kind == NodeKind::Ref) return def->root.get();
        }
        return nullptr;
    }

    Value eval(const Node& n) {
        switch (n.kind) {
        case NodeKind::Number: return Value::num(n.number);
        case NodeKind::String: return Value::str(n.text);
        case NodeKind::Bool: return Value::boolean(n.number != 0);
        case NodeKind::Error: return Value{Value::Error, 0, n.text};
        case NodeKind::Ref:
            // A deleted reference, or one without a sheet, is #REF! wherever it is evaluated
            // directly.
            if (n.deleted || !n.sheet) return Value::error(errors::REF);
            // Outside the functions that read blocks, a block of more than one cell cannot be a
            // single value, so =A1:B2+1 gives #VALUE!.
            if (n.rect.area() != 1) return Value::error(errors::VALUE);
            return ctx.cell(n.sheet, n.rect.c0, n.rect.r0);
        case NodeKind::Name: {
            const Formula* def = ctx.name(n.text, own);
            if (!def) return Value::error(errors::NAME);
            if (!def->root) return Value::error(errors::SYNTAX);
            // The depth is checked after the lookup, so an unknown name still gives #NAME?; a name
            // that refers to itself recurses 32 times and then gives #CYCLE!.
            if (nameDepth >= kMaxNameDepth) return Value::error(errors::CYCLE);
            ++nameDepth;
            Value v = eval(*def->root);
            --nameDepth;
            return v;
        }
        case NodeKind::Unary: {
            double d;
            // Text that reads as a number is accepted, so -"3" gives -3.
            if (auto e = toNumber(eval(*n.args[0]), d)) return *e;
            return Value::num(n.unaryOp == UnaryOp::Minus ? -d : d);
        }
        case NodeKind::Binary: return binary(n);
        case NodeKind::Group: return eval(*n.args[0]);
        case NodeKind::Call: {
            // An unresolved name gives #NAME? before the arity check, and none of the arguments
            // are evaluated.
            if (!n.function) return Value::error(errors::NAME);
            const std::size_t argc = n.args.size();
            // Because the arity is checked here, each implementation may index args[0] and args[1]
            // up to its minimum without checking the size.
            if (argc < n.function->minArgs || argc > n.function->maxArgs) return Value::error(errors::VALUE);
            return n.function->apply(*this, n);
        }
        }
        return Value::error(errors::VALUE);
    }

    // Orders kinds across types: numbers (and booleans' ranks aside) 0, text 1, booleans 2, so
    // "a">5 and TRUE>"z" are both TRUE.
    static int rank(const Value& v) { return v.kind == Value::String ? 1 : v.kind == Value::Bool ? 2 : 0; }

    Value binary(const Node& n) {
        // Both sides are evaluated before either is checked, and a left error wins over a right
        // one.
        Value a = eval(*n.args[0]);
        Value b = eval(*n.args[1]);
        if (a.kind == Value::Error) return a;
        if (b.kind == Value::Error) return b;
        switch (n.binaryOp) {
        // Joins the displayed texts, so 1&TRUE gives "1TRUE".
        case BinaryOp::Concat: return Value::str(valueText(a) + valueText(b));
        case BinaryOp::Equal:
        case BinaryOp::NotEqual:
        case BinaryOp::Less:
        case BinaryOp::Greater:
        case BinaryOp::LessEqual:
        case BinaryOp::GreaterEqual: return compare(n.binaryOp, a, b);
        case BinaryOp::Add:
        case BinaryOp::Subtract:
        case BinaryOp::Multiply:
        case BinaryOp::Divide:
        case BinaryOp::Power: break;
        }
        double x, y;
        if (auto e = toNumber(a, x)) return *e;
        if (auto e = toNumber(b, y)) return *e;
        switch (n.binaryOp) {
        case BinaryOp::Add: return finite(x + y);
        case BinaryOp::Subtract: return finite(x - y);
        case BinaryOp::Multiply: return finite(x * y);
        // 5/0 gives #DIV/0!, and so does 0^-1; (-8)^0.5 yields NaN from pow and becomes #NUM!
        // through finite().
        case BinaryOp::Divide: return y == 0 ? Value::error(errors::DIV0) : finite(x / y);
        case BinaryOp::Power:
            if (x == 0 && y < 0) return Value::error(errors::DIV0);
            return finite(std::pow(x, y));
        default: return Value::error(errors::VALUE);
        }
    }

    // Takes its operands by value so that fill can turn an empty side into a copy of the other
    // side's kind of nothing.
    static Value compare(BinaryOp op, Value a, Value b) {
        // An empty cell compares as the other side's kind of nothing.
        auto fill = [](Value& v, const Value& other) {
            if (v.kind != Value::Empty) return;
            if (other.kind == Value::String) v = Value::str(OUString());
            else if (other.kind == Value::Bool) v = Value::boolean(false);
            else v = Value::num(0);
        };
        // When both sides are empty, a becomes the number 0 first and then b does too, so two
        // empty cells compare equal.
        fill(a, b);
        fill(b, a);
        int c;
        if (rank(a) != rank(b)) {
            c = rank(a) < rank(b) ? -1 : 1;
        } else if (a.kind == Value::String) {
            // Text compares case-insensitively in ASCII, so "abc"="ABC" is TRUE; the result is
            // folded to -1, 0 or 1.
            c = a.text.toAsciiUpperCase().compareTo(b.text.toAsciiUpperCase());
            c = c < 0 ? -1 : c > 0 ? 1 : 0;
        } else {
            // Booleans compare through their stored 1 or 0, as numbers do.
            c = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
        }
        switch (op) {
        case BinaryOp::Equal: return Value::boolean(c == 0);
        case BinaryOp::NotEqual: return Value::boolean(c != 0);
        case BinaryOp::Less: return Value::boolean(c < 0);
        case BinaryOp::Greater: return Value::boolean(c > 0);
        case BinaryOp::LessEqual: return Value::boolean(c <= 0);
        default: return Value::boolean(c >= 0);
        }
    }

    // Feeds every value of the arguments to fn: the cells of blocks (fromBlock
    // true) and the results of other arguments.  Stops at the first error fn returns.
    std::optional<Value> each(const Node& call, const std::function<std::optional<Value>(const Value&, bool)>& fn) {
        for (const auto& arg : call.args) {
            // References count as blocks even for one cell: SUM(A1) skips text in A1.
            if (const Node* block = blockOf(*arg)) {
                // A reference that points nowhere is the #REF! error in its
                // place, as its text form writes it: SUM stops at it, COUNT
                // passes over it to the arguments behind.
                if (block->deleted || !block->sheet) {
                    if (auto e = fn(Value::error(errors::REF), false)) return e;
                    continue;
                }
                std::optional<Value> failure;
                // forEachCell cannot be stopped early, so once a failure is recorded the remaining
                // cells are passed over without calling fn.
                ctx.forEachCell(block->sheet, block->rect, [&](const Value& v) {
                    if (!failure) failure = fn(v, true);
                });
                if (failure) return failure;
                continue;
            }
            // Any other argument, including a multi-cell block written in parentheses, is
            // evaluated and handed over with fromBlock false.
            if (auto e = fn(eval(*arg), false)) return e;
        }
        return std::nullopt;
    }

    // Cells of blocks count only when they hold numbers, while direct arguments are converted:
    // SUM("3") is 3, SUM("x") is #VALUE!, and SUM(A1) with "x" in A1 is 0. Any error value stops
    // the whole call.
    Value aggregate(const Node& n, Aggregate f) {
        double sum = 0, product = 1, best = 0;
        std::int64_t count = 0;
        bool any = false;
        auto failure = each(n, [&](const Value& v, bool fromBlock) -> std::optional<Value> {
            if (v.kind == Value::Error) return v;
            double d;
            if (fromBlock) {
                if (v.kind != Value::Number) return std::nullopt;
                d = v.number;
            } else if (auto e = toNumber(v, d)) {
                return e;
            }
            sum += d;
            product *= d;
            // The first value seeds best; afterwards Min keeps the smaller and every other kind
            // the larger, though only Min and Max read it.
            if (!any || (f == Aggregate::Min ? d < best : d > best)) best = d;
            any = true;
            ++count;
            return std::nullopt;
        });
        if (failure) return *failure;
        switch (f) {
        case Aggregate::Sum: return finite(sum);
        // With no numbers at all the product is 0, not the empty product 1.
        case Aggregate::Product: return finite(count ? product : 0);
        case Aggregate::Average: return count ? finite(sum / double(count)) : Value::error(errors::DIV0);
        case Aggregate::Min:
        case Aggregate::Max: break;
        }
        // MIN and MAX of no numbers give 0.
        return Value::num(any ? best : 0);
    }

    // The callback never fails, so each()'s result is ignored. COUNTA counts every non-empty
    // value, errors included; COUNT counts numbers, plus booleans and numeric text only when
    // written as direct arguments. With A1=1 and A2="2", COUNT(A1:A2,TRUE,"7","x") is 3.
    Value countValues(const Node& n, bool all) {
        std::int64_t count = 0;
        each(n, [&](const Value& v, bool fromBlock) -> std::optional<Value> {
            double d;
            if (all) count += v.kind != Value::Empty;
            else if (v.kind == Value::Number) ++count;
            else if (!fromBlock && (v.kind == Value::Bool || (v.kind == Value::String && readNumber(v.text, d))))
                ++count;
            return std::nullopt;
        });
        return Value::num(double(count));
    }

    // Text cells of blocks are skipped but direct text must be TRUE or FALSE; every value is
    // visited, with no short-circuit. When nothing usable is left, e.g. AND(A1) with text in A1,
    // the result is #VALUE!.
    Value logical(const Node& n, bool isAnd) {
        bool result = isAnd, any = false;
        auto failure = each(n, [&](const Value& v, bool fromBlock) -> std::optional<Value> {
            if (v.kind == Value::Error) return v;
            if (fromBlock && v.kind != Value::Number && v.kind != Value::Bool) return std::nullopt;
            bool b;
            if (auto e = toBool(v, b)) return e;
            result = isAnd ? (result && b) : (result || b);
            any = true;
            return std::nullopt;
        });
        if (failure) return *failure;
        return any ? Value::boolean(result) : Value::error(errors::VALUE);
    }

    // Only the chosen branch is evaluated, so an error in the other one does not matter; without a
    // third argument a false condition gives FALSE.
    Value ifThenElse(const Node& n) {
        bool c;
        if (auto e = toBool(eval(*n.args[0]), c)) return *e;
        if (c) return eval(*n.args[1]);
        return n.args.size() == 3 ? eval(*n.args[2]) : Value::boolean(false);
    }

    Value negation(const Node& n) {
        bool b;
        if (auto e = toBool(eval(*n.args[0]), b)) return *e;
        return Value::boolean(!b);
    }

    Value absolute(const Node& n) {
        double d;
        if (auto e = toNumber(eval(*n.args[0]), d)) return *e;
        return Value::num(std::fabs(d));
    }

    // The number of places is truncated toward zero (1.7 becomes 1) and may be negative:
    // ROUND(1234.5,-2) gives 1200. Beyond ±300 places the result is #NUM!.
    Value roundTo(const Node& n) {
        double d, places = 0;
        if (auto e = toNumber(eval(*n.args[0]), d)) return *e;
        if (n.args.size() == 2)
            if (auto e = toNumber(eval(*n.args[1]), places)) return *e;
        if (places > 300 || places < -300) return Value::error(errors::NUM);
        return finite(rtl::math::round(d, static_cast<int>(std::trunc(places))));
    }

    // Arguments are evaluated as single values, so a multi-cell block gives #VALUE!; the first
    // error ends the call without evaluating the arguments after it.
    Value concatenate(const Node& n) {
        OUStringBuffer b;
        for (const auto& arg : n.args) {
            Value v = eval(*arg);
            if (v.kind == Value::Error) return v;
            b.append(valueText(v));
        }
        return Value::str(b.makeStringAndClear());
    }

    // Counts UTF-16 code units of the displayed text, so LEN(12.50) reads "12.5" and gives 4.
    Value length(const Node& n) {
        Value v = eval(*n.args[0]);
        if (v.kind == Value::Error) return v;
        return Value::num(valueText(v).getLength());
    }
};

namespace {

// No argument count can exceed SIZE_MAX, so a maxArgs of kAny leaves only the minimum to check.
constexpr std::size_t kAny = SIZE_MAX;

// Arguments are checked against the arity before a function runs.
const Function kFunctions[] = {
    {u"ABS", 1, 1, [](Evaluator& e, const Node& n) { return e.absolute(n); }},
    {u"AND", 1, kAny, [](Evaluator& e, const Node& n) { return e.logical(n, true); }},
    {u"AVERAGE", 1, kAny, [](Evaluator& e, const Node& n) { return e.aggregate(n, Aggregate::Average); }},
    {u"CONCATENATE", 1, kAny, [](Evaluator& e, const Node& n) { return e.concatenate(n); }},
    {u"COUNT", 1, kAny, [](Evaluator& e, const Node& n) { return e.countValues(n, false); }},
    {u"COUNTA", 1, kAny, [](Evaluator& e, const Node& n) { return e.countValues(n, true); }},
    {u"IF", 2, 3, [](Evaluator& e, const Node& n) { return e.ifThenElse(n); }},
    {u"LEN", 1, 1, [](Evaluator& e, const Node& n) { return e.length(n); }},
    {u"MAX", 1, kAny, [](Evaluator& e, const Node& n) { return e.aggregate(n, Aggregate::Max); }},
    {u"MIN", 1, kAny, [](Evaluator& e, const Node& n) { return e.aggregate(n, Aggregate::Min); }},
    {u"NOT", 1, 1, [](Evaluator& e, const Node& n) { return e.negation(n); }},
    {u"OR", 1, kAny, [](Evaluator& e, const Node& n) { return e.logical(n, false); }},
    {u"PRODUCT", 1, kAny, [](Evaluator& e, const Node& n) { return e.aggregate(n, Aggregate::Product); }},
    {u"ROUND", 1, 2, [](Evaluator& e, const Node& n) { return e.roundTo(n); }},
    {u"SUM", 1, kAny, [](Evaluator& e, const Node& n) { return e.aggregate(n, Aggregate::Sum); }},
};

} // namespace

// A linear, exact match over the table; the caller must pass the upper-case name, since "sum"
// finds nothing.
const Function* findFunction(std::u16string_view upperName) {
    for (const Function& f : kFunctions)
        if (f.name == upperName) return &f;
    return nullptr;
}

// Whole numbers below 1e15 in magnitude are written as integers (3 gives "3"); others get 15
// significant digits with trailing zeros removed. Zero, including -0, is written "0".
OUString numberText(double d) {
    if (d == 0) return u"0";
    if (std::fabs(d) < 1e15 && d == std::trunc(d)) return OUString::number(static_cast<long long>(d));
    return rtl::math::doubleToUString(d, rtl_math_StringFormat_G, 15, u'.', true);
}

// Empty gives the empty string, and errors show their own text such as "#DIV/0!".
OUString valueText(const Value& v) {
    switch (v.kind) {
    case Value::Empty: return OUString();
    case Value::Number: return numberText(v.number);
    case Value::Bool: return v.number != 0 ? OUString(u"TRUE") : OUString(u"FALSE");
    case Value::String:
    case Value::Error: return v.text;
    }
    return OUString();
}

// The whole text must be consumed with '.' as decimal separator and no grouping, so " 12" and "12
// " both fail; overflow and non-finite results also fail, leaving out unchanged.
bool readNumber(const OUString& text, double& out) {
    if (text.isEmpty() || text[0] == u' ' || text[0] == u'\t') return false;
    const char16_t* begin = text.getStr();
    const char16_t* end = begin + text.getLength();
    rtl_math_ConversionStatus status = rtl_math_ConversionStatus_Ok;
    const char16_t* parsedEnd = begin;
    double d = rtl_math_uStringToDouble(begin, end, u'.', 0, &status, &parsedEnd);
    if (parsedEnd != end || status != rtl_math_ConversionStatus_Ok || !std::isfinite(d)) return false;
    out = d;
    return true;
}

// A new Evaluator is made for each call, so name depth always starts at 0.
Value evaluate(const Formula& f, Sheet* own, EvalContext& ctx) {
    if (!f.root) return Value::error(errors::SYNTAX);
    Evaluator e(ctx, own);
    return e.eval(*f.root);
}

// Reports each block the formula reads, recursing through arguments; Core::registerFormula records
// every reported block as a dependency. Deleted references are not reported.
void forEachReference(const Node& n, Sheet* own, EvalContext* names, const std::function<void(Sheet*, const Rect&)>& fn,
                      int depth) {
    if (n.kind == NodeKind::Ref) {
        if (!n.deleted && n.sheet) fn(n.sheet, n.rect);
        return;
    }
    if (n.kind == NodeKind::Name) {
        // Without a context names are not followed; depth grows only on names, capping chains of
        // names at 32 as evaluation does.
        if (!names || depth >= kMaxNameDepth) return;
        if (const Formula* def = names->name(n.text, own); def && def->root)
            forEachReference(*def->root, own, names, fn, depth + 1);
        return;
    }
    for (const auto& a : n.args) forEachReference(*a, own, names, fn, depth);
}

} // namespace officehost::sheetcore
