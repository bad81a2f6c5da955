// One item found on a page: an anchor, a form, a frame, an image map or one of its areas,
// or a redirection. It also works out where its link leads: to the help page of a project
// page when the target is one, else to the target itself or to plain text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/common/rare_texts.h"
#include "engine/model/html_elements.h"

namespace quillet {

class HTMLItems;
class PageKeys;

class HTMLItem {
 public:
  HTMLItem();
  ~HTMLItem();
  HTMLItem(const HTMLItem&) = delete;
  HTMLItem& operator=(const HTMLItem&) = delete;

  // A new item with this item's values, its own copies of the elements and sub-items, and
  // its link not yet resolved: a page that takes in an include documents its own copies of
  // the include's items, which it renames, describes and resolves from its own folder.
  std::shared_ptr<HTMLItem> Copy() const;

  const std::wstring& Key() const { return key_; }
  void SetKey(std::wstring_view key);
  const std::wstring& Name() const { return name_; }
  void SetName(std::wstring_view name);  // trimmed
  // The title, description and warning are plain text; the writer escapes them.
  const std::wstring& Title() const { return title_; }
  void SetTitle(std::wstring_view title) { title_ = title; }
  const std::wstring& Description() const { return description_; }
  void SetDescription(std::wstring_view description) { description_ = description; }
  // The description followed by one space and `text`.
  void AppendDescription(std::wstring_view text) {
    description_ += L' ';
    description_ += text;
  }
  // What the parser could not make out about the item (a missing closing tag), shown before
  // the description.
  const std::wstring& Warning() const { return rare_.Get(&Rare::warning); }
  void SetWarning(std::wstring_view warning) { rare_.Set(&Rare::warning, warning); }
  const std::wstring& Method() const { return rare_.Get(&Rare::method); }
  void SetMethod(std::wstring_view method) { rare_.Set(&Rare::method, method); }

  // The raw link target. Trimmed when set; a Tab in it marks the ends of parts computed at
  // run time, and setting such a text makes the item dynamic.
  const std::wstring& Action() const { return action_; }
  void SetAction(std::wstring_view action);
  bool IsDynamic() const { return is_dynamic_; }
  void SetIsDynamic(bool dynamic) { is_dynamic_ = dynamic; }

  const std::wstring& Target() const { return rare_.Get(&Rare::target); }
  void SetTarget(std::wstring_view target) { rare_.Set(&Rare::target, target); }
  const std::wstring& ImageName() const { return rare_.Get(&Rare::image_name); }
  void SetImageName(std::wstring_view name) { rare_.Set(&Rare::image_name, name); }
  const std::wstring& ImageSource() const { return rare_.Get(&Rare::image_source); }
  void SetImageSource(std::wstring_view source) { rare_.Set(&Rare::image_source, source); }
  const std::wstring& ImageText() const { return rare_.Get(&Rare::image_text); }
  void SetImageText(std::wstring_view text) { rare_.Set(&Rare::image_text, text); }
  const std::wstring& OnClickAction() const { return rare_.Get(&Rare::on_click_action); }
  void SetOnClickAction(std::wstring_view action) { rare_.Set(&Rare::on_click_action, action); }
  const std::wstring& TargetBookmark() const { return rare_.Get(&Rare::target_bookmark); }
  void SetTargetBookmark(std::wstring_view bookmark) {
    rare_.Set(&Rare::target_bookmark, bookmark);
  }
  int32_t DuplicateCount() const { return duplicate_count_; }
  void SetDuplicateCount(int32_t count) { duplicate_count_ = count; }

  // The item's elements (a form's fields, a link's query items), a collection made on first
  // use of the changeable form; an item without any reads an empty one.
  HTMLElements& Elements();
  const HTMLElements& Elements() const;
  // Nested items (the areas of an image map), a collection of kind 0 made on first use.
  HTMLItems& SubItems();
  bool HasSubItems() const;

  // What the link resolution needs; set before the action is first resolved. The base path
  // is the folder part of the key of the page being written ("admin!", empty at the root);
  // the known pages are the run's pages by site path ("/admin/users.asp", page_keys.h).
  const std::wstring& BasePath() const { return base_path_; }
  void SetBasePath(std::wstring_view base_path) { base_path_ = base_path; }
  const std::shared_ptr<const PageKeys>& KnownPages() const { return known_pages_; }
  void SetKnownPages(std::shared_ptr<const PageKeys> pages) { known_pages_ = std::move(pages); }
  bool GuessHyperLinks() const { return guess_hyper_links_; }
  void SetGuessHyperLinks(bool guess) { guess_hyper_links_ = guess; }

  // The resolved action, as plain values: the text of the target, the link it leads to (the
  // topic file of a project page, or a web or mail address; empty when the target is shown
  // as text only), and the key of the project page it leads to (the page of the target's path,
  // else of that path in another letter case: PageKeys::Find). Reading any of them resolves
  // the action first while both the text and the link are still empty; later changes of the
  // base path or known pages do not resolve it again. The writer renders them.
  const std::wstring& ActionText();
  const std::wstring& ActionHref();
  const std::wstring& LinkedPageKey();

  // Resolves the action now. Raises, after logging, what an unexpected failure raised.
  void ProcessAction();

 private:
  // The texts most items leave empty (a page holds thousands of items), held apart and
  // made when one of them is first set to a text.
  struct Rare {
    std::wstring warning;
    std::wstring method;
    std::wstring target;
    std::wstring image_name;
    std::wstring image_source;
    std::wstring image_text;
    std::wstring on_click_action;
    std::wstring target_bookmark;
  };

  void ProcessActionIfNeeded();
  void ResolveAction();
  void SetActionText(std::wstring text);

  std::wstring key_;
  std::wstring name_;
  std::wstring title_;
  std::wstring description_;
  std::wstring action_;
  bool is_dynamic_ = false;
  int32_t duplicate_count_ = 1;
  RareTexts<Rare> rare_;
  std::unique_ptr<HTMLElements> elements_;
  std::unique_ptr<HTMLItems> sub_items_;
  std::wstring base_path_;
  std::shared_ptr<const PageKeys> known_pages_;
  bool guess_hyper_links_ = false;
  // The resolved action. Its text is most often the action itself, which it then does not
  // copy (action_text_is_action_); the page key is the known pages' own key, held through
  // them (an aliasing pointer keeps them alive).
  std::wstring action_text_;
  bool action_text_is_action_ = false;
  std::wstring action_href_;
  std::shared_ptr<const std::wstring> linked_page_key_;
};

}  // namespace quillet
