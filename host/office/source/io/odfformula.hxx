#pragma once
// Formulas of spreadsheet files: the OpenFormula text of a file
// ("of:=SUM([.B2:.C2])", "of:=[Sheet2.A1]*2") to the stand-in's formula
// language ("=SUM(B2:C2)", "=Sheet2!A1*2") and back.  Only references,
// separators and the namespace prefix change; names of functions and
// everything the stand-in does not know pass through as they are, so a formula
// that the stand-in cannot evaluate keeps its text.  Not visible outside
// libmergedqx.

#include <sal/types.h>

#include <string>

namespace officehost::io {

// The stand-in's formula for the file's; the text as it is when it has no
// known namespace prefix.  (The two translations are exported for the tests.)
QX_DLLPUBLIC_EXPORT std::string formulaFromFile(const std::string& formula);
// The file's formula ("of:=...") for the stand-in's ("=...").
QX_DLLPUBLIC_EXPORT std::string formulaToFile(const std::string& formula);
// A reference of the file ("$Sheet1.$A$1:.$B$2") in the stand-in's words ("$Sheet1!$A$1:$B$2").
std::string referenceFromFile(const std::string& reference);
// A block of the stand-in ("Sheet1!A1:B2", or "A1" with the sheet given) in the file's words.
std::string referenceToFile(const std::string& reference);

} // namespace officehost::io
