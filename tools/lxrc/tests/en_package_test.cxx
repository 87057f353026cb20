// The English package as users meet it: compiled from its rule files, installed
// in a rule directory of its own, and checked through the grammar checker
// component loaded from liblexivor.so, one doProofreading call per sentence or
// paragraph, as proofread does.
//
// - Every rule's examples: each flagged sentence gives an error of that rule
//   with the expected suggestions, the sentence corrected with the first
//   suggestion gives none, and each near miss gives none.
// - A corpus of sentence pairs (one error, its corrected form): how many
//   errors are caught, how many corrected forms are flagged.
// - Clean prose: the licence texts that Debian installs, errors per 10,000 words.

#include "rulelang.hxx"
#include "spelling.hxx"
#include "textmap.hxx"

#include <com/qam/vexo/linguistic2/proofreading.hxx>
#include <cppu/servicemanager.hxx>
#include <officehost/services.hxx>
#include <osl/file.h>

#include <gtest/gtest.h>
#include <testsupport/ScratchDir.hxx>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace linguistic2 = com::qam::vexo::linguistic2;
using zel::uno::Reference;

std::string u8(const OUString& s) { return s.toUtf8().getStr(); }
OUString ou(const std::string& s) { return OUString::fromUtf8(s); }
std::u16string u16(const std::string& s) { return std::u16string(ou(s).getStr(), ou(s).getLength()); }

com::qam::vexo::lang::Locale localeOf(const std::string& country) {
    com::qam::vexo::lang::Locale l;
    l.Language = u"en";
    l.Country = ou(country);
    return l;
}

// The compiled package in a temporary installation tree, and the checker
// component loaded over it with a profile that sets the given options.
class Checker {
public:
    Checker(const lxrc::CompiledPackage& package, const std::map<std::string, bool>& options) {
        fs::create_directories(root_ / "share" / "lexivor");
        std::ofstream(root_ / "share" / "lexivor" / "en.lxr", std::ios::binary)
            .write(reinterpret_cast<const char*>(package.bytes.data()), static_cast<std::streamsize>(package.bytes.size()));
        std::ofstream profile(root_ / "profile.txt");
        for (const auto& [name, on] : options)
            profile << "/org.ambrel.Office.Linguistic/GrammarChecking/SentenceChecking/English/" << name << " = "
                    << (on ? "true" : "false") << "\n";
        profile.close();
        OUString url;
        const OUString system = ou(root_.string());
        osl_getFileURLFromSystemPath(system.pData, &url.pData);
        ::setenv("BRAND_BASE_DIR", u8(url).c_str(), 1);
        ::setenv("QX_USER_PROFILE", (root_ / "profile.txt").c_str(), 1);
        officehost::initProcessContext();
        OString error;
        const auto entry =
            cppu::loadComponentConstructor(LEXIVOR_LIBRARY, "lingucomponent_Lexivor_get_implementation", &error);
        if (!entry) throw std::runtime_error(std::string("cannot load the checker: ") + error.getStr());
        const Reference<zel::uno::XInterface> object(entry(nullptr, {}), zel::uno::REF_TAKE_OVER);
        proofreader_ = Reference<linguistic2::XProofreader>(object, zel::uno::REF_QUERY);
        if (!proofreader_) throw std::runtime_error("the component is no proofreader");
    }
    ~Checker() {
        proofreader_.clear();
        officehost::shutdownProcessContext();
        ::unsetenv("BRAND_BASE_DIR");
        ::unsetenv("QX_USER_PROFILE");
    }
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    std::vector<linguistic2::SingleProofreadingError> check(const std::u16string& text, const std::string& country = "US") {
        const OUString t{std::u16string_view(text)};
        const auto r = proofreader_->doProofreading(u"doc", t, localeOf(country), 0, t.getLength(), {});
        return std::vector<linguistic2::SingleProofreadingError>(r.aErrors.begin(), r.aErrors.end());
    }
    std::vector<linguistic2::SingleProofreadingError> check(const std::string& text, const std::string& country = "US") {
        return check(std::u16string(ou(text).getStr(), ou(text).getLength()), country);
    }

private:
    testsupport::ScratchDir scratch_{"lxrc-en"};
    fs::path root_ = scratch_.root();
    Reference<linguistic2::XProofreader> proofreader_;
};

struct Package {
    lxrc::PackageDef def;
    lxrc::CompiledPackage compiled;
};

const Package& englishPackage() {
    static const Package p = [] {
        Package pkg;
        pkg.def = lxrc::parseRuleFiles({QX_EN_RULES}, {QX_EN_WORDLIST_DIR});
        pkg.compiled = lxrc::compilePackage(pkg.def);
        return pkg;
    }();
    return p;
}

std::map<std::string, bool> allOptionsOn() {
    std::map<std::string, bool> on;
    for (const auto& o : englishPackage().def.options) on[o.name] = true;
    return on;
}

std::string quoted(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "\"" : " | \"") + s + "\"";
    return out.empty() ? "none" : out;
}

// The errors of one rule.
std::vector<linguistic2::SingleProofreadingError> ofRule(const std::vector<linguistic2::SingleProofreadingError>& all,
                                                          const std::string& pattern) {
    std::vector<linguistic2::SingleProofreadingError> out;
    for (const auto& e : all)
        if (u8(e.aRuleIdentifier) == pattern) out.push_back(e);
    return out;
}

TEST(EnglishPackage, EveryRuleFlagsItsExamplesAndLeavesItsNearMissesAlone) {
    const Package& pkg = englishPackage();
    // Rules with options run with every option on; the others with the defaults.
    Checker withDefaults(pkg.compiled, {});
    std::size_t examples = 0;
    {
        auto runExamples = [&](Checker& checker, bool optional) {
            for (const auto& rule : pkg.def.rules) {
                if (rule.options.empty() == optional) continue;
                const std::string country = rule.country.empty() ? "US" : rule.country;
                for (const auto& ex : rule.examples) {
                    ++examples;
                    SCOPED_TRACE(ex.at.file + ":" + std::to_string(ex.at.line) + ": rule " + rule.name + ": \"" +
                                 ex.sentence + "\"");
                    const auto found = ofRule(checker.check(ex.sentence, country), rule.pattern);
                    if (!ex.flagged) {
                        EXPECT_TRUE(found.empty()) << "rule " << rule.name << " flags its near miss \"" << ex.sentence
                                                   << "\"";
                        continue;
                    }
                    if (found.empty()) {
                        ADD_FAILURE() << "rule " << rule.name << " does not flag \"" << ex.sentence << "\"";
                        continue;
                    }
                    std::vector<std::string> got;
                    for (const auto& s : found[0].aSuggestions) got.push_back(u8(s));
                    if (ex.noSuggestions) {
                        EXPECT_TRUE(got.empty()) << "rule " << rule.name << " suggests " << quoted(got);
                        continue;
                    }
                    EXPECT_EQ(quoted(got), quoted(ex.suggestions)) << "rule " << rule.name << " on \"" << ex.sentence << "\"";
                    if (got.empty()) continue;
                    // A rule marks the words that its suggestion replaces, not the
                    // words around them that show the mistake: "I have a flare for
                    // it" marks "flare", so that taking "flair" keeps "a" and "for".
                    // A mark may be one word longer than its suggestion, or longer
                    // when the suggestion only drops some of its words ("The most
                    // of" -> "Most"); a table entry replaces a phrase by another.
                    const auto words = [](const std::string& t) {
                        std::vector<std::string> out(1);
                        for (const char c : t) {
                            if (c == ' ' || c == '-') {
                                if (!out.back().empty()) out.emplace_back();
                            } else {
                                out.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                            }
                        }
                        if (out.back().empty()) out.pop_back();
                        return out;
                    };
                    const std::vector<std::string> marked =
                        words(u8(ou(ex.sentence).copy(found[0].nErrorStart, found[0].nErrorLength)));
                    const std::vector<std::string> replacement = words(got[0]);
                    const bool onlyDrops = std::all_of(replacement.begin(), replacement.end(), [&](const std::string& w) {
                        return std::find(marked.begin(), marked.end(), w) != marked.end();
                    });
                    if (rule.name.find('/') == std::string::npos) {
                        EXPECT_TRUE(marked.size() <= replacement.size() + 1 || onlyDrops)
                            << "rule " << rule.name << " marks "
                            << u8(ou(ex.sentence).copy(found[0].nErrorStart, found[0].nErrorLength)) << " for \""
                            << got[0] << "\"";
                    }
                    // The sentence corrected with the first suggestion is left alone.
                    const OUString original = ou(ex.sentence);
                    const OUString fixed = original.replaceAt(found[0].nErrorStart, found[0].nErrorLength, ou(got[0]));
                    EXPECT_TRUE(ofRule(checker.check(std::u16string(fixed.getStr(), fixed.getLength()), country),
                                       rule.pattern)
                                    .empty())
                        << "rule " << rule.name << " flags its own correction \"" << u8(fixed) << "\"";
                }
            }
        };
        runExamples(withDefaults, false);
        // An option that is off by default keeps its rules quiet.
        for (const auto& rule : pkg.def.rules) {
            bool allOff = !rule.options.empty();
            for (const auto& o : rule.options)
                for (const auto& d : pkg.def.options)
                    if (d.name == o && d.on) allOff = false;
            if (!allOff) continue;
            for (const auto& ex : rule.examples) {
                if (!ex.flagged) continue;
                EXPECT_TRUE(ofRule(withDefaults.check(ex.sentence, rule.country.empty() ? "US" : rule.country),
                                   rule.pattern)
                                .empty())
                    << "rule " << rule.name << " is on although its option is off by default";
            }
        }
    }
    EXPECT_GT(examples, 0u);
}

// The weekday rules compute the weekday of a date with tables; the calendar
// of the standard library is the judge, on dates spread over both centuries
// that they cover (leap days and the turn of the century among them), with
// the right weekday and with each wrong one, in both orders of day and month.
TEST(EnglishPackage, WeekdaysOfDatesFollowTheCalendar) {
    using namespace std::chrono;
    static constexpr const char* weekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static constexpr const char* months[] = {"January", "February", "March", "April", "May", "June", "July",
                                             "August", "September", "October", "November", "December"};
    Checker checker(englishPackage().compiled, {});
    std::vector<year_month_day> dates = {2000y / February / 29, 1904y / February / 29, 1901y / January / 1,
                                         2099y / December / 31, 1999y / December / 31, 2024y / March / 1};
    for (sys_days d = sys_days{1901y / January / 1}; d < sys_days{2100y / January / 1}; d += days{997})
        dates.emplace_back(d);
    int checked = 0;
    for (const year_month_day& date : dates) {
        const unsigned right = weekday{sys_days{date}}.c_encoding();
        const std::string day = std::to_string(static_cast<unsigned>(date.day()));
        const std::string month = months[static_cast<unsigned>(date.month()) - 1];
        const std::string year = std::to_string(static_cast<int>(date.year()));
        for (unsigned w = 0; w < 7; ++w) {
            for (const std::string& when : {month + " " + day + ", " + year, day + " " + month + " " + year}) {
                const std::string sentence = std::string("It was on ") + weekdays[w] + ", " + when + ".";
                std::vector<std::string> suggested;
                for (const auto& e : checker.check(sentence))
                    if (u8(e.aShortComment).find(" is a ") != std::string::npos)
                        for (const auto& s : e.aSuggestions) suggested.push_back(u8(s));
                if (w == right)
                    EXPECT_TRUE(suggested.empty()) << sentence << " -> " << quoted(suggested);
                else
                    EXPECT_EQ(quoted(suggested), quoted({weekdays[right]})) << sentence;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

TEST(EnglishPackage, RulesWithOptionsFlagTheirExamplesWhenTheOptionsAreOn) {
    const Package& pkg = englishPackage();
    Checker allOn(pkg.compiled, allOptionsOn());
    for (const auto& rule : pkg.def.rules) {
        if (rule.options.empty()) continue;
        const std::string country = rule.country.empty() ? "US" : rule.country;
        for (const auto& ex : rule.examples) {
            const auto found = ofRule(allOn.check(ex.sentence, country), rule.pattern);
            if (!ex.flagged) {
                EXPECT_TRUE(found.empty()) << "rule " << rule.name << " flags its near miss \"" << ex.sentence << "\"";
                continue;
            }
            ASSERT_FALSE(found.empty()) << "rule " << rule.name << " does not flag \"" << ex.sentence << "\"";
            std::vector<std::string> got;
            for (const auto& s : found[0].aSuggestions) got.push_back(u8(s));
            if (!ex.noSuggestions) {
                EXPECT_EQ(quoted(got), quoted(ex.suggestions)) << "rule " << rule.name << " on \"" << ex.sentence << "\"";
            }
        }
    }
}

// A corpus file: "wrong sentence || corrected sentence" per line, "#" comments.
// `flags` gives what is reported on a sentence (the messages, first first).
struct CorpusScore {
    std::size_t pairs = 0, caught = 0, falseAlarms = 0;
};
CorpusScore scoreCorpus(const fs::path& file, const std::function<std::vector<std::string>(const std::string&)>& flags) {
    std::ifstream in(file);
    EXPECT_TRUE(in) << file;
    CorpusScore score;
    std::string missed, alarms;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t sep = line.find(" || ");
        if (sep == std::string::npos) {
            ADD_FAILURE() << file << ": no \" || \" in: " << line;
            continue;
        }
        const std::string wrong = line.substr(0, sep), right = line.substr(sep + 4);
        ++score.pairs;
        if (!flags(wrong).empty())
            ++score.caught;
        else
            missed += "  missed: " + wrong + "\n";
        const auto onRight = flags(right);
        if (!onRight.empty()) {
            ++score.falseAlarms;
            alarms += "  false alarm: " + right + " [" + onRight[0] + "]\n";
        }
    }
    std::printf("%s: %zu pairs, %zu errors caught (%.0f%%), %zu corrected forms flagged\n%s%s",
                file.filename().c_str(), score.pairs, score.caught,
                score.pairs ? 100.0 * static_cast<double>(score.caught) / static_cast<double>(score.pairs) : 0.0,
                score.falseAlarms, missed.c_str(), alarms.c_str());
    return score;
}

std::vector<std::string> grammarFlags(Checker& checker, const std::string& sentence) {
    std::vector<std::string> out;
    for (const auto& e : checker.check(sentence)) out.push_back(u8(e.aShortComment));
    return out;
}

TEST(EnglishPackage, CorpusOfSentencePairs) {
    Checker checker(englishPackage().compiled, {});
    const CorpusScore score =
        scoreCorpus(QX_EN_CORPUS, [&](const std::string& s) { return grammarFlags(checker, s); });
    ASSERT_GT(score.pairs, 0u);
    // The figures recorded when the corpus was last grown; a change that
    // loses catches or adds false alarms shows up here.
    EXPECT_GE(score.caught * 100, score.pairs * 85);
    EXPECT_LE(score.falseAlarms, score.pairs / 50);
}

// The fourth batch (corpus2.txt), written before the rules were grown for it:
// scored with the rules alone, and as proofread checks by default, with
// spelling through the host's English dictionary.
TEST(EnglishPackage, SecondCorpusOfSentencePairs) {
    const fs::path corpus = fs::path(QX_EN_CORPUS).parent_path() / "corpus2.txt";
    Checker checker(englishPackage().compiled, {});
    const CorpusScore rules = scoreCorpus(corpus, [&](const std::string& s) { return grammarFlags(checker, s); });
    ASSERT_GE(rules.pairs, 150u);
    const auto spelling = proofread::SpellingChecker::create(localeOf("US"), {});
    if (!spelling) GTEST_SKIP() << "no English dictionary for the spell checker";
    const CorpusScore all = scoreCorpus(corpus, [&](const std::string& s) {
        auto flags = grammarFlags(checker, s);
        for (const auto& e : spelling->check(u16(s))) flags.push_back(u8(e.aShortComment));
        return flags;
    });
    // The figures when last grown (rules alone: 111 of 173 caught, 3
    // corrected forms flagged; with spelling: 132, 3); a change that loses
    // catches or adds false alarms shows up here.
    EXPECT_GE(rules.caught * 100, rules.pairs * 63);
    EXPECT_GE(all.caught * 100, all.pairs * 75);
    EXPECT_LE(all.falseAlarms, 3u);
}

TEST(EnglishPackage, LicenceTextsRaiseFewerThanFiveErrorsPerTenThousandWords) {
    const fs::path dir = "/usr/share/common-licenses";
    if (!fs::exists(dir)) GTEST_SKIP() << dir << " is not installed";
    Checker checker(englishPackage().compiled, {});
    std::size_t words = 0, errors = 0;
    std::map<std::string, std::size_t> byRule;
    std::string listing;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && !entry.is_symlink()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        proofread::ParagraphSplitter splitter;
        auto checkParagraph = [&](const proofread::Paragraph& p) {
            std::istringstream count(u8(OUString(std::u16string_view(p.text))));
            for (std::string w; count >> w;) ++words;
            for (const auto& e : checker.check(p.text)) {
                ++errors;
                ++byRule[u8(e.aShortComment)];
                const OUString t(std::u16string_view(p.text));
                const std::int32_t from = std::max<std::int32_t>(0, e.nErrorStart - 25);
                listing += "  " + file.filename().string() + ": ..." +
                           u8(t.copy(from, std::min<std::int32_t>(t.getLength() - from, e.nErrorLength + 50))) + "... [" +
                           u8(e.aShortComment) + "]\n";
            }
        };
        for (std::string line; std::getline(in, line);) {
            const auto decoded = proofread::decodeUtf8(line);
            if (!decoded) continue;
            if (auto p = splitter.addLine(*decoded)) checkParagraph(*p);
        }
        if (auto p = splitter.finish()) checkParagraph(*p);
    }
    const double rate = words ? errors * 10000.0 / static_cast<double>(words) : 0.0;
    std::printf("licence texts: %zu files, %zu words, %zu errors, %.2f per 10,000 words\n%s", files.size(), words, errors,
                rate, listing.c_str());
    EXPECT_GT(words, 10000u);
    EXPECT_LT(rate, 5.0);
}

} // namespace
