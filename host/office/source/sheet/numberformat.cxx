// Parsing and applying number format codes (see numberformat.hxx).

#include "sheet/numberformat.hxx"

#include "sheet/formula.hxx"

#include <rtl/math.hxx>
#include <rtl/ustrbuf.hxx>

#include <cmath>

namespace officehost::sheetcore {
namespace {

// Digit placeholders. The parser counts "0" apart from "#" and "?", and picture treats "#" and "?"
// alike as optional digits.
bool isPlaceholder(char16_t c) { return c == u'0' || c == u'#' || c == u'?'; }
// Upper-casing for ASCII letters only, which is enough for the date letters it is compared
// against.
char16_t upper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

// Colour names accepted in brackets. They are compared after upper-casing, so [red] matches too,
// and are then dropped.
const char16_t* const kColours[] = {u"BLACK", u"BLUE", u"CYAN", u"GREEN", u"MAGENTA", u"RED", u"WHITE", u"YELLOW"};

// Parses one section, the text between two unquoted, unbracketed ";", into sec from left to right.
// The flags record what the section has shown so far, so incompatible tokens can be refused:
// digits with dates, digits with "@", and "General" with anything.
struct SectionParser {
    std::u16string_view s;
    FormatSection sec;
    OUString error;
    // digits means a Number token was already pushed. afterPoint and inExponent say where the next
    // placeholders are counted. text and general record "@" and "General".
    bool digits = false, afterPoint = false, inExponent = false, text = false, general = false;
    // Set by any hour token, so that a later M or MM means minutes.
    bool sawHour = false;

    // Keeps the reason and returns false, so callers can write return fail(...).
    bool fail(const OUString& why) {
        error = why;
        return false;
    }
    // Appends to the previous token when that is a literal too. Consecutive literal characters,
    // including the two halves of a surrogate pair added one at a time, thus form one token.
    void literal(const OUString& t) {
        if (!sec.tokens.empty() && sec.tokens.back().kind == FormatToken::Literal) {
            sec.tokens.back().text += t;
            return;
        }
        sec.tokens.push_back({FormatToken::Literal, t, 0});
    }
    // A section has at most one Number token, pushed at its first placeholder or decimal point.
    // The rest of the picture lives in sec's counters, so literals met later are written after the
    // whole number.
    void numberToken() {
        if (!digits) sec.tokens.push_back({FormatToken::Number, {}, 0});
        digits = true;
    }

    // Reads a [...] group starting at s[i] and leaves i just past the "]". Colours are accepted
    // and ignored, [h] [mm] [ss] become time tokens, [$text-...] writes text as a literal, and a
    // comparison becomes the section's condition.
    bool bracket(std::size_t& i) {
        std::size_t close = s.find(u']', i);
        if (close == std::u16string_view::npos) return fail(u"a \"[\" is not closed");
        OUString inner(s.substr(i + 1, close - i - 1));
        i = close + 1;
        OUString up = inner.toAsciiUpperCase();
        for (const char16_t* c : kColours)
            if (up == c) return true;
        if (up.startsWith(u"COLOR")) {
            OUString n = up.copy(5);
            // Only the plain spelling of 1 to 56 passes: COLOR03 reads as 3 but 3 prints back as
            // "3", so it is refused.
            if (!n.isEmpty() && n.toInt32() >= 1 && n.toInt32() <= 56 && OUString::number(n.toInt32()) == n) return true;
            return fail(u"unknown colour [" + inner + u"]");
        }
        // The width of a bracketed time token is the count of letters inside the brackets, and it
        // passes through dateToken like the plain letters.
        if (up == u"H" || up == u"HH") return dateToken(FormatToken::Hour, up.getLength());
        if (up == u"M" || up == u"MM") return dateToken(FormatToken::Minute, up.getLength());
        if (up == u"S" || up == u"SS") return dateToken(FormatToken::Second, up.getLength());
        if (inner.startsWith(u"$")) {
            std::int32_t dash = inner.indexOf(u'-');
            // Takes the text between "$" and the first "-": for [$abc-x] that is "abc", and
            // without a dash it is everything after "$".
            literal(dash < 0 ? inner.copy(1) : inner.copy(1, dash - 1));
            return true;
        }
        // Two-character operators come first, otherwise [<=5] would match "<" and leave "=5" as
        // the number.
        static const char16_t* const ops[] = {u"<=", u">=", u"<>", u"<", u">", u"="};
        for (const char16_t* op : ops) {
            if (!inner.startsWith(std::u16string_view(op))) continue;
            double v;
            if (sec.hasCondition) return fail(u"a section has two conditions");
            if (!readNumber(inner.copy(std::u16string_view(op).size()), v))
                return fail(u"the condition [" + inner + u"] has no number");
            sec.hasCondition = true;
            sec.conditionOp = OUString(std::u16string_view(op));
            sec.conditionValue = v;
            return true;
        }
        return fail(u"unknown bracket [" + inner + u"]");
    }

    // Refused after digit placeholders. Marking the section dateTime makes later placeholders
    // refused in turn, so a section is either a number picture or a date picture.
    bool dateToken(FormatToken::Kind kind, int width) {
        if (digits) return fail(u"date or time tokens mixed with digit placeholders");
        sec.dateTime = true;
        sec.tokens.push_back({kind, {}, width});
        if (kind == FormatToken::Hour) sawHour = true;
        return true;
    }

    // Consumes a run of one date letter regardless of case and picks the token by the run's
    // length. Y or YY gives a two-digit year and three or more letters four digits. D or DD gives
    // a day and DDD or longer a day name. H and S give a one- or two-digit field.
    bool dateLetters(std::size_t& i) {
        char16_t c = upper(s[i]);
        std::size_t j = i;
        while (j < s.size() && upper(s[j]) == c) ++j;
        int n = static_cast<int>(j - i);
        i = j;
        switch (c) {
        case u'Y': return dateToken(FormatToken::Year, n > 2 ? 4 : 2);
        case u'D': return dateToken(n >= 3 ? FormatToken::DayName : FormatToken::Day, n);
        case u'H': return dateToken(FormatToken::Hour, n > 1 ? 2 : 1);
        case u'S': return dateToken(FormatToken::Second, n > 1 ? 2 : 1);
        default: break;
        }
        // M: minutes right after an hour or right before seconds, otherwise the month.
        bool minutes = n <= 2 && (sawHour || nextIsSeconds(i));
        if (minutes) return dateToken(FormatToken::Minute, n);
        // MMM and longer are always a month name. "mm/dd" gives a month because no hour came
        // before and the next date letter is D.
        return dateToken(n >= 3 ? FormatToken::MonthName : FormatToken::Month, n);
    }
    // Looks past non-date characters to the next date letter and is true only when that is an S,
    // so "mm:ss" reads minutes.
    bool nextIsSeconds(std::size_t i) const {
        for (; i < s.size(); ++i) {
            char16_t c = upper(s[i]);
            if (c == u'S') return true;
            if (c == u'Y' || c == u'M' || c == u'D' || c == u'H') return false;
        }
        return false;
    }

    // Tokenises the whole section. On failure error holds the reason and sec is left partly
    // filled.
    bool run() {
        for (std::size_t i = 0; i < s.size();) {
            char16_t c = s[i];
            if (c == u'"') {
                std::size_t close = s.find(u'"', i + 1);
                if (close == std::u16string_view::npos) return fail(u"a quoted literal is not closed");
                // The quotes are dropped. The text between them may hold any character, including
                // ";", which splitSections also skips inside quotes.
                literal(OUString(s.substr(i + 1, close - i - 1)));
                i = close + 1;
            } else if (c == u'\\' || c == u'_' || c == u'*') {
                if (i + 1 >= s.size()) return fail(OUString(c) + u" at the end of a section");
                // The character after it, whole: both halves of a surrogate pair.
                const std::size_t n = i + 2 < s.size() && s[i + 1] >= 0xD800 && s[i + 1] <= 0xDBFF &&
                                              s[i + 2] >= 0xDC00 && s[i + 2] <= 0xDFFF
                                          ? 2
                                          : 1;
                // An escape writes the next character, "_x" writes a single blank in x's place,
                // and "*x" only skips x.
                if (c == u'\\') literal(OUString(s.substr(i + 1, n)));
                if (c == u'_') literal(u" ");
                i += 1 + n;
            } else if (c == u'[') {
                if (!bracket(i)) return false;
            } else if (isPlaceholder(c)) {
                if (sec.dateTime) return fail(u"digit placeholders mixed with date or time tokens");
                if (text) return fail(u"digit placeholders mixed with \"@\"");
                numberToken();
                // Every placeholder after the exponent sign counts toward the exponent's minimum
                // width. After the point, "0" adds a forced decimal and "#" or "?" an optional
                // one. Before the point only "0" counts, as the minimum integer width. "#,##0.0#"
                // gives intZeros 1, decZeros 1 and decOptional 1.
                if (inExponent) ++sec.exponentZeros;
                else if (afterPoint) (c == u'0' ? sec.decZeros : sec.decOptional) += 1;
                else if (c == u'0') ++sec.intZeros;
                ++i;
            } else if (c == u'.') {
                // A point is the decimal point once placeholders have begun or when one follows
                // it, as in ".00"; elsewhere it is a literal.
                bool nextDigit = i + 1 < s.size() && isPlaceholder(s[i + 1]);
                if (digits || nextDigit) {
                    if (afterPoint || inExponent) return fail(u"two decimal points");
                    numberToken();
                    afterPoint = true;
                } else {
                    literal(u".");
                }
                ++i;
            } else if (c == u',') {
                // A comma between placeholders before the point turns grouping on, and one with no
                // placeholder before it is a literal. Any other comma after a placeholder is
                // dropped.
                bool prevDigit = i > 0 && isPlaceholder(s[i - 1]);
                bool nextDigit = i + 1 < s.size() && isPlaceholder(s[i + 1]);
                if (prevDigit && nextDigit && !afterPoint) sec.grouping = true;
                else if (!prevDigit) literal(u",");
                ++i;
            } else if (c == u'%') {
                // The literal "%" is written where it stands, while formatNumber multiplies the
                // value by 100 for the whole section.
                sec.percent = true;
                literal(u"%");
                ++i;
            } else if ((c == u'E' || c == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
                // An E followed by a sign opens the exponent only after the mantissa's
                // placeholders and only when a placeholder follows the sign. An E without a sign
                // falls through to the final refusal.
                if (!digits || inExponent) return fail(u"an exponent without digits before it");
                if (i + 2 >= s.size() || !isPlaceholder(s[i + 2])) return fail(u"an exponent without digits");
                sec.exponent = true;
                sec.exponentPlus = s[i + 1] == u'+';
                inExponent = true;
                // Skips the E and its sign, so the placeholders that follow are counted in
                // exponentZeros.
                i += 2;
            } else if (c == u'@') {
                if (digits) return fail(u"\"@\" mixed with digit placeholders");
                text = true;
                sec.tokens.push_back({FormatToken::Text, {}, 0});
                ++i;
            } else if (OUString(s.substr(i, 7)).equalsIgnoreAsciiCase(u"General")) {
                general = true;
                sec.tokens.push_back({FormatToken::General, {}, 0});
                i += 7;
            } else if (OUString(s.substr(i, 5)).equalsIgnoreAsciiCase(u"AM/PM")) {
                sec.dateTime = true;
                // The width, 5 here and 3 for A/P, tells dateTime which form to write.
                sec.tokens.push_back({FormatToken::AmPm, {}, 5});
                i += 5;
            } else if (OUString(s.substr(i, 3)).equalsIgnoreAsciiCase(u"A/P")) {
                sec.dateTime = true;
                sec.tokens.push_back({FormatToken::AmPm, {}, 3});
                i += 3;
            } else if (std::u16string_view(u"YyMmDdHhSs").find(c) != std::u16string_view::npos) {
                if (!dateLetters(i)) return false;
            } else if (std::u16string_view(u" -+()/:$!^&'~{}<>=").find(c) != std::u16string_view::npos || c > 127) {
                literal(OUString(c));
                ++i;
            } else {
                return fail(u"unexpected \"" + OUString(c) + u"\"");
            }
        }
        // Checked at the end because "General" may come before or after the other tokens.
        if (general && (digits || sec.dateTime || text)) return fail(u"\"General\" mixed with other placeholders");
        return true;
    }
};

// Splits at ";" outside quotes and brackets. A backslash outside quotes skips the next unit, so an
// escaped ";" stays in its section. The last piece is always pushed: "0;" gives two sections, the
// second one empty.
void splitSections(std::u16string_view code, std::vector<std::u16string_view>& out) {
    std::size_t start = 0;
    bool quoted = false, bracket = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        char16_t c = code[i];
        if (c == u'\\' && !quoted) {
            ++i;
            continue;
        }
        if (c == u'"' && !bracket) quoted = !quoted;
        else if (c == u'[' && !quoted) bracket = true;
        else if (c == u']' && !quoted) bracket = false;
        else if (c == u';' && !quoted && !bracket) {
            out.push_back(code.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(code.substr(start));
}

// Any operator other than the five named here is taken as "<>". The parser only stores the six
// listed in FormatSection.
bool holds(const FormatSection& s, double v) {
    const OUString& op = s.conditionOp;
    double c = s.conditionValue;
    if (op == u"<") return v < c;
    if (op == u">") return v > c;
    if (op == u"=") return v == c;
    if (op == u"<=") return v <= c;
    if (op == u">=") return v >= c;
    return v != c;
}

// Left-pads the decimal digits of n with zeros to width. A longer number is kept whole, so
// padded(123, 2) is "123".
OUString padded(std::int64_t n, int width) {
    OUString s = OUString::number(static_cast<long long>(n));
    while (s.getLength() < width) s = u"0" + s;
    return s;
}

// Puts a comma before each digit whose count of digits from itself to the end is a multiple of
// three: "1234567" gets one before the 2 and one before the 5, giving "1,234,567".
OUString group(const OUString& digits) {
    OUStringBuffer b;
    std::int32_t n = digits.getLength();
    for (std::int32_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) b.append(u',');
        b.append(digits[i]);
    }
    return b.makeStringAndClear();
}

// The number part of a numeric section, without sign.
OUString picture(const FormatSection& s, double v) {
    // All decimal placeholders fix how far the number is rounded, but only decZeros of them keep
    // trailing zeros.
    int decimals = s.decZeros + s.decOptional;
    OUStringBuffer b;
    int exponent = 0;
    // Scales the mantissa into [1, 10): 1234.5 gives exponent 3 and 1.2345. If rounding would make
    // it 10, as with 9.999 at two decimals, it becomes 0.9999 with exponent 1 and prints as 1.00.
    if (s.exponent && v != 0) {
        exponent = static_cast<int>(std::floor(std::log10(v)));
        // 10^exponent is out of range for the smallest numbers: scale in two steps.
        if (exponent < -300) v *= 1e300;
        // For 5e-324 the exponent is -324. The value is first multiplied by 1e300 and then divided
        // by 10^-24, giving 5.
        v = v / std::pow(10.0, exponent < -300 ? exponent + 300 : exponent);
        if (rtl::math::round(v, decimals) >= 10) {
            v /= 10;
            ++exponent;
        }
    }
    // Fixed notation rounded to the counted decimals, with "." as the point. Trailing zeros are
    // kept here and trimmed below.
    OUString fixed = rtl::math::doubleToUString(v, rtl_math_StringFormat_F, decimals, u'.', false);
    std::int32_t point = fixed.indexOf(u'.');
    OUString intPart = point < 0 ? fixed : fixed.copy(0, point);
    OUString decPart = point < 0 ? OUString() : fixed.copy(point + 1);
    // Without a "0" before the point a zero integer part disappears, so "#.##" shows 0.5 as ".5".
    if (intPart == u"0" && s.intZeros == 0) intPart = OUString();
    while (intPart.getLength() < s.intZeros) intPart = u"0" + intPart;
    if (s.grouping) intPart = group(intPart);
    while (decPart.getLength() > s.decZeros && decPart.endsWith(u"0")) decPart = decPart.copy(0, decPart.getLength() - 1);
    b.append(intPart);
    if (!decPart.isEmpty()) b.append(u'.').append(decPart);
    if (s.exponent) {
        b.append(u'E');
        // The exponent gets "-" whenever it is negative and "+" only for E+. Its digits are padded
        // to the count of exponent placeholders.
        if (exponent < 0) b.append(u'-');
        else if (s.exponentPlus) b.append(u'+');
        b.append(padded(std::abs(exponent), s.exponentZeros));
    }
    return b.makeStringAndClear();
}

// English names indexed by month number minus one. dateTime abbreviates them by copying a prefix.
const char16_t* const kMonths[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                   u"July",    u"August",   u"September", u"October", u"November", u"December"};
const char16_t* const kDays[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};

// The serial numbers that a date can show: 0001-01-01 to 9999-12-31.
constexpr double kFirstDate = -693593;
// An exclusive bound one day past the last date, so any time on the last day still shows as a
// date.
constexpr double kLastDate = 2958466;

OUString dateTime(const FormatSection& s, double v) {
    // Outside the calendar's years the number shows as it is.
    if (!(v >= kFirstDate && v < kLastDate)) return numberText(v);
    double days = std::floor(v);
    // Rounds the fraction of the day to whole seconds. 0.999999 rounds to 86400, which carries
    // over to midnight of the next day.
    std::int64_t seconds = std::llround((v - days) * 86400.0);
    std::int64_t day = static_cast<std::int64_t>(days);
    if (seconds >= 86400) {
        seconds -= 86400;
        ++day;
    }
    // Day 0 is 1899-12-30; civil date from days since 1970-01-01 (proleptic Gregorian).
    std::int64_t z = day - 25569 + 719468;
    // Traced for serial 25569: z is 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10. So d is
    // 1, m is 1, and y becomes 1970 once the March-based year is moved on by one.
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = yoe + era * 400;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // The year computed above begins in March, so January and February belong to the next calendar
    // year.
    if (m <= 2) ++y;
    // Stays in 0..6 for negative days too: serial -1 gives ((-2 % 7) + 7) % 7 = 5, a Friday.
    std::int64_t weekday = ((day - 1) % 7 + 7) % 7;  // 1899-12-31 was a Sunday
    bool twelve = false;
    // Any AM/PM token anywhere in the section puts every hour on the 12-hour clock.
    for (const auto& t : s.tokens) twelve |= t.kind == FormatToken::AmPm;
    std::int64_t h = seconds / 3600, mi = seconds / 60 % 60, se = seconds % 60;
    OUStringBuffer b;
    for (const auto& t : s.tokens) {
        switch (t.kind) {
        case FormatToken::Literal: b.append(t.text); break;
        // YY writes the last two digits of the year, and YYYY writes the whole year padded to
        // four.
        case FormatToken::Year: b.append(t.width == 4 ? padded(y, 4) : padded(((y % 100) + 100) % 100, 2)); break;
        case FormatToken::Month: b.append(padded(m, t.width)); break;
        case FormatToken::MonthName: {
            OUString name{std::u16string_view(kMonths[m - 1])};
            // MMM writes three letters, MMMMM the first letter, and MMMM or six or more letters
            // the whole name.
            b.append(t.width == 3 ? name.copy(0, 3) : t.width == 5 ? name.copy(0, 1) : name);
            break;
        }
        case FormatToken::Day: b.append(padded(d, t.width)); break;
        case FormatToken::DayName: {
            OUString name{std::u16string_view(kDays[weekday])};
            b.append(t.width == 3 ? name.copy(0, 3) : name);
            break;
        }
        // On the 12-hour clock hours 0 and 12 show as 12, and 13 to 23 show as 1 to 11.
        case FormatToken::Hour: b.append(padded(twelve ? (h % 12 == 0 ? 12 : h % 12) : h, t.width)); break;
        case FormatToken::Minute: b.append(padded(mi, t.width)); break;
        case FormatToken::Second: b.append(padded(se, t.width)); break;
        case FormatToken::AmPm: b.append(t.width == 5 ? (h < 12 ? u"AM" : u"PM") : (h < 12 ? u"A" : u"P")); break;
        default: break;
        }
    }
    return b.makeStringAndClear();
}

} // namespace

// Sections are parsed into a local result, which is moved into out only when every section parses.
// On any failure out is left as it was, and error may be null.
bool parseNumberFormat(const OUString& code, NumberFormatCode& out, OUString* error) {
    auto failed = [&](const OUString& why) {
        if (error) *error = why;
        return false;
    };
    if (code.isEmpty()) return failed(u"the code is empty");
    std::vector<std::u16string_view> parts;
    splitSections(code.view(), parts);
    if (parts.size() > 4) return failed(u"more than four sections");
    NumberFormatCode result;
    for (auto part : parts) {
        SectionParser p;
        p.s = part;
        if (!p.run()) return failed(p.error);
        result.sections.push_back(std::move(p.sec));
    }
    out = std::move(result);
    return true;
}

// Picks a section for v, then writes that section's tokens in order.
OUString formatNumber(const NumberFormatCode& code, double v) {
    if (code.sections.empty() || !std::isfinite(v)) return numberText(v);
    const auto& secs = code.sections;
    // Only the first three sections take numbers. A fourth is for text and is never picked here.
    std::size_t numeric = std::min<std::size_t>(secs.size(), 3);
    std::size_t pick = 0;
    bool conditions = false;
    for (std::size_t i = 0; i < numeric; ++i) conditions |= secs[i].hasCondition;
    // With any condition, the first section that has no condition or whose condition holds wins,
    // else the last numeric one. With "[<0]0;[>100]0.0;0" the value 500 fails the first and takes
    // the second.
    if (conditions) {
        pick = numeric - 1;
        for (std::size_t i = 0; i < numeric; ++i)
            if (!secs[i].hasCondition || holds(secs[i], v)) {
                pick = i;
                break;
            }
    } else if (numeric >= 2 && v < 0) {
        pick = 1;
    } else if (numeric == 3 && v == 0) {
        pick = 2;
    }
    const FormatSection& s = secs[pick];
    // A section of its own for negative numbers writes them without the sign.
    bool sign = v < 0 && pick == 0;
    double magnitude = std::fabs(v);
    // A date section gets the signed value, not its magnitude.
    if (s.dateTime) return dateTime(s, v);
    if (s.percent) magnitude *= 100;
    // A percentage of the largest numbers is beyond them.
    if (!std::isfinite(magnitude)) return numberText(v);
    OUStringBuffer b;
    for (const auto& t : s.tokens) {
        switch (t.kind) {
        case FormatToken::Literal: b.append(t.text); break;
        // The sign goes in front of the General number and is then cleared, so a second General
        // token does not repeat it.
        case FormatToken::General: b.append((sign ? u"-" : u"") + numberText(magnitude)); sign = false; break;
        // "@" in a numeric section writes the number itself through numberText.
        case FormatToken::Text: b.append(numberText(v)); break;
        case FormatToken::Number:
            // The minus is written only when the picture has characters: with "#" the value -0.3
            // rounds to no digits and shows as empty, not "-".
            if (sign && picture(s, magnitude).getLength()) b.append(u'-');
            b.append(picture(s, magnitude));
            break;
        default: break;
        }
    }
    return b.makeStringAndClear();
}

} // namespace officehost::sheetcore
