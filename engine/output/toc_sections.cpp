// Sections of a table of contents and their continuity.
#include "engine/output/toc_sections.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/common/error_context.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

// The pattern a section gives the titles of the sections created below it.
const std::wstring& TitlePattern(const TOCSection& section) {
  // With no ChildDescription the section's own title is the pattern; "Site pages" holds no "%s",
  // so every new child gets that same title.
  return section.ChildDescription.empty() ? section.Value : section.ChildDescription;
}

// Adds `key` to `sections` as a child of `parent`, titled `title`.
void AddChildSection(TOCSections& sections, std::wstring_view key, const TOCSection& parent,
                     std::wstring_view title) {
  // Copy first: `parent` may be replaced by the Add.
  const TOCSection from = parent;
  // The child gets the parent's two flags through Add and the three other inherited fields after
  // it; every other field keeps Add's default.
  auto added = sections.Add(key, title, from.DataSorted, from.LeadFixedContent);
  added->ChildDescription = from.ChildDescription;
  added->DisplayText = from.DisplayText;
  added->SuppressDataInTOC = from.SuppressDataInTOC;
}

}  // namespace

std::shared_ptr<TOCSection> TOCSections::Add(std::wstring_view sKey, std::wstring_view sValue,
                                             bool blnDataSorted, int32_t enmLeadFixedContent) {
  auto section = std::make_shared<TOCSection>();
  section->Key = Trim(sKey);
  section->CollectionKey = section->Key;
  section->Value = Trim(sValue);
  section->DataSorted = blnDataSorted;
  section->LeadFixedContent = enmLeadFixedContent;
  return items_.Add(section->CollectionKey, section);
}

std::shared_ptr<TOCSection> TOCSections::AddSection(const TOCSection& objSection) {
  return items_.Add(objSection.CollectionKey, std::make_shared<TOCSection>(objSection));
}

void TOCSections::AddSections(const TOCSections& objSections) {
  // Snapshot first: when objSections is this collection, each AddSection replaces an entry and
  // moves it to the end of the sequence still being iterated.
  std::vector<TOCSection> copies;
  copies.reserve(objSections.Count());
  for (const auto& entry : objSections)
    copies.push_back(*entry.item);
  for (const TOCSection& section : copies)
    AddSection(section);
}

void TOCSections::ShareSection(std::shared_ptr<TOCSection> section) {
  // The key is copied before `section` is moved into Add, which could leave nothing to read it
  // from.
  const std::wstring key = section->CollectionKey;
  items_.Add(key, std::move(section));
}

void TOCSections::ShareSections(const TOCSections& sections) {
  // Sharing a collection into itself would re-add each entry while iterating it; returning leaves
  // the order unchanged.
  if (&sections == this) return;
  for (const auto& entry : sections)
    ShareSection(entry.item);
}

Table TOCSections::RecordSet() const {
  return WithErrorContext(L"TOCSections::RecordSet::", [&] {
    Table table;
    // Fixed width 4096: Key values come back padded with blanks, so readers Trim them.
    table.AppendField(L"Key", FieldType::kFixedText, 4096);
    table.AppendField(L"Value", FieldType::kText, 1000000);
    table.AppendField(L"DataSorted", FieldType::kBoolean);
    table.AppendField(L"LeadFixedContent", FieldType::kInteger);
    table.AppendField(L"DisplayText", FieldType::kText, 1000000);
    table.AppendField(L"ChildDescription", FieldType::kText, 1000000);
    table.AppendField(L"SuppressDataInTOC", FieldType::kBoolean);
    table.Open();
    for (const auto& entry : items_) {
      const TOCSection& section = *entry.item;
      table.AddNew();
      table.SetText(L"Key", section.Key);
      table.SetText(L"Value", section.Value);
      table.SetBoolean(L"DataSorted", section.DataSorted);
      table.SetInteger(L"LeadFixedContent", section.LeadFixedContent);
      table.SetText(L"DisplayText", section.DisplayText);
      table.SetText(L"ChildDescription", section.ChildDescription);
      table.SetBoolean(L"SuppressDataInTOC", section.SuppressDataInTOC);
      table.Update();
    }
    return table;
  });
}

void TOCSections::EnsureContinuity(std::wstring_view strItem, std::wstring_view strReplacement) {
  WithErrorContext(L"TOCSections::EnsureContinuity::", [&] {
    if (strItem.empty()) {
      Normalise();
      return;
    }
    // Existence ignores case, so "PAGES__ALL__X" finds "Pages__All__x" and nothing is added.
    if (Exists(strItem)) return;
    std::wstring prefix;
    // A default section parents a missing first level, lending it the default title pattern and
    // flags.
    const TOCSection root;
    const TOCSection* parent = &root;
    std::shared_ptr<TOCSection> held;  // keeps the current parent alive
    bool first = true;
    for (const std::wstring& level : Split(strItem, kSectionLevelSeparator)) {
      if (!first) prefix += kSectionLevelSeparator;
      first = false;
      prefix += level;
      if (TOCSection* existing = Find(prefix)) {
        parent = existing;
        continue;
      }
      // Example: under "Session variables" with pattern "Session variable %s" and replacement
      // "UserName", the new "Session variables__UserName" is titled "Session variable UserName",
      // inherits the pattern and titles "…__admin" the same way.
      AddChildSection(*this, prefix, *parent,
                      Replace(TitlePattern(*parent), L"%s", strReplacement));
      // Find gives only a raw pointer; holding the stored shared_ptr keeps the new parent alive
      // for the next level.
      held = items_.Item(prefix);
      parent = held.get();
    }
  });
}

void TOCSections::Normalise() {
  // Exact-case map from a prefix as spelt in some key to the spelling stored first, so each
  // variant spelling gets its own entry.
  std::unordered_map<std::wstring, std::wstring> renamed_to;  // exact keys
  TOCSections work;
  work.AddSections(*this);
  // The collection is rebuilt in the old order from the copy, while `work` keeps answering lookups
  // on the original keys.
  RemoveAll();
  const TOCSection root;
  for (const auto& entry : work) {
    const TOCSection& s = *entry.item;
    bool renamed = false;
    std::wstring cur;
    std::wstring previous;
    size_t marker = 1;
    bool first = true;
    for (const std::wstring& level : Split(s.Key, kSectionLevelSeparator)) {
      previous = cur;
      if (!first) cur += kSectionLevelSeparator;
      cur += level;
      if (auto mapped = renamed_to.find(cur); mapped != renamed_to.end()) {
        cur = mapped->second;
        renamed = true;
      }
      if (const TOCSection* e = work.Find(cur)) {
        // Find ignores case; only the newest level, from marker on, is compared, because earlier
        // levels are settled. "Pages__All__Admin" finds "Pages__All__admin", that level differs in
        // case, so it and later keys use the stored spelling.
        if (Mid(cur, marker) != Mid(e->Key, marker)) {
          renamed_to[cur] = e->Key;
          cur = e->Key;
          renamed = true;
        }
      } else if (!Exists(cur)) {
        // A missing ancestor goes in once, ahead of the sections below it.
        const TOCSection* parent = first ? &root : work.Find(previous);
        // A previous level missing from `work` was itself added just now, as "Other__y" is for
        // "Other__y__z" when neither "Other" nor "Other__y" exists; it then inherits from the
        // default section.
        if (parent == nullptr) parent = &root;
        AddChildSection(*this, cur, *parent, TitlePattern(*parent));
      }
      marker = cur.size() + 1;
      first = false;
    }
    // An unrenamed section is stored as copied; a renamed one is re-created under the merged key
    // with Value, both flags and the three inherited fields, other fields at their defaults.
    if (!renamed) {
      AddSection(s);
    } else {
      auto added = Add(cur, s.Value, s.DataSorted, s.LeadFixedContent);
      added->ChildDescription = s.ChildDescription;
      added->DisplayText = s.DisplayText;
      added->SuppressDataInTOC = s.SuppressDataInTOC;
    }
  }
}

}  // namespace quillet
