// The spell checker service "com.qam.vexo.linguistic2.SpellChecker", backed by
// Hunspell and the dictionaries installed on the system.
//
// SpellCheckerImpl models the office's Hunspell checker for the calls that
// clients make: the validity check, suggestions for a wrong word, and the
// requests that ride on spell():
//
//   "<?xml?><query type='analyze'><word>W</word></query>"
//       one alternative, Hunspell's analyses of W in its own markup:
//       "<code><a>analysis</a><a>analysis</a></code>" (tabs as blanks, "&" and
//       "<" as entities); no alternatives when Hunspell has none
//   "<?xml?><query type='stem'><word>W</word></query>"
//       one alternative per stem
//   "<?xml?><query type='generate'><word>W</word><word>E</word></query>"
//       one alternative per form of W that has the morphology of E
//   "_" followed by W
//       Hunspell's suggestions for W, whether or not W is correct
//
// Dictionaries are the ".aff"/".dic" pairs in the directories of $DICPATH
// (separated by ":"), in the installation's share/hunspell (where the build puts
// the English dictionaries with morphology; $BRAND_BASE_DIR's, then the one
// beside the library) and in /usr/share/hunspell, found when the service is
// created; the file name gives the locale ("en_US" is en-US, "de_DE_frami"
// de-DE; the first file in directory order wins a locale).  A dictionary is
// loaded on first use and kept for the process; one with a form index beside
// it (NAME.forms, made at build time) answers the words of the index at once,
// and a plain word that a complete index lacks as wrong, and reads the pair
// only for a word or a question that the index cannot answer (suggestions,
// generation like an example that the index does not hold).  A locale
// without a dictionary has nothing to mark: every word counts as correct and
// spell() answers null, as in the office.  Deliberately missing: user dictionaries,
// ignore lists, spelling options (properties are not read), hyphenation and
// the office's handling of abbreviations and apostrophes.

#include <com/qam/vexo/lang/servicedisplayname.hxx>
#include <com/qam/vexo/linguistic2/spelling.hxx>
#include <cppu/implbase.hxx>
#include <cppu/servicemanager.hxx>
#include <cppu/supportsservice.hxx>
#include <languagetag/languagetag.hxx>
#include <linguistic/misc.hxx>
#include <officehost/services.hxx>
#include <osl/file.h>
#include <osl/thread.h>
#include <rtl/bootstrap.hxx>
#include <rtl/ustrbuf.hxx>
#include <sal/logging.hxx>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <hunspell.hxx>
#include <unicode/ucnv.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace officehost::linguistic {
namespace {

using ::com::qam::vexo::beans::PropertyValue;
using ::com::qam::vexo::lang::IllegalArgumentException;
using ::com::qam::vexo::lang::Locale;
using ::com::qam::vexo::lang::XServiceDisplayName;
using ::com::qam::vexo::lang::XServiceInfo;
using ::com::qam::vexo::linguistic2::XSpellAlternatives;
using ::com::qam::vexo::linguistic2::XSpellChecker;
using ::zel::uno::Reference;
using ::zel::uno::Sequence;
using namespace std::string_view_literals;

constexpr char kLogArea[] = "lingucomponent";
constexpr char16_t kService[] = u"com.qam.vexo.linguistic2.SpellChecker";
constexpr std::u16string_view kQueryHeader = u"<?xml?>";

// A character conversion between UTF-16 and a dictionary's encoding.
class Codec {
public:
    explicit Codec(const std::string& encoding) {
        UErrorCode status = U_ZERO_ERROR;
        converter_.reset(ucnv_open(encoding.c_str(), &status));
        if (U_FAILURE(status)) converter_.reset();
        if (!converter_) return;
        status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(converter_.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    bool usable() const { return converter_ != nullptr; }

    // False when the text has characters that the encoding cannot hold (such
    // a word cannot be in the dictionary).
    bool encode(const OUString& text, std::string& out) const {
        out.clear();
        if (text.isEmpty()) return true;
        UErrorCode status = U_ZERO_ERROR;
        out.resize(static_cast<std::size_t>(
            UCNV_GET_MAX_BYTES_FOR_STRING(text.getLength(), ucnv_getMaxCharSize(converter_.get()))));
        int32_t n = ucnv_fromUChars(converter_.get(), out.data(), static_cast<int32_t>(out.size()), text.getStr(),
                                    text.getLength(), &status);
        if (U_FAILURE(status)) return false;
        out.resize(static_cast<std::size_t>(n));
        return true;
    }
    OUString decode(const std::string& bytes) const {
        if (bytes.empty()) return OUString();
        UErrorCode status = U_ZERO_ERROR;
        std::u16string out(bytes.size() * 2 + 1, u'\0');
        int32_t n = ucnv_toUChars(converter_.get(), out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                  static_cast<int32_t>(bytes.size()), &status);
        if (U_FAILURE(status)) return OUString();
        return OUString(out.data(), n);
    }

private:
    struct Close {
        void operator()(UConverter* c) const { ucnv_close(c); }
    };
    std::unique_ptr<UConverter, Close> converter_;
};

std::uint32_t fnv1a(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
    return h;
}

// A form index: Hunspell's answers (accepted, analyses, stems) for the words a
// dictionary accepts, made at build time beside the .aff/.dic pair as NAME.forms
// (layout: tools/endict/make_en_dictionary.cxx), so a dictionary with one is
// ready at once; a word that it lacks goes to Hunspell.  A question reads the
// few bytes it needs with pread(): a check touches a few places per word,
// scattered over a file of tens of megabytes, and a mapping would make whole
// ranges of it resident (the page cache hands out large folios).  Every read is
// checked against the file's size: a damaged index answers "not here", never
// out of bounds.
class FormIndex {
public:
    // Null when there is no index, it is damaged, or it was made from other files.
    static std::unique_ptr<FormIndex> open(const std::string& aff, const std::string& dic) {
        std::string path = dic.substr(0, dic.size() - 4) + ".forms";
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(kHeader)) {
            ::close(fd);
            return nullptr;
        }
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
        std::unique_ptr<FormIndex> index(new FormIndex(fd, static_cast<std::size_t>(st.st_size)));
        return index->matches(aff, dic) ? std::move(index) : nullptr;
    }
    ~FormIndex() { ::close(fd_); }
    FormIndex(const FormIndex&) = delete;
    FormIndex& operator=(const FormIndex&) = delete;

    const std::string& encoding() const { return encoding_; }
    // A plain word: ASCII letters, all in lower case or with only the first in
    // capitals (the words that the generator checks an index to be complete for).
    static bool plainWord(std::string_view w) {
        if (w.empty()) return false;
        for (std::size_t i = 0; i < w.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(w[i]);
            if (!(c >= 'a' && c <= 'z') && !(i == 0 && c >= 'A' && c <= 'Z')) return false;
        }
        return true;
    }
    // Whether the index has the word if Hunspell accepts it: a plain word of an
    // index marked complete for them.  Such a word that it lacks is wrong, with
    // no analysis and no stem.
    bool wouldHave(std::string_view word) const { return complete_ && plainWord(word); }

    struct Entry {
        std::uint32_t analyses = 0, stems = 0, generation = 0;
    };
    // The entry of a word that Hunspell accepts, or nothing.
    std::optional<Entry> find(std::string_view word) const {
        if (word.empty()) return std::nullopt;
        const std::uint32_t mask = slots_ - 1;
        std::string entry;
        for (std::uint32_t slot = fnv1a(word) & mask, probes = 0; probes < slots_; slot = (slot + 1) & mask, ++probes) {
            std::uint32_t at = 0;
            if (!u32At(kHeader + std::size_t(slot) * 4, at)) return std::nullopt;
            if (at == 0) return std::nullopt;
            if (!read(at, word.size() + 13, entry)) continue;
            if (entry.compare(0, word.size(), word) != 0 || entry[word.size()] != '\0') continue;
            const auto* p = reinterpret_cast<const unsigned char*>(entry.data()) + word.size() + 1;
            return Entry{u32(p), u32(p + 4), u32(p + 8)};
        }
        return std::nullopt;
    }
    // The list at an entry's offset; false when it does not fit the file.
    bool list(std::uint32_t at, std::vector<std::string>& out) const {
        out.clear();
        if (at == 0 || std::size_t(at) + 2 > size_) return false;
        std::string bytes;
        // Most lists are short: one read, and a longer one when the list is longer.
        for (std::size_t want = 256;; want *= 4) {
            const std::size_t n = std::min(want, size_ - at);
            if (!read(at, n, bytes)) return false;
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
            std::size_t pos = 2;
            bool complete = true;
            for (std::uint32_t count = u16(p); count > 0; --count) {
                if (pos + 2 > n) {
                    complete = false;
                    break;
                }
                const std::size_t length = u16(p + pos);
                pos += 2;
                if (length > n - pos) {
                    complete = false;
                    break;
                }
                out.emplace_back(bytes.data() + pos, length);
                pos += length;
            }
            if (complete) return true;
            out.clear();
            if (n == size_ - at) return false; // the list runs past the file's end
        }
    }
    // What Hunspell generates for an entry like the example, when the index
    // holds it (the examples of the index, the words that may inflect).
    bool generated(const Entry& entry, std::string_view example, std::vector<std::string>& out) const {
        if (entry.generation == 0) return false;
        const auto it = std::find(examples_.begin(), examples_.end(), example);
        if (it == examples_.end()) return false;
        std::uint32_t at = 0;
        return u32At(entry.generation + std::size_t(it - examples_.begin()) * 4, at) && list(at, out);
    }

private:
    static constexpr std::size_t kHeader = 60;
    FormIndex(int fd, std::size_t size) : fd_(fd), size_(size) {}

    // Reads n bytes at an offset; false when they are not all in the file.
    bool read(std::size_t at, std::size_t n, std::string& out) const {
        if (at > size_ || n > size_ - at) return false;
        out.resize(n);
        std::size_t done = 0;
        while (done < n) {
            const ssize_t got = ::pread(fd_, out.data() + done, n - done, static_cast<off_t>(at + done));
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }
    bool u32At(std::size_t at, std::uint32_t& value) const {
        std::string bytes;
        if (!read(at, 4, bytes)) return false;
        value = u32(reinterpret_cast<const unsigned char*>(bytes.data()));
        return true;
    }
    static std::uint32_t u16(const unsigned char* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
    static std::uint32_t u32(const unsigned char* p) { return u16(p) | u16(p + 2) << 16; }
    static std::uint64_t u64(const unsigned char* p) { return u32(p) | std::uint64_t(u32(p + 4)) << 32; }

    bool matches(const std::string& aff, const std::string& dic) {
        std::string header;
        if (!read(0, kHeader, header)) return false;
        const auto* h = reinterpret_cast<const unsigned char*>(header.data());
        if (std::memcmp(h, "QXFORMS\x03", 8) != 0) return false;
        slots_ = u32(h + 28);
        if (slots_ == 0 || (slots_ & (slots_ - 1)) != 0 || (size_ - kHeader) / 4 < slots_) return false;
        encoding_.assign(reinterpret_cast<const char*>(h + 36), 16);
        encoding_.resize(encoding_.find('\0') == std::string::npos ? 16 : encoding_.find('\0'));
        complete_ = (u32(h + 52) & 1u) != 0;
        if (const std::uint32_t examples = u32(h + 56); examples != 0 && !list(examples, examples_)) return false;
        std::error_code ec;
        const auto dicSize = std::filesystem::file_size(dic, ec);
        if (ec || dicSize != u64(h + 16)) return false;
        std::ifstream in(aff, std::ios::binary);
        if (!in) return false;
        std::string affBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return affBytes.size() == u64(h + 8) && fnv1a(affBytes) == u32(h + 24);
    }

    int fd_;
    std::size_t size_;
    std::uint32_t slots_ = 0;
    std::string encoding_;
    bool complete_ = false;
    std::vector<std::string> examples_; // the generation examples
};

// A dictionary with a form index loads Hunspell only when a question needs it.
struct LoadedDictionary {
    std::string aff, dic;
    std::unique_ptr<FormIndex> index;
    std::unique_ptr<Hunspell> loaded;
    std::unique_ptr<Codec> codec;

    Hunspell& hunspell() {
        if (!loaded) loaded = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
        return *loaded;
    }
};

// Dictionaries stay loaded for the process, shared by every service object:
// loading one takes far longer than any check.  Guarded by the linguistic mutex.
std::map<std::string, std::unique_ptr<LoadedDictionary>>& loadedDictionaries() {
    static std::map<std::string, std::unique_ptr<LoadedDictionary>> dictionaries;
    return dictionaries;
}

struct DictionaryFiles {
    OUString tag;
    Locale locale;
    std::string aff;
    std::string dic;
};

// "de_DE_frami" -> "de-DE": language, and script and region when present.
OUString tagOfDictionaryName(const std::string& name) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t sep = name.find_first_of("_-", start);
        parts.push_back(name.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
        if (sep == std::string::npos) break;
        start = sep + 1;
    }
    auto alpha = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
    };
    auto digits = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (parts[0].size() < 2 || parts[0].size() > 3 || !alpha(parts[0])) return OUString();
    std::string tag = parts[0];
    std::size_t i = 1;
    if (i < parts.size() && parts[i].size() == 4 && alpha(parts[i])) tag += "-" + parts[i++];
    if (i < parts.size() && ((parts[i].size() == 2 && alpha(parts[i])) || (parts[i].size() == 3 && digits(parts[i]))))
        tag += "-" + parts[i];
    LanguageTag languageTag(OUString::fromUtf8(tag));
    return languageTag.isValidBcp47() ? languageTag.getBcp47() : OUString();
}

std::vector<std::string> dictionaryDirectories() {
    std::vector<std::string> dirs;
    if (const char* path = std::getenv("DICPATH")) {
        std::string list(path);
        std::size_t start = 0;
        for (;;) {
            std::size_t colon = list.find(':', start);
            std::string dir = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            if (!dir.empty()) dirs.push_back(dir);
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    // The installation's own dictionaries (the English ones with morphology)
    // come before the system's: those of $BRAND_BASE_DIR, and those beside the
    // library (program/../share/hunspell), which a changed BRAND_BASE_DIR keeps.
    OUString url(u"$BRAND_BASE_DIR/share/hunspell");
    rtl_bootstrap_expandMacros(&url.pData);
    OUString path;
    OString bytes;
    if (osl_getSystemPathFromFileURL(url.pData, &path.pData) == osl_File_E_None &&
        path.convertToString(&bytes, osl_getThreadTextEncoding(), RTL_UNICODETOTEXT_FLAGS_STRICT) && !bytes.isEmpty())
        dirs.push_back(bytes.toStdString());
    Dl_info library;
    if (dladdr(reinterpret_cast<void*>(&dictionaryDirectories), &library) != 0 && library.dli_fname != nullptr) {
        std::filesystem::path beside = std::filesystem::path(library.dli_fname).parent_path().parent_path() / "share/hunspell";
        if (beside.is_absolute() && std::find(dirs.begin(), dirs.end(), beside.string()) == dirs.end())
            dirs.push_back(beside.string());
    }
    dirs.emplace_back("/usr/share/hunspell");
    return dirs;
}

std::vector<DictionaryFiles> discoverDictionaries() {
    std::vector<DictionaryFiles> found;
    for (const std::string& dir : dictionaryDirectories()) {
        std::error_code ec;
        std::vector<std::filesystem::path> affixFiles;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (entry.path().extension() == ".aff") affixFiles.push_back(entry.path());
        std::sort(affixFiles.begin(), affixFiles.end());
        for (const auto& aff : affixFiles) {
            std::filesystem::path dic = aff;
            dic.replace_extension(".dic");
            if (!std::filesystem::is_regular_file(dic, ec) || !std::filesystem::is_regular_file(aff, ec)) continue;
            OUString tag = tagOfDictionaryName(aff.stem().string());
            if (tag.isEmpty()) continue;
            bool known =
                std::any_of(found.begin(), found.end(), [&](const DictionaryFiles& d) { return d.tag == tag; });
            if (known) continue;
            found.push_back({tag, LanguageTag::convertToLocale(tag), aff.string(), dic.string()});
        }
    }
    return found;
}

// The loaded dictionary for the files; null when Hunspell's encoding is unknown.
// Linguistic mutex held.
LoadedDictionary* load(const DictionaryFiles& files) {
    auto& slot = loadedDictionaries()[files.aff];
    if (slot) return slot->codec ? slot.get() : nullptr;
    slot = std::make_unique<LoadedDictionary>();
    slot->aff = files.aff;
    slot->dic = files.dic;
    slot->index = FormIndex::open(files.aff, files.dic);
    std::string encoding = slot->index ? slot->index->encoding() : slot->hunspell().get_dict_encoding();
    auto codec = std::make_unique<Codec>(encoding.empty() ? std::string("ISO-8859-1") : encoding);
    if (!codec->usable()) {
        QX_LOG_WARN(kLogArea, "dictionary " << files.aff.c_str() << " has the unknown encoding " << encoding.c_str());
        return nullptr;
    }
    slot->codec = std::move(codec);
    return slot.get();
}

// The answer to one spell() call, fixed when it is made; it does not follow later
// dictionary changes, and offers none of the office's ways to change it.
class SpellAlternativesImpl : public cppu::WeakImplHelper<XSpellAlternatives> {
public:
    SpellAlternativesImpl(OUString word, Locale locale, std::int16_t failureType, Sequence<OUString> alternatives)
        : word_(std::move(word)), locale_(std::move(locale)), failureType_(failureType),
          alternatives_(std::move(alternatives)) {}

    OUString getWord() override { return word_; }
    Locale getLocale() override { return locale_; }
    std::int16_t getFailureType() override { return failureType_; }
    std::int16_t getAlternativesCount() override {
        return static_cast<std::int16_t>(std::min<std::int32_t>(alternatives_.getLength(), 0x7FFF));
    }
    Sequence<OUString> getAlternatives() override { return alternatives_; }

private:
    OUString word_;
    Locale locale_;
    std::int16_t failureType_;
    Sequence<OUString> alternatives_;
};

struct Query {
    OUString type;
    std::vector<OUString> words;
};

OUString decodeEntities(std::u16string_view text) {
    OUString s(text);
    return s.replaceAll(u"&lt;", u"<")
        .replaceAll(u"&gt;", u">")
        .replaceAll(u"&quot;", u"\"")
        .replaceAll(u"&apos;", u"'")
        .replaceAll(u"&amp;", u"&");
}

// "<?xml?><query type='T'><word>W</word>...</query>", blanks allowed between tags.
bool parseQuery(std::u16string_view text, Query& query) {
    std::size_t pos = kQueryHeader.size();
    auto skipBlanks = [&] {
        while (pos < text.size() &&
               (text[pos] == u' ' || text[pos] == u'\t' || text[pos] == u'\n' || text[pos] == u'\r'))
            ++pos;
    };
    auto take = [&](std::u16string_view s) {
        skipBlanks();
        if (text.substr(pos, s.size()) != s) return false;
        pos += s.size();
        return true;
    };
    if (!take(u"<query") || !take(u"type=") || pos >= text.size()) return false;
    char16_t quote = text[pos];
    if (quote != u'\'' && quote != u'"') return false;
    std::size_t end = text.find(quote, pos + 1);
    if (end == text.npos) return false;
    query.type = OUString(text.substr(pos + 1, end - pos - 1));
    pos = end + 1;
    if (!take(u">")) return false;
    while (take(u"<word>")) {
        std::size_t close = text.find(u"</word>", pos);
        if (close == text.npos) return false;
        query.words.push_back(decodeEntities(text.substr(pos, close - pos)));
        pos = close + 7;
    }
    if (!take(u"</query>")) return false;
    skipBlanks();
    return pos == text.size();
}

OUString analysesMarkup(const std::vector<OUString>& analyses) {
    OUStringBuffer b;
    b.append(u"<code>"sv);
    for (const OUString& a : analyses)
        b.append(u"<a>"sv)
            .append(a.replaceAll(u"\t", u" ").replaceAll(u"&", u"&amp;").replaceAll(u"<", u"&lt;"))
            .append(u"</a>"sv);
    b.append(u"</code>"sv);
    return b.makeStringAndClear();
}

class SpellCheckerImpl : public cppu::WeakImplHelper<XSpellChecker, XServiceDisplayName, XServiceInfo> {
public:
    SpellCheckerImpl() : dictionaries_(discoverDictionaries()) {}

    // XSupportedLocales
    Sequence<Locale> getLocales() override {
        std::vector<Locale> locales;
        for (const DictionaryFiles& d : dictionaries_) locales.push_back(d.locale);
        return Sequence<Locale>(std::move(locales));
    }
    bool hasLocale(const Locale& locale) override { return find(locale) != nullptr; }

    // XSpellChecker
    bool isValid(const OUString& word, const Locale& locale, const Sequence<PropertyValue>&) override {
        osl::MutexGuard guard(::linguistic::GetLinguMutex());
        if (word.isEmpty()) return true;
        LoadedDictionary* dictionary = dictionaryFor(locale);
        if (!dictionary) return true;
        return check(*dictionary, word);
    }

    Reference<XSpellAlternatives> spell(const OUString& word, const Locale& locale,
                                        const Sequence<PropertyValue>&) override {
        osl::MutexGuard guard(::linguistic::GetLinguMutex());
        if (word.isEmpty()) return nullptr;
        LoadedDictionary* dictionary = dictionaryFor(locale);
        if (!dictionary) return nullptr;
        if (word.startsWith(kQueryHeader)) return answerQuery(*dictionary, word, locale);
        if (word.getLength() > 1 && word[0] == u'_')
            return alternatives(word, locale, 0, suggestions(*dictionary, word.copy(1)));
        if (check(*dictionary, word)) return nullptr;
        return alternatives(word, locale, ::com::qam::vexo::linguistic2::SpellFailure::SPELLING_ERROR,
                            suggestions(*dictionary, word));
    }

    // XServiceDisplayName
    OUString getServiceDisplayName(const Locale&) override { return u"Hunspell SpellChecker"; }

    // XServiceInfo
    OUString getImplementationName() override { return u"com.qam.vexo.comp.linguistic.HunspellSpellChecker"; }
    bool supportsService(const OUString& name) override { return cppu::supportsService(this, name); }
    Sequence<OUString> getSupportedServiceNames() override { return {OUString(kService)}; }

private:
    const DictionaryFiles* find(const Locale& locale) const {
        OUString tag = LanguageTag::convertToBcp47(locale, false);
        for (const DictionaryFiles& d : dictionaries_)
            if (d.tag == tag) return &d;
        return nullptr;
    }
    LoadedDictionary* dictionaryFor(const Locale& locale) const {
        const DictionaryFiles* files = find(locale);
        return files ? load(*files) : nullptr;
    }

    static bool check(LoadedDictionary& d, const OUString& word) {
        std::string bytes;
        if (!d.codec->encode(word, bytes)) return false;
        if (d.index && d.index->find(bytes)) return true;
        if (d.index && d.index->wouldHave(bytes)) return false;
        return d.hunspell().spell(bytes);
    }
    // Hunspell's analyses or stems of a word, from the index when it has the word.
    static std::vector<std::string> fromIndexOr(LoadedDictionary& d, const std::string& word, bool stems) {
        std::vector<std::string> list;
        if (d.index) {
            if (auto entry = d.index->find(word); entry && d.index->list(stems ? entry->stems : entry->analyses, list))
                return list;
            if (d.index->wouldHave(word)) return list; // a word that Hunspell rejects
        }
        return stems ? d.hunspell().stem(word) : d.hunspell().analyze(word);
    }
    // Hunspell's forms of a word like the example, from the index when it has them.
    static std::vector<std::string> generated(LoadedDictionary& d, const std::string& word, const std::string& example) {
        std::vector<std::string> list;
        if (d.index)
            if (auto entry = d.index->find(word); entry && d.index->generated(*entry, example, list)) return list;
        return d.hunspell().generate(word, example);
    }
    static std::vector<OUString> decoded(LoadedDictionary& d, const std::vector<std::string>& list) {
        std::vector<OUString> out;
        for (const std::string& s : list) out.push_back(d.codec->decode(s));
        return out;
    }
    static std::vector<OUString> suggestions(LoadedDictionary& d, const OUString& word) {
        std::string bytes;
        if (!d.codec->encode(word, bytes)) return {};
        return decoded(d, d.hunspell().suggest(bytes));
    }
    static Reference<XSpellAlternatives> alternatives(const OUString& word, const Locale& locale, std::int16_t failure,
                                                      std::vector<OUString> list) {
        return new SpellAlternativesImpl(word, locale, failure, Sequence<OUString>(std::move(list)));
    }

    Reference<XSpellAlternatives> answerQuery(LoadedDictionary& d, const OUString& text, const Locale& locale) {
        Query query;
        if (!parseQuery(text, query))
            throw IllegalArgumentException(u"spell: malformed query " + text, static_cast<XSpellChecker*>(this), 0);
        std::size_t wanted = query.type == u"generate" ? 2 : 1;
        if (query.type != u"analyze" && query.type != u"stem" && query.type != u"generate")
            throw IllegalArgumentException(u"spell: unknown query type \"" + query.type + u"\"",
                                           static_cast<XSpellChecker*>(this), 0);
        if (query.words.size() != wanted)
            throw IllegalArgumentException(u"spell: malformed query " + text, static_cast<XSpellChecker*>(this), 0);
        std::vector<std::string> bytes(wanted);
        for (std::size_t i = 0; i < wanted; ++i)
            if (!d.codec->encode(query.words[i], bytes[i])) return alternatives(text, locale, 0, {});
        if (query.type == u"stem") return alternatives(text, locale, 0, decoded(d, fromIndexOr(d, bytes[0], true)));
        if (query.type == u"generate") return alternatives(text, locale, 0, decoded(d, generated(d, bytes[0], bytes[1])));
        std::vector<OUString> analyses = decoded(d, fromIndexOr(d, bytes[0], false));
        if (analyses.empty()) return alternatives(text, locale, 0, {});
        return alternatives(text, locale, 0, {analysesMarkup(analyses)});
    }

    // Fixed when the service is created; a new service sees newly installed dictionaries.
    const std::vector<DictionaryFiles> dictionaries_;
};

void registerSpellChecker(const Reference<::zel::uno::XComponentContext>& context) {
    cppu::registerService(context, kService, [](const auto&, const auto&) {
        return Reference<::zel::uno::XInterface>(static_cast<XSpellChecker*>(new SpellCheckerImpl));
    });
}

officehost::ServiceRegistration registration(&registerSpellChecker);

} // namespace
} // namespace officehost::linguistic
