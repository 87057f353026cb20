#pragma once
// The rule-names table that the compiler writes beside a package ("en.names"
// next to "en.lxr"): the package format carries each rule only by its
// expression, which is what the checker reports, and a front end needs the
// readable name, the option that switches the rule and a one-line description
// to show, list and switch rules.
//
// The table is UTF-8 text, one record per line, fields separated by tabs:
//   package NAME
//   tag     BCP47-TAG                        (one line per tag)
//   option  NAME  on|off  DESCRIPTION
//   rule    NAME  OPTIONS  COUNTRY  DESCRIPTION  EXPRESSION
// OPTIONS is a comma-separated list (empty: the rule is always on), COUNTRY is
// "US", "GB" or empty.  The expression is the last field and runs to the end of
// the line.  Lines starting with "#" are comments.

#include "rulelang.hxx"

#include <string>

namespace lxrc {

// The table for a parsed package; RuleError for a rule whose expression or
// name could not be kept on one line.
std::string nameTable(const PackageDef& package);

} // namespace lxrc
