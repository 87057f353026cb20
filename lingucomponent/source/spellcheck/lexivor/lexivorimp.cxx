/*
 * Proofreads with compiled rule packages (".lxr" files) found once in a rule directory, choosing a
 * package by the locale's BCP 47 tag. Each package is loaded on first request, keyed by URL, and
 * its option values come from the configuration. A listener reloads those options on change and
 * then tells registered listeners to proofread again. doProofreading treats the whole paragraph as
 * one sentence. checkParagraph first narrows the rules with trigram keys and an optional literal
 * prefilter, then compiles each rule lazily. It runs each rule's matcher over the paragraph and
 * turns accepted matches into errors with expanded suggestions and messages. Public entry points
 * take the linguistic mutex. During a check the current package is published through
 * ScopedPackage, so that callbacks such as getConstantMatcher can find it.
 */
#include "lexivorimp.hxx"

#include <algorithm>

#include <com/qam/vexo/beans/values.hxx>
#include <com/qam/vexo/configuration/theDefaultProvider.hxx>
#include <com/qam/vexo/util/changes.hxx>
#include <comphelper/processfactory.hxx>
#include <comphelper/vantor.hxx>
#include <cppu/supportsservice.hxx>
#include <languagetag/languagetag.hxx>
#include <linguistic/misc.hxx>
#include <lxcase.hxx>
#include <lxformat/lxrecords.hxx>
#include <lxlitindex.hxx>
#include <osl/file.h>
#include <osl/mutex.hxx>
#include <rtl/bootstrap.hxx>
#include <rtl/ustrbuf.hxx>
#include <sal/logging.hxx>

#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <bitset>
#include <cassert>

using namespace com::qam::vexo;
using com::qam::vexo::lang::Locale;
using zel::uno::Any;
using zel::uno::Reference;
using zel::uno::Sequence;

namespace lexivor {

// Watches the option node of the configuration and reloads every package's
// options on any change below it.  `owner` is a plain back-pointer: the service
// holds this listener, never the other way round, and clears the pointer before
// it goes.
class ConfigurationListener final : public cppu::WeakImplHelper<util::XChangesListener> {
public:
    explicit ConfigurationListener(Lexivor* owner) : owner_(owner) {}

    // Clearing the owner here means later change events reach nothing.
    void disposing(const lang::EventObject&) override {
        osl::MutexGuard guard(linguistic::GetLinguMutex());
        owner_ = nullptr;
    }
    void changesOccurred(const util::ChangesEvent&) override {
        osl::MutexGuard guard(linguistic::GetLinguMutex());
        // reloadOptions expects the linguistic mutex, which is taken just above.
        if (owner_) owner_->reloadOptions();
    }
    // With the linguistic mutex held.
    void detach() { owner_ = nullptr; }

private:
    // Nulled by disposing() or detach(); every use checks it under the mutex.
    Lexivor* owner_;
};

namespace {

// Expanded once, when discoverPackages runs.
constexpr char16_t ruleDirectoryMacro[] = u"$BRAND_BASE_DIR/share/lexivor";
constexpr char16_t configurationAccessService[] = u"com.qam.vexo.configuration.ConfigurationAccess";
// Each package's options sit in a child node named after the package.
constexpr char16_t optionNodePath[] = u"/org.ambrel.Office.Linguistic/GrammarChecking/SentenceChecking";
constexpr char logArea[] = "lingucomponent.lexivor";

// What the host shows for a grammar error.
constexpr std::int32_t grammarErrorType = 2;

OUString trimmed(const OUString& s) {
    OUString result;
    rtl_uString_newTrim(&result.pData, s.pData);
    return result;
}

OUString fromIcu(const icu::UnicodeString& s) { return OUString(s.getBuffer(), s.length()); }

// A read-only view of a string for ICU; the string must outlive it.
icu::UnicodeString aliasFor(const OUString& s) { return icu::UnicodeString(false, s.getStr(), s.getLength()); }

// The text of a group of the current match; empty on an ICU error or for a
// group that did not take part.
OUString groupText(icu::RegexMatcher& matcher, std::int32_t group) {
    // A negative group, such as an error group out of range, expands to nothing.
    if (group < 0) return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString g = matcher.group(group, status);
    if (U_FAILURE(status)) return {};
    return fromIcu(g);
}

// ASCII digits only, so other digit characters are copied as text.
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Expands a suggestion or message template against the current match.
OUString expand(const OUString& templ, icu::RegexMatcher& matcher, const RuleFile& file, const Rule& rule) {
    const std::int32_t n = templ.getLength();
    OUStringBuffer out(n);
    // Handles \N and \NN group references, \g<number> and \g<name>, and \n, \r and \t; any other
    // escaped unit stands for itself. With group 1 matching "cat", the template "a \1!" gives "a
    // cat!".
    for (std::int32_t i = 0; i < n; ++i) {
        const char16_t c = templ[i];
        if (c != u'\\') {
            out.append(c);
            continue;
        }
        // A backslash at the end of the template is kept as is.
        if (i + 1 == n) {
            out.append(c);
            break;
        }
        const char16_t next = templ[i + 1];
        if (isDigit(next)) {
            std::int32_t group = next - u'0';
            i += 1;
            // At most two digits are read, so "\12" means group 12 and "\123" means group 12
            // followed by "3".
            if (i + 1 < n && isDigit(templ[i + 1])) {
                group = group * 10 + (templ[i + 1] - u'0');
                i += 1;
            }
            out.append(groupText(matcher, group));
            continue;
        }
        if (next == u'g') {
            const std::int32_t close = i + 2 < n && templ[i + 2] == u'<' ? templ.indexOf(u'>', i + 3) : -1;
            // Without "<...>" the backslash is dropped and "g" is kept.
            if (close < 0) {
                out.append(u'g');
                i += 1;
                continue;
            }
            const OUString name = templ.copy(i + 3, close - (i + 3));
            i = close;
            const std::int32_t number = rtl_ustr_toInt32(name.getStr(), 10);
            // toInt32 gives 0 for text that is not a number, so only the literal "0" counts as
            // group 0. "\g<7>" is group 7; anything else is looked up as a name.
            if (number != 0 || name == u"0") {
                out.append(groupText(matcher, number));
                continue;
            }
            // Searches only this rule's named groups. An unknown name expands to nothing.
            for (std::uint32_t k = 0; k < rule.groupNameCount; ++k) {
                const NamedGroup named = file.getGroupName(rule.firstGroupName + k);
                if (file.getString(named.name) == name) {
                    if (named.group <= std::uint32_t(INT32_MAX)) out.append(groupText(matcher, std::int32_t(named.group)));
                    break;
                }
            }
            continue;
        }
        // Skips over the escaped unit.
        i += 1;
        switch (next) {
        case u'n':
            out.append(u'\n');
            break;
        case u'r':
            out.append(u'\r');
            break;
        case u't':
            out.append(u'\t');
            break;
        default: // a backslash, or any other unit, stands for itself
            out.append(next);
            break;
        }
    }
    return out.makeStringAndClear();
}

// "|" and line breaks separate alternatives; every piece counts, empty ones too.
std::vector<OUString> splitAlternatives(const OUString& text) {
    std::vector<OUString> pieces;
    const std::u16string_view v = text.view();
    std::size_t begin = 0;
    // The loop runs one step past the end so that the last piece is always emitted. "a||b" gives
    // "a", "", "b", and an empty text gives one empty piece.
    for (std::size_t i = 0; i <= v.size(); ++i) {
        if (i == v.size() || v[i] == u'|' || v[i] == u'\n') {
            pieces.emplace_back(v.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return pieces;
}

// Bit k is set when the lowered text has a window of three units with key k.
using TrigramSet = std::bitset<maxTrigram + 1>;

void fillTrigrams(const OUString& text, TrigramSet& set) {
    icu::UnicodeString lowered(text.getStr(), text.getLength());
    // Lowered with the root locale. Lowering can change the length, so windows are taken over the
    // lowered text.
    lowered.toLower(icu::Locale::getRoot());
    const char16_t* p = lowered.getBuffer();
    // A text shorter than three units sets no bits.
    for (int32_t i = 0; i + 2 < lowered.length(); ++i) set.set(trigramKey(p[i], p[i + 1], p[i + 2]));
}

// Sets a pointer for the lifetime of a scope, also when the scope is left by an exception.
class ScopedPackage {
public:
    // The destructor nulls the slot on every exit from the scope.
    ScopedPackage(Package*& slot, Package* value) : slot_(slot) { slot_ = value; }
    ~ScopedPackage() { slot_ = nullptr; }
    ScopedPackage(const ScopedPackage&) = delete;
    ScopedPackage& operator=(const ScopedPackage&) = delete;

private:
    Package*& slot_;
};

// An item of an open directory, released when it goes.
class DirectoryItem {
public:
    DirectoryItem() = default;
    ~DirectoryItem() { reset(); }
    DirectoryItem(const DirectoryItem&) = delete;
    DirectoryItem& operator=(const DirectoryItem&) = delete;
    // Releases the previous item first, so reusing this object in a loop releases each item before
    // fetching the next.
    oslDirectoryItem* out() {
        reset();
        return &item_;
    }
    oslDirectoryItem get() const { return item_; }

private:
    void reset() {
        if (item_) osl_releaseDirectoryItem(item_);
        item_ = nullptr;
    }
    oslDirectoryItem item_ = nullptr;
};

// The file name and URL of a directory item; false when its status cannot be read.
bool nameAndUrl(oslDirectoryItem item, OUString& name, OUString& url) {
    oslFileStatus status{};
    // osl_getFileStatus needs the structure size set.
    status.uStructSize = sizeof status;
    const oslFileError error = osl_getFileStatus(item, &status, osl_FileStatus_Mask_FileName | osl_FileStatus_Mask_FileURL);
    // Whatever was filled belongs to us now, also on failure.
    OUString fileName = status.ustrFileName ? OUString(status.ustrFileName, nullptr) : OUString();
    OUString fileUrl = status.ustrFileURL ? OUString(status.ustrFileURL, nullptr) : OUString();
    constexpr std::uint32_t wanted = osl_FileStatus_Mask_FileName | osl_FileStatus_Mask_FileURL;
    // Both name and URL must be valid; otherwise the outputs are left unchanged.
    if (error != osl_File_E_None || (status.uValidFields & wanted) != wanted) return false;
    name = std::move(fileName);
    url = std::move(fileUrl);
    return true;
}

// Matches ".lxr" at the end in any letter case.
bool isPackageFileName(const OUString& name) { return name.getLength() >= 4 && name.endsWithIgnoreAsciiCase(u".lxr"); }

} // namespace

// Past the limit, an ICU match fails with an error status; the search loops treat that as the end
// of the rule.
void limitMatchTime(icu::RegexMatcher& matcher) {
    UErrorCode status = U_ZERO_ERROR;
    matcher.setTimeLimit(matchTimeLimit, status);
    assert(U_SUCCESS(status) && "a positive time limit is always accepted");
}

Lexivor::Lexivor() = default;

Lexivor::~Lexivor() {
    osl::MutexGuard guard(linguistic::GetLinguMutex());
    // There is no listener when no option access was ever created.
    if (!configurationListener_.is()) return;
    // Detaching first means that, even if removal fails, the listener can no longer call into this
    // object.
    configurationListener_->detach();
    try {
        Reference<util::XChangesNotifier> notifier(optionAccess_, zel::uno::REF_QUERY);
        if (notifier.is()) notifier->removeChangesListener(configurationListener_.get());
    } catch (const zel::uno::Exception&) {
        // The configuration may already be gone; the listener no longer reaches us either way.
    }
}

// --- XSupportedLocales ---------------------------------------------------------------

Sequence<Locale> Lexivor::getLocales() {
    osl::MutexGuard guard(linguistic::GetLinguMutex());
    discoverPackages();
    return Sequence<Locale>(supportedLocales_);
}

bool Lexivor::hasLocale(const Locale& locale) {
    osl::MutexGuard guard(linguistic::GetLinguMutex());
    discoverPackages();
    // Needs an exact match of the locale's tag; there is no fallback to a related language.
    return packageUrls_.count(LanguageTag::convertToBcp47(locale, false)) != 0;
}

// --- XProofreader ---------------------------------------------------------------------

bool Lexivor::isSpellChecker() { return false; }

linguistic2::ProofreadingResult Lexivor::doProofreading(const OUString& documentIdentifier, const OUString& text,
                                                        const Locale& locale, std::int32_t startOfSentencePosition,
                                                        std::int32_t suggestedBehindEndOfSentencePosition,
                                                        const Sequence<beans::PropertyValue>&) {
    osl::MutexGuard guard(linguistic::GetLinguMutex());
    linguistic2::ProofreadingResult result;
    result.aDocumentIdentifier = documentIdentifier;
    result.aText = text;
    result.aLocale = locale;
    result.nStartOfSentencePosition = startOfSentencePosition;
    result.nBehindEndOfSentencePosition = suggestedBehindEndOfSentencePosition;
    result.nStartOfNextSentencePosition = suggestedBehindEndOfSentencePosition;
    result.xProofreader = this;
    // The whole paragraph is one sentence: it was checked when its start was asked for.
    if (startOfSentencePosition != 0) return result;
    result.nBehindEndOfSentencePosition = text.getLength();
    result.nStartOfNextSentencePosition = text.getLength();

    Package* package = getPackage(locale);
    // Without a package for the locale, or with empty text, the result covers the paragraph with
    // no errors.
    if (!package || text.isEmpty()) return result;
    std::vector<linguistic2::SingleProofreadingError> errors;
    checkParagraph(*package, text, locale, errors);
    result.aErrors = Sequence<linguistic2::SingleProofreadingError>(std::move(errors));
    return result;
}

void Lexivor::checkParagraph(Package& package, const OUString& text, const Locale& locale,
                             std::vector<linguistic2::SingleProofreadingError>& errors) {
    const RuleFile& file = *package.file;
    // The full trigram key range of the paragraph is filled once; each rule tests one bit of it.
    auto trigrams = std::make_unique<TrigramSet>();
    fillTrigrams(text, *trigrams);

    ScopedPackage current(currentPackage_, &package);
    // Rule code (conditions, suggestions, messages) runs with this context; its matcher is set per
    // rule below.
    Context context{file, locale, text, package.optionValues, nullptr, *this};
    // The matchers read the paragraph in place through this view.
    const icu::UnicodeString input = aliasFor(text);

    // The literal prefilter is used only when it is switched on and the package has literals.
    const bool prefilter = literalPrefilter_ && package.prefilter.literalCount() != 0;
    // Literal hits are found once per paragraph and shared by every rule.
    if (prefilter) package.prefilter.scan(text.view(), literalHits_);

    const std::uint32_t ruleCount = file.ruleCount();
    assert(package.compiledRules.size() == ruleCount && package.ruleTrigrams.size() == ruleCount &&
           "one compiled rule and one trigram key per rule record");
    for (std::uint32_t i = 0; i < ruleCount; ++i) {
        // Cheaper than a search that cannot succeed, and most rules go here.
        const std::uint32_t trigram = package.ruleTrigrams[i];
        // A key of 0 means the rule needs no particular trigram and is always searched.
        if (trigram != 0 && !trigrams->test(trigram)) continue;
        if (prefilter && !package.prefilter.mayMatch(i, literalHits_)) continue;
        const Rule rule = file.getRule(i);

        CompiledRule& compiled = package.compiledRules[i];
        // The pattern text also serves as the rule identifier for ignoreRule and in reported
        // errors.
        if (compiled.identifier.isEmpty()) compiled.identifier = file.getString(rule.pattern);
        // An ignored rule is not even compiled.
        if (!ignoredRules_.empty() && ignoredRules_.count(compiled.identifier) != 0) continue;
        // Marked before compiling, so a pattern that fails is tried and logged only once.
        if (!compiled.compiled) {
            compiled.compiled = true;
            UParseError parseError{};
            UErrorCode status = U_ZERO_ERROR;
            // The capitalize flag is the proofreader's own, so it is removed before ICU sees the
            // flags.
            compiled.regex.reset(icu::RegexPattern::compile(aliasFor(compiled.identifier), rule.flags & ~capitalizeRuleFlag,
                                                            parseError, status));
            if (U_FAILURE(status) || !compiled.regex) {
                compiled.regex.reset();
                QX_LOG_WARN(logArea, "rule " << i << " of " << file.packageName() << " does not compile");
            } else {
                compiled.matcher.reset(compiled.regex->matcher(status));
                if (U_FAILURE(status)) compiled.matcher.reset();
                if (compiled.matcher) {
                    limitMatchTime(*compiled.matcher);
                    // A search from inside the paragraph sees the text around it, as one from its start does.
                    compiled.matcher->useTransparentBounds(true);
                    compiled.matcher->useAnchoringBounds(false);
                }
            }
        }
        if (!compiled.matcher) continue;

        icu::RegexMatcher& matcher = *compiled.matcher;
        // Resets the matcher on this paragraph, dropping any region or position from the last use.
        matcher.reset(input);
        context.matcher = &matcher;
        // Reports the match that the matcher holds, unless the rule's condition rejects it.
        auto report = [&] {
            UErrorCode status = U_ZERO_ERROR;
            // A condition that does not yield true drops the match silently.
            if (rule.condition != 0 && !run(context, file.getCode(rule.condition)).isTrue()) return;

            // An error group beyond int32 becomes -1, which makes start() fail, so such a match is
            // not reported.
            const int32_t group = rule.errorGroup <= std::uint32_t(INT32_MAX) ? int32_t(rule.errorGroup) : -1;
            const int32_t start = matcher.start(group, status);
            const int32_t end = matcher.end(group, status);
            if (U_FAILURE(status) || start < 0 || start > end) return;

            linguistic2::SingleProofreadingError error;
            error.nErrorStart = start;
            error.nErrorLength = end - start;
            error.nErrorType = grammarErrorType;
            error.aRuleIdentifier = compiled.identifier;

            // Suggestions are capitalized only when the flagged text starts with an uppercase
            // letter.
            const bool capitalize = start < end && (rule.flags & capitalizeRuleFlag) != 0 && u_isupper(text[start]);
            bool withSuggestions = true;
            OUString suggestionText;
            if (rule.suggestionCode != 0) {
                suggestionText = run(context, file.getCode(rule.suggestionCode)).str;
            } else {
                const OUString templ = file.getString(rule.suggestion);
                // A template of exactly "_" means no suggestions at all, as opposed to one empty
                // suggestion.
                if (templ == u"_")
                    withSuggestions = false;
                else
                    suggestionText = expand(templ, matcher, file, rule);
            }
            if (withSuggestions) {
                std::vector<OUString> alternatives = splitAlternatives(suggestionText);
                if (capitalize)
                    for (OUString& a : alternatives) a = capitalizeSuggestion(a, locale.Language);
                error.aSuggestions = Sequence<OUString>(std::move(alternatives));
            }

            OUString message = rule.messageCode != 0 ? run(context, file.getCode(rule.messageCode)).str
                                                     : expand(file.getString(rule.message), matcher, file, rule);
            // A literal "\n" in the message becomes a line break before splitting.
            message = message.replaceAll(u"\\n", u"\n");
            const std::vector<OUString> lines = splitAlternatives(message);
            // splitAlternatives always returns at least one piece. The first piece is the short
            // comment and the last the full one; with a single piece both are the same.
            error.aShortComment = trimmed(lines.front());
            error.aFullComment = trimmed(lines.back());
            // A full comment that holds a URL goes into the FullCommentURL property, and the short
            // comment takes its place.
            if (error.aFullComment.indexOf(u"://") >= 0) {
                beans::PropertyValue url;
                url.Name = u"FullCommentURL";
                url.Handle = 0;
                url.Value = Any(error.aFullComment);
                url.State = beans::PropertyState_DIRECT_VALUE;
                error.aProperties = Sequence<beans::PropertyValue>{url};
                error.aFullComment = error.aShortComment;
            }
            errors.push_back(std::move(error));
        };
        // When matchStarts yields no positions, the rule falls back to a plain search of the whole
        // paragraph.
        if (prefilter && package.prefilter.matchStarts(i, literalHits_, text.view(), matchStarts_)) {
            // A match can start only where a literal or a unit that begins the rule's
            // matches occurs: try those places in order, as the search would reach them.
            std::int32_t searchFrom = 0;
            for (const std::int32_t s : matchStarts_) {
                // Starts inside the last reported match are skipped, so matches never overlap,
                // just as with find().
                if (s < searchFrom) continue;
                UErrorCode status = U_ZERO_ERROR;
                // With transparent bounds, lookbehind at s still sees the text before the region.
                matcher.region(s, input.length(), status);
                const bool found = U_SUCCESS(status) && matcher.lookingAt(status);
                // An ICU error, such as a time-out, ends this rule's search.
                if (U_FAILURE(status)) break;
                if (!found) continue;
                searchFrom = matcher.end(status);
                report();
            }
        } else {
            for (;;) {
                UErrorCode status = U_ZERO_ERROR;
                if (!matcher.find(status) || U_FAILURE(status)) break;
                report();
            }
        }
        // Cleared so that later rule code cannot reach this matcher outside its search.
        context.matcher = nullptr;
    }
}

// The locale is ignored: an identifier is ignored in every package until resetIgnoreRules.
void Lexivor::ignoreRule(const OUString& ruleIdentifier, const Locale&) {
    osl::MutexGuard guard(linguistic::GetLinguMutex());
    ignoredRules_.insert(ruleIdentifier);
}

void Lexivor::resetIgnoreRules() {
    osl::MutexGuard guard(linguistic::GetLinguMutex());
    ignoredRules_.clear();
}

// --- XLinguServiceEventBroadcaster -------------------------------------------------------

bool Lexivor::addLinguServiceEventListener(const Reference<linguistic2::XLinguServiceEventListener>& listener) {
    osl::MutexGuard guard(linguistic::GetLinguMutex());
    if (!listener.is()) return false;
    // A listener already registered is not added twice, and the call returns false.
    for (const auto& l : listeners_)
        if (l == listener) return false;
    listeners_.push_back(listener);
    return true;
}

bool Lexivor::removeLinguServiceEventListener(const Reference<linguistic2::XLinguServiceEventListener>& listener) {
    osl::MutexGuard guard(linguistic::GetLinguMutex());
    if (!listener.is()) return false;
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (*it == listener) {
            listeners_.erase(it);
            return true;
        }
    }
    return false;
}

// --- XServiceDisplayName, XServiceInfo -------------------------------------------------------

OUString Lexivor::getServiceDisplayName(const Locale& locale) {
    osl::MutexGuard guard(linguistic::GetLinguMutex());
    // Falls back to "Lexivor" when no package serves the locale.
    if (const Package* package = getPackage(locale)) return package->file->displayName();
    return u"Lexivor";
}

OUString Lexivor::getImplementationName() { return u"zel.lingu.Lexivor"; }

bool Lexivor::supportsService(const OUString& serviceName) { return cppu::supportsService(this, serviceName); }

Sequence<OUString> Lexivor::getSupportedServiceNames() { return {u"com.qam.vexo.linguistic2.Proofreader"}; }

// --- Packages, locales and options ---------------------------------------------------------------

void Lexivor::discoverPackages() {
    if (discovered_) return;
    // Set first, so a missing directory or unreadable files are not looked at again.
    discovered_ = true;

    OUString directoryUrl(ruleDirectoryMacro);
    rtl_bootstrap_expandMacros(&directoryUrl.pData);
    oslDirectory directory = nullptr;
    if (osl_openDirectory(directoryUrl.pData, &directory) != osl_File_E_None) {
        QX_LOG_WARN(logArea, "no rule directory <" << directoryUrl << ">");
        return;
    }
    std::vector<Locale> locales;
    DirectoryItem item;
    // Each out() call releases the item from the last round.
    while (osl_getNextDirectoryItem(directory, item.out(), 0) == osl_File_E_None) {
        OUString name, url;
        if (!nameAndUrl(item.get(), name, url) || !isPackageFileName(name)) continue;
        const std::shared_ptr<const RuleFile> file = RuleFile::load(url);
        if (!file) {
            QX_LOG_WARN(logArea, "unreadable rule file <" << url << ">");
            continue;
        }
        for (const OUString& tag : file->languageTags()) {
            if (!comphelper::Vantor::isAllowlistedLanguage(tag)) continue;
            // Directory order decides which file serves a tag that several files claim.
            if (!packageUrls_.emplace(tag, url).second) continue; // the first package met keeps a tag
            locales.push_back(LanguageTag::convertToLocale(tag, true));
        }
    }
    osl_closeDirectory(directory);
    // Assigned only after a successful scan; a failed open leaves the list empty.
    supportedLocales_ = std::move(locales);
}

// Loaded packages are keyed by URL, so all tags of one file share one Package and its caches.
Package* Lexivor::getPackage(const Locale& locale) {
    discoverPackages();
    const auto found = packageUrls_.find(LanguageTag::convertToBcp47(locale, false));
    if (found == packageUrls_.end()) return nullptr;
    const OUString& url = found->second;
    if (const auto loaded = packages_.find(url); loaded != packages_.end()) return loaded->second.get();

    std::shared_ptr<const RuleFile> file = RuleFile::load(url);
    if (!file) return nullptr; // nothing cached: the next request tries again
    auto package = std::make_unique<Package>();
    package->compiledRules.resize(file->ruleCount());
    package->ruleTrigrams.reserve(file->ruleCount());
    // Copies each rule's trigram key up front, so checkParagraph can skip a rule without reading
    // its record.
    for (std::uint32_t i = 0; i < file->ruleCount(); ++i) package->ruleTrigrams.push_back(file->getRule(i).trigram);
    package->prefilter = LiteralPrefilter(packageConditions(*file, url));
    package->file = std::move(file);
    // May create the option access and register the configuration listener as a side effect.
    loadOptions(*package);
    return packages_.emplace(url, std::move(package)).first->second.get();
}

// Sets optionAccess_ even when the node cannot notify of changes; a listener is registered only
// when it can.
void Lexivor::createOptionAccess() {
    try {
        const Reference<lang::XMultiServiceFactory> provider =
            configuration::theDefaultProvider::get(comphelper::getProcessComponentContext());
        beans::NamedValue nodePath;
        nodePath.Name = u"nodepath";
        nodePath.Value = Any(OUString(optionNodePath));
        const Reference<zel::uno::XInterface> access =
            provider->createInstanceWithArguments(configurationAccessService, Sequence<Any>{Any(nodePath)});
        optionAccess_.set(access, zel::uno::REF_QUERY);
        Reference<util::XChangesNotifier> notifier(access, zel::uno::REF_QUERY);
        if (notifier.is()) {
            // A listener from an earlier access is detached before it is replaced, so it cannot
            // call back.
            if (configurationListener_.is()) configurationListener_->detach();
            configurationListener_ = new ConfigurationListener(this);
            notifier->addChangesListener(configurationListener_.get());
        }
    } catch (const zel::uno::Exception&) {
        QX_LOG_INFO(logArea, "no option configuration, using defaults");
        return;
    }
    QX_LOG_INFO_IF(!optionAccess_.is(), logArea, "no option configuration, using defaults");
}

void Lexivor::loadOptions(Package& package) {
    const RuleFile& file = *package.file;
    const std::uint32_t optionCount = file.optionCount();
    package.optionValues.assign(optionCount, false);
    // Starts from the file's defaults. Configured values override them only for names present in
    // the package node and holding a boolean.
    for (std::uint32_t i = 0; i < optionCount; ++i) package.optionValues[i] = file.getOption(i).defaultOn != 0;

    // Access is retried on each load while there is none.
    if (!optionAccess_.is()) createOptionAccess();
    if (!optionAccess_.is()) return;
    try {
        if (!optionAccess_->hasByName(file.packageName())) return;
        Reference<container::XNameAccess> node(optionAccess_->getByName(file.packageName()), zel::uno::REF_QUERY);
        if (!node.is()) return;
        for (std::uint32_t i = 0; i < optionCount; ++i) {
            const OUString name = file.getString(file.getOption(i).name);
            if (!node->hasByName(name)) continue;
            bool value = false;
            if (node->getByName(name) >>= value) package.optionValues[i] = value;
        }
    } catch (const zel::uno::Exception&) {
        QX_LOG_WARN(logArea, "cannot read options for " << file.packageName() << ", using defaults");
    }
}

void Lexivor::setLiteralPrefilter(bool on) {
    osl::MutexGuard guard(linguistic::GetLinguMutex());
    literalPrefilter_ = on;
}

// Runs with the linguistic mutex held, from ConfigurationListener::changesOccurred.
void Lexivor::reloadOptions() {
    // Every loaded package rereads its options, not only the one whose node changed.
    for (auto& [url, package] : packages_) loadOptions(*package);

    // A service whose last reference is gone waits in its destructor for the
    // mutex that we hold; an event naming it would revive it for a moment and
    // destroy it a second time.
    if (refCount() == 0) return;
    linguistic2::LinguServiceEvent event;
    event.Source = static_cast<cppu::WeakObject*>(this);
    event.nEvent = linguistic2::LinguServiceEventFlags::PROOFREAD_AGAIN;
    // A listener may remove itself (or others) while it is told.
    const auto listeners = listeners_;
    for (const auto& listener : listeners) {
        try {
            listener->processLinguServiceEvent(event);
        } catch (const zel::uno::Exception&) {
            // One failing listener does not keep the others from hearing of the change.
        }
    }
}

} // namespace lexivor

extern "C" QX_DLLPUBLIC_EXPORT zel::uno::XInterface*
lingucomponent_Lexivor_get_implementation(zel::uno::XComponentContext*, zel::uno::Sequence<zel::uno::Any> const&) {
    // release_raw hands the reference acquired here over to the caller.
    return Reference<zel::uno::XInterface>(static_cast<cppu::WeakObject*>(new lexivor::Lexivor)).release_raw();
}
