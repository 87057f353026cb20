#pragma once
// A checking session: one checker, one language, the rules switched off for
// it and the passes that find things in a paragraph.  The command line runs
// one session over its files; the editor server keeps one per language and
// checks the paragraphs of its open documents through it.
//
// The grammar checker is the first pass.  Other passes (spelling) join with
// addPass: each adds findings of its own kind, with offsets in the paragraph,
// and the session places every finding in the file, names its rule and
// applies the switches, whatever pass found it.  What another pass finds
// inside a grammar finding that is not switched off ("In november": the
// month's capital and its spelling) is dropped: one mistake, one report.

#include "findings.hxx"
#include "markdown.hxx"
#include "rulenames.hxx"

#include <com/qam/vexo/linguistic2/proofreading.hxx>

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace proofread {

class CheckSession {
public:
    CheckSession(zel::uno::Reference<com::qam::vexo::linguistic2::XProofreader> proofreader,
                 com::qam::vexo::lang::Locale locale, const RuleTable* names);

    // Rules (by the identifier that the checker reports) left out of every check.
    void setSwitchedOff(const std::vector<std::u16string>& identifiers);

    // A pass adds its findings (kind, start, length, message, suggestions;
    // no positions) for a paragraph to the list.
    using Pass = std::function<void(const Paragraph&, std::vector<Finding>&)>;
    void addPass(Pass pass);

    // The findings of every pass for the paragraph, in text order, with only
    // their offsets in it: what a cache of unchanged paragraphs keeps.
    std::vector<Finding> find(const std::string& documentName, const Paragraph& paragraph);
    // Gives the findings their rule names and places in the file, and drops
    // those of rules switched off for the whole session or, by the document's
    // inline switches, at their line.
    void place(const Paragraph& paragraph, const std::vector<InlineSwitch>& switches,
               std::vector<Finding>& findings) const;
    // find, then place.
    std::vector<Finding> check(const std::string& documentName, const Paragraph& paragraph,
                               const std::vector<InlineSwitch>& switches);

    const RuleTable* names() const { return names_; }

private:
    void grammar(const std::string& documentName, const Paragraph& paragraph, std::vector<Finding>& out);

    zel::uno::Reference<com::qam::vexo::linguistic2::XProofreader> proofreader_;
    com::qam::vexo::lang::Locale locale_;
    const RuleTable* names_;
    std::unordered_set<std::u16string> off_;
    std::vector<Pass> passes_;
};

} // namespace proofread
