// Translating formulas between OpenFormula and the stand-in's formula language.

#include "io/odfformula.hxx"

#include <cctype>

namespace officehost::io {
namespace {

bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Whether a sheet name must be quoted in the stand-in's references.
bool needsQuotes(const std::string& sheet) {
    if (sheet.empty() || isDigit(sheet[0])) return true;
    for (char c : sheet)
        if (!(isAlpha(c) || isDigit(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80)) return true;
    return false;
}

// One end of a reference of the file: "$Sheet1.$A$1", ".B2", "'My sheet'.C3".
std::string endFromFile(const std::string& part, bool withSheet) {
    std::string p = part;
    bool absoluteSheet = false;
    if (!p.empty() && p[0] == '$') {
        absoluteSheet = true;
        p = p.substr(1);
    }
    std::string sheet;
    std::size_t dot;
    if (!p.empty() && p[0] == '\'') {
        std::size_t i = 1;
        for (; i < p.size(); ++i) {
            if (p[i] == '\'' && i + 1 < p.size() && p[i + 1] == '\'') {
                sheet += '\'';
                ++i;
            } else if (p[i] == '\'') {
                break;
            } else {
                sheet += p[i];
            }
        }
        dot = i + 1;
    } else {
        dot = p.find('.');
        if (dot == std::string::npos) return part;
        sheet = p.substr(0, dot);
    }
    if (dot >= p.size() || p[dot] != '.') return part;
    const std::string cell = p.substr(dot + 1);
    if (sheet.empty() || !withSheet) return cell;
    std::string quoted = sheet;
    if (needsQuotes(sheet)) {
        quoted = "'";
        for (char c : sheet) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        quoted += "'";
    }
    return (absoluteSheet ? "$" : "") + quoted + "!" + cell;
}

// Splits at the first ':' outside quotes.
std::size_t rangeColon(const std::string& s) {
    bool quoted = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\'') quoted = !quoted;
        else if (s[i] == ':' && !quoted) return i;
    }
    return std::string::npos;
}

// The index of the quote that ends the string starting at i (doubled quotes
// stay inside), or the end of the text.
std::size_t stringEnd(const std::string& f, std::size_t i) {
    std::size_t j = i + 1;
    while (j < f.size()) {
        if (f[j] == '"' && j + 1 < f.size() && f[j + 1] == '"') j += 2;
        else if (f[j] == '"') break;
        else ++j;
    }
    return j;
}

} // namespace

std::string referenceFromFile(const std::string& reference) {
    const std::size_t colon = rangeColon(reference);
    if (colon == std::string::npos) return endFromFile(reference, true);
    return endFromFile(reference.substr(0, colon), true) + ":" + endFromFile(reference.substr(colon + 1), false);
}

std::string formulaFromFile(const std::string& formula) {
    std::string f = formula;
    if (f.rfind("of:", 0) == 0) f = f.substr(3);
    else if (f.rfind("oooc:", 0) == 0) f = f.substr(5);
    if (f.empty() || f[0] != '=') f = "=" + f;
    std::string out;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '"') {
            // A string: copied as it is, doubled quotes included.
            const std::size_t j = stringEnd(f, i);
            out += f.substr(i, j + 1 - i);
            i = j;
        } else if (c == '[') {
            std::size_t j = i + 1;
            bool quoted = false;
            while (j < f.size() && (quoted || (f[j] != ']' && f[j] != '['))) {
                if (f[j] == '\'') quoted = !quoted;
                ++j;
            }
            // A bracket that no "]" closes before the next "[" is no
            // reference: it is left out (the stand-in's language has no
            // brackets), so that the formula reads back as it is written.
            if (j == f.size() || f[j] == '[') continue;
            out += referenceFromFile(f.substr(i + 1, j - i - 1));
            i = j;
        } else if (c == ']') {
            // Closes nothing: left out likewise.
        } else if (c == ';') {
            out += ',';
        } else {
            out += c;
        }
    }
    return out;
}

std::string referenceToFile(const std::string& reference) {
    // "Sheet!A1:B2", "'My sheet'!A1", "$Sheet!A1", "A1:B2"
    std::string sheet;
    std::string rest = reference;
    std::size_t bang = std::string::npos;
    bool quoted = false;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        if (reference[i] == '\'') quoted = !quoted;
        else if (reference[i] == '!' && !quoted) {
            bang = i;
            break;
        }
    }
    if (bang != std::string::npos) {
        sheet = reference.substr(0, bang);
        rest = reference.substr(bang + 1);
    }
    const std::size_t colon = rest.find(':');
    std::string out = sheet + "." + (colon == std::string::npos ? rest : rest.substr(0, colon));
    if (colon != std::string::npos) out += ":." + rest.substr(colon + 1);
    return out;
}

std::string formulaToFile(const std::string& formula) {
    std::string f = formula;
    if (!f.empty() && f[0] == '=') f = f.substr(1);
    std::string out = "of:=";
    std::size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        if (c == '"') {
            const std::size_t j = stringEnd(f, i);
            out += f.substr(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == ',') {
            out += ';';
            ++i;
            continue;
        }
        // A reference starts with a sheet name (plain, quoted or with $) and
        // "!", or with a cell address; a name or function goes through.
        if (c == '\'' || c == '$' || isAlpha(c) || c == '_') {
            std::size_t j = i;
            std::string token;
            if (c == '$') ++j;
            if (j < f.size() && f[j] == '\'') {
                ++j;
                while (j < f.size()) {
                    if (f[j] == '\'' && j + 1 < f.size() && f[j + 1] == '\'') j += 2;
                    else if (f[j] == '\'') {
                        ++j;
                        break;
                    } else ++j;
                }
            } else {
                while (j < f.size() && (isAlpha(f[j]) || isDigit(f[j]) || f[j] == '_' || f[j] == '.' || f[j] == '$' ||
                                        static_cast<unsigned char>(f[j]) >= 0x80))
                    ++j;
            }
            std::size_t end = j;
            // A sheet has a name: "$!" is no reference, and goes through as text.
            const bool named = end > i + (c == '$' ? 1 : 0);
            bool isSheet = named && end < f.size() && f[end] == '!';
            if (isSheet) {
                // The cell part after "!", with an optional ":" and second cell.
                std::size_t k = end + 1;
                auto cellEnd = [&](std::size_t from) {
                    std::size_t m = from;
                    while (m < f.size() && (isAlpha(f[m]) || isDigit(f[m]) || f[m] == '$')) ++m;
                    return m;
                };
                k = cellEnd(k);
                if (k < f.size() && f[k] == ':') k = cellEnd(k + 1);
                out += "[" + referenceToFile(f.substr(i, k - i)) + "]";
                i = k;
                continue;
            }
            token = f.substr(i, end - i);
            // A cell address: letters then digits, each maybe after "$".
            std::size_t m = 0;
            if (m < token.size() && token[m] == '$') ++m;
            const std::size_t letters = m;
            while (m < token.size() && isAlpha(token[m])) ++m;
            const bool hasLetters = m > letters && m - letters <= 3;
            if (m < token.size() && token[m] == '$') ++m;
            const std::size_t digits = m;
            while (m < token.size() && isDigit(token[m])) ++m;
            const bool isCell = hasLetters && m > digits && m == token.size() && (end >= f.size() || f[end] != '(');
            if (isCell) {
                std::size_t k = end;
                if (k < f.size() && f[k] == ':') {
                    std::size_t n = k + 1;
                    while (n < f.size() && (isAlpha(f[n]) || isDigit(f[n]) || f[n] == '$')) ++n;
                    out += "[." + token + ":." + f.substr(k + 1, n - k - 1) + "]";
                    i = n;
                    continue;
                }
                out += "[." + token + "]";
                i = end;
                continue;
            }
            out += token;
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace officehost::io
