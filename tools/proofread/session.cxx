/*
 * Runs the grammar checker and the added passes over one paragraph, then maps their paragraph
 * offsets to file positions and filters them. find uses neither the switched-off set nor the names
 * table; place applies both, then drops repeated reports. Findings given to place must come from
 * find on the same paragraph, since their offsets index its text.
 */
#include "session.hxx"

#include <algorithm>
#include <utility>

namespace proofread {

namespace linguistic2 = com::qam::vexo::linguistic2;

CheckSession::CheckSession(zel::uno::Reference<linguistic2::XProofreader> proofreader,
                           com::qam::vexo::lang::Locale locale, const RuleTable* names)
    : proofreader_(std::move(proofreader)), locale_(std::move(locale)), names_(names) {}

void CheckSession::setSwitchedOff(const std::vector<std::u16string>& identifiers) {
    off_ = std::unordered_set<std::u16string>(identifiers.begin(), identifiers.end());
}

void CheckSession::addPass(Pass pass) { passes_.push_back(std::move(pass)); }

// Checks the whole text in one call, from 0 to its UTF-16 length, with no extra properties.
void CheckSession::grammar(const std::string& documentName, const Paragraph& paragraph, std::vector<Finding>& out) {
    const OUString text(std::u16string_view(paragraph.text));
    const linguistic2::ProofreadingResult result =
        proofreader_->doProofreading(OUString::fromUtf8(documentName), text, locale_, 0, text.getLength(), {});
    for (const auto& e : result.aErrors) {
        Finding f;
        // Negative values from the checker become 0, so the size_t casts cannot wrap.
        f.start = static_cast<std::size_t>(std::max<std::int32_t>(e.nErrorStart, 0));
        f.length = static_cast<std::size_t>(std::max<std::int32_t>(e.nErrorLength, 0));
        f.rule = std::u16string(e.aRuleIdentifier.view());
        f.message = std::u16string(e.aShortComment.view());
        f.comment = std::u16string(e.aFullComment.view());
        for (const auto& p : e.aProperties) {
            OUString url;
            if (p.Name == u"FullCommentURL" && (p.Value >>= url)) f.url = std::u16string(url.view());
        }
        for (const auto& s : e.aSuggestions) f.suggestions.emplace_back(s.view());
        out.push_back(std::move(f));
    }
}

std::vector<Finding> CheckSession::find(const std::string& documentName, const Paragraph& paragraph) {
    std::vector<Finding> findings;
    grammar(documentName, paragraph, findings);
    // Passes append after the grammar findings, in the order they were added; the stable sort
    // below keeps that order among findings with the same start.
    for (const Pass& pass : passes_) pass(paragraph, findings);
    // The checker reports rule by rule; a reader wants them in text order.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.start < b.start; });
    return findings;
}

void CheckSession::place(const Paragraph& paragraph, const std::vector<InlineSwitch>& switches,
                         std::vector<Finding>& findings) const {
    const PositionMap positions(paragraph);
    // The predicate fills in each kept finding as it decides. Inline switches are matched at the
    // finding's first line, by rule name or, when no name was found, by its kind.
    std::erase_if(findings, [&](Finding& f) {
        if (!off_.empty() && off_.count(f.rule) != 0) return true;
        if (names_ != nullptr)
            if (const RuleInfo* info = names_->byIdentifier(f.rule)) f.name = info->name;
        const Position at = positions.at(f.start);
        f.line = at.line;
        f.column = at.column;
        f.unit = positions.unitColumn(f.start);
        const Position end = positions.at(f.start + f.length);
        f.endLine = end.line;
        f.endUnit = positions.unitColumn(f.start + f.length);
        if (switches.empty()) return false;
        return switchedOff(switches, f.line, f.name.empty() ? std::string_view(f.kind) : std::string_view(f.name));
    });
    // One mistake, one report: a second rule that marks the very same words
    // ("she have": the verb after "she", and a singular subject's verb) and
    // what another pass finds inside a grammar finding ("In november": the
    // month's capital, and its spelling) go.
    std::vector<std::pair<std::size_t, std::size_t>> grammarSpans;
    // This runs after the switches, so a switched-off grammar finding suppresses nothing. Of
    // grammar findings with the same span, the first in text order stays.
    std::erase_if(findings, [&](const Finding& f) {
        if (f.kind != "grammar") return false;
        const std::pair<std::size_t, std::size_t> span(f.start, f.start + f.length);
        if (std::find(grammarSpans.begin(), grammarSpans.end(), span) != grammarSpans.end()) return true;
        grammarSpans.push_back(span);
        return false;
    });
    if (grammarSpans.empty() || grammarSpans.size() == findings.size()) return;
    // Containment is inclusive: in "In november", a grammar span [3, 11) drops a spelling finding
    // at start 3 with length 8.
    std::erase_if(findings, [&](const Finding& f) {
        return f.kind != "grammar" && std::any_of(grammarSpans.begin(), grammarSpans.end(), [&](const auto& g) {
                   return g.first <= f.start && f.start + f.length <= g.second;
               });
    });
}

std::vector<Finding> CheckSession::check(const std::string& documentName, const Paragraph& paragraph,
                                         const std::vector<InlineSwitch>& switches) {
    std::vector<Finding> findings = find(documentName, paragraph);
    place(paragraph, switches, findings);
    return findings;
}

} // namespace proofread
