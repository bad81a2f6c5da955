/*
 * Writes a web page's help topic in two phases around a spool file. MakePageTopic builds a
 * PageTopic, which cuts the template where the site flow and calling pages sections go, fills
 * every other placeholder across all pieces while filing the page into contents sections, and
 * appends the UTF-8 result to the spool with the byte offsets of the cuts. Any failure there is
 * caught and kept in the returned MadeTopic. FinishPageTopic writes the topic file empty, rethrows
 * a kept failure, then builds the two late sections, reads the spooled bytes back and splices the
 * sections in at the cuts before writing the file. WritePageTopic runs both phases with one spool
 * in the page's output folder.
 */
#include "engine/output/page_topic_writer.h"

#include "engine/analysis/file.h"
#include "engine/analysis/masking.h"
#include "engine/common/attributes.h"
#include "engine/common/error_context.h"
#include "engine/common/hex_name.h"
#include "engine/common/page_key.h"
#include "engine/common/yield.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/model/client_navigation.h"
#include "engine/model/link_details.h"
#include "engine/output/client_windows_html.h"
#include "engine/output/file_fragments.h"
#include "engine/output/flow_picture.h"
#include "engine/output/found_items_html.h"
#include "engine/output/link_html.h"
#include "engine/output/page_menu.h"
#include "engine/output/page_topic_sections.h"
#include "engine/output/site_text_html.h"
#include "engine/output/toc_data_group.h"
#include "engine/output/toc_datum.h"
#include "engine/output/toc_filing.h"
#include "engine/output/toc_sections.h"
#include "engine/output/topic_sink.h"
#include "engine/output/web_page.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/fs/spool_file.h"
#include "platform/text/encoding.h"
#include "platform/text/markup.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// The placeholders of the sections that need the whole site, with the section each stands for.
constexpr std::pair<std::wstring_view, LateSection> kLatePlaceholders[] = {
    {L"##TemplateSiteFlow", LateSection::kSiteFlow},
    {L"##TemplateCallingPages", LateSection::kCallingPages}};

// The template cut at every late placeholder (in any letter case): the pieces, and between
// each two the section that goes there.
void CutAtLatePlaceholders(std::wstring_view text, std::vector<std::wstring>& pieces,
                           std::vector<LateSection>& slots) {
  // InStr is 1-based and returns 0 when absent, so searching from `from + 1` and subtracting 1
  // gives 0-based positions. Of the two placeholders the earliest wins. Example:
  // "A##TemplateSiteFlowB##TemplateCallingPagesC" gives pieces "A", "B", "C" and slots kSiteFlow,
  // kCallingPages; there is always one piece more than slots.
  size_t from = 0;
  for (;;) {
    size_t first = std::wstring_view::npos;
    const std::pair<std::wstring_view, LateSection>* found = nullptr;
    for (const auto& late : kLatePlaceholders) {
      const size_t at = InStr(text, late.first, from + 1, Case::kInsensitive);
      if (at != 0 && (found == nullptr || at - 1 < first)) {
        first = at - 1;
        found = &late;
      }
    }
    if (found == nullptr) break;
    pieces.emplace_back(text.substr(from, first - from));
    slots.push_back(found->second);
    // The search resumes after the placeholder, so its text is in no piece.
    from = first + found->first.size();
  }
  pieces.emplace_back(text.substr(from));
}

// The names a page's topic and filing are made from.
struct PageNames {
  std::wstring slash_name;      // the page's site path as shown (PageShownName)
  std::wstring folder;          // Name through its last "!", or "" at the root
  std::wstring folder_key;      // "__admin__users", or ""
  std::wstring page_file_name;  // the name within its folder, as shown
};

// For a shown name such as "admin/users/a.asp" the folder key is "__admin__users" (using the level
// separator) and the file name "a.asp"; a root page has an empty folder and key, and its file name
// is the whole shown name.
PageNames NamesOf(const std::wstring& name) {
  PageNames names;
  names.slash_name = PageShownName(name);
  names.folder = PageLinkFolder(name);
  if (names.folder.empty()) {
    names.page_file_name = names.slash_name;
    return names;
  }
  // The shown name has a "/" wherever the key has a "!".
  const size_t slash = names.slash_name.rfind(L'/');
  names.folder_key = L"__";
  names.folder_key += Replace(names.slash_name.substr(0, slash), L"/", kSectionLevelSeparator);
  names.page_file_name = names.slash_name.substr(slash + 1);
  return names;
}

// A row is written only for an object that resolves to a topic stem; when none does, the text is
// empty, so the header never appears alone. Each link points into the SQL project's compiled help
// through an "ms-its:" address.
std::wstring SQLObjectsHTML(const Attributes& objects, const PageWriterContext& context) {
  std::wstring html =
      L"<p class='clsSectionHeader'>SQL objects referenced</p><blockquote>"
      L"<TABLE border=\"0\" cellpadding=\"5\" cellspacing='0'  cols=\"2\" width=\"587\"><TR "
      L"VALIGN=\"top\"><TD width=\"27%\" class='clsTableHeader'>Object name</TD><TD "
      L"width=\"73%\" class='clsTableHeader'>Description</TD></TR>";
  bool any_row = false;
  for (const auto& entry : objects) {
    const std::wstring& name = entry.item->Key();
    const std::wstring stem = Trim(ResolveSQLObjectFile(name, context.SQLCaseSenstive,
                                                        context.SQLViaLedgerist, context.SQLIndex));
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
    html += SiteTextHTML(entry.item->Value());
    html += L"&nbsp;</TD></TR>";
  }
  if (!any_row) return {};
  html += L"</table></blockquote>";
  return html;
}

// Empty text when no page calls this one; each row shows the link and its description as site
// text.
std::wstring CallingPagesHTML(const LinkDetails& calling_pages) {
  if (calling_pages.Count() == 0) return {};
  std::wstring html =
      L"<p class='clsSectionHeader'>Calling web pages</p><blockquote> <TABLE border=\"0\" "
      L"cellspacing='0' cellpadding=\"5\" cols=\"2\" width=\"587\"> <TR VALIGN=\"top\"><TD "
      L"width=\"27%\" class='clsTableHeader'>URL</TD> <TD width=\"73%\" "
      L"class='clsTableHeader'>Description </TD> </TR>";
  for (const auto& entry : calling_pages) {
    html += L"<TR VALIGN=\"top\"> <TD width=\"27%\" class='clsTableBorder'>";
    html += LinkDetailHTML(*entry.item);
    html += L"</TD> <TD width=\"73%\" class='clsTableBorder'>";
    html += SiteTextHTML(entry.item->Description());
    html += L"&nbsp;</TD> </TR>";
  }
  html += L"</table></blockquote>";
  return html;
}

// One page topic being made from the page alone: the page, what the writer gives, the names
// the topic and its filing are made from, and the text as its placeholders are filled, cut
// where the sections that need the whole site go.
class PageTopic {
 public:
  // The context's contents data and sections are used when given; otherwise filing goes into this
  // object's own empty groups. The template is cut here, so every later Fill works on the pieces.
  PageTopic(const WebPage& page, const PageWriterContext& context)
      : page_(page),
        context_(context),
        names_(NamesOf(page.Name())),
        output_file_(BuildPath(page.OutputPath(), TopicFileName(page.Name()))),
        index_key_(page.IndexKeyString()),
        data_(context.PageData != nullptr ? *context.PageData : no_data_),
        sections_(context.PageSections != nullptr ? *context.PageSections : no_sections_) {
    CutAtLatePlaceholders(context.PageTemplate, pieces_, slots_);
  }

  const std::wstring& OutputFile() const { return output_file_; }

  // The placeholders in their fixed order; the page is filed into its sections on the way.
  // Returns the topic in UTF-8 with the places of the late sections.
  MadeTopicText Render() {
    // Every filing must come before FillAccessAndMenu, which builds the Applies to items from
    // `filed_`.
    FileInto(L"Pages__All");
    FillVariables();
    FillElements();
    FillSQLObjects();
    FillClientNavigation();
    FillFileFragments();
    Fill(L"##TemplateDesc", ProjectTextHTML(page_.Description()));
    // The title names the page's file as it is; lists show names that tell pages apart.
    Fill(L"##spTemplate", EscapeMarkup(PagePath(page_.Name())));
    Fill(L"##TemplateCopy", ProjectTextHTML(context_.CopyrightText));
    FillAccessAndMenu();
    Fill(L"##StyleSheet", EscapeMarkup(context_.StyleSheetName));
    Fill(L"##TemplateHeader", BuildPageHeader(context_.ProjectPageHeader, L"Page",
                                              context_.ClassicOutput, context_.ProjectName));
    MadeTopicText made;
    // Each cut records the byte offset in `made.bytes` where piece i starts and the late section
    // that goes before it: pieces "A" and "B" with slot kSiteFlow give the cut (1, kSiteFlow).
    for (size_t i = 0; i < pieces_.size(); ++i) {
      if (i > 0) made.cuts.emplace_back(made.bytes.size(), slots_[i - 1]);
      TopicSink::AppendUtf8(made.bytes, UnmaskScriptEscapes(pieces_[i]));
      // Swapping with an empty string releases the piece's memory, which clear would keep.
      std::wstring().swap(pieces_[i]);
    }
    return made;
  }

 private:
  // Puts `with` in place of every occurrence of `placeholder`, in any letter case.
  void Fill(std::wstring_view placeholder, std::wstring_view with) {
    // Every piece is searched, since a placeholder can sit on either side of a cut.
    for (std::wstring& piece : pieces_)
      ReplaceAll(piece, placeholder, with, Case::kInsensitive);
  }

  // Files the page into one section of the standard table of contents.
  void FileInto(std::wstring_view section) {
    // Each filing appends the section keys it used to `filed_`.
    AddItemToTOC(data_, sections_, section, names_.folder_key, names_.page_file_name, output_file_,
                 kPageObjectType, index_key_, page_.IconIndex(), &filed_);
  }
  // Files the page under every item of `collection` in `section`.
  void FileCollection(const Attributes& collection, std::wstring_view section) {
    AddAttributesToTOC(page_.OutputPath(), data_, sections_, collection, section, names_.folder_key,
                       names_.page_file_name, output_file_, kPageObjectType, index_key_,
                       page_.IconIndex(), &filed_);
  }

  // Each of the six collections fills its placeholder, and the session, cookie and application
  // collections also file the page under each of their items.
  void FillVariables() {
    const PageVariables variables{page_.SessionVariables(),     page_.ApplicationVariables(),
                                  page_.CookieKeys(),           page_.FormVariables(),
                                  page_.QueryStringVariables(), page_.RequestVariables()};
    for (const VariableSection& section : VariableSections(variables)) {
      YieldToHost();
      Fill(section.placeholder,
           WriteAttributes(section.title, *section.collection, section.column_title));
      if (!section.toc_section.empty()) FileCollection(*section.collection, section.toc_section);
    }
  }

  // Anchors, image maps, forms, redirections and frames.
  void FillElements() {
    // The guess-hyperlinks setting is given to these lists before any of them is rendered.
    YieldToHost();
    InlineHTMLParser& parser = *page_.HTMLParser();
    for (HTMLItems* items :
         {&parser.Anchors(), &parser.Forms(), &parser.ImageMaps(), &parser.Redirects()}) {
      items->SetGuessHyperLinks(page_.GuessHyperLinks());
    }
    const std::wstring& folder = names_.folder;
    const std::shared_ptr<const PageKeys>& known = context_.KnownPages;
    Fill(L"##TemplateAnchors", ItemsSectionHTML(parser.Anchors(), folder, known));
    Fill(L"##TemplateImageMaps", ImageMapsSectionHTML(parser.ImageMaps(), folder, known));
    const std::wstring forms = ItemsSectionHTML(parser.Forms(), folder, known);
    Fill(L"##TemplateHTMLForms", forms);
    // The page is filed as collecting data only when its forms section has text.
    if (!forms.empty()) FileInto(L"Pages__Collects data");
    Fill(L"##TemplateRedirects", ItemsSectionHTML(parser.Redirects(), folder, known));
    Fill(L"##TemplateFrames", ItemsSectionHTML(parser.Frames(), folder, known));
  }

  void FillSQLObjects() {
    YieldToHost();
    std::wstring sql;
    // The page is filed under database access whenever it references SQL objects, even if none
    // resolves to a topic and the table stays empty.
    if (page_.SQLObjects()->Count() > 0) {
      FileInto(L"Pages__Database access");
      sql = SQLObjectsHTML(*page_.SQLObjects(), context_);
    }
    Fill(L"##TemplateStoredProcedures", sql);
  }

  void FillClientNavigation() {
    YieldToHost();
    std::wstring navigation;
    ClientNavigation* client = page_.ClientScript().get();
    // The web dialog note precedes the navigation HTML; the base path and known pages must be set
    // before ClientNavigationHTML reads them.
    if (page_.ParseClientScript() && client != nullptr) {
      if (client->IsWebDialog()) {
        navigation =
            L"<br><br><font class='clsSectionHeader'><i>Page is a web dialog.</i></font><br>";
        FileInto(L"Pages__Web dialogs");
      }
      client->SetBasePath(names_.folder);
      client->SetKnownPages(context_.KnownPages);
      navigation += ClientNavigationHTML(*client);
    }
    Fill(L"##TemplateClientNavigation", navigation);
  }

  // Includes, procedures and objects of the source file.
  void FillFileFragments() {
    YieldToHost();
    const File& file = *page_.PageFile();
    Fill(L"##TemplateIncludeFiles", IncludeFileHTML(file, context_.ProjectFiles));
    YieldToHost();
    // Procedure listings link into the page's source listing topic, its name plus "_src.html".
    Fill(L"##TemplateMethods",
         context_.OutputMethods ? ProcHTML(file, page_.Name() + L"_src.html") : std::wstring());
    YieldToHost();
    std::wstring objects_html;
    if (context_.OutputObjects) {
      // PageObjectHTML fills `objects` as it renders, and the page is then filed under each of
      // them.
      Attributes objects;
      objects_html = PageObjectHTML(file, objects, context_.RenderObjectUsage);
      FileCollection(objects, L"ActiveX (COM) Usage");
    }
    Fill(L"##TemplateObjects", objects_html);
  }

  // How data reaches the page (filed by its kind, after the index entry), the calling pages,
  // and the menu with the See also and Applies to items.
  void FillAccessAndMenu() {
    // General access variables override the form and query string choice. Example: only request
    // variables give "Form and Query String" and the generic data input filing; only form
    // variables give "Form" and the form input filing.
    const bool form = page_.FormVariables()->Count() > 0;
    const bool query = page_.QueryStringVariables()->Count() > 0;
    const bool generic = page_.RequestVariables()->Count() > 0;
    std::wstring_view access = L"No information passed to this page.";
    if (form && query) {
      access = L"Form and Query String";
    } else if (form) {
      access = L"Form";
    } else if (query) {
      access = L"Query String";
    }
    if (generic) access = L"Form and Query String";
    // The index entry, when the writer asks for one, is added before the access filing.
    if (context_.AddIndexEntry) context_.AddIndexEntry(names_.slash_name, page_.Name());
    if ((form && query) || generic) {
      FileInto(L"Pages__Generic data input");
    } else if (query) {
      FileInto(L"Pages__Query string input");
    } else if (form) {
      FileInto(L"Pages__Form input");
    }

    // Built after every filing, so the Applies to items cover all sections the page went into,
    // numbered from Item1 in the classic layout.
    int32_t counter = 1;
    const std::wstring applies_to =
        GetAppliesToListing(counter, sections_, filed_, context_.ClassicOutput);
    const std::wstring see_also = GetSeeAlsoListing(page_.SeeAlso(), context_.ClassicOutput);

    std::wstring access_html = L"<p class='clsSectionHeader'>Access method: ";
    access_html += access;
    Fill(L"##TemplateAccess", access_html);
    // The menu runs per piece, since its placeholders can be in any piece; the page has no example
    // items and uses its own name as the source stem.
    for (std::wstring& piece : pieces_) {
      GenerateMenu(piece, page_.Name(), see_also, L"", applies_to, page_.Name(),
                   context_.ClassicOutput, page_.IncludeSource());
    }
  }

  // Both references must outlive the PageTopic.
  const WebPage& page_;
  const PageWriterContext& context_;
  const PageNames names_;
  const std::wstring output_file_;
  const std::wstring index_key_;
  // The fallbacks when the context gives no contents data or sections; they are declared before
  // `data_` and `sections_`, which may bind to them.
  TOCDataGroup no_data_;
  TOCSections no_sections_;
  TOCDataGroup& data_;
  TOCSections& sections_;
  // The keys of the contents sections the page is filed under, for its Applies to list.
  std::vector<std::wstring> filed_;
  std::vector<std::wstring> pieces_;
  std::vector<LateSection> slots_;  // the section between pieces_[i] and pieces_[i + 1]
};

}  // namespace

namespace {

// The error context shared by both phases.
constexpr std::wstring_view kWriteContext = L"WebPage::WriteHTML::";

// The same path PageTopic computes, made again because the PageTopic is gone by the second phase.
std::wstring PageTopicFile(const WebPage& page) {
  return BuildPath(page.OutputPath(), TopicFileName(page.Name()));
}

// When the writer gives AddTempFile, every temporary path the sink reports is passed on to it; the
// lambda holds `context` by reference, so the context must outlive the sink.
TopicSink PageSink(const WebPage& page, const PageWriterContext& context) {
  std::function<void(std::wstring_view)> record;
  if (context.AddTempFile) {
    record = [&context](std::wstring_view path) { context.AddTempFile(std::wstring(path)); };
  }
  return TopicSink(page.OutputPath(), std::move(record), L"WebPage");
}

}  // namespace

// An unnamed page gives an empty MadeTopic with no error. On any failure the partly filled result
// is discarded and only the error's number and description are kept, so the caller's second phase
// reports it.
MadeTopic MakePageTopic(const WebPage& page, const PageWriterContext& context, SpoolFile& spool) {
  MadeTopic made;
  try {
    WithErrorContext(kWriteContext, [&] {
      if (page.Name().empty()) return;
      PageTopic topic(page, context);
      // The path is checked before rendering, so a failing check leaves the page unfiled.
      PageSink(page, context).CheckInside(topic.OutputFile());
      MadeTopicText text = topic.Render();
      // Append returns the offset of the bytes in the spool, or nothing on failure.
      const std::optional<uint64_t> at = spool.Append(text.bytes);
      if (!at) {
        throw EngineError(kEngineErrorNumber, L"WebPage",
                          L"The topic of the page [" + PageShownName(page.Name()) +
                              L"] could not be set aside: " + spool.Error() + L".");
      }
      made.at = *at;
      made.size = text.bytes.size();
      made.cuts = std::move(text.cuts);
    });
  } catch (...) {
    const EngineError e = CurrentError();
    made = MadeTopic();
    made.error_number = e.Number();
    made.error = e.Description();
  }
  return made;
}

// Unnamed pages are skipped here as in MakePageTopic.
void FinishPageTopic(const WebPage& page, const MadeTopic& made, const PageWriterContext& context,
                     const SpoolFile& spool) {
  if (page.Name().empty()) return;
  const std::wstring output_file = PageTopicFile(page);
  TopicSink sink = PageSink(page, context);
  WithErrorContext(kWriteContext, [&] {
    sink.CheckInside(output_file);
    sink.Write(output_file, {});
  });
  // The topic file has already been written with no content, so it exists even when making the
  // topic failed.
  if (!made.error.empty()) throw EngineError(made.error_number, L"WebPage", made.error);
  WithErrorContext(kWriteContext, [&] {
    std::wstring site_flow;
    // Without site flow data the flow section is empty text.
    if (context.Flow != nullptr) {
      YieldToHost();
      site_flow = FlowPictureHTML(PageFlowPicture(*context.Flow, page.Name()),
                                  PictureFileName(page.Name() + L"_flow"),
                                  L"Pages leading to and from " + PagePath(page.Name()), sink);
    }
    const std::wstring calling_pages = CallingPagesHTML(*page.CallingPages());
    // Exactly the bytes the first phase appended are read back.
    std::optional<std::string> body = spool.Read(made.at, made.size);
    if (!body) {
      throw EngineError(kEngineErrorNumber, L"WebPage",
                        L"The topic of the page [" + PageShownName(page.Name()) +
                            L"] could not be read back: " + spool.Error() + L".");
    }
    std::string bytes;
    bytes.reserve(body->size() + site_flow.size() + calling_pages.size());
    size_t from = 0;
    // The cuts are in ascending order as Render recorded them, so each copies the bytes up to its
    // offset and then the section: body "AB" with the cut (1, kCallingPages) gives "A", the
    // calling pages, "B".
    for (const auto& [at, section] : made.cuts) {
      bytes.append(*body, from, at - from);
      TopicSink::AppendUtf8(
          bytes,
          UnmaskScriptEscapes(section == LateSection::kSiteFlow ? site_flow : calling_pages));
      from = at;
    }
    bytes.append(*body, from);
    sink.WriteBytes(output_file, bytes);
  });
}

// The spool lives through both phases, so the offsets MakePageTopic returns stay valid for
// FinishPageTopic.
void WritePageTopic(const WebPage& page, const PageWriterContext& context) {
  SpoolFile spool(page.OutputPath());
  FinishPageTopic(page, MakePageTopic(page, context, spool), context, spool);
}

}  // namespace quillet
