#include "engine/output/source_listing.h"

#include <algorithm>
#include <vector>

#include "engine/analysis/file.h"
#include "engine/analysis/include_links.h"
#include "engine/analysis/marks.h"
#include "engine/analysis/masking.h"
#include "engine/analysis/page_language.h"
#include "engine/analysis/proc.h"
#include "engine/analysis/procs.h"
#include "engine/analysis/source_file_text.h"
#include "engine/analysis/text_blocks.h"
#include "engine/common/engine_values.h"
#include "engine/common/error_context.h"
#include "engine/common/hex_name.h"
#include "engine/common/log.h"
#include "engine/output/color_coder.h"
#include "engine/output/topic_sink.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/regexp/regexp.h"
#include "platform/text/encoding.h"
#include "platform/text/markup.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

// Replaces a template placeholder in any letter case.
void Fill(std::wstring& page, std::wstring_view placeholder, std::wstring_view value) {
  ReplaceAll(page, placeholder, value, Case::kInsensitive);
}

}  // namespace

std::wstring AddProcBookmarks(std::wstring text, const Procs* procs, std::wstring_view file_path,
                              std::wstring_view open_mark, std::wstring_view close_mark,
                              std::wstring_view blank) {
  if (procs == nullptr || procs->Count() == 0) return text;
  // The position after each line feed.
  std::vector<size_t> line_starts;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\n') line_starts.push_back(i + 1);
  }
  const size_t count = line_starts.size();
  // Bookmarks by line, in procedure order; several procedures may share a line.
  std::vector<std::wstring> marks(count + 1);
  bool any = false;
  for (const auto& entry : *procs) {
    const int32_t line = entry.item->LineNumber();
    if (line <= 0) continue;
    if (static_cast<size_t>(line) >= count) {
      WriteLog(L"AddProcBookMarks: Pos (" + ToText(line) + L") greater than max lines (" +
               ToText(static_cast<long long>(count)) + L") in file: " + std::wstring(file_path));
      continue;
    }
    std::wstring& mark = marks[static_cast<size_t>(line)];
    mark += open_mark;
    mark += L'a';
    mark += blank;
    mark += L"name=\"" + ToText(line) + L"\"";
    mark += close_mark;
    mark += open_mark;
    mark += L"/a";
    mark += close_mark;
    any = true;
  }
  if (!any) return text;
  std::wstring out;
  out.reserve(text.size() + 64);
  size_t copied = 0;
  for (size_t line = 1; line < count; ++line) {
    if (marks[line].empty()) continue;
    const size_t at = line_starts[line - 1];
    out.append(text, copied, at - copied);
    out += marks[line];
    copied = at;
  }
  out.append(text, copied);
  return out;
}

int32_t ListingLanguage(const File& file, bool& library) {
  library = false;
  if (file.RunAt().empty()) return eNoLanguage;
  const std::wstring name = LCase(file.ScriptLanguage());
  library = true;
  if (name == L"vbscript") return eVBScript;
  if (name == L"jscript" || name == L"javascript") return eJScript;
  if (name.empty()) return SameText(file.RunAt(), L"server") ? eVBScript : eJScript;
  library = false;
  return eNoLanguage;
}

namespace {

// The listing escaping, for text that comes in pieces: a blank that ends a piece may pair
// with one that starts the next.
class ListingEscaper {
 public:
  void Append(std::wstring& out, std::wstring_view text) {
    size_t i = 0;
    if (pending_blank_ && !text.empty()) {
      pending_blank_ = false;
      if (text[0] == L' ') {
        out += L" &nbsp;";
        i = 1;
      } else {
        out += L' ';
      }
    }
    for (; i < text.size(); ++i) {
      const wchar_t c = text[i];
      switch (c) {
        case L'&':
          out += L"&amp;";
          break;
        case L' ':
          if (i + 1 == text.size()) {
            pending_blank_ = true;
          } else if (text[i + 1] == L' ') {
            out += L" &nbsp;";
            ++i;
          } else {
            out += L' ';
          }
          break;
        case L'>':
          out += L"&gt;";
          break;
        case L'<':
          out += L"&lt;";
          break;
        case L'\r':
          break;
        case L'\n':
          out += L"<br>";
          break;
        case L'\t':
          out += L"&#09;";
          break;
        default:
          if (c == MarkupOpenMark[0]) {
            out += L'<';
          } else if (c == MarkupCloseMark[0]) {
            out += L'>';
          } else if (c == MarkupSpaceMark[0]) {
            out += L' ';
          } else {
            out += c;
          }
          break;
      }
    }
  }
  void Finish(std::wstring& out) {
    if (pending_blank_) out += L' ';
    pending_blank_ = false;
  }

 private:
  bool pending_blank_ = false;
};

}  // namespace

std::wstring EscapeListingText(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size() + text.size() / 4);
  ListingEscaper escaper;
  escaper.Append(out, text);
  escaper.Finish(out);
  return out;
}

void StreamListingBody(std::wstring text, bool colorize, bool library, int32_t language,
                       const std::function<void(std::wstring_view)>& piece) {
  if (!colorize) {
    piece(EscapeListingText(text));
    return;
  }
  TextBlocks blocks;
  // A page whose directive makes JScript its server language has JScript ASP blocks.
  if (!library) blocks.SetServerScriptLanguage(DeclaredServerLanguage(text));
  blocks.SectionByType(text, library, language, false);
  // The blocks hold the text now.
  std::wstring().swap(text);
  // Each block is escaped and handed on as soon as it is coloured, and its text let go: the
  // coloured blocks are about nine times the source's size.
  ListingEscaper escaper;
  std::wstring escaped;
  ColorCoder::ColorCode(blocks, [&](TextBlock& block) {
    escaped.clear();
    escaper.Append(escaped, UnmaskScriptEscapes(block.Text()));
    block.ReleaseText();
    piece(escaped);
  });
  escaped.clear();
  escaper.Finish(escaped);
  if (!escaped.empty()) piece(escaped);
}

std::wstring ListingBody(std::wstring_view text, bool colorize, bool library, int32_t language) {
  std::wstring out;
  StreamListingBody(std::wstring(text), colorize, library, language,
                    [&out](std::wstring_view piece) { out += piece; });
  return out;
}

void WriteSourceCode(const SourceListingPage& page, std::wstring text, std::wstring_view link_name,
                     std::wstring_view file_name, File& file) {
  const std::wstring detail = L" File: " + page.engine_file_name;
  WithErrorContextDetail(L"HTMLGenerator::WriteSourceCode::", detail, [&] {
    WriteLog(L"Write source code for [" + std::wstring(link_name) + L"]", kLogFoundItems);
    std::wstring topic = page.template_text;
    const std::wstring title = EscapeMarkup(file_name) + L" - Source Code";
    Fill(topic, L"##spTemplateTitle", title);
    Fill(topic, L"##spTemplate", title);

    std::wstring menu;
    if (page.classic) {
      menu =
          L"<OBJECT TYPE=\"application/x-oleobject\" "
          L"CLASSID=\"clsid:adb880a6-d8ff-11cf-9377-00aa003b7a11\" ID=\"##spTemplate_AT\" "
          L"VIEWASTEXT><PARAM NAME=\"Command\" value=\"Related Topics, MENU\"><PARAM "
          L"NAME=\"Text\" VALUE=\"Text:Summary listing\"><PARAM NAME=\"Item1\" "
          L"VALUE=\"Summary;" +
          EscapeMarkup(TopicFileName(link_name)) +
          L"\"><PARAM NAME=\"Font\" VALUE=\"Helvetica,8,,Blue,PLAIN\"></OBJECT>&nbsp;&nbsp;&nbsp;";
      Fill(topic, L"##divOutputType", L"<div id=\"divClassic\"></div>");
    } else {
      menu = L" <a class=\"clsSectionLink\" href=\"" + EscapeMarkup(TopicFileName(link_name)) +
             L"\">Summary listing</a> ";
      Fill(topic, L"##divOutputType", L"");
    }
    Fill(topic, L"##TopMenu", menu);
    Fill(topic, L"##StyleSheet", page.style_sheet);

    bool library = false;
    const int32_t language = ListingLanguage(file, library);
    // The procedures keep their line numbers when the file's texts go.
    file.Release();
    std::wstring source =
        AddProcBookmarks(std::move(text), file.LocatedProcs().get(), file.FilePath(),
                         MarkupOpenMark, MarkupCloseMark, MarkupSpaceMark);

    Fill(topic, L"##TemplateDesc", L"");
    Fill(topic, L"##TemplateHeader", page.page_header);
    Fill(topic, L"##TemplateCopy", page.copyright);
    // The listing goes in last, so that no placeholder text inside the source is replaced;
    // it is made block by block straight into the topic's file. Listing names come from the
    // site's file names; the sink refuses one that would lead outside the output folder.
    TopicSink sink(page.destination_path, page.add_temp_file);
    const std::wstring path =
        BuildPath(page.destination_path, TopicFileName(std::wstring(link_name) + L"_src"));
    sink.WriteInPieces(path, [&](const BytesWriter& write) {
      std::string piece;
      auto write_text = [&](std::wstring_view text, std::string* kept) {
        piece.clear();
        TopicSink::AppendUtf8(piece, text);
        write(piece);
        if (kept != nullptr) *kept += piece;
      };
      // Kept only when the template has a second place for the listing, which takes a copy.
      std::string listing;
      bool listed = false;
      size_t copied = 0;
      constexpr std::wstring_view kListingPlace = L"##TemplateLinks";
      for (size_t at = InStr(topic, kListingPlace, 1, Case::kInsensitive); at != 0;
           at = InStr(topic, kListingPlace, copied + 1, Case::kInsensitive)) {
        write_text(std::wstring_view(topic).substr(copied, at - 1 - copied), nullptr);
        copied = at - 1 + kListingPlace.size();
        if (listed) {
          write(listing);
          continue;
        }
        listed = true;
        std::string* kept =
            InStr(topic, kListingPlace, copied + 1, Case::kInsensitive) != 0 ? &listing : nullptr;
        write_text(L"<table border=\"0\"><tr><td nowrap class='clsSource'> ", kept);
        StreamListingBody(std::move(source), ColorizeListings(), library, language,
                          [&](std::wstring_view text) { write_text(text, kept); });
        write_text(L"</td></tr></table>", kept);
      }
      write_text(std::wstring_view(topic).substr(copied), nullptr);
    });
  });
}

void WriteFileListing(const SourceListingPage& page, File& file, Files& project_files,
                      std::wstring_view link_name, std::wstring_view file_name) {
  // The analysis reads "width=100%>" without its "%", so that no scan takes the "%>" for the
  // end of an ASP block; the listing shows the file as it is.
  const std::wstring& raw = file.RawText();
  if (raw.find(L"width") != std::wstring::npos || raw.find(L"height") != std::wstring::npos) {
    std::wstring as_is =
        GetFileText(file.FilePath(), true,
                    SourceReading{.fix_percent = false, .code_page = file.SourceCodePage()});
    if (!as_is.empty()) file.SetRawText(std::move(as_is));
  }
  WriteSourceCode(page, LinkIncludes(file, project_files, page.include_includes), link_name,
                  file_name, file);
}

}  // namespace quillet
