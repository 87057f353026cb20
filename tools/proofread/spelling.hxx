#pragma once
// Spelling for the command-line proofreader: which words of a paragraph are
// worth asking about, a personal word list, and the check itself through the
// host's spell checker service (com.qam.vexo.linguistic2.SpellChecker).
//
// A word is a run of letters with apostrophes and hyphens inside it; a
// hyphenated word is checked part by part.  Left alone, because a writer did
// not misspell them:
//   - anything in a whitespace-separated piece of text that holds "://", "@",
//     "/", "\", "_", or starts with "www." (addresses, paths, identifiers);
//   - a single word cited in quotes or a code span ('ptx', `make', "dpkg"),
//     and a word right before a command-line option ("frob --list"): names
//     of programs and settings;
//   - a manual page reference ("uscan(1)");
//   - words with a digit ("mp3", "3rd") or a dot inside ("e.g", "example.com"),
//     and words without a vowel ("dpkg", "gcc", "dpkg's"): codes and commands,
//     and any hyphenated word with such a part ("dpkg-buildpackage");
//   - words of two or more letters that are all capitals ("NATO", "GPL");
//   - single letters, and words with letters outside the Latin script;
//   - words of the personal word list (as written, or with the first letter
//     in lower case when the list has the lower-case form), and of the
//     language's list of computing terms that the program ships
//     (share/proofread/terms/LANGUAGE.txt: "stdout", "chroot", "postrm");
//   - a hyphenated word with a dot inside ("gdb-lines.c"), a file name;
//   - a part that the whole hyphenated word explains ("ons" of "add-ons");
//   - capitalised words that do not start a sentence (names: "Stallman",
//     "Debian"), which an English dictionary cannot be expected to know.
//     Measured on the clean-prose sources (tools/prose): nearly all unknown
//     capitalised words in running text were names, while the learner corpus
//     misspells ordinary words, which are written in lower case or start a
//     sentence.
// No word of a hyphenated word written all in lower case ("debian-devel",
// "perl-base", "cgi-bin") is reported when the dictionary knows one of its
// words with a capital or in capitals: a name, written so in names of packages and mailing lists (also
// when a line breaks after its hyphen: "debian-" and "devel" on the next).  The
// full stop of an initial ("Susan G. Kleinmann") or of a title ("Mr. Darcy")
// starts no sentence.
// Everything else that the dictionary of the locale rejects is reported with
// the checker's suggestions, as an error of the host's spelling markup type,
// unless a dictionary of the same language for another region knows it (a
// regional spelling, "colour" or "analyze", is the writer's choice, not a
// misspelling), or it is a known word of at least five letters behind a
// prefix that English puts before any word ("noncommercially": non +
// commercially; "deconfigure").

#include "session.hxx"

#include <com/qam/vexo/linguistic2/proofreading.hxx>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace proofread {

// The host's markup type of a spelling error (a grammar error is 2).
constexpr std::int32_t spellingErrorType = 1;
// The rule identifier that spelling errors carry.
inline constexpr char16_t spellingRule[] = u"spelling";

// Words that the writer wants left alone: one per line, UTF-8, "#" starts a
// comment line; surrounding white space is ignored.
class WordList {
public:
    // Adds the words of a file; false (with the reason in `why`) when it
    // cannot be read or is not UTF-8.
    bool load(const std::string& path, std::string& why);
    void add(std::u16string_view word);
    bool contains(std::u16string_view word) const;
    bool empty() const { return words_.empty(); }

private:
    std::unordered_set<std::u16string> words_;
};

// Adds a word as a line at the end of a word-list file, creating the file
// and its directory when they do not exist; false with the reason in `error`.
bool appendToWordList(const std::string& path, std::string_view word, std::string& error);

// The default personal word list: $XDG_CONFIG_HOME/proofread/words, or
// ~/.config/proofread/words; nothing when neither variable is set.
std::optional<std::string> defaultWordListPath();

// A word of a paragraph to look up, as UTF-16 offsets into it.
struct WordSpan {
    std::size_t start = 0;
    std::size_t length = 0;
    friend bool operator==(const WordSpan&, const WordSpan&) = default;
};

// The words of the text worth a look-up, in text order (the rules above, all
// but the word list).
std::vector<WordSpan> wordsToCheck(std::u16string_view text);

class SpellingChecker;

// The checking session's pass that adds the misspelled words of a paragraph
// as findings of the kind "spelling" (rule "spelling"), with the checker's suggestions.
CheckSession::Pass spellingPass(std::shared_ptr<SpellingChecker> checker);

// Checks paragraphs against the host's dictionary for one locale.  Answers
// are cached per word for the life of the object.
class SpellingChecker {
public:
    // Nothing when the host has no spell checker or no dictionary for the
    // locale.  Needs the started host.
    static std::unique_ptr<SpellingChecker> create(const com::qam::vexo::lang::Locale& locale, WordList words);
    ~SpellingChecker();
    SpellingChecker(const SpellingChecker&) = delete;
    SpellingChecker& operator=(const SpellingChecker&) = delete;

    // The misspelled words of the text, in text order.
    std::vector<com::qam::vexo::linguistic2::SingleProofreadingError> check(std::u16string_view text);
    // Accepts a word from now on (a word added to the personal list while running).
    void accept(std::u16string_view word);
    // Has the host load the locale's dictionary, which suggestions and words
    // that no index answers need: done before worker processes are forked, so
    // that they share it instead of each loading it.
    void loadDictionaries();

private:
    struct Impl;
    explicit SpellingChecker(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace proofread
