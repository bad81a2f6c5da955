// A documented page of the site.
#include "engine/output/web_page.h"

#include "engine/analysis/file.h"
#include "engine/analysis/masking.h"
#include "engine/common/attributes.h"
#include "engine/common/error_context.h"
#include "engine/common/hex_name.h"
#include "engine/common/yield.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/model/client_navigation.h"
#include "engine/model/link_details.h"
#include "engine/output/file_fragments.h"
#include "engine/output/page_menu.h"
#include "engine/output/toc_data_group.h"
#include "engine/output/toc_datum.h"
#include "engine/output/toc_filing.h"
#include "engine/output/toc_sections.h"
#include "engine/output/topic_sink.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/encoding.h"
#include "platform/text/markup.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// Makes the object on first read, so every getter that uses it returns a non-null pointer. The
// fields are mutable so const getters can fill them in, and the returned reference stays valid
// until that field is set again.
template <typename T>
const std::shared_ptr<T>& Made(std::shared_ptr<T>& field) {
  if (!field) field = std::make_shared<T>();
  return field;
}

}  // namespace

WebPage::WebPage() = default;
WebPage::~WebPage() = default;

// Name follows the trimmed key, so a SetName call has to come after SetKey or it is overwritten.
void WebPage::SetKey(std::wstring_view key) {
  key_ = key;
  name_ = Trim(key);
}

const std::shared_ptr<Attributes>& WebPage::SessionVariables() const {
  return Made(session_variables_);
}
const std::shared_ptr<Attributes>& WebPage::CookieKeys() const {
  return Made(cookie_keys_);
}
const std::shared_ptr<Attributes>& WebPage::FormVariables() const {
  return Made(form_variables_);
}
const std::shared_ptr<Attributes>& WebPage::QueryStringVariables() const {
  return Made(query_string_variables_);
}
const std::shared_ptr<Attributes>& WebPage::RequestVariables() const {
  return Made(request_variables_);
}
const std::shared_ptr<Attributes>& WebPage::ApplicationVariables() const {
  return Made(application_variables_);
}
const std::shared_ptr<Attributes>& WebPage::SQLObjects() const {
  return Made(sql_objects_);
}
const std::shared_ptr<File>& WebPage::PageFile() const {
  return Made(page_file_);
}
const std::shared_ptr<LinkDetails>& WebPage::CallingPages() const {
  return Made(calling_pages_);
}
const std::shared_ptr<InlineHTMLParser>& WebPage::HTMLParser() const {
  // Once the items are released, an unchecked Made would quietly hand out a new, empty parser;
  // raising instead makes any late reader of the found items fail loudly.
  if (found_items_released_) {
    throw EngineError(kEngineErrorNumber, L"WebPage",
                      L"The found items of the page [" + name_ + L"] were read after they went.");
  }
  return Made(html_parser_);
}

// Afterwards ClientScript returns null and HTMLParser raises. The file's analysis is released only
// if a page file was ever made.
void WebPage::ReleaseFoundItems() {
  html_parser_.reset();
  client_script_.reset();
  if (page_file_) page_file_->ReleaseAnalysis();
  found_items_released_ = true;
}

// Shares the given pointers rather than copying the objects. SQLObjects is not one of the six and
// is left as it was.
void WebPage::SetVariables(const PageVariables& variables) {
  session_variables_ = variables.SessionVariables;
  cookie_keys_ = variables.CookieKeys;
  form_variables_ = variables.FormVariables;
  query_string_variables_ = variables.QueryStringVariables;
  request_variables_ = variables.RequestVariables;
  application_variables_ = variables.ApplicationVariables;
}

// For example, an index key of 9 gives "13_9".
std::wstring WebPage::IndexKeyString() const {
  std::wstring text = ToText(kPageObjectType);
  text += L"_";
  text += ToText(index_key_);
  return text;
}

// Strings and flags are copied by value, while object-valued fields end up shared by both pages.
void WebPage::CopyFrom(const WebPage& other) {
  key_ = other.key_;
  name_ = other.name_;
  description_ = other.description_;
  output_path_ = other.output_path_;
  // Going through the getters makes any object that `other` still lacks, so both pages hold that
  // same new object rather than each making its own later.
  session_variables_ = other.SessionVariables();
  cookie_keys_ = other.CookieKeys();
  form_variables_ = other.FormVariables();
  query_string_variables_ = other.QueryStringVariables();
  request_variables_ = other.RequestVariables();
  application_variables_ = other.ApplicationVariables();
  sql_objects_ = other.SQLObjects();
  page_file_ = other.PageFile();
  calling_pages_ = other.CallingPages();
  // Copied directly, so a null client script stays null.
  client_script_ = other.client_script_;
  // Calling HTMLParser on a released page would raise, so null is taken instead. The flag copied
  // next keeps this page raising as well.
  html_parser_ = other.found_items_released_ ? nullptr : other.HTMLParser();
  found_items_released_ = other.found_items_released_;
  links_ = other.links_;
  topic_ = other.topic_;
  parse_client_script_ = other.parse_client_script_;
  see_also_ = other.see_also_;
  include_source_ = other.include_source_;
  guess_hyper_links_ = other.guess_hyper_links_;
  icon_index_ = other.icon_index_;
  index_key_ = other.index_key_;
}

}  // namespace quillet
