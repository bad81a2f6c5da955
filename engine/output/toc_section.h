// One section of the table of contents: a node of the tree, keyed by its path from the root
// with "__" between the levels ("Pages__All__admin").
#pragma once

#include <cstdint>
#include <string>

namespace quillet {

// Placement of configured entries among a section's entries.
enum enumLeadFixedContent : int32_t {
  eNoLead = 0,        // configured entries are sorted with the others
  eLeadUnsorted = 1,  // configured entries first, in insertion order
  eLeadSorted = 2,    // configured entries first, ascending
};

struct TOCSection {
  std::wstring Key;            // full path key
  std::wstring Value;          // title (the section's description)
  std::wstring CollectionKey;  // key under which the section is stored (equal to Key)
  bool DataSorted = false;     // list the entries sorted by key
  bool ShowLinks = true;       // show the links list on the section's summary page
  int32_t LeadFixedContent = eNoLead;
  bool SuppressDataInTOC = false;  // entries appear on summary pages only
  std::wstring ChildDescription;   // title pattern of sub-sections; "%s" stands for the name
  std::wstring FolderName;         // folder column title of the summary page
  std::wstring DataName;           // entry column title of the summary page
  std::wstring DisplayText;        // label in the "Applies to" listings of pages
};

}  // namespace quillet
