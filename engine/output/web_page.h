// One documented page of the site: what the per-file analysis found in it, and the writer
// that turns it into its help topic and files it into the table of contents.
//
// Topic file names. A topic named N (a page's Name, "!" + Name for the second copy, Name +
// "_src" for its listing, a section key + "_at" for a summary) is the file
// LinkTarget(N + ".html") in the output folder: N + ".html" itself, or, when N holds a "#"
// (which help viewers cannot open), HexName(N) + ".html". Every link to such a topic is that
// same name, escaped for markup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/page_variables.h"
#include "engine/output/page_writer_context.h"

namespace quillet {

class Attributes;
class ClientNavigation;
class File;
class InlineHTMLParser;
class LinkDetails;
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
  // Anchors, forms, frames, image maps and redirections of the page.
  const std::shared_ptr<InlineHTMLParser>& HTMLParser() const;
  void SetHTMLParser(std::shared_ptr<InlineHTMLParser> v) { html_parser_ = std::move(v); }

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

  // Writes the page's topic ({Name}.html, and the same text as !{Name}.html) from the page
  // template, files the page and its variables, objects and access kind into the table of
  // contents, enters it in the index and records both files for clean-up. A page without a
  // Name writes and files nothing. The page's own fields stay as they are, so writing again
  // gives the same topic. Raises, after logging "WebPage::WriteHTML::" + the description,
  // what failed (a file that cannot be written, a failing fragment); files already written
  // stay.
  void WriteHTML(const PageWriterContext& context);

  // The table section of one variable collection: a header titled `title`, a column titled
  // `column_title` and one row per item (name, description); empty text for an empty
  // collection. Raises after logging "WebPage::WriteAttributes::".
  static std::wstring WriteAttributes(std::wstring_view title, const Attributes& collection,
                                      std::wstring_view column_title);

  // The See also items of a comma-separated list of page names: HTML Help menu items in the
  // classic layout, links separated by bars otherwise; empty text for an empty list. Raises
  // after logging "WebPage::GetSeeAlsoListing::$".
  static std::wstring GetSeeAlsoListing(std::wstring_view see_also, bool classic);

  // The Applies to items of a page: one per section of `sections` whose entry list in `data`
  // holds `page_file_name`, labelled by the section's display text (or the nearest
  // ancestor's) and linking to the section's summary topic; `counter` numbers the classic
  // items and is advanced per item. Raises after logging "WebPage::GetAppliesToListing::$".
  static std::wstring GetAppliesToListing(int32_t& counter, const TOCSections& sections,
                                          const TOCDataGroup& data,
                                          std::wstring_view page_file_name, bool classic);

  // The file stem of a referenced SQL object's topic in the linked database help: through
  // `sql_index` (empty when the object is not there) when the help is linked through the
  // sibling product's project; else the object's name, in hexadecimal when matching is
  // case-sensitive (and in any case when the name holds a "#").
  static std::wstring ResolveSQLObjectFile(std::wstring_view object_name, bool case_sensitive,
                                           bool via_ledgerist, const Attributes* sql_index);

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
  bool parse_client_script_ = false;
  std::wstring see_also_;
  bool include_source_ = false;
  bool guess_hyper_links_ = false;
  int32_t icon_index_ = 0;
  int32_t index_key_ = 0;
};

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
