/*
 * Capitalizes words: capitalizeFirst upper-cases the first unit and lower-cases the rest by
 * root-locale rules, and capitalizeSuggestion adds language-specific capitals for a leading 'i'.
 */
#include "lxcase.hxx"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace lexivor {

OUString capitalizeFirst(const OUString& s) {
    if (s.isEmpty()) return s;
    icu::UnicodeString first(static_cast<UChar>(s[0]));
    first.toUpper(icu::Locale::getRoot());
    // Read in place: the rest is only lower-cased into `first`.
    icu::UnicodeString rest(false, s.getStr() + 1, s.getLength() - 1);
    rest.toLower(icu::Locale::getRoot());
    first.append(rest);
    // A bogus ICU string gives an empty result.
    if (first.isBogus()) return OUString();
    return OUString(first.getBuffer(), first.length());
}

OUString capitalizeSuggestion(const OUString& s, std::u16string_view language) {
    if (s.isEmpty()) return s;
    // Only the 'i' branches below keep the rest of the word as it is.
    if (s[0] != u'i') return capitalizeFirst(s);
    if (language == u"tr" || language == u"az") return u"\u0130" + s.copy(1);
    // Dutch "ij" becomes "IJ" together, e.g. "ijs" gives "IJs".
    if (language == u"nl" && s.getLength() > 1 && s[1] == u'j') return u"IJ" + s.copy(2);
    return u"I" + s.copy(1);
}

} // namespace lexivor
