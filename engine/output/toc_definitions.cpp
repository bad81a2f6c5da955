// Table-of-contents group definitions.
#include "engine/output/toc_definitions.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/common/error_context.h"
#include "engine/output/toc_datum.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

// The highest image number a configured entry keeps.
constexpr int32_t kMaxConfiguredIconIndex = 42;

// Only nodes named "#text" can be blank, so a comment or any other node kind counts as a child
// even when empty. A group written as "<group>" and "</group>" on two lines therefore has no
// children and is applied as a leaf.
bool IsBlankText(const XmlNode& node) {
  const std::wstring kind = node.Name();
  return kind == L"#text" && TrimWhitespace(node.Text()).empty();
}

// The child nodes that count: every child but text holding only white space.
std::vector<XmlNode> Children(const XmlNode& node) {
  std::vector<XmlNode> children;
  for (XmlNode& child : node.ChildNodes()) {
    if (!IsBlankText(child)) children.push_back(std::move(child));
  }
  return children;
}

bool IsElement(const XmlNode& node, std::wstring_view name) {
  return node.Name() == name;
}

// The text of the first child element `name`, white space stripped at both ends; nothing
// when there is no such child.
std::optional<std::wstring> ChildText(const std::vector<XmlNode>& children,
                                      std::wstring_view name) {
  // Only the first match is read. An empty element yields "" rather than nothing, so
  // "<ChildDescription/>" clears the pattern.
  for (const XmlNode& child : children) {
    if (IsElement(child, name)) return TrimWhitespace(child.Text());
  }
  return std::nullopt;
}

// Tells an absent attribute from a present one. With "suppress" absent a leaf group is kept, but
// suppress="" is not "no", so that leaf is not kept.
std::optional<std::wstring> AttributeOf(const XmlNode& node, const std::wstring& name) {
  if (!node.HasAttribute(name)) return std::nullopt;
  return node.Attribute(name);
}

// Removes every section whose key begins with `prefix` (letter case significant).
void RemoveKeysBelow(TOCSections& sections, std::wstring_view prefix) {
  // Matching is by plain text, not by level: removing "Top__Admin" also removes "Top__AdminTools"
  // and "Top__AdminTools__x". Keys are gathered first so the collection is not changed while it is
  // iterated.
  std::vector<std::wstring> doomed;
  for (const auto& entry : sections) {
    if (StartsWith(entry.item->Key, prefix)) doomed.push_back(entry.key);
  }
  for (const std::wstring& key : doomed)
    sections.Remove(key);
}

void SetNamedFields(const XmlNode& node, TOCSection& section) {
  if (auto text = AttributeOf(node, L"DisplayText")) section.DisplayText = *text;
  if (auto text = AttributeOf(node, L"FolderName")) section.FolderName = *text;
  if (auto text = AttributeOf(node, L"DataName")) section.DataName = *text;
}

int32_t LeadFixedContentOf(const XmlNode& node) {
  const std::wstring lead = node.Attribute(L"LeadFixedContent");
  // The match is case-sensitive: "Sorted", or any other value, gives eNoLead.
  if (lead == L"sorted") return eLeadSorted;
  if (lead == L"unsorted") return eLeadUnsorted;
  return eNoLead;
}

// "@IconIndex": a number rounded to a whole one (half to even), 0 above 42; 0 when absent
// or not a number.
int32_t IconIndexOf(const XmlNode& entry) {
  const std::wstring text = TrimWhitespace(entry.Attribute(L"IconIndex"));
  // Rejects hexadecimal forms like "0x1F" and words like "seven". The end-pointer check below then
  // rejects texts that wcstod reads only in part, like "1-2".
  if (text.empty() || text.find_first_not_of(L"0123456789+-.eE") != std::wstring::npos) return 0;
  wchar_t* end = nullptr;
  const double value = std::wcstod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return 0;
  const double rounded = std::nearbyint(value);  // the default mode rounds half to even
  // After rounding, "42.5" gives 42 and is kept, while "43" gives 0. The lower bound only keeps
  // the cast in range, so "-3" is returned as -3.
  if (rounded > kMaxConfiguredIconIndex || rounded < INT32_MIN) return 0;
  return static_cast<int32_t>(rounded);
}

std::wstring ContextWithKey(std::wstring_view context, std::wstring_view key) {
  std::wstring text(context);
  if (!key.empty()) {
    text += L"$ Parent path: ";
    text += key;
  }
  return text;
}

// Visits the nested "group" elements of a node whose own section (if any) is done.
void VisitNestedGroups(const std::vector<XmlNode>& children, std::wstring_view key,
                       bool override_mode, TOCSections& sections, TOCDataGroup* data) {
  for (const XmlNode& child : children) {
    if (!IsElement(child, L"group")) continue;
    const std::wstring n = child.Attribute(L"name");
    std::wstring child_key(key);
    // A nested group with an empty or absent name is applied under its parent's own key, not under
    // a new level.
    if (!n.empty()) {
      child_key += kSectionLevelSeparator;
      child_key += n;
    }
    // Only the exact value "yes" removes without reading the child, in either mode: the child key
    // and every key beginning with it go. Any other value reaches RecurseGroupNodes.
    if (child.Attribute(L"suppress") == L"yes") {
      RemoveKeysBelow(sections, child_key);
    } else {
      RecurseGroupNodes(child, child_key, n, override_mode, sections, data);
    }
  }
}

// Applies a group without counted children. Add mode adds it with an empty title and DataSorted
// false, leaving ShowLinks and SuppressDataInTOC unread, unless suppress is present and not "no".
// Override mode touches only an existing section; a missing key is ignored even when suppressed.
void ApplyLeafGroup(const XmlNode& node, std::wstring_view key, bool override_mode,
                    TOCSections& sections) {
  const std::optional<std::wstring> suppress = AttributeOf(node, L"suppress");
  const bool kept = !suppress || *suppress == L"no";
  TOCSection* section = nullptr;
  if (!override_mode) {
    if (kept) section = sections.Add(key, L"", false, eNoLead).get();
  } else if (TOCSection* existing = sections.Find(key)) {
    if (kept) {
      // An absent ShowLinks resets the flag to true. SuppressDataInTOC can only be set here, never
      // cleared.
      existing->ShowLinks = node.Attribute(L"ShowLinks") != L"no";
      if (node.Attribute(L"SuppressDataInTOC") == L"yes") existing->SuppressDataInTOC = true;
      section = existing;
    } else {
      RemoveKeysBelow(sections, key);
    }
  }
  if (section != nullptr) SetNamedFields(node, *section);
}

// Applies a group with counted children, titled by its first "description" child or "". Add mode
// always adds it, whatever suppress says. In override mode without suppress, its own section stays
// untouched. suppress="no" retitles an existing section, and any other value removes it.
void ApplyGroup(const XmlNode& node, const std::vector<XmlNode>& children, std::wstring_view key,
                bool override_mode, TOCSections& sections, TOCDataGroup* data) {
  const std::wstring title = ChildText(children, L"description").value_or(L"");
  TOCSection* section = nullptr;
  bool suppressed = false;
  if (!override_mode) {
    section = sections.Add(key, title, false, eNoLead).get();
  } else if (const std::optional<std::wstring> suppress = AttributeOf(node, L"suppress")) {
    if (*suppress == L"no") {
      section = sections.Find(key);
      if (section != nullptr) section->Value = title;
    } else {
      sections.Remove(key);
      suppressed = true;
    }
  }
  if (section != nullptr) {
    section->ShowLinks = node.Attribute(L"ShowLinks") != L"no";
    SetNamedFields(node, *section);
    if (node.Attribute(L"SuppressDataInTOC") == L"yes") section->SuppressDataInTOC = true;
    if (auto pattern = ChildText(children, L"ChildDescription")) {
      section->ChildDescription = *pattern;
    }
  }
  // SortGroup absent or exactly "yes" means sorted, so "NO" means unsorted. The flag is stored
  // only when FixedContent is absent or "yes". With FixedContent="no", the section keeps the false
  // that Add gave it.
  const std::optional<std::wstring> sort_group = AttributeOf(node, L"SortGroup");
  const bool sorted = !sort_group || *sort_group == L"yes";
  const std::optional<std::wstring> fixed = AttributeOf(node, L"FixedContent");
  if (!fixed) {
    if (section != nullptr) section->DataSorted = sorted;
  } else if (*fixed == L"yes") {
    if (section != nullptr) {
      section->DataSorted = sorted;
      section->LeadFixedContent = LeadFixedContentOf(node);
    }
    // Entries come from the first "content" child only. They are read even when no section was
    // found or the section was just removed; a null `data` skips them.
    if (data != nullptr) {
      for (const XmlNode& child : children) {
        if (IsElement(child, L"content")) {
          GetContentNodes(child, key, *data);
          break;
        }
      }
    }
  }
  // Nested groups are not visited under a removed key. The prefix removal also takes the
  // sub-sections that the earlier Remove left.
  if (suppressed) {
    RemoveKeysBelow(sections, key);
    return;
  }
  VisitNestedGroups(children, key, override_mode, sections, data);
}

}  // namespace

void GetCustomGroupHeaders(const std::wstring& xpath, bool override_mode, TOCSections& sections,
                           TOCDataGroup* data, const XmlDocument& document) {
  WithErrorContext(L"modXMLHelper::GetCustomGroupHeaders::", L"$", [&] {
    const XmlNode top = document.SelectSingleNode(xpath);
    if (!top) return;
    // Children without a "name" attribute are skipped, and suppress is not checked here. A
    // top-level group with children and suppress="yes" is still added in add mode. A named element
    // that is not a group only passes its nested groups on.
    for (const XmlNode& child : top.ChildNodes()) {
      if (!child.HasAttribute(L"name")) continue;
      const std::wstring name = child.Attribute(L"name");
      RecurseGroupNodes(child, name, name, override_mode, sections, data);
    }
  });
}

void RecurseGroupNodes(const XmlNode& node, std::wstring_view key, std::wstring_view name,
                       bool override_mode, TOCSections& sections, TOCDataGroup* data) {
  WithErrorContext(ContextWithKey(L"modXMLHelper::RecurseGroupNodes::", key), L"$", [&] {
    const std::vector<XmlNode> children = Children(node);
    const bool group = IsElement(node, L"group");
    if (children.empty()) {
      if (group) ApplyLeafGroup(node, key, override_mode, sections);
    } else if (group) {
      ApplyGroup(node, children, key, override_mode, sections, data);
    } else {
      VisitNestedGroups(children, key, override_mode, sections, data);
    }
  });
}

void GetContentNodes(const XmlNode& content, std::wstring_view key, TOCDataGroup& data) {
  WithErrorContext(ContextWithKey(L"modXMLHelper::GetContentNodes::", key), L"$", [&] {
    for (const XmlNode& entry : content.ChildNodes()) {
      if (!IsElement(entry, L"entry")) continue;
      const std::wstring n = entry.Attribute(L"name");
      std::wstring f = entry.Attribute(L"file");
      // Earlier versions wrote every topic a second time as "!" + its file name, and
      // configurations name that copy; no topic is named so now, so the entry opens the topic.
      if (f.size() > 1 && f.front() == L'!' && EndsWith(f, L".html", Case::kInsensitive)) {
        // Only the leading "!" goes, so "!shop!cart.asp.html" becomes "shop!cart.asp.html". The
        // ".html" ending is matched in any letter case.
        f.erase(0, 1);
      }
      if (n.empty() || f.empty()) continue;
      data.AddDatumToGroup(key, n, f, kConfiguredEntryObjectType, L"", IconIndexOf(entry), true);
    }
  });
}

}  // namespace quillet
