#pragma once
// The checker's capitalisation, in one place: the Capitalize instruction and
// the capitalised suggestions of rules with the capitalisation flag use it,
// and so does the rule compiler, which predicts those suggestions for the
// examples of table rules.

#include <rtl/ustring.hxx>

#include <string_view>

namespace lexivor {

// The first UTF-16 unit upper-cased, the rest lower-cased, in the root locale.
OUString capitalizeFirst(const OUString& s);

// A suggestion for a match that starts with a capital letter.  A leading "i"
// keeps the rest of the word as it is ("iPhone" -> "IPhone") and follows the
// language's own capital I: dotted in Turkish and Azeri, "IJ" for Dutch "ij".
// Every other suggestion is capitalizeFirst's.
OUString capitalizeSuggestion(const OUString& s, std::u16string_view language);

} // namespace lexivor
