/*
 * HTMLItem holds a found item's values and resolves its action lazily. The readers call
 * ProcessActionIfNeeded, which runs ResolveAction under an error context while the text and link
 * are both empty. ResolveAction takes the target text, works out its site path from the base path,
 * and looks that path up in the known pages. A project page gives its topic file as link and its
 * key; a web or mail address links to itself; anything else stays plain text. The action text is
 * stored separately only when it differs from the action.
 */
#include "engine/model/html_item.h"

#include "engine/common/error_context.h"
#include "engine/common/hex_name.h"
#include "engine/common/page_key.h"
#include "engine/common/page_keys.h"
#include "engine/common/site_path.h"
#include "engine/model/html_items.h"
#include "platform/text/markup.h"
#include "platform/text/percent_escapes.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr std::wstring_view kTab = L"\t";

std::wstring WithoutTabs(std::wstring_view text) {
  return Replace(text, kTab, L"");
}

// The static file-name part of a computed target: the stretch around its first "." between
// the Tabs that mark the computed parts.
std::wstring StaticPartOf(std::wstring_view action) {
  // InStr and InStrRev are 1-based and return 0 when not found. For "a\tpage.asp\tq": dot=7,
  // before=2, after=11, so Mid(3, 8) gives "page.asp". ResolveAction calls this only when the
  // action holds a ".".
  const size_t dot = InStr(action, L".");
  // A dot in position 1 has nothing before it, so the search starts from 0 and the part begins at
  // the start.
  const size_t before = dot > 1 ? InStrRev(action, kTab, dot - 1) : 0;
  const size_t after = InStr(action, kTab, dot + 1);
  const size_t from = before + 1;
  const size_t to = after == 0 ? action.size() + 1 : after;
  return WithoutTabs(Mid(action, from, to - from));
}

void CutBefore(std::wstring& text, std::wstring_view find) {
  // Keeps the text before the first match and leaves it unchanged when there is none.
  if (size_t at = InStr(text, find); at != 0) text.resize(at - 1);
}

}  // namespace

HTMLItem::HTMLItem() = default;
HTMLItem::~HTMLItem() = default;

// The base path, known pages and resolved results are not copied; the copy must be given its own
// base path and known pages before it is read.
std::shared_ptr<HTMLItem> HTMLItem::Copy() const {
  auto copy = std::make_shared<HTMLItem>();
  copy->key_ = key_;
  copy->name_ = name_;
  copy->title_ = title_;
  copy->description_ = description_;
  copy->action_ = action_;
  copy->is_dynamic_ = is_dynamic_;
  copy->duplicate_count_ = duplicate_count_;
  copy->rare_ = rare_;
  if (elements_) copy->elements_ = std::make_unique<HTMLElements>(elements_->Copy());
  if (sub_items_) copy->SubItems().AddCopiesOf(*sub_items_);
  copy->guess_hyper_links_ = guess_hyper_links_;
  return copy;
}

void HTMLItem::SetKey(std::wstring_view key) {
  key_ = Trim(key);
}

void HTMLItem::SetName(std::wstring_view name) {
  name_ = Trim(name);
}

void HTMLItem::SetAction(std::wstring_view action) {
  // A resolved text that is the action keeps what it was.
  if (action_text_is_action_) {
    action_text_ = action_;
    action_text_is_action_ = false;
  }
  action_ = Trim(action);
  // Only the raw input is checked for a Tab, and this never sets is_dynamic_ back to false.
  if (action.find(L'\t') != std::wstring_view::npos) is_dynamic_ = true;
}

HTMLElements& HTMLItem::Elements() {
  if (!elements_) elements_ = std::make_unique<HTMLElements>();
  return *elements_;
}

const HTMLElements& HTMLItem::Elements() const {
  // One shared empty collection serves every item that has none, so const reads never allocate.
  static const HTMLElements empty;
  return elements_ ? *elements_ : empty;
}

HTMLItems& HTMLItem::SubItems() {
  if (!sub_items_) sub_items_ = std::make_unique<HTMLItems>(0);
  return *sub_items_;
}

bool HTMLItem::HasSubItems() const {
  return sub_items_ && sub_items_->Count() != 0;
}

const std::wstring& HTMLItem::ActionText() {
  ProcessActionIfNeeded();
  return action_text_is_action_ ? action_ : action_text_;
}

const std::wstring& HTMLItem::ActionHref() {
  ProcessActionIfNeeded();
  return action_href_;
}

const std::wstring& HTMLItem::LinkedPageKey() {
  static const std::wstring none;
  ProcessActionIfNeeded();
  return linked_page_key_ ? *linked_page_key_ : none;
}

void HTMLItem::ProcessActionIfNeeded() {
  const std::wstring& text = action_text_is_action_ ? action_ : action_text_;
  // With an empty action, resolving leaves both text and link empty, so each read resolves again.
  if (text.empty() && action_href_.empty()) ProcessAction();
}

void HTMLItem::SetActionText(std::wstring text) {
  // Swapping with an empty string frees the separate copy's storage instead of just clearing it.
  action_text_is_action_ = text == action_;
  if (action_text_is_action_)
    std::wstring().swap(action_text_);
  else
    action_text_ = std::move(text);
}

void HTMLItem::ProcessAction() {
  WithErrorContext(L"HTMLItem::ProcessAction::", [&] { ResolveAction(); });
}

void HTMLItem::ResolveAction() {
  // Starting point: the action without Tabs, with no link. This is what remains when there is no
  // "." or when the action is dynamic and guessing is off.
  SetActionText(WithoutTabs(action_));
  action_href_.clear();
  linked_page_key_.reset();
  if (InStr(action_, L".") == 0 || (is_dynamic_ && !guess_hyper_links_)) return;

  const std::wstring link_text =
      guess_hyper_links_ && is_dynamic_ ? StaticPartOf(action_) : WithoutTabs(action_);
  // The target as the browser reads it from the page's markup ("Q&amp;A/faq.asp").
  const std::wstring target = DecodeCharacterReferences(link_text);

  // The target's site path, from the folder of the page being written.
  std::wstring site_path = StartsWith(target, L"/") || InStr(target, L":") != 0
                               ? target
                               : SitePathFrom(PagePath(base_path_), target);
  // The query is cut off and then the fragment, so "/faq.asp?id=2#top" becomes "/faq.asp". A
  // target starting with "/" or containing ":" is used as the path as it stands.
  CutBefore(site_path, L"?");
  CutBefore(site_path, L"#");
  // The server reads the path's "%" escapes before it looks the file up.
  site_path = DecodePercentEscapes(site_path);
  // This is provisional: it stays only if the lookup or the address check below succeeds.
  SetActionText(link_text);

  // Without known pages there is no lookup, so only the address check can still produce a link.
  if (const std::wstring* key = known_pages_ ? known_pages_->Find(Trim(site_path)) : nullptr) {
    action_href_ = TopicFileName(*key);
    // The aliasing pointer shares ownership of the known pages while pointing at the key inside
    // them, so the key outlives any later change of known_pages_.
    linked_page_key_ = std::shared_ptr<const std::wstring>(known_pages_, key);
    return;
  }
  // The scheme check ignores case, while the link keeps the text as written, without decoding.
  const std::wstring lower = LCase(link_text);
  if (StartsWith(lower, L"http://") || StartsWith(lower, L"https://") ||
      StartsWith(lower, L"mailto:") || StartsWith(lower, L"ftp://")) {
    action_href_ = link_text;
    return;
  }
  // No match: the text returns to the whole action without Tabs, so a guessed static part is not
  // kept, and the link stays empty.
  SetActionText(WithoutTabs(action_));
}

}  // namespace quillet
