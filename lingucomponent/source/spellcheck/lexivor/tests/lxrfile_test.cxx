/*
 * Checks how RuleFile::load validates a package image and how a loaded file answers lookups.
 * Packages come from PackageBuilder, are often patched field by field with putU32 at the header
 * offsets, then written to a TempPackage and loaded while a LogCapture collects the messages of
 * the lingucomponent.lexivor area. A rejection is checked both by the null result and by the exact
 * single warning logged. Later groups read records, strings, code references and constants back
 * from one fixture package, search sorted word lists, and show that a loaded file outlives the
 * loader and its temporary file.
 */
#include <lxrfile.hxx>

#include <testsupport/LogCapture.hxx>
#include <lxformat/PackageBuilder.hxx>
#include <testsupport/lexivor/TempPackage.hxx>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

namespace {

using lexivor::RuleFile;
using testsupport::LogCapture;
using testsupport::LogLine;
using lexivor::getU32;
using lexivor::PackageBuilder;
using lexivor::putU32;
using testsupport::lexivor::TempPackage;
namespace header = lexivor::header;

// Log area that LogCapture listens on; every expected log line names it as well.
constexpr char area[] = "lingucomponent.lexivor";

std::string u8(const OUString& s) { return s.toUtf8().toStdString(); }

// A package that loads: one rule, the name "test".
PackageBuilder minimal() {
    PackageBuilder b;
    b.rule({.pattern = "a"});
    return b;
}

struct Loaded {
    std::shared_ptr<const RuleFile> file;
    std::vector<LogLine> log;
    std::string url;
};

// The capture exists only around the load, so the returned log holds just the loader's messages.
// The temporary file is gone once this returns, while the loaded file stays usable, as
// RuleFileShare shows.
Loaded load(const std::vector<unsigned char>& bytes) {
    TempPackage temp(bytes);
    LogCapture log(area);
    auto file = RuleFile::load(temp.url());
    return {file, log.lines(), u8(temp.url())};
}

// A file of acceptable size that fails validation gives exactly one warning naming its URL; size
// and open failures log other texts, checked in their own tests.
void expectUnusable(const std::vector<unsigned char>& bytes) {
    const Loaded l = load(bytes);
    EXPECT_EQ(l.file, nullptr);
    EXPECT_EQ(l.log, (std::vector<LogLine>{{area, SALQX_LOG_WARN, "not a usable rule package: <" + l.url + ">"}}));
}

// The information line counts the rules and names the package, the URL and the description; the
// display name and language tags are only readable through the accessors.
TEST(RuleFileLoad, LogsTheLoadedPackageAsInformation) {
    PackageBuilder b = minimal();
    b.name("en-basic").description("English basics").displayName("Lexivor English").languageTag("en-US").languageTag("en-GB");
    const Loaded l = load(b.build());
    ASSERT_NE(l.file, nullptr);
    EXPECT_EQ(l.log, (std::vector<LogLine>{{area, SALQX_LOG_INFO,
                                             "loaded 1 rules for en-basic from <" + l.url + ">: English basics"}}));
    EXPECT_EQ(u8(l.file->packageName()), "en-basic");
    EXPECT_EQ(u8(l.file->displayName()), "Lexivor English");
    EXPECT_EQ(u8(l.file->description()), "English basics");
    ASSERT_EQ(l.file->languageTags().size(), 2u);
    EXPECT_EQ(u8(l.file->languageTags()[0]), "en-US");
    EXPECT_EQ(u8(l.file->languageTags()[1]), "en-GB");
    EXPECT_EQ(l.file->ruleCount(), 1u);
}

TEST(RuleFileLoad, MissingFileCannotBeOpened) {
    LogCapture log(area);
    const OUString url = u"file:///nonexistent/lexivor/none.lxr";
    EXPECT_EQ(RuleFile::load(url), nullptr);
    EXPECT_EQ(log.lines(), (std::vector<LogLine>{{area, SALQX_LOG_WARN,
                                                   "cannot open <file:///nonexistent/lexivor/none.lxr>"}}));
}

// 88 bytes is a bare header, so 87 bytes cannot even hold it and the load fails with the size
// warning instead of the unusable one.
TEST(RuleFileLoad, FileOf87BytesHasABadSize) {
    std::vector<unsigned char> bytes = minimal().build();
    bytes.resize(87);
    const Loaded l = load(bytes);
    EXPECT_EQ(l.file, nullptr);
    EXPECT_EQ(l.log, (std::vector<LogLine>{{area, SALQX_LOG_WARN, "bad size for <" + l.url + ">"}}));
}

TEST(RuleFileLoad, FileAbove4GiBHasABadSize) {
    TempPackage temp(minimal().build());
    // A sparse file: one byte more than a u32 offset can reach.
    ASSERT_EQ(::truncate(temp.path().c_str(), 0x100000000LL), 0);
    LogCapture log(area);
    EXPECT_EQ(RuleFile::load(temp.url()), nullptr);
    EXPECT_EQ(log.lines(), (std::vector<LogLine>{{area, SALQX_LOG_WARN, "bad size for <" + u8(temp.url()) + ">"}}));
}

TEST(RuleFileLoad, HeaderAloneOf88BytesIsUnusable) {
    std::vector<unsigned char> bytes = minimal().build();
    // Keeps only the header; the loop below zeroes every field from the language tag count on,
    // while the fields laid out before it keep their built values.
    bytes.resize(88);
    // Every region empty and inside the file; the string pool is empty and there
    // are no rules, which is what rejects it.
    for (std::size_t f = header::languageTagCount; f < 88; f += 4) putU32(bytes, f, 0);
    expectUnusable(bytes);
}

TEST(RuleFileLoad, OnlyVersion3IsRead) {
    // The builder writes a version the loader accepts, since minimal() loads elsewhere; each value
    // here, including 0 and the all-ones maximum, must be refused.
    for (std::uint32_t version : {0u, 2u, 4u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(version);
        std::vector<unsigned char> bytes = minimal().version(version).build();
        expectUnusable(bytes);
    }
}

TEST(RuleFileLoad, MagicMustMatchExactly) {
    // Toggling bit 0x20 at the first byte and at bytes 5, 6 and 7 must each be enough to reject
    // the package.
    for (std::size_t at : {0u, 5u, 6u, 7u}) {
        SCOPED_TRACE(at);
        std::vector<unsigned char> bytes = minimal().build();
        bytes[at] ^= 0x20;
        expectUnusable(bytes);
    }
}

// Each region of the header by its offset and count fields, with its element size.
struct RegionCase {
    const char* name;
    std::size_t offsetField;
    std::size_t countField; // for the code section and the string pool: the size field
    std::uint64_t elementSize;
};
// The string pool is left out because it is also required to end in a zero byte, which
// StringPoolMustEndWithAZeroByte tests.
constexpr RegionCase regionCases[] = {
    {"language tags", header::languageTagOffset, header::languageTagCount, 4},
    {"options", header::optionOffset, header::optionCount, 8},
    {"rules", header::ruleOffset, header::ruleCount, 44},
    {"named groups", header::namedGroupOffset, header::namedGroupCount, 8},
    {"code", header::codeOffset, header::codeSize, 1},
    {"constants", header::constantOffset, header::constantCount, 16},
};

TEST(RuleFileLoad, RegionEndingExactlyAtTheFileEndFits) {
    for (const RegionCase& c : regionCases) {
        SCOPED_TRACE(c.name);
        PackageBuilder b = minimal();
        std::vector<unsigned char> bytes = b.build();
        // The empty case skips the rules because a package without rules is unusable for that
        // reason alone.
        if (c.countField != header::ruleCount) {
            // An empty region at the very end of the file fits.
            putU32(bytes, c.countField, 0);
            putU32(bytes, c.offsetField, static_cast<std::uint32_t>(bytes.size()));
            EXPECT_NE(load(bytes).file, nullptr);
        }
        // One element more than the file holds does not.
        std::vector<unsigned char> over = b.build();
        // At least one element, so the region is never empty. For the single 44-byte rule: offset
        // = size - 44 + 1 puts the record's last byte one past the file end.
        const std::uint32_t count = std::max<std::uint32_t>(getU32(over, c.countField), 1);
        putU32(over, c.offsetField, static_cast<std::uint32_t>(over.size() - count * c.elementSize + 1));
        putU32(over, c.countField, count);
        expectUnusable(over);
    }
}

TEST(RuleFileLoad, RegionOffsetBeyondTheFileDoesNotFitEvenWhenEmpty) {
    for (const RegionCase& c : regionCases) {
        SCOPED_TRACE(c.name);
        // Rules are skipped because a count of zero would already reject the package.
        if (c.countField == header::ruleCount) continue;
        std::vector<unsigned char> bytes = minimal().build();
        putU32(bytes, c.countField, 0);
        // Even a zero-length region must start at or before the file end; size + 1 is one byte
        // past it.
        putU32(bytes, c.offsetField, static_cast<std::uint32_t>(bytes.size() + 1));
        expectUnusable(bytes);
    }
}

TEST(RuleFileLoad, RegionSizesAreComputedWithoutWrapping) {
    // Counts whose region size wraps to a few bytes in 32 bits, and offsets whose
    // end wraps past 2^32: all must be rejected, not read.
    struct Case {
        const char* name;
        std::size_t offsetField;
        std::size_t countField;
        std::uint32_t offset;
        std::uint32_t count;
    };
    const Case cases[] = {
        {"rules: 0x5D1745D2 * 44 = 2^32 + 8", header::ruleOffset, header::ruleCount, 88, 0x5D1745D2u},
        {"constants: 2^28 * 16 = 2^32", header::constantOffset, header::constantCount, 88, 0x10000000u},
        {"options: 2^29 * 8 = 2^32", header::optionOffset, header::optionCount, 88, 0x20000000u},
        {"tags: 2^30 * 4 = 2^32", header::languageTagOffset, header::languageTagCount, 88, 0x40000000u},
        {"groups: 2^29 + 1 records", header::namedGroupOffset, header::namedGroupCount, 88, 0x20000001u},
        {"code: offset + size wraps", header::codeOffset, header::codeSize, 0xFFFFFFF0u, 0x20u},
        {"string pool: offset + size wraps", header::stringPoolOffset, header::stringPoolSize, 0xFFFFFFFFu, 2u},
    };
    // Offset 88 starts each region right after the header, so a size that wrapped to a few bytes
    // would seem to fit; only a size computed without the 32-bit wrap rejects it. For the groups:
    // (2^29 + 1) * 8 = 2^32 + 8, which wraps to 8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes = minimal().build();
        putU32(bytes, c.offsetField, c.offset);
        putU32(bytes, c.countField, c.count);
        expectUnusable(bytes);
    }
}

TEST(RuleFileLoad, StringPoolMustEndWithAZeroByte) {
    std::vector<unsigned char> bytes = minimal().build();
    // Every string still ends at an earlier zero byte; the last byte alone decides.
    bytes.push_back('x');
    // Raising the pool size by one takes in the appended byte, so the pool's last byte is now 'x'
    // instead of zero.
    putU32(bytes, header::stringPoolSize, getU32(bytes, header::stringPoolSize) + 1);
    expectUnusable(bytes);

    std::vector<unsigned char> empty = minimal().build();
    // An empty pool has no last byte and is refused as well.
    putU32(empty, header::stringPoolSize, 0);
    expectUnusable(empty);
}

// Trigrams from 0 to 8191 load. The bad trigram sits on the second rule, so checking only the
// first rule would not catch it.
TEST(RuleFileLoad, TrigramAbove8191RejectsThePackage) {
    for (std::uint32_t trigram : {0u, 1u, 8191u}) {
        SCOPED_TRACE(trigram);
        PackageBuilder b;
        b.rule({.pattern = "a", .trigram = trigram});
        EXPECT_NE(load(b.build()).file, nullptr);
    }
    for (std::uint32_t trigram : {8192u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(trigram);
        PackageBuilder b;
        b.rule({.pattern = "a"});
        b.rule({.pattern = "b", .trigram = trigram});
        expectUnusable(b.build());
    }
}

TEST(RuleFileLoad, EmptyPackageNameOrNoRulesIsUnusable) {
    // Only the name is cleared; the rule from minimal() remains.
    PackageBuilder unnamed = minimal();
    unnamed.name("");
    expectUnusable(unnamed.build());

    // A fresh builder keeps its default name but has no rule.
    PackageBuilder named;
    expectUnusable(named.build());
}

TEST(RuleFileLoad, ConstantsMustLieInsideTheirPools) {
    using lexivor::Constant;
    using lexivor::ConstantKind;
    // Constants read as kind, count, offset, flags; by the case names kind 0 is a word list, 1 a
    // word map and 2 a pattern. Entries take 4 bytes and map pairs 8, so three entries fill the
    // 12-byte pool, one pair fits and two need 16. 0x20000000 pairs of 8 bytes make exactly 2^32,
    // which wraps to 0 in 32 bits. A pattern's count is ignored; its offset must be a string
    // reference below the pool size.
    struct Case {
        const char* name;
        Constant constant;
        bool usable;
    };
    // The pool built below holds 3 entries (12 bytes); the string pool is small.
    const Case cases[] = {
        {"word list of 3 entries", {0, 3, 0, 0}, true},
        {"word list of 4 entries", {0, 4, 0, 0}, false},
        {"word list starting at the pool end, empty", {0, 0, 12, 0}, true},
        {"word list starting past the pool end", {0, 0, 13, 0}, false},
        {"word map of 1 pair + 4 bytes", {1, 1, 0, 0}, true},
        {"word map of 2 pairs needs 16 bytes", {1, 2, 0, 0}, false},
        {"word map count wraps a 32-bit product", {1, 0x20000000u, 0, 0}, false},
        {"unknown kind checked like a word list", {7, 3, 0, 0}, true},
        {"unknown kind beyond the pool", {7, 4, 0, 0}, false},
        {"pattern at reference 1", {2, 99, 1, 0}, true},
        {"pattern at the pool size", {2, 0, 0xFFFF, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackageBuilder b = minimal();
        b.entries({b.string("a"), b.string("b"), b.string("c")});
        Constant constant = c.constant;
        // 0xFFFF marks the case whose offset must equal the string pool size, which is known only
        // after a build, so a probe build reads it from the header.
        if (constant.kind == std::uint32_t(ConstantKind::Pattern) && constant.offset == 0xFFFF) {
            const std::vector<unsigned char> probe = b.build();
            constant.offset = getU32(probe, header::stringPoolSize);
        }
        // rawConstant takes the record as given, so counts and offsets outside the pools reach the
        // loader.
        b.rawConstant(constant);
        const std::vector<unsigned char> bytes = b.build();
        if (c.usable)
            EXPECT_NE(load(bytes).file, nullptr);
        else
            expectUnusable(bytes);
    }
}

TEST(RuleFileLoad, EntryPoolBeyondTheStringPoolIsEmpty) {
    PackageBuilder b = minimal();
    b.rawConstant({0, 0, 0, 0});
    std::vector<unsigned char> bytes = b.build();
    // The entry pool offset moves one byte past the string pool offset; with only an entry-less
    // constant, the package still loads and reports zero entries.
    putU32(bytes, header::entryPoolOffset, getU32(bytes, header::stringPoolOffset) + 1);
    const Loaded l = load(bytes);
    ASSERT_NE(l.file, nullptr);
    EXPECT_EQ(l.file->constantEntryCount(0), 0u);

    // With entries, the same layout leaves them outside the (empty) pool.
    PackageBuilder w = minimal();
    // One entry that must lie in the entry pool, which the same patch leaves empty.
    w.wordList({"x"});
    std::vector<unsigned char> words = w.build();
    putU32(words, header::entryPoolOffset, getU32(words, header::stringPoolOffset) + 1);
    expectUnusable(words);
}

class RuleFileAccess : public ::testing::Test {
protected:
    // One package shared by every access test. "typo" is declared twice to test which option name
    // wins, and the word list is given out of order to show the stored order.
    void SetUp() override {
        b.rule({.pattern = "\\bteh\\b", .flags = 2, .trigram = 77, .suggestion = "the", .message = "Typo",
                .errorGroup = 1, .groupNames = {{"word", 1}}});
        code = b.rawCode({0x04, 0x00});
        b.option("typo", true);
        b.option("style", false);
        b.option("typo", false);
        // Stored sorted by bytes: entry 0 reads back as "a" and entry 5 as the multi-byte word,
        // whose first byte is above every ASCII byte.
        words = b.wordList({"zebra", "ab", "abc", "a", "\xC3\xA9t\xC3\xA9", "b"});
        map = b.wordMap({{"colour", "color"}, {"centre", "center"}, {"a", "1"}});
        pattern = b.pattern("[0-9]+", 2);
        temp = std::make_unique<TempPackage>(b.build());
        file = RuleFile::load(temp->url());
        ASSERT_NE(file, nullptr);
    }
    PackageBuilder b;
    // Constant indices and the code reference returned by the builder, used as arguments in the
    // tests below.
    std::uint32_t code = 0, words = 0, map = 0, pattern = 0;
    std::unique_ptr<TempPackage> temp;
    std::shared_ptr<const RuleFile> file;
};

TEST_F(RuleFileAccess, RecordsReadBackAsWritten) {
    const lexivor::Rule r = file->getRule(0);
    EXPECT_EQ(u8(file->getString(r.pattern)), "\\bteh\\b");
    EXPECT_EQ(r.flags, 2u);
    EXPECT_EQ(r.trigram, 77u);
    EXPECT_EQ(u8(file->getString(r.suggestion)), "the");
    EXPECT_EQ(u8(file->getString(r.message)), "Typo");
    EXPECT_EQ(r.errorGroup, 1u);
    EXPECT_EQ(r.groupNameCount, 1u);
    const lexivor::NamedGroup g = file->getGroupName(r.firstGroupName);
    EXPECT_EQ(u8(file->getString(g.name)), "word");
    EXPECT_EQ(g.group, 1u);
    // Option 1 is "style", declared with default off.
    EXPECT_EQ(file->getOption(1).defaultOn, 0u);
    EXPECT_EQ(u8(file->getString(file->getOption(1).name)), "style");
}

// Indices past a table give value-initialised records instead of failing; rule 1's condition is
// therefore 0, and code reference 0 gives no code.
TEST_F(RuleFileAccess, OutOfRangeIndicesGiveAllZeroRecords) {
    EXPECT_EQ(file->getRule(1), lexivor::Rule{});
    EXPECT_EQ(file->getRule(0xFFFFFFFFu), lexivor::Rule{});
    EXPECT_EQ(file->getOption(3), lexivor::Option{});
    EXPECT_EQ(file->getGroupName(1), lexivor::NamedGroup{});
    EXPECT_EQ(file->getConstant(3), lexivor::Constant{});
    EXPECT_EQ(file->getCode(file->getRule(1).condition), nullptr);
}

// size - 1 is the pool's final zero byte and reads as the empty string. size and anything beyond
// also read as empty, and getCString gives a usable empty C string for them rather than null.
TEST_F(RuleFileAccess, StringReferencesEndAtThePool) {
    const std::uint32_t size = file->stringPoolSize();
    EXPECT_EQ(u8(file->getString(size - 1)), "");
    EXPECT_EQ(u8(file->getString(size)), "");
    EXPECT_EQ(std::string(file->getCString(size)), "");
    EXPECT_EQ(std::string(file->getCString(0xFFFFFFFFu)), "");
    // References into the middle of a string denote its tail.
    const std::uint32_t zebra = b.string("zebra");
    EXPECT_EQ(u8(file->getString(zebra + 2)), "bra");
    EXPECT_EQ(std::string(file->getCString(zebra + 2)), "bra");
}

TEST_F(RuleFileAccess, UndecodableBytesDoNotFailTheString) {
    PackageBuilder bad = minimal();
    // 0xFF cannot occur in UTF-8; the string keeps three units, and only the valid outer ones are
    // checked.
    const std::uint32_t ref = bad.string("a\xFF" "b");
    TempPackage t(bad.build());
    const auto f = RuleFile::load(t.url());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getString(ref).getLength(), 3);
    EXPECT_EQ(f->getString(ref)[0], u'a');
    EXPECT_EQ(f->getString(ref)[2], u'b');
}

// Reference 0 means no code, so reference r points at codeBegin() + r - 1. With two code bytes, 1
// and 2 are valid and 3 is one past the end.
TEST_F(RuleFileAccess, CodeReferencesAreOnePlusAnOffset) {
    ASSERT_EQ(file->codeSize(), 2u);
    EXPECT_EQ(file->getCode(0), nullptr);
    EXPECT_EQ(file->getCode(1), file->codeBegin());
    EXPECT_EQ(*file->getCode(1), 0x04);
    EXPECT_EQ(file->getCode(2), file->codeBegin() + 1);
    EXPECT_EQ(file->getCode(3), nullptr);
    EXPECT_EQ(file->getCode(0xFFFFFFFFu), nullptr);
}

// "typo" is at 0 and 2 and the first wins; names compare case-sensitively, and the empty name is
// not found.
TEST_F(RuleFileAccess, FindOptionGivesTheFirstOfEqualNames) {
    EXPECT_EQ(file->findOption(u"typo"), 0);
    EXPECT_EQ(file->findOption(u"style"), 1);
    EXPECT_EQ(file->findOption(u"Typo"), -1);
    EXPECT_EQ(file->findOption(u""), -1);
}

TEST_F(RuleFileAccess, WordListLookupFindsExactlyItsKeys) {
    for (const char* key : {"a", "ab", "abc", "b", "zebra", "\xC3\xA9t\xC3\xA9"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(file->constantContains(words, key));
    }
    // The last key, "a" followed by a zero byte, must not match "a", so keys are compared with
    // their full length, not up to a zero byte.
    const std::string_view absent[] = {"", "abcd", "aa", "Zebra", "zebr", "c", "\xC3\xA9", std::string_view("a\0", 2)};
    for (std::string_view key : absent) {
        SCOPED_TRACE(std::string(key));
        EXPECT_FALSE(file->constantContains(words, key));
    }
    EXPECT_EQ(file->constantEntryCount(words), 6u);
    // Entries in table order, which is the builder's byte order.
    EXPECT_EQ(u8(file->constantEntry(words, 0)), "a");
    EXPECT_EQ(u8(file->constantEntry(words, 5)), "\xC3\xA9t\xC3\xA9");
    // Index 6 is one past the six entries and reads empty; a word list has keys but no values.
    EXPECT_EQ(u8(file->constantEntry(words, 6)), "");
    EXPECT_FALSE(file->constantLookup(words, "a").has_value());
}

// A map answers lookups by key only; its values are not keys, and it reports no entries.
TEST_F(RuleFileAccess, WordMapLookupGivesValues) {
    EXPECT_EQ(u8(file->constantLookup(map, "colour").value_or(u"?")), "color");
    EXPECT_EQ(u8(file->constantLookup(map, "centre").value_or(u"?")), "center");
    EXPECT_EQ(u8(file->constantLookup(map, "a").value_or(u"?")), "1");
    EXPECT_FALSE(file->constantLookup(map, "color").has_value());
    EXPECT_TRUE(file->constantContains(map, "colour"));
    EXPECT_FALSE(file->constantContains(map, "color"));
    EXPECT_EQ(file->constantEntryCount(map), 0u);
    EXPECT_EQ(u8(file->constantEntry(map, 0)), "");
}

TEST_F(RuleFileAccess, PatternsAndMissingConstantsHaveNoEntries) {
    // A pattern constant contains nothing, even the key equal to its own pattern text.
    EXPECT_FALSE(file->constantContains(pattern, "[0-9]+"));
    EXPECT_FALSE(file->constantLookup(pattern, "[0-9]+").has_value());
    EXPECT_EQ(file->constantEntryCount(pattern), 0u);
    EXPECT_EQ(file->getConstant(pattern).flags, 2u);
    for (std::uint32_t index : {3u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(file->constantContains(index, "a"));
        EXPECT_FALSE(file->constantLookup(index, "a").has_value());
        EXPECT_EQ(file->constantEntryCount(index), 0u);
    }
}

TEST(RuleFileSearch, OutOfRangeKeyReferencesCompareAsTheEmptyString) {
    PackageBuilder b = minimal();
    // Sorted with the broken reference (read as "") first.
    const std::uint32_t at = b.entries({0xFFFFFFF0u, b.string("m"), b.string("z")});
    // Kind 0 and the unknown kind 9 search the same three entries, but only kind 0 reports an
    // entry count.
    const std::uint32_t list = b.rawConstant({0, 3, at, 0});
    const std::uint32_t odd = b.rawConstant({9, 3, at, 0});
    const TempPackage t(b.build());
    const auto f = RuleFile::load(t.url());
    ASSERT_NE(f, nullptr);
    // The broken reference compares as "", so "" is found as a key, and "m" and "z", sorted after
    // it, are still found.
    for (std::uint32_t c : {list, odd}) {
        EXPECT_TRUE(f->constantContains(c, ""));
        EXPECT_TRUE(f->constantContains(c, "m"));
        EXPECT_TRUE(f->constantContains(c, "z"));
        EXPECT_FALSE(f->constantContains(c, "n"));
    }
    EXPECT_EQ(f->constantEntryCount(odd), 0u);
}

TEST(RuleFileSearch, LargeListFindsEveryEntryAndNothingElse) {
    PackageBuilder b = minimal();
    std::vector<std::string> words;
    // Keys w0, w7, ..., w6993. Byte order differs from numeric order: w1001 sorts before w14.
    // Every key from w0 to w6999 is then searched, so w14 must be found and w15 must not.
    for (int i = 0; i < 1000; ++i) words.push_back(std::string("w").append(std::to_string(i * 7)));
    const std::uint32_t list = b.wordList(words);
    const TempPackage t(b.build());
    const auto f = RuleFile::load(t.url());
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 7000; ++i) {
        const std::string key = std::string("w").append(std::to_string(i));
        ASSERT_EQ(f->constantContains(list, key), i % 7 == 0) << key;
    }
}

// The caller's shared pointer keeps the file after the temporary file and the loader's scope are
// gone; the weak pointer then shows that dropping the last holder frees it, with no other owner
// left behind.
TEST(RuleFileShare, OutlivesItsLoaderAndIsReleasedByTheLastHolder) {
    std::shared_ptr<const RuleFile> kept;
    std::weak_ptr<const RuleFile> watch;
    {
        const TempPackage t(minimal().build());
        auto f = RuleFile::load(t.url());
        ASSERT_NE(f, nullptr);
        kept = f;
        watch = f;
    }
    // The file is gone from the directory; the mapping still answers.
    EXPECT_EQ(u8(kept->getString(kept->getRule(0).pattern)), "a");
    kept.reset();
    EXPECT_TRUE(watch.expired());
}

} // namespace
