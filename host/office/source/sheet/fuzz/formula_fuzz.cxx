// Parses each input as formula text, evaluates it against a small sheet of
// the target's own and writes it back as text.  What must hold besides no
// crash, leak or hang:
//  - the text form parses to the same tree (so saving and loading a formula
//    never changes its meaning), and is its own text form again;
//  - a formula that does not parse keeps its text as written;
//  - evaluation gives a value for every formula, the same one twice.
#include "sheet/formula.hxx"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

namespace officehost::sheetcore {

struct Sheet {
    OUString name;
};

OUString sheetNameOf(const Sheet* sheet) { return sheet->name; }

} // namespace officehost::sheetcore

namespace {

using namespace officehost::sheetcore;

Sheet own{u"Sheet1"};
Sheet other{u"My Sheet"};

Formula parse(const OUString& text) {
    return parseFormula(text, &own, [](const OUString& name) -> Sheet* {
        if (name == own.name) return &own;
        if (name == other.name) return &other;
        return nullptr;
    });
}

// A1 = 2, A2 = "x", A3 = TRUE, B1 = #DIV/0!, B2 = -0.5; on the other sheet A1 = 10.
// Names: Two (A1), Loop (Loop), Block (A1:B3).
class Cells : public EvalContext {
public:
    Cells() {
        names.emplace(u"Two", parse(u"A1"));
        names.emplace(u"Loop", parse(u"Loop+1"));
        names.emplace(u"Block", parse(u"A1:B3"));
    }
    Value cell(Sheet* sheet, std::int32_t col, std::int32_t row) override {
        if (sheet == &other) return col == 0 && row == 0 ? Value::num(10) : Value{};
        if (col == 0 && row == 0) return Value::num(2);
        if (col == 0 && row == 1) return Value::str(u"x");
        if (col == 0 && row == 2) return Value::boolean(true);
        if (col == 1 && row == 0) return Value::error(errors::DIV0);
        if (col == 1 && row == 1) return Value::num(-0.5);
        return {};
    }
    void forEachCell(Sheet* sheet, const Rect& r, const std::function<void(const Value&)>& fn) override {
        for (std::int32_t row = r.r0; row <= r.r1 && row < 3; ++row)
            for (std::int32_t col = r.c0; col <= r.c1 && col < 2; ++col) {
                const Value v = cell(sheet, col, row);
                if (v.kind != Value::Empty) fn(v);
            }
    }
    const Formula* name(const OUString& n, Sheet*) override {
        auto it = names.find(n);
        return it == names.end() ? nullptr : &it->second;
    }
    std::map<OUString, Formula> names;
};

[[noreturn]] void fail(const char* what, const OUString& a, const OUString& b) {
    std::fprintf(stderr, "%s\n  first:  %s\n  second: %s\n", what, a.toUtf8().getStr(), b.toUtf8().getStr());
    std::abort();
}

bool same(const Value& a, const Value& b) {
    if (a.kind != b.kind || a.text != b.text) return false;
    return a.number == b.number || (a.number != a.number && b.number != b.number);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    const OUString text = OUString::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    static Cells cells;
    const Formula f = parse(text);
    const OUString rendered = renderFormula(f);
    const OUString dump = dumpFormula(f);
    if (!f.root) {
        if (rendered != text) fail("a formula that does not parse lost its text", text, rendered);
    } else {
        const Formula again = parse(rendered);
        if (!again.root) fail("the text form does not parse", text, rendered);
        // A reference that points nowhere is written as the error it gives,
        // and reads back as that error.
        const OUString dumpAgain = dumpFormula(again);
        if (dumpAgain != dump.replaceAll(u"(ref #REF!)", u"(error #REF!)"))
            fail("the text form parses to another tree", dump, dumpAgain);
        const Value before = evaluate(f, &own, cells), after = evaluate(again, &own, cells);
        if (!same(before, after)) fail("the text form evaluates to another value", valueText(before), valueText(after));
        const OUString renderedAgain = renderFormula(again);
        if (renderedAgain != rendered) fail("the text form is not stable", rendered, renderedAgain);
    }

    const Value v = evaluate(f, &own, cells);
    const Value w = evaluate(f, &own, cells);
    if (!same(v, w)) fail("two evaluations differ", valueText(v), valueText(w));
    if (!f.root && (v.kind != Value::Error || v.text != OUString(std::u16string_view(errors::SYNTAX))))
        fail("a syntax error evaluates to something else", text, valueText(v));
    (void)valueText(v);
    return 0;
}
