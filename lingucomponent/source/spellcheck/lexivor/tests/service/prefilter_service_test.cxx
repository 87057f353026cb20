// The literal prefilter changes nothing but the work done: every rule of the
// English package and of a generated package of a few thousand rules, over a
// corpus of paragraphs, gives the same results, byte for byte, with and
// without it.  The literal index beside a package holds what the analysis
// gives, and is used only for the package it was made from.

#include "ServiceFixture.hxx"

#include <lxformat/PackageBuilder.hxx>
#include <lxlitindex.hxx>
#include <lxliteral.hxx>
#include <lxprefilter.hxx>
#include <lxrfile.hxx>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace lexivortest {
namespace {

namespace fs = std::filesystem;
namespace linguistic2 = com::qam::vexo::linguistic2;
using lexivor::LiteralCondition;
using lexivor::PackageBuilder;
using lexivor::RuleSpec;

std::string u8(const OUString& s) { return std::string(s.toUtf8().getStr()); }

std::vector<unsigned char> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Everything of a result that the host sees, as one text.
std::string describe(const linguistic2::ProofreadingResult& r) {
    std::ostringstream out;
    out << r.nStartOfSentencePosition << ' ' << r.nBehindEndOfSentencePosition << ' '
        << r.nStartOfNextSentencePosition << '\n';
    for (const auto& e : r.aErrors) {
        out << e.nErrorStart << '+' << e.nErrorLength << " t" << e.nErrorType << " [" << u8(e.aRuleIdentifier)
            << "] '" << u8(e.aShortComment) << "' '" << u8(e.aFullComment) << "' ->";
        for (const auto& s : e.aSuggestions) out << " '" << u8(s) << "'";
        for (const auto& p : e.aProperties) {
            OUString v;
            p.Value >>= v;
            out << " {" << u8(p.Name) << '=' << u8(v) << '}';
        }
        out << '\n';
    }
    return out.str();
}

// The corpus: the English sentence pairs (both halves), the same in capitals
// and in lower case, and the paragraphs of a few licence texts.
std::vector<OUString> corpus() {
    std::vector<std::string> lines;
    std::ifstream pairs(QX_EN_CORPUS);
    for (std::string line; std::getline(pairs, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto bar = line.find(" || ");
        lines.push_back(line.substr(0, bar));
        if (bar != std::string::npos) lines.push_back(line.substr(bar + 4));
    }
    const std::size_t sentences = lines.size();
    for (std::size_t i = 0; i < sentences; ++i) {
        std::string upper = lines[i], lower = lines[i];
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        lines.push_back(upper);
        lines.push_back(lower);
    }
    for (const char* name : {"Apache-2.0", "BSD", "MPL-2.0", "Artistic"}) {
        std::ifstream in(fs::path("/usr/share/common-licenses") / name);
        std::string paragraph;
        for (std::string line; std::getline(in, line);) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) {
                if (!paragraph.empty()) lines.push_back(paragraph);
                paragraph.clear();
                continue;
            }
            const auto b = line.find_first_not_of(" \t"), e = line.find_last_not_of(" \t\r");
            paragraph += (paragraph.empty() ? "" : " ") + line.substr(b, e - b + 1);
        }
        if (!paragraph.empty()) lines.push_back(paragraph);
    }
    std::vector<OUString> out;
    for (const auto& l : lines) out.push_back(ou(l));
    return out;
}

// Words of the corpus, for rules that find something in it.
std::vector<std::string> corpusWords(const std::vector<OUString>& paragraphs) {
    std::vector<std::string> words;
    for (const auto& p : paragraphs) {
        std::string word;
        for (char c : u8(p) + " ") {
            if (std::isalpha(static_cast<unsigned char>(c))) {
                word += c;
            } else {
                if (word.size() >= 2) words.push_back(word);
                word.clear();
            }
        }
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

// A package of `count` rules of many shapes over the words, with conditions,
// capitalised suggestions and case-insensitive parts.
std::vector<unsigned char> generatedPackage(const std::vector<std::string>& words, int count) {
    std::mt19937 rng(20261213);
    auto word = [&] { return words[rng() % words.size()]; };
    auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    PackageBuilder b = packageFor("en-US", "generated");
    const std::uint32_t exceptions = b.wordList({"the", "and", "of", "to", "a"});
    const std::uint32_t conditions[] = {
        b.code("PushGroup 1\nLower\nPushConstant " + std::to_string(exceptions) + "\nNotIn\nReturn\n"),
        b.code("PushGroup 1\nPushString \"the\"\nNotEqual\nReturn\n"),
    };
    for (int i = 0; i < count; ++i) {
        const std::string w1 = word(), w2 = word(), w3 = word();
        RuleSpec r;
        switch (i % 14) {
        case 0: r.pattern = "\\b(" + w1 + " " + w2 + ")\\b"; break;
        case 1: r.pattern = "(?i)\\b(" + w1 + " " + lower(w2) + ")\\b"; break;
        case 2: r.pattern = "\\b(" + w1 + "|" + w2 + "|" + w3 + ")\\b"; break;
        case 3: r.pattern = "\\b(" + lower(w1) + "s?)\\b"; break;
        case 4:
            r.pattern = "\\b([" + std::string(1, char(std::toupper(static_cast<unsigned char>(w1[0])))) +
                        std::string(1, char(std::tolower(static_cast<unsigned char>(w1[0])))) + "]" + w1.substr(1) +
                        ") (\\w+)\\b";
            break;
        case 5: r.pattern = "(?<=\\b" + w1 + " )(\\w+)\\b"; break;
        case 6: r.pattern = "\\b(\\w+) " + w1 + "(?! " + w2 + ")\\b"; break;
        case 7: r.pattern = "\\b(" + w1 + ")(?:ly|ing|ed)?\\b"; break;
        case 8: r.pattern = "\\b(\\w+) (?:" + w1 + " )?\\1\\b"; break;
        case 9: r.pattern = "(?i:(" + w1 + ")) " + w2; break;
        case 10: r.pattern = "\\b(" + w1 + ")\\W+" + w2 + "\\b"; break;
        case 11: r.pattern = "(?:\\b" + lower(w1) + " )+(" + w2 + ")"; break;
        case 12: r.pattern = "\\b(\\p{Lu}\\w*) (?i)" + w1 + "\\b"; break;
        case 13: r.pattern = "(" + w1.substr(0, 2) + ")[a-z]*" + w2.substr(w2.size() / 2); break;
        }
        r.suggestion = i % 5 == 0 ? "_" : "\\1|" + w2;
        r.message = "R" + std::to_string(i) + ": \\1\\n" + (i % 9 == 0 ? "https://example.org/" + w1 : "more on \\1");
        if (i % 4 == 0) r.flags = 2; // capitalise suggestions
        if (i % 3 == 0) r.condition = conditions[(i / 3) % 2];
        b.rule(r);
    }
    return b.build();
}

class PrefilterTest : public ServiceTest {
protected:
    // Checks every paragraph with and without the prefilter and compares the
    // results; returns the number of errors found.
    std::size_t compareOver(const std::vector<OUString>& paragraphs) {
        std::vector<std::string> without, with;
        impl->setLiteralPrefilter(false);
        for (const auto& p : paragraphs) without.push_back(describe(check(p, locale(u"en", u"US"))));
        impl->setLiteralPrefilter(true);
        for (const auto& p : paragraphs) with.push_back(describe(check(p, locale(u"en", u"US"))));
        std::size_t errors = 0;
        for (std::size_t i = 0; i < paragraphs.size(); ++i) {
            EXPECT_EQ(with[i], without[i]) << "paragraph: " << u8(paragraphs[i]);
            errors += std::size_t(std::count(without[i].begin(), without[i].end(), '\n') - 1);
        }
        return errors;
    }

    // The share of rule x paragraph pairs that the prefilter turns away, and of
    // rules whose matches it tries only where their literals occur.
    static double skippedShare(const fs::path& package, const std::vector<OUString>& paragraphs,
                               double* anchoredShare = nullptr) {
        const auto file = lexivor::RuleFile::load(ou("file://" + package.string()));
        EXPECT_TRUE(file);
        if (!file) return 0;
        const lexivor::LiteralPrefilter filter(lexivor::analysePackage(*file));
        if (anchoredShare) *anchoredShare = double(filter.anchoredRuleCount()) / double(file->ruleCount());
        lexivor::LiteralPrefilter::Hits hits;
        std::size_t skipped = 0;
        for (const auto& p : paragraphs) {
            filter.scan(p.view(), hits);
            for (std::uint32_t i = 0; i < file->ruleCount(); ++i) skipped += !filter.mayMatch(i, hits);
        }
        return double(skipped) / double(paragraphs.size() * file->ruleCount());
    }
};

TEST_F(PrefilterTest, EnglishPackageGivesTheSameResults) {
    const std::vector<unsigned char> package = readFile(QX_EN_PACKAGE_FILE);
    ASSERT_FALSE(package.empty()) << QX_EN_PACKAGE_FILE;
    tree->add("en.lxr", package);
    start();
    const std::vector<OUString> paragraphs = corpus();
    ASSERT_GT(paragraphs.size(), 500u);
    EXPECT_GT(compareOver(paragraphs), 150u);
    // Not a comparison of two runs that both check everything.
    double anchored = 0;
    EXPECT_GT(skippedShare(tree->ruleDirectory() / "en.lxr", paragraphs, &anchored), 0.5);
    EXPECT_GT(anchored, 0.5);
}

TEST_F(PrefilterTest, GeneratedPackageOfThousandsOfRulesGivesTheSameResults) {
    const std::vector<OUString> paragraphs = corpus();
    tree->add("generated.lxr", generatedPackage(corpusWords(paragraphs), 3000));
    start();
    std::vector<OUString> sample;
    for (std::size_t i = 0; i < paragraphs.size(); i += 3) sample.push_back(paragraphs[i]);
    EXPECT_GT(compareOver(sample), 1000u);
    EXPECT_GT(skippedShare(tree->ruleDirectory() / "generated.lxr", sample), 0.5);
}

TEST(LiteralIndex, ShippedIndexHoldsWhatTheAnalysisGives) {
    const auto file = lexivor::RuleFile::load(ou("file://" + std::string(QX_EN_PACKAGE_FILE)));
    ASSERT_TRUE(file);
    const std::vector<unsigned char> index = readFile(fs::path(QX_EN_PACKAGE_FILE).replace_extension(".literals"));
    const auto read = lexivor::readLiteralIndex(std::string_view(reinterpret_cast<const char*>(index.data()), index.size()),
                                                lexivor::literalInputs(*file), file->ruleCount());
    ASSERT_TRUE(read) << "no current literal index beside " << QX_EN_PACKAGE_FILE;
    EXPECT_TRUE(*read == lexivor::analysePackage(*file));
}

TEST(LiteralIndex, ReaderTakesOnlyAnIndexOfThisAnalysisForThisPackage) {
    const std::vector<LiteralCondition> conditions = {
        lexivor::requiredLiterals(u"\\b(?:color|colour)s? (?i:chart)", 0), lexivor::requiredLiterals(u"(?<=\\. )[a-z]+", 0),
        lexivor::requiredLiterals(u"\\d+%", 0), {}};
    ASSERT_FALSE(conditions[0].leading.empty());
    ASSERT_FALSE(conditions[1].preceding.empty());
    ASSERT_TRUE(conditions[2].firstUnits);
    const std::string good = lexivor::writeLiteralIndex(conditions, 42);
    const auto read = lexivor::readLiteralIndex(good, 42, 4);
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == conditions);

    EXPECT_FALSE(lexivor::readLiteralIndex(good, 43, 4)) << "another package";
    EXPECT_FALSE(lexivor::readLiteralIndex(good, 42, 5)) << "another rule count";
    std::string otherAnalysis = good;
    otherAnalysis[12] = char(otherAnalysis[12] + 1); // the analysis version, after the magic and the format
    EXPECT_FALSE(lexivor::readLiteralIndex(otherAnalysis, 42, 4));
    EXPECT_FALSE(lexivor::readLiteralIndex(good + '\0', 42, 4));
    for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(lexivor::readLiteralIndex(good.substr(0, n), 42, 4)) << n;

    // What the analysis never writes: an empty clause, an empty literal, a flag other than 0 or 1.
    LiteralCondition emptyClause, emptyLiteral, one;
    emptyClause.clauses = {{}};
    emptyLiteral.clauses = {{lexivor::Literal{u"", false}}};
    one.clauses = {{lexivor::Literal{u"ab", false}}};
    EXPECT_FALSE(lexivor::readLiteralIndex(lexivor::writeLiteralIndex({emptyClause}, 1), 1, 1));
    EXPECT_FALSE(lexivor::readLiteralIndex(lexivor::writeLiteralIndex({emptyLiteral}, 1), 1, 1));
    std::string badFlag = lexivor::writeLiteralIndex({one}, 1);
    ASSERT_TRUE(lexivor::readLiteralIndex(badFlag, 1, 1));
    badFlag[36] = 2; // the literal's "folded", after the header and two counts
    EXPECT_FALSE(lexivor::readLiteralIndex(badFlag, 1, 1));
}

TEST_F(PrefilterTest, TheCheckerTakesConditionsOnlyFromItsOwnPackagesIndex) {
    PackageBuilder b = packageFor("en-US");
    RuleSpec r;
    r.pattern = "\\bteh\\b";
    r.suggestion = "the";
    r.message = "A typing slip.";
    b.rule(r);
    const OUString url = tree->add("typo.lxr", b.build());
    const auto file = lexivor::RuleFile::load(url);
    ASSERT_TRUE(file);
    // An index that claims the rule needs a literal that the text lacks: the
    // checker believes the index of its package, and ignores that of another.
    LiteralCondition claim;
    claim.clauses = {{lexivor::Literal{u"zzz", false}}};
    const auto writeIndex = [&](std::uint64_t inputs) {
        std::ofstream(tree->ruleDirectory() / "typo.literals", std::ios::binary | std::ios::trunc)
            << lexivor::writeLiteralIndex({claim}, inputs);
    };
    writeIndex(lexivor::literalInputs(*file));
    start();
    EXPECT_FALSE(check(u"Fix teh typo.", locale(u"en", u"US")).aErrors.hasElements());
    writeIndex(lexivor::literalInputs(*file) + 1);
    start();
    EXPECT_EQ(check(u"Fix teh typo.", locale(u"en", u"US")).aErrors.getLength(), 1);
}

} // namespace
} // namespace lexivortest
