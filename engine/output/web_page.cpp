// A documented page and the writer of its topic.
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
#include "engine/output/flow_picture.h"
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

template <typename T>
const std::shared_ptr<T>& Made(std::shared_ptr<T>& field) {
  if (!field) field = std::make_shared<T>();
  return field;
}

// Puts `with` in place of every occurrence of `placeholder`, in any letter case.
void Fill(std::wstring& text, std::wstring_view placeholder, std::wstring_view with) {
  ReplaceAll(text, placeholder, with, Case::kInsensitive);
}

// The names a page's topic and filing are made from.
struct PageNames {
  std::wstring slash_name;      // Name with "/" for "!": the page's site path
  std::wstring folder;          // Name through its last "!", or "" at the root
  std::wstring folder_key;      // "__admin__users", or ""
  std::wstring page_file_name;  // the name within its folder
};

PageNames NamesOf(const std::wstring& name) {
  PageNames names;
  names.slash_name = Replace(name, L"!", L"/");
  const size_t p = InStrRev(name, L"!");
  if (p < 2) {
    names.page_file_name = names.slash_name;
    return names;
  }
  names.folder = Left(name, p);
  names.folder_key = L"__";
  names.folder_key += Replace(names.folder, L"!", kSectionLevelSeparator);
  names.folder_key.resize(names.folder_key.size() - kSectionLevelSeparator.size());
  names.page_file_name = Mid(name, p + 1);
  return names;
}

// The variable collections in the order the topic shows them.
struct VariableSection {
  std::wstring_view title;
  std::shared_ptr<Attributes> collection;
  std::wstring_view column_title;
  std::wstring_view placeholder;
  std::wstring_view toc_section;  // empty: not filed
};

std::wstring SQLObjectsHTML(const Attributes& objects, const PageWriterContext& context) {
  std::wstring html =
      L"<p class='clsSectionHeader'>SQL objects referenced</p><blockquote>"
      L"<TABLE border=\"0\" cellpadding=\"5\" cellspacing='0'  cols=\"2\" width=\"587\"><TR "
      L"VALIGN=\"top\"><TD width=\"27%\" class='clsTableHeader'>Object name</TD><TD "
      L"width=\"73%\" class='clsTableHeader'>Description</TD></TR>";
  bool any_row = false;
  for (const auto& entry : objects) {
    const std::wstring& name = entry.item->Key();
    const std::wstring stem = Trim(WebPage::ResolveSQLObjectFile(
        name, context.SQLCaseSenstive, context.SQLViaLedgerist, context.SQLIndex));
    if (stem.empty()) continue;
    any_row = true;
    html +=
        L"<TR VALIGN=\"top\"><TD width=\"27%\" class='clsTableBorderKey'><a "
        L"href=\"ms-its:";
    html += EscapeMarkup(context.SQLProjectName);
    html += L".chm::/";
    html += EscapeMarkup(stem);
    html += L".html\">";
    html += EscapeMarkup(name);
    html += L"</a></TD><TD width=\"73%\" class='clsTableBorder'>";
    html += entry.item->Value();
    html += L"&nbsp;</TD></TR>";
  }
  if (!any_row) return {};
  html += L"</table></blockquote>";
  return html;
}

std::wstring CallingPagesHTML(const LinkDetails& calling_pages) {
  if (calling_pages.Count() == 0) return {};
  std::wstring html =
      L"<p class='clsSectionHeader'>Calling web pages</p><blockquote> <TABLE border=\"0\" "
      L"cellspacing='0' cellpadding=\"5\" cols=\"2\" width=\"587\"> <TR VALIGN=\"top\"><TD "
      L"width=\"27%\" class='clsTableHeader'>URL</TD> <TD width=\"73%\" "
      L"class='clsTableHeader'>Description </TD> </TR>";
  for (const auto& entry : calling_pages) {
    html += L"<TR VALIGN=\"top\"> <TD width=\"27%\" class='clsTableBorder'>";
    html += entry.item->LinkHTML();
    html += L"</TD> <TD width=\"73%\" class='clsTableBorder'>";
    html += entry.item->Description();
    html += L"&nbsp;</TD> </TR>";
  }
  html += L"</table></blockquote>";
  return html;
}

}  // namespace

WebPage::WebPage() = default;
WebPage::~WebPage() = default;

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
  return Made(html_parser_);
}

void WebPage::SetVariables(const PageVariables& variables) {
  session_variables_ = variables.SessionVariables;
  cookie_keys_ = variables.CookieKeys;
  form_variables_ = variables.FormVariables;
  query_string_variables_ = variables.QueryStringVariables;
  request_variables_ = variables.RequestVariables;
  application_variables_ = variables.ApplicationVariables;
}

std::wstring WebPage::IndexKeyString() const {
  std::wstring text = ToText(kPageObjectType);
  text += L"_";
  text += ToText(index_key_);
  return text;
}

void WebPage::CopyFrom(const WebPage& other) {
  key_ = other.key_;
  name_ = other.name_;
  description_ = other.description_;
  output_path_ = other.output_path_;
  session_variables_ = other.SessionVariables();
  cookie_keys_ = other.CookieKeys();
  form_variables_ = other.FormVariables();
  query_string_variables_ = other.QueryStringVariables();
  request_variables_ = other.RequestVariables();
  application_variables_ = other.ApplicationVariables();
  sql_objects_ = other.SQLObjects();
  page_file_ = other.PageFile();
  calling_pages_ = other.CallingPages();
  client_script_ = other.client_script_;
  html_parser_ = other.HTMLParser();
  parse_client_script_ = other.parse_client_script_;
  see_also_ = other.see_also_;
  include_source_ = other.include_source_;
  guess_hyper_links_ = other.guess_hyper_links_;
  icon_index_ = other.icon_index_;
  index_key_ = other.index_key_;
}

void WebPage::WriteHTML(const PageWriterContext& context) {
  WithErrorContext(L"WebPage::WriteHTML::", [&] {
    if (name_.empty()) return;
    const PageNames names = NamesOf(name_);
    const std::wstring output_file = BuildPath(output_path_, TopicFileName(name_));
    const std::wstring second_file = BuildPath(output_path_, TopicFileName(L"!" + name_));
    std::function<void(std::wstring_view)> record;
    if (context.AddTempFile) {
      record = [&context](std::wstring_view path) { context.AddTempFile(std::wstring(path)); };
    }
    TopicSink sink(output_path_, std::move(record), L"WebPage");
    sink.CheckInside(output_file);
    sink.CheckInside(second_file);

    sink.Write(output_file, {});
    std::wstring text(context.PageTemplate);

    TOCDataGroup no_data;
    TOCSections no_sections;
    TOCDataGroup& data = context.PageData != nullptr ? *context.PageData : no_data;
    TOCSections& sections = context.PageSections != nullptr ? *context.PageSections : no_sections;
    const std::wstring index_key = IndexKeyString();
    const auto file_item = [&](std::wstring_view section) {
      AddItemToTOC(data, sections, section, names.folder_key, names.page_file_name, output_file,
                   kPageObjectType, index_key, icon_index_);
    };
    const auto file_collection = [&](const Attributes& collection, std::wstring_view section) {
      AddAttributesToTOC(output_path_, data, sections, collection, section, names.folder_key,
                         names.page_file_name, output_file, kPageObjectType, index_key,
                         icon_index_);
    };

    file_item(L"Pages__All");

    // Variables.
    const VariableSection variable_sections[] = {
        {L"Session variables", SessionVariables(), L"Variable", L"##TemplateSessionVariables",
         L"Session variables"},
        {L"Cookie keys", CookieKeys(), L"Key", L"##TemplateRequestCookies", L"Cookies"},
        {L"Input form variables", FormVariables(), L"Element", L"##TemplateRequestForm", L""},
        {L"Query string variables", QueryStringVariables(), L"Variable", L"##TemplateRequestQuery",
         L""},
        {L"General access variables", RequestVariables(), L"Variable",
         L"##TemplateRequestVariables", L""},
        {L"Application variables", ApplicationVariables(), L"Variable",
         L"##TemplateApplicationVariables", L"Application variables"},
    };
    for (const VariableSection& section : variable_sections) {
      YieldToHost();
      Fill(text, section.placeholder,
           WriteAttributes(section.title, *section.collection, section.column_title));
      if (!section.toc_section.empty()) file_collection(*section.collection, section.toc_section);
    }

    // Page elements.
    YieldToHost();
    InlineHTMLParser& parser = *HTMLParser();
    for (HTMLItems* items :
         {&parser.Anchors(), &parser.Forms(), &parser.ImageMaps(), &parser.Redirects()}) {
      items->SetGuessHyperLinks(guess_hyper_links_);
    }
    const std::shared_ptr<const Attributes>& known = context.KnownPages;
    YieldToHost();
    std::wstring flow_html;
    if (context.Flow != nullptr) {
      flow_html =
          FlowPictureHTML(PageFlowPicture(*context.Flow, name_), PictureFileName(name_ + L"_flow"),
                          L"Pages leading to and from " + names.slash_name, sink);
    }
    Fill(text, L"##TemplateSiteFlow", flow_html);
    Fill(text, L"##TemplateAnchors", parser.Anchors().HTMLString(names.folder, known));
    Fill(text, L"##TemplateImageMaps", parser.ImageMaps().ImageMapsHTMLString(names.folder, known));
    const std::wstring forms = parser.Forms().HTMLString(names.folder, known);
    Fill(text, L"##TemplateHTMLForms", forms);
    if (!forms.empty()) file_item(L"Pages__Collects data");
    Fill(text, L"##TemplateRedirects", parser.Redirects().HTMLString(names.folder, known));
    Fill(text, L"##TemplateFrames", parser.Frames().HTMLString(names.folder, known));

    // SQL objects.
    YieldToHost();
    std::wstring sql;
    if (SQLObjects()->Count() > 0) {
      file_item(L"Pages__Database access");
      sql = SQLObjectsHTML(*SQLObjects(), context);
    }
    Fill(text, L"##TemplateStoredProcedures", sql);

    // Client navigation.
    YieldToHost();
    std::wstring navigation;
    if (parse_client_script_ && client_script_) {
      if (client_script_->IsWebDialog()) {
        navigation =
            L"<br><br><font class='clsSectionHeader'><i>Page is a web dialog.</i></font><br>";
        file_item(L"Pages__Web dialogs");
      }
      client_script_->SetBasePath(names.folder);
      client_script_->SetKnownPages(known);
      navigation += client_script_->DialogsHTML();
      navigation += client_script_->NavigationHTML();
      navigation += client_script_->WindowsHTML();
    }
    Fill(text, L"##TemplateClientNavigation", navigation);

    // Includes, procedures and objects of the source file.
    YieldToHost();
    const File& file = *PageFile();
    Fill(text, L"##TemplateIncludeFiles", IncludeFileHTML(file, context.ProjectFiles));
    YieldToHost();
    Fill(text, L"##TemplateMethods",
         context.OutputMethods ? ProcHTML(file, name_ + L"_src.html") : std::wstring());
    YieldToHost();
    std::wstring objects_html;
    if (context.OutputObjects) {
      Attributes objects;
      objects_html = PageObjectHTML(file, objects, context.RenderObjectUsage);
      file_collection(objects, L"ActiveX (COM) Usage");
    }
    Fill(text, L"##TemplateObjects", objects_html);

    Fill(text, L"##TemplateDesc", Replace(description_, L"\r\n", L"<br>"));
    Fill(text, L"##spTemplate", EscapeMarkup(names.slash_name));
    Fill(text, L"##TemplateCopy", context.CopyrightText);

    // How data reaches the page.
    const bool form = FormVariables()->Count() > 0;
    const bool query = QueryStringVariables()->Count() > 0;
    const bool generic = RequestVariables()->Count() > 0;
    std::wstring_view access = L"No information passed to this page.";
    if (form && query) {
      access = L"Form and Query String";
    } else if (form) {
      access = L"Form";
    } else if (query) {
      access = L"Query String";
    }
    if (generic) access = L"Form and Query String";
    if (context.AddIndexEntry) context.AddIndexEntry(names.slash_name, name_);
    if ((form && query) || generic) {
      file_item(L"Pages__Generic data input");
    } else if (query) {
      file_item(L"Pages__Query string input");
    } else if (form) {
      file_item(L"Pages__Form input");
    }

    const std::wstring calling_pages = CallingPagesHTML(*CallingPages());

    int32_t counter = 1;
    const std::wstring applies_to =
        GetAppliesToListing(counter, sections, data, names.page_file_name, context.ClassicOutput);
    const std::wstring see_also = GetSeeAlsoListing(see_also_, context.ClassicOutput);

    std::wstring access_html = L"<p class='clsSectionHeader'>Access method: ";
    access_html += access;
    Fill(text, L"##TemplateAccess", access_html);
    Fill(text, L"##TemplateCallingPages", calling_pages);

    GenerateMenu(text, name_, see_also, L"", applies_to, name_, context.ClassicOutput,
                 include_source_);

    Fill(text, L"##StyleSheet", EscapeMarkup(context.StyleSheetName));
    Fill(text, L"##TemplateHeader",
         BuildPageHeader(context.ProjectPageHeader, L"Page", context.ClassicOutput,
                         context.ProjectName));

    text = UnmaskScriptEscapes(text);

    sink.Write(output_file, text);
    sink.Write(second_file, text);
  });
}

}  // namespace quillet
