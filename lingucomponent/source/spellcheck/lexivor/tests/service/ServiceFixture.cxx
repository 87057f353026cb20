/*
 * Sets up the lexivor proofreading service for tests. RuleTree creates a rule directory and points
 * BRAND_BASE_DIR and QX_USER_PROFILE at its root, then restores their previous values when it is
 * destroyed. RecordingSpellChecker logs each word it is asked about. It either forwards the call
 * to a wrapped checker or answers from its own correct set and answers map. ServiceTest builds the
 * tree and process context in SetUp, can register a recording checker under the spell checker
 * service name, and creates a Lexivor on demand. TearDown releases everything in roughly the
 * reverse order.
 */
#include "ServiceFixture.hxx"

#include <comphelper/processfactory.hxx>
#include <comphelper/vantor.hxx>
#include <cppu/servicemanager.hxx>
#include <officehost/services.hxx>
#include <osl/file.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace lexivortest {

namespace linguistic2 = com::qam::vexo::linguistic2;

namespace {

constexpr char16_t spellCheckerService[] = u"com.qam.vexo.linguistic2.SpellChecker";

// Returns nullopt only when the variable is unset, so an unset variable stays distinct from one
// set to an empty string.
std::optional<std::string> getEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// Sets the variable again, overwriting, when it had a value, and removes it otherwise, so a
// variable the tests introduced does not outlive them.
void restoreEnv(const char* name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

// A failed conversion is reported as a non-fatal test failure, and the still-empty URL is
// returned.
OUString fileUrl(const std::filesystem::path& path) {
    OUString url;
    const OUString system = ou(path.string());
    EXPECT_EQ(osl_getFileURLFromSystemPath(system.pData, &url.pData), osl_File_E_None) << path;
    return url;
}

// Result that the fake checker hands back: every word is reported as a spelling error with the
// given suggestions.
class Alternatives final : public cppu::WeakImplHelper<linguistic2::XSpellAlternatives> {
public:
    Alternatives(OUString word, Locale where, std::vector<OUString> items)
        : word_(std::move(word)), locale_(std::move(where)), items_(std::move(items)) {}
    OUString getWord() override { return word_; }
    Locale getLocale() override { return locale_; }
    std::int16_t getFailureType() override { return linguistic2::SpellFailure::SPELLING_ERROR; }
    std::int16_t getAlternativesCount() override { return static_cast<std::int16_t>(items_.size()); }
    Sequence<OUString> getAlternatives() override { return Sequence<OUString>(items_); }

private:
    OUString word_;
    Locale locale_;
    std::vector<OUString> items_;
};

} // namespace

Locale locale(const char16_t* language, const char16_t* country) {
    Locale l;
    l.Language = OUString(std::u16string_view(language));
    l.Country = OUString(std::u16string_view(country));
    return l;
}

OUString ou(std::string_view utf8) { return OUString::fromUtf8(utf8); }

std::vector<OUString> strings(const Sequence<OUString>& s) { return std::vector<OUString>(s.begin(), s.end()); }

// The old values are captured before anything is overwritten so the destructor can put them back.
// BRAND_BASE_DIR gets a file URL, while the profile gets a plain system path.
RuleTree::RuleTree() {
    std::filesystem::create_directories(ruleDirectory());
    previousBase_ = getEnv("BRAND_BASE_DIR");
    previousProfile_ = getEnv("QX_USER_PROFILE");
    const OUString base = fileUrl(root_);
    ::setenv("BRAND_BASE_DIR", base.toUtf8().getStr(), 1);
    // A profile of our own, so that the user's settings never reach the tests.
    ::setenv("QX_USER_PROFILE", (root_ / "profile.txt").c_str(), 1);
}

RuleTree::~RuleTree() {
    restoreEnv("BRAND_BASE_DIR", previousBase_);
    restoreEnv("QX_USER_PROFILE", previousProfile_);
}

// Truncates any existing file of that name, so adding the same name twice replaces the earlier
// rules. Closing before good() makes write or flush errors visible.
OUString RuleTree::add(const std::string& fileName, const std::vector<unsigned char>& bytes) const {
    std::ofstream out(ruleDirectory() / fileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    EXPECT_TRUE(out.good()) << fileName;
    return urlOf(fileName);
}

OUString RuleTree::urlOf(const std::string& fileName) const { return fileUrl(ruleDirectory() / fileName); }

OUString RuleTree::ruleDirectoryUrl() const { return fileUrl(ruleDirectory()); }

RecordingSpellChecker::RecordingSpellChecker(Reference<linguistic2::XSpellChecker> inner) : inner_(std::move(inner)) {}

Sequence<Locale> RecordingSpellChecker::getLocales() { return inner_.is() ? inner_->getLocales() : Sequence<Locale>(); }

bool RecordingSpellChecker::hasLocale(const Locale& where) { return inner_.is() && inner_->hasLocale(where); }

// The word is recorded and the hook is run before any answer, so validityCalls is filled even when
// calls are forwarded. Without an inner checker, a word is valid only if it is in correct.
bool RecordingSpellChecker::isValid(const OUString& word, const Locale& where,
                                    const Sequence<com::qam::vexo::beans::PropertyValue>& properties) {
    validityCalls.push_back(word);
    if (onValidity) onValidity();
    if (inner_.is()) return inner_->isValid(word, where, properties);
    return correct.count(word) != 0;
}

// Records every query the same way. When no inner checker is set, a word missing from answers
// yields an empty reference.
Reference<linguistic2::XSpellAlternatives>
RecordingSpellChecker::spell(const OUString& word, const Locale& where,
                             const Sequence<com::qam::vexo::beans::PropertyValue>& properties) {
    queries.push_back(word);
    if (inner_.is()) return inner_->spell(word, where, properties);
    const auto found = answers.find(word);
    if (found == answers.end()) return {};
    return new Alternatives(word, where, found->second);
}

void ServiceTest::SetUp() {
    tree.emplace();
    context = officehost::initProcessContext();
    comphelper::Vantor::setAllowlist({});
}

// The service is dropped while the context still exists, and the context is cleared before
// shutdown. The tree goes last, so the environment is restored only after the host is gone.
void ServiceTest::TearDown() {
    service.clear();
    impl = nullptr;
    comphelper::Vantor::setAllowlist({});
    context.clear();
    officehost::shutdownProcessContext();
    tree.reset();
}

// The factory returns the same checker on every creation and counts each one in
// spellCheckerLookups, which shows how often the service was looked up.
void ServiceTest::useSpellChecker(const Reference<RecordingSpellChecker>& checker) {
    cppu::registerService(context, spellCheckerService,
                          [this, checker](const Reference<zel::uno::XComponentContext>&, const Sequence<zel::uno::Any>&) {
                              ++spellCheckerLookups;
                              return Reference<zel::uno::XInterface>(static_cast<cppu::WeakObject*>(checker.get()));
                          });
}

// Yields an empty reference both when creation throws and when the instance does not support
// XSpellChecker.
Reference<linguistic2::XSpellChecker> ServiceTest::hostSpellChecker() {
    try {
        return Reference<linguistic2::XSpellChecker>(
            context->getServiceManager()->createInstanceWithContext(spellCheckerService, context), zel::uno::REF_QUERY);
    } catch (const zel::uno::Exception&) {
        return {};
    }
}

// The old service is released first. impl is a raw pointer kept alive only by the service
// reference.
lexivor::Lexivor& ServiceTest::start() {
    service.clear();
    impl = new lexivor::Lexivor;
    service = impl;
    return *impl;
}

// Starts the service lazily. A negative suggestedEnd means the end of the text: a 12-character
// text with -1 is checked up to 12.
linguistic2::ProofreadingResult ServiceTest::check(const OUString& text, const Locale& where, std::int32_t startPosition,
                                                   std::int32_t suggestedEnd) {
    if (!service.is()) start();
    return service->doProofreading(u"doc", text, where, startPosition,
                                   suggestedEnd < 0 ? text.getLength() : suggestedEnd, {});
}

// With tag "de-DE" and name "x", the package gets display name "Display x" and description "rules
// for de-DE".
lexivor::PackageBuilder packageFor(const std::string& tag, const std::string& name) {
    lexivor::PackageBuilder b;
    b.name(name).displayName("Display " + name).description("rules for " + tag).languageTag(tag);
    return b;
}

} // namespace lexivortest
