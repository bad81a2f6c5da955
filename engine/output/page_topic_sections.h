// The parts of a page topic made from lists: the variable tables, the See also and Applies
// to items, and the names of referenced SQL objects in the linked database help.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/page_variables.h"

namespace quillet {

class Attributes;
class TOCSections;

// The table section of one variable collection: a header titled `title`, a column titled
// `column_title` and one row per item (name, description); empty text for an empty
// collection. Raises after logging "WebPage::WriteAttributes::".
std::wstring WriteAttributes(std::wstring_view title, const Attributes& collection,
                             std::wstring_view column_title);

// The See also items of a comma-separated list of page names: HTML Help menu items in the
// classic layout, links separated by bars otherwise; empty text for an empty list. Raises
// after logging "WebPage::GetSeeAlsoListing::$".
std::wstring GetSeeAlsoListing(std::wstring_view see_also, bool classic);

// The Applies to items of a page: one per section of `sections` the page was filed under
// (`filed`: the section keys its filing reported, in any order, each possibly more than
// once), in the order of `sections`, labelled by the section's display text (or the nearest
// ancestor's) and linking to the section's summary topic; `counter` numbers the classic
// items and is advanced per item. A section that lists another page of the same file name
// (in another folder) is not the page's. Raises after logging
// "WebPage::GetAppliesToListing::$".
std::wstring GetAppliesToListing(int32_t& counter, const TOCSections& sections,
                                 const std::vector<std::wstring>& filed, bool classic);

// The file stem of a referenced SQL object's topic in the linked database help: through
// `sql_index` (empty when the object is not there) when the help is linked through the
// sibling product's project; else the object's name, in hexadecimal when matching is
// case-sensitive (and in any case when the name holds a "#").
std::wstring ResolveSQLObjectFile(std::wstring_view object_name, bool case_sensitive,
                                  bool via_ledgerist, const Attributes* sql_index);

// One variable section of a topic: its title, the collection, the title of its name column,
// the template placeholder it fills and the contents section its items are filed under
// (empty: not filed).
struct VariableSection {
  std::wstring_view title;
  std::shared_ptr<Attributes> collection;
  std::wstring_view column_title;
  std::wstring_view placeholder;
  std::wstring_view toc_section;
};

// The six variable sections of `variables`, in the order a topic shows them.
std::vector<VariableSection> VariableSections(const PageVariables& variables);

}  // namespace quillet
