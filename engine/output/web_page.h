// One documented page of the site: what the per-file analysis found in it. Its topic is
// written by WritePageTopic (page_topic_writer.h).

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/model/page_variables.h"

namespace quillet {

class Attributes;
class ClientNavigation;
class File;
class InlineHTMLParser;
class LinkDetails;
struct MadeTopic;
struct PageLinks;
class TOCDataGroup;
class TOCSections;

class WebPage {
 public:
  WebPage();
  ~WebPage();
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  // The collection key: the page's path below the source root with every separator made
  // "!" ("admin!users.asp"). Setting it also sets Name to the trimmed key.
  const std::wstring& Key() const { return key_; }
  void SetKey(std::wstring_view key);
  // The name every file name and link of the page is made from.
  const std::wstring& Name() const { return name_; }
  void SetName(std::wstring_view name) { name_ = name; }
  // Documentation tags' description, else the HTML title; may hold CR LF.
  const std::wstring& Description() const { return description_; }
  void SetDescription(std::wstring_view text) { description_ = text; }
  // The output folder, without a trailing separator.
  const std::wstring& OutputPath() const { return output_path_; }
  void SetOutputPath(std::wstring_view path) { output_path_ = path; }

  // The object-valued fields are made empty on first read, so none is ever missing; setting
  // one shares the given object. ClientScript is the exception: null means the page has no
  // client navigation analysis.
  const std::shared_ptr<Attributes>& SessionVariables() const;
  void SetSessionVariables(std::shared_ptr<Attributes> v) { session_variables_ = std::move(v); }
  const std::shared_ptr<Attributes>& CookieKeys() const;
  void SetCookieKeys(std::shared_ptr<Attributes> v) { cookie_keys_ = std::move(v); }
  const std::shared_ptr<Attributes>& FormVariables() const;
  void SetFormVariables(std::shared_ptr<Attributes> v) { form_variables_ = std::move(v); }
  const std::shared_ptr<Attributes>& QueryStringVariables() const;
  void SetQueryStringVariables(std::shared_ptr<Attributes> v) {
    query_string_variables_ = std::move(v);
  }
  const std::shared_ptr<Attributes>& RequestVariables() const;
  void SetRequestVariables(std::shared_ptr<Attributes> v) { request_variables_ = std::move(v); }
  const std::shared_ptr<Attributes>& ApplicationVariables() const;
  void SetApplicationVariables(std::shared_ptr<Attributes> v) {
    application_variables_ = std::move(v);
  }
  // Shares the six request and state variable collections the page's scan filled.
  void SetVariables(const PageVariables& variables);
  // SQL objects referenced: name -> description.
  const std::shared_ptr<Attributes>& SQLObjects() const;
  void SetSQLObjects(std::shared_ptr<Attributes> v) { sql_objects_ = std::move(v); }
  // The page's source file.
  const std::shared_ptr<File>& PageFile() const;
  void SetPageFile(std::shared_ptr<File> file) { page_file_ = std::move(file); }
  // Pages that link to this one; filled before the pages are written.
  const std::shared_ptr<LinkDetails>& CallingPages() const;
  void SetCallingPages(std::shared_ptr<LinkDetails> v) { calling_pages_ = std::move(v); }
  const std::shared_ptr<ClientNavigation>& ClientScript() const { return client_script_; }
  void SetClientScript(std::shared_ptr<ClientNavigation> v) { client_script_ = std::move(v); }
  // Anchors, forms, frames, image maps and redirections of the page. Raises once they are
  // let go (ReleaseFoundItems).
  const std::shared_ptr<InlineHTMLParser>& HTMLParser() const;
  void SetHTMLParser(std::shared_ptr<InlineHTMLParser> v) { html_parser_ = std::move(v); }

  // What the rest of the run needs of the found items (page_links.h); null until gathered.
  const std::shared_ptr<PageLinks>& Links() const { return links_; }
  void SetLinks(std::shared_ptr<PageLinks> links) { links_ = std::move(links); }
  // The page's topic made from the page alone (page_topic_writer.h); null until made.
  const std::shared_ptr<const MadeTopic>& Topic() const { return topic_; }
  void SetTopic(std::shared_ptr<const MadeTopic> topic) { topic_ = std::move(topic); }
  // Lets the found items, the client script and the source file's analysis go
  // (File::ReleaseAnalysis), once the topic is made and the links gathered: nothing else
  // reads them.
  void ReleaseFoundItems();

  bool ParseClientScript() const { return parse_client_script_; }
  void SetParseClientScript(bool on) { parse_client_script_ = on; }
  // Comma-separated names of related pages.
  const std::wstring& SeeAlso() const { return see_also_; }
  void SetSeeAlso(std::wstring_view text) { see_also_ = text; }
  // A source listing of the page exists.
  bool IncludeSource() const { return include_source_; }
  void SetIncludeSource(bool on) { include_source_ = on; }
  bool GuessHyperLinks() const { return guess_hyper_links_; }
  void SetGuessHyperLinks(bool on) { guess_hyper_links_ = on; }
  // HTML Help image number of the page's contents entries; 0 for none.
  int32_t IconIndex() const { return icon_index_; }
  void SetIconIndex(int32_t index) { icon_index_ = index; }
  int32_t IndexKey() const { return index_key_; }
  void SetIndexKey(int32_t key) { index_key_ = key; }
  // "13_" + IndexKey: 13 is the object type of a page in the table of contents.
  std::wstring IndexKeyString() const;

  // Copies every field of `other`; object-valued fields are shared, not copied.
  void CopyFrom(const WebPage& other);

 private:
  std::wstring key_;
  std::wstring name_;
  std::wstring description_;
  std::wstring output_path_;
  mutable std::shared_ptr<Attributes> session_variables_;
  mutable std::shared_ptr<Attributes> cookie_keys_;
  mutable std::shared_ptr<Attributes> form_variables_;
  mutable std::shared_ptr<Attributes> query_string_variables_;
  mutable std::shared_ptr<Attributes> request_variables_;
  mutable std::shared_ptr<Attributes> application_variables_;
  mutable std::shared_ptr<Attributes> sql_objects_;
  mutable std::shared_ptr<File> page_file_;
  mutable std::shared_ptr<LinkDetails> calling_pages_;
  std::shared_ptr<ClientNavigation> client_script_;
  mutable std::shared_ptr<InlineHTMLParser> html_parser_;
  bool found_items_released_ = false;
  std::shared_ptr<PageLinks> links_;
  std::shared_ptr<const MadeTopic> topic_;
  bool parse_client_script_ = false;
  std::wstring see_also_;
  bool include_source_ = false;
  bool guess_hyper_links_ = false;
  int32_t icon_index_ = 0;
  int32_t index_key_ = 0;
};

}  // namespace quillet
