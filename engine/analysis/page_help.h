// The documentation tags the generator applies to a page itself: the page description
// ("##BD") and the descriptions of its request and state variables ("##SV", "##RC", "##RF",
// "##RQ", "##RV", "##AV") and of the database objects it uses ("##SPL", "##SQL").
//
// Both run in the propagating error style with "HTMLGenerator::AddHelp::" as context.
#pragma once

#include <string>
#include <string_view>

#include "engine/model/page_variables.h"

namespace quillet {

class Attributes;

// The page description the documentation text gives, as site text (not yet escaped): every
// "##BD" line after one space, its text trimmed and its carriage return kept; without such a
// line, the body of every "##BD_BEGIN" ... "##BD_END" block after one space, the apostrophes
// of its comment lines removed (a block without its end adds nothing). Empty without either.
std::wstring PageDescriptionTags(std::wstring_view documentation);

// Which variable tags apply: each kind only when its scan is on.
struct VariableTagOptions {
  bool ParseSession = false;
  bool ParseCookies = false;
  bool ParseRequestForm = false;
  bool ParseRequestQueryString = false;
  bool ParseRequestGeneric = false;
  bool ParseApplication = false;
  bool SQLEnabled = false;  // "##SPL" and "##SQL"
};

// Applies the single-line and block variable tags of `documentation` to the page's lists, in
// the order "##SV", "##RC", "##RF", "##RQ", "##RV", "##AV", then "##SPL" and "##SQL" into
// `database_objects`. Names a scan did not find are added only on an annotate-only page;
// database objects are always added.
void AddVariableTags(std::wstring_view documentation, const PageVariables& variables,
                     Attributes& database_objects, const VariableTagOptions& options,
                     bool annotate_only);

}  // namespace quillet
