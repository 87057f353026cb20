#pragma once
// The host functions that rule code reaches with the Call instruction, defined
// in one place.
//
// A Call names a function by its number (the first operand byte) and says how
// many values it takes off the stack (the second).  The list below is the only
// description of the functions: the machine's dispatch and its charging
// (lxvm.cxx), the disassembler's names, the assembler's mnemonics and the rule
// compiler's function table (tools/lxrc) are all generated from it.  As with the
// instruction list, a function's number is its position in the list, checked at
// compile time.
//
// The name is the one that rules use ("morph_last(...)"); argument counts are
// those that the machine receives, the leading placeholder included.  The
// machine itself is lenient about counts (a missing argument reads as None);
// the compiler holds rules to them.

#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

namespace lexivor {

// What a call is charged against a run's work budget on top of the lengths of
// its arguments' strings, which every call pays.
enum class HostCost : unsigned char {
    Strings, // nothing more: the machine answers it itself
    Service, // hostCallWork more: a dictionary, morphology or conversion service
    Entries, // the entry count of the word list in argument 1 more
};

// What the rule compiler puts before the arguments written in a rule.
enum class HostLead : unsigned char {
    None,        // nothing: the arguments as written
    Placeholder, // None, an unread first argument (the place of a locale)
    Internal,    // never called by its name in rules: the compiler emits it for another form
};

// X(number, name, min args, max args, lead, cost, meaning).
#define LEXIVOR_HOST_FUNCTIONS(X)                                                                                 \
    X(0, option, 2, 2, Placeholder, Strings, "_ name -> Boolean: the option is on")                                \
    X(1, spell, 2, 2, Placeholder, Service, "_ word -> Boolean: the word is spelled correctly")                    \
    X(2, morph, 3, 4, Placeholder, Service, "_ word pattern [all] -> String or None: the analyses' matching part")  \
    X(3, morph_last, 3, 4, Placeholder, Service, "_ word pattern [all] -> String or None: the same, last item")     \
    X(4, stem, 2, 2, Placeholder, Service, "_ word -> List: the word's stems")                                     \
    X(5, generate, 3, 3, Placeholder, Service, "_ word example -> List: forms of word like example")               \
    X(6, suggest, 2, 2, Placeholder, Service, "_ word -> String: spelling suggestions, one per line")               \
    X(7, word_after, 1, 2, None, Strings, "text [n] -> String: the n-th word (default 1) of the text")             \
    X(8, word_before, 1, 2, None, Strings, "text [n] -> String: the n-th word (default 1) from the text's end")    \
    X(9, calc, 3, 3, Internal, Service, "\"NUMBERTEXT\" number tag -> String or None: the number in words")        \
    X(10, measurement, 4, 6, None, Service, "value from to suffix [decimal thousands] -> String: conversions")     \
    X(11, suggest_foreign, 2, 2, None, Entries, "word list -> String: the entries of the list keyed by the word")

enum class HostFunction : unsigned char {
#define LEXIVOR_HOST_ENUM(number, name, minArgs, maxArgs, lead, cost, meaning) name = number,
    LEXIVOR_HOST_FUNCTIONS(LEXIVOR_HOST_ENUM)
#undef LEXIVOR_HOST_ENUM
};

struct HostFunctionInfo {
    unsigned number;
    std::string_view name;
    unsigned minArgs;
    unsigned maxArgs;
    HostLead lead;
    HostCost cost;
    std::string_view meaning;
};

inline constexpr HostFunctionInfo hostFunctions[] = {
#define LEXIVOR_HOST_INFO(number, name, minArgs, maxArgs, lead, cost, meaning) \
    {number, #name, minArgs, maxArgs, HostLead::lead, HostCost::cost, meaning},
    LEXIVOR_HOST_FUNCTIONS(LEXIVOR_HOST_INFO)
#undef LEXIVOR_HOST_INFO
};

inline constexpr unsigned hostFunctionCount = static_cast<unsigned>(std::size(hostFunctions));
static_assert(hostFunctionCount == 12, "the package format defines host functions 0 to 11");

namespace detail {
constexpr bool hostFunctionsAreWellFormed() {
    for (unsigned i = 0; i < hostFunctionCount; ++i) {
        const HostFunctionInfo& f = hostFunctions[i];
        if (f.number != i || f.minArgs > f.maxArgs || f.maxArgs > 255) return false;
        if (f.lead == HostLead::Placeholder && f.minArgs == 0) return false;
        for (unsigned j = 0; j < i; ++j)
            if (hostFunctions[j].name == f.name) return false;
    }
    return true;
}
static_assert(hostFunctionsAreWellFormed(),
              "host functions are numbered in order without gaps, with unique names and sound argument counts");
} // namespace detail

// The function for a Call's first operand byte, or nothing for an unknown number.
constexpr std::optional<HostFunction> hostFunctionFromByte(unsigned char byte) {
    if (byte >= hostFunctionCount) return std::nullopt;
    return static_cast<HostFunction>(byte);
}

constexpr const HostFunctionInfo& hostFunctionInfo(HostFunction f) {
    return hostFunctions[static_cast<unsigned>(f)];
}

constexpr std::string_view hostFunctionName(HostFunction f) { return hostFunctionInfo(f).name; }

// The function of that name, exact spelling; nothing for an unknown one.
constexpr std::optional<HostFunction> hostFunctionFromName(std::string_view name) {
    for (unsigned i = 0; i < hostFunctionCount; ++i)
        if (hostFunctions[i].name == name) return static_cast<HostFunction>(i);
    return std::nullopt;
}

} // namespace lexivor
