#pragma once
// Writes rule packages (".lxr") byte by byte: the header, the tables, the code
// section, the entry pool and the string pool, in the layout of lxrecords.hxx
// that lexivor::RuleFile reads.  The rule compiler (lxrc) writes the shipped
// packages with it; tests describe a package in a few lines and then either
// load it as it is or break single fields of the written bytes.  Plain C++,
// free of the runtime, ICU and any test framework.
//
//   PackageBuilder b;
//   b.name("en").languageTag("en-US");
//   auto words = b.wordList({"bar", "foo"});
//   b.rule({.pattern = "\\b(\\w+)\\b", .condition = b.code(R"(
//       PushGroup 1
//       PushConstant 0
//       In
//       Return
//   )")});
//   std::vector<unsigned char> bytes = b.build();

#include <lxformat/lxrecords.hxx>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexivor {

// A rule by its texts; code fields are code references (from code()), 0 for none.
struct RuleSpec {
    std::string pattern = {};
    std::uint32_t flags = 0;
    std::uint32_t trigram = 0;
    std::string suggestion = {};
    std::uint32_t suggestionCode = 0;
    std::string message = {};
    std::uint32_t messageCode = 0;
    std::uint32_t condition = 0;
    std::uint32_t errorGroup = 0;
    std::vector<std::pair<std::string, std::uint32_t>> groupNames = {}; // name, group number
};

class PackageBuilder {
public:
    // Starts with the magic, version 3, the package name "test" and an empty
    // string at reference 0.
    PackageBuilder();

    // The reference of a string in the pool; equal strings share one copy.
    std::uint32_t string(std::string_view utf8);

    PackageBuilder& name(std::string_view utf8);
    PackageBuilder& displayName(std::string_view utf8);
    PackageBuilder& description(std::string_view utf8);
    PackageBuilder& languageTag(std::string_view bcp47);
    PackageBuilder& version(std::uint32_t v);

    // Each returns the new record's index.
    std::uint32_t option(std::string_view name, bool defaultOn);
    std::uint32_t rule(const RuleSpec& desc);
    std::uint32_t rawRule(const Rule& rule);
    std::uint32_t namedGroup(std::string_view name, std::uint32_t group);
    // Sorted by the builder as the reader's binary search needs.
    std::uint32_t wordList(std::vector<std::string> words);
    std::uint32_t wordMap(std::vector<std::pair<std::string, std::string>> entries);
    std::uint32_t pattern(std::string_view regex, std::uint32_t flags = 0);
    std::uint32_t rawConstant(const Constant& constant);
    // Appends u32 values to the entry pool and returns their byte offset in it.
    std::uint32_t entries(const std::vector<std::uint32_t>& values);

    // Appends assembled code (see Assembler.hxx) to the code section and returns
    // its code reference (1 + offset); string literals go into the pool.
    std::uint32_t code(std::string_view assembly);
    std::uint32_t rawCode(const std::vector<unsigned char>& bytes);

    // The package: header, language tags, options, rules, named groups,
    // constants, code, entry pool, then the string pool, without gaps.
    std::vector<unsigned char> build() const;

private:
    std::uint32_t version_ = formatVersion;
    std::uint32_t packageName_ = 0;
    std::uint32_t displayName_ = 0;
    std::uint32_t description_ = 0;
    std::vector<std::uint32_t> languageTags_;
    std::vector<Option> options_;
    std::vector<Rule> rules_;
    std::vector<NamedGroup> namedGroups_;
    std::vector<Constant> constants_;
    std::vector<unsigned char> code_;
    std::vector<std::uint32_t> entryPool_;
    std::string stringPool_;
};

// Little-endian u32 access to written packages.
void putU32(std::vector<unsigned char>& bytes, std::size_t offset, std::uint32_t value);
std::uint32_t getU32(const std::vector<unsigned char>& bytes, std::size_t offset);

} // namespace lexivor
