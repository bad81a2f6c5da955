// The documentation tags of a page's items: descriptions for the anchors, forms, image maps
// and areas, redirections and frames the scans found, and for their query items and form
// elements; in annotate-only mode the tags create the items, with default tags for what the
// HTML would have given.
//
// A tag's text is held as it is written: the page writer escapes it.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/analysis/default_tag_values.h"
#include "engine/analysis/tag_patterns.h"
#include "engine/analysis/tag_text.h"
#include "engine/analysis/text_cleanup.h"
#include "engine/common/error_context.h"
#include "engine/common/yield.h"
#include "engine/elements/inline_html_parser.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr std::wstring_view kLocationFallback =
    L"Action location was not specified when running in annotate only mode.";
constexpr std::wstring_view kMethodFallback =
    L"Access method was not specified when running in annotate only mode.";
constexpr std::wstring_view kFrameSourceFallback =
    L"Frame source was not specified when running in annotate only mode.";
constexpr std::wstring_view kElementDefaultFallback =
    L"Variable default was not specified when running in annotate only mode.";
constexpr std::wstring_view kElementTypeFallback =
    L"Variable type was not specified when running in annotate only mode.";

// One tag read: its keys (the item's, then an area's or an element's) and its description.
// `number` counts the tags of its kind and form from 1.
struct ItemTag {
  std::vector<std::wstring> keys;
  std::wstring description;
  size_t number = 0;
};

// Splits a single-line operand into `key_count` keys and the description. One key ends at
// the first "^^", or without one at the first space (a lone key has no description). More
// keys are each closed by a "^^" that stands after their first character; otherwise the tag
// is not read.
bool SplitOperand(std::wstring_view operand, size_t key_count, ItemTag& tag) {
  if (key_count == 1) {
    size_t cut = operand.find(L"^^");
    size_t skip = 2;
    if (cut == std::wstring_view::npos) {
      cut = operand.find(L' ');
      skip = 1;
    }
    tag.keys = {Trim(operand.substr(0, cut))};
    tag.description = cut == std::wstring_view::npos ? L"" : Trim(operand.substr(cut + skip));
    return true;
  }
  for (size_t k = 0; k < key_count; ++k) {
    const size_t cut = operand.find(L"^^");
    if (cut == std::wstring_view::npos || cut == 0) return false;
    tag.keys.push_back(Trim(operand.substr(0, cut)));
    operand.remove_prefix(cut + 2);
  }
  tag.description = Trim(operand);
  return true;
}

// The single-line tags `tag` + white space with `key_count` keys. Item tags end their
// description before the line break; element tags keep its carriage return.
std::vector<ItemTag> LineTags(std::wstring_view text, std::wstring_view tag, size_t key_count,
                              bool keep_cr) {
  std::vector<ItemTag> tags;
  const RegExpMatches matches = RegExp(std::wstring(tag) + L"\\s+", true, true).Execute(text);
  for (size_t k = 0; k < matches.size(); ++k) {
    YieldToHost();
    const size_t limit = k + 1 < matches.size() ? matches[k + 1].FirstIndex : text.size();
    ItemTag read;
    read.number = k + 1;
    const std::wstring_view operand =
        TrimView(TagLine(text, matches[k].FirstIndex + tag.size(), limit, keep_cr));
    if (SplitOperand(operand, key_count, read)) tags.push_back(std::move(read));
  }
  return tags;
}

// The blocks `tag` + "_BEGIN" with `key_count` keys on their begin line, ending at `tag` +
// "_END" (or at the next block). The apostrophes of their comment lines go.
std::vector<ItemTag> BlockTags(std::wstring_view text, std::wstring_view tag, size_t key_count) {
  std::vector<ItemTag> tags;
  const std::wstring begin_tag = std::wstring(tag) + L"_BEGIN";
  const std::wstring end_tag = std::wstring(tag) + L"_END";
  const RegExpMatches begins = FindKeyedTags(text, begin_tag, static_cast<int>(key_count));
  RegExp cleaner;
  for (size_t k = 0; k < begins.size(); ++k) {
    YieldToHost();
    const RegExpMatch& begin = begins[k];
    ItemTag read;
    read.number = k + 1;
    for (std::wstring& key :
         BeginLineKeys(Replace(begin.Value, L"\n", L" "), static_cast<int>(key_count))) {
      read.keys.push_back(CleanTicksFromBlockComment(key, &cleaner));
    }
    const size_t limit = k + 1 < begins.size() ? begins[k + 1].FirstIndex : text.size();
    read.description = CleanTicksFromBlockComment(
        BlockBody(text, begin.FirstIndex + begin.Length, limit, end_tag), &cleaner);
    tags.push_back(std::move(read));
  }
  return tags;
}

std::vector<ItemTag> TagsOf(std::wstring_view text, std::wstring_view tag, size_t key_count,
                            bool block, bool keep_cr) {
  return block ? BlockTags(text, tag, key_count) : LineTags(text, tag, key_count, keep_cr);
}

bool AnyEmpty(const std::vector<std::wstring>& keys) {
  for (const std::wstring& key : keys) {
    if (key.empty()) return true;
  }
  return false;
}

// Applies the tags of one page; the default tags are read once each.
class ItemTagPass {
 public:
  ItemTagPass(InlineHTMLParser& parser, std::wstring_view text) : parser_(parser), text_(text) {}

  // "##AN", "##FR", "##IM", "##RR", "##FM" and their blocks on `items`.
  void Containers(std::wstring_view tag, HTMLItems& items, bool block) {
    for (const ItemTag& read : TagsOf(text_, tag, 1, block, false)) {
      const std::wstring& key = read.keys[0];
      if (key.empty()) continue;
      if (items.Exists(key)) {
        items.Item(key)->AppendDescription(read.description);
      } else if (parser_.AnnotateOnly()) {
        CreateItem(tag, items, key, read);
      }
    }
  }

  // "##QI", "##FV", "##RQI", "##FMV" and their blocks: the elements of `items`.
  void Elements(std::wstring_view tag, HTMLItems& items, bool block, std::wstring_view default_tag,
                std::wstring_view type_tag) {
    for (const ItemTag& read : TagsOf(text_, tag, 2, block, true)) {
      if (AnyEmpty(read.keys) || (block && read.description.empty())) continue;
      if (!items.Exists(read.keys[0])) continue;
      ApplyElement(*items.Item(read.keys[0]), read, default_tag, type_tag);
    }
  }

  // "##IMA" and its block: the areas of the image maps.
  void Areas(bool block) {
    for (const ItemTag& read : TagsOf(text_, L"##IMA", 2, block, false)) {
      if (AnyEmpty(read.keys)) continue;
      HTMLItems& maps = parser_.ImageMaps();
      if (!maps.Exists(read.keys[0])) continue;
      const std::shared_ptr<HTMLItem> map = maps.Item(read.keys[0]);
      const std::wstring& area_key = read.keys[1];
      if (map->HasSubItems() && map->SubItems().Exists(area_key)) {
        map->SubItems().Item(area_key)->AppendDescription(read.description);
      } else if (parser_.AnnotateOnly()) {
        const std::shared_ptr<HTMLItem> area = map->SubItems().Add(area_key);
        area->SetDescription(read.description);
        area->SetTitle(area_key);
        area->SetAction(Defaults(L"##IMLD", 2).Value(read.keys, kLocationFallback));
      }
    }
  }

  // "##QIM" and its block: the query items of the areas.
  void AreaElements(bool block) {
    for (const ItemTag& read : TagsOf(text_, L"##QIM", 3, block, true)) {
      if (AnyEmpty(read.keys) || (block && read.description.empty())) continue;
      HTMLItems& maps = parser_.ImageMaps();
      if (!maps.Exists(read.keys[0])) continue;
      const std::shared_ptr<HTMLItem> map = maps.Item(read.keys[0]);
      if (!map->HasSubItems() || !map->SubItems().Exists(read.keys[1])) continue;
      ApplyElement(*map->SubItems().Item(read.keys[1]), read, L"##QIMD", L"");
    }
  }

 private:
  void CreateItem(std::wstring_view tag, HTMLItems& items, const std::wstring& key,
                  const ItemTag& read) {
    const std::shared_ptr<HTMLItem> item = items.Add(key);
    item->SetDescription(read.description);
    const std::vector<std::wstring> keys = {key};
    if (tag == L"##RR") {
      item->SetTitle(L"Redirection #" + ToText(static_cast<long long>(read.number)));
      item->SetName(key);
      item->SetAction(key);
      return;
    }
    item->SetTitle(key);
    if (tag == L"##AN") {
      item->SetAction(Defaults(L"##ANLD", 1).Value(keys, kLocationFallback));
    } else if (tag == L"##IM") {
      item->SetAction(Defaults(L"##IMLD", 1).Value(keys, kLocationFallback));
    } else if (tag == L"##FR") {
      item->SetName(key);
      item->SetAction(Defaults(L"##FRLD", 1).Value(keys, kLocationFallback));
      item->SetMethod(Defaults(L"##FRAM", 1).Value(keys, kMethodFallback));
    } else if (tag == L"##FM") {
      item->SetName(key);
      item->SetAction(Defaults(L"##FMLD", 1).Value(keys, kFrameSourceFallback));
    }
  }

  void ApplyElement(HTMLItem& item, const ItemTag& read, std::wstring_view default_tag,
                    std::wstring_view type_tag) {
    const std::wstring& name = read.keys.back();
    HTMLElements& elements = item.Elements();
    if (elements.Exists(name)) {
      elements.Item(name)->AppendValue(read.description);
      return;
    }
    if (!parser_.AnnotateOnly()) return;
    const std::shared_ptr<HTMLElement> element = elements.Add(name, read.description);
    const size_t key_count = read.keys.size();
    element->SetDescription(
        ValueKind::kTagText,
        Defaults(default_tag, key_count).Value(read.keys, kElementDefaultFallback));
    if (!type_tag.empty()) {
      element->SetType(Defaults(type_tag, key_count).Value(read.keys, kElementTypeFallback));
    }
  }

  const DefaultTagValues& Defaults(std::wstring_view tag, size_t key_count) {
    const std::wstring index = std::wstring(tag) + L"/" + ToText(static_cast<long long>(key_count));
    auto found = defaults_.find(index);
    if (found == defaults_.end()) {
      found = defaults_.try_emplace(index, text_, tag, key_count).first;
    }
    return found->second;
  }

  InlineHTMLParser& parser_;
  std::wstring_view text_;
  std::unordered_map<std::wstring, DefaultTagValues> defaults_;
};

}  // namespace

void InlineHTMLParser::AddHelp(std::wstring_view text) {
  if (!MayHoldTags(text)) return;
  ItemTagPass pass(*this, text);
  const auto step = [](std::wstring_view operation, auto&& body) {
    WithErrorContext(L"InlineHTMLParser::" + std::wstring(operation) + L"::", body);
  };
  // Each kind's container tags, then its element tags, single line before block.
  const auto kind = [&](std::wstring_view tag, HTMLItems& items, std::wstring_view element_tag,
                        std::wstring_view default_tag, std::wstring_view type_tag) {
    step(L"ParseContainerHelpTag", [&] { pass.Containers(tag, items, false); });
    step(L"ParseContainerBlockHelpTag", [&] { pass.Containers(tag, items, true); });
    step(L"ParseVariableHelpTag",
         [&] { pass.Elements(element_tag, items, false, default_tag, type_tag); });
    step(L"ParseVariableBlockHelpTag",
         [&] { pass.Elements(element_tag, items, true, default_tag, type_tag); });
  };
  if (parse_anchor_) kind(L"##AN", anchors_, L"##QI", L"##QID", L"");
  if (parse_html_form_) kind(L"##FR", forms_, L"##FV", L"##FVD", L"##FVT");
  if (parse_image_maps_) {
    step(L"ParseContainerHelpTag", [&] { pass.Containers(L"##IM", image_maps_, false); });
    step(L"ParseContainerBlockHelpTag", [&] { pass.Containers(L"##IM", image_maps_, true); });
    step(L"ParseSubItemContainerHelpTag", [&] { pass.Areas(false); });
    step(L"ParseSubItemContainerBlockHelpTag", [&] { pass.Areas(true); });
    step(L"ParseSubItemVariableHelpTag", [&] { pass.AreaElements(false); });
    step(L"ParseSubItemVariableBlockHelpTag", [&] { pass.AreaElements(true); });
  }
  if (parse_redirect_) kind(L"##RR", redirects_, L"##RQI", L"##RQID", L"");
  if (parse_frames_) kind(L"##FM", frames_, L"##FMV", L"##FMVD", L"");
}

}  // namespace quillet
