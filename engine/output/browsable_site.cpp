/*
 * Builds the browsable site's generated files as text: the index page with its contents tree,
 * sorted index and search pane, and the search script that lists the entries as JSON. Both large
 * texts go through Pieces, which gathers text and hands it to the caller's append function once it
 * reaches kSiteTextPiece characters, checked only between entries. The whole-string functions
 * collect those same pieces into one string. WriteBrowsableSite writes the style sheet and script
 * whole, then streams the search script and the index page into their files through the sink.
 */
#include "engine/output/browsable_site.h"

#include <algorithm>
#include <map>

#include "engine/common/error_context.h"
#include "engine/common/hex_name.h"
#include "engine/output/topic_sink.h"
#include "platform/fs/fs.h"
#include "platform/text/markup.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

// Characters a relative link may hold as they are.
bool KeepsInHref(wchar_t c) {
  // ASCII letters and digits pass unchanged.
  if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) {
    return true;
  }
  // Any character not listed here is encoded, so "%", "#", "?" and a space never reach a link
  // bare, while "Q&A" stays as it is.
  return std::wstring_view(L"-._~!$&'()*+,;=:@/").find(c) != std::wstring_view::npos;
}

void AppendHexByte(std::wstring& text, unsigned char byte) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  text += L'%';
  // The high four bits come first: byte 0xC3 gives "%C3".
  text += kDigits[byte >> 4];
  text += kDigits[byte & 15];
}

// `text` as a JSON string; "<", ">" and "&" escaped too, so that no value can close a
// script element.
void AppendJsonString(std::wstring& out, std::wstring_view text) {
  out += L'"';
  for (wchar_t c : text) {
    switch (c) {
      case L'"':
        out += L"\\\"";
        break;
      case L'\\':
        out += L"\\\\";
        break;
      default:
        if (c < 0x20 || c == L'<' || c == L'>' || c == L'&' || c == 0x2028 || c == 0x2029) {
          static constexpr wchar_t kDigits[] = L"0123456789abcdef";
          out += L"\\u";
          for (int shift = 12; shift >= 0; shift -= 4)
            out += kDigits[(c >> shift) & 15];
        } else {
          out += c;
        }
    }
  }
  out += L'"';
}

// A text made in order and handed on in pieces of about kSiteTextPiece characters.
class Pieces {
 public:
  // Keeps a reference to `append`, so that function must outlive the Pieces; each use here passes
  // a parameter of the streaming call.
  explicit Pieces(const std::function<void(std::wstring_view)>& append) : append_(append) {}
  std::wstring& Text() { return text_; }
  // Hands the text on once it holds a piece.
  void Check() {
    // Called only after a whole entry, so a piece may exceed kSiteTextPiece by the text of that
    // entry.
    if (text_.size() >= kSiteTextPiece) Flush();
  }
  void Flush() {
    append_(text_);
    text_.clear();
  }

 private:
  const std::function<void(std::wstring_view)>& append_;
  std::wstring text_;
};

void AppendLink(std::wstring& html, std::wstring_view topic, std::wstring_view text) {
  html += L"<a href=\"";
  // The topic is percent-encoded first, then escaped as markup for the attribute, so an "&" that
  // SiteHref keeps becomes "&amp;".
  html += EscapeMarkup(SiteHref(topic));
  html += L"\" target=\"topic\">";
  html += EscapeMarkup(text);
  html += L"</a>";
}

void AppendTree(Pieces& out, const std::vector<ContentsEntry>& entries, int depth) {
  // This is a reference to the Pieces' own string, which Flush clears but never replaces, so it
  // stays valid across nested calls that flush.
  std::wstring& html = out.Text();
  // Indents two spaces per level, so depth 1 indents by 2.
  const std::wstring indent(static_cast<size_t>(depth) * 2, L' ');
  html += indent;
  html += depth == 0 ? L"<ul class=\"tree\">\n" : L"<ul>\n";
  for (const ContentsEntry& entry : entries) {
    html += indent;
    if (entry.Children.empty()) {
      html += L"<li class=\"leaf\"><span class=\"toggle\"></span>";
      AppendLink(html, entry.Local, entry.Name);
      html += L"</li>\n";
    } else {
      html +=
          L"<li class=\"folder\"><span class=\"toggle\" role=\"button\" title=\"Open or "
          L"close\"></span>";
      AppendLink(html, entry.Local, entry.Name);
      html += L'\n';
      // The nested list goes inside the folder's item, before its closing "</li>".
      AppendTree(out, entry.Children, depth + 1);
      html += indent;
      html += L"</li>\n";
    }
    // Checked after each entry, with a folder's whole subtree counted as part of it.
    out.Check();
  }
  html += indent;
  html += L"</ul>\n";
}

}  // namespace

std::wstring SiteHref(std::wstring_view topic) {
  std::wstring href;
  for (wchar_t c : topic) {
    if (KeepsInHref(c)) {
      href += c;
      continue;
    }
    for (unsigned char byte : ToUtf8(std::wstring_view(&c, 1)))
      AppendHexByte(href, byte);
  }
  return href;
}

void StreamSiteIndexHTML(const BrowsableSite& site,
                         const std::function<void(std::wstring_view)>& append) {
  Pieces out(append);
  std::wstring& html = out.Text();
  html += L"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n";
  html += L"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n";
  html += L"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  html += L"<title>";
  html += EscapeMarkup(site.Title);
  html += L"</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"";
  html += kSiteStyleName;
  html += L"\">\n</head>\n<body>\n<div id=\"side\">\n<div id=\"title\">";
  html += EscapeMarkup(site.Title);
  html += L"</div>\n<div id=\"tabs\" role=\"tablist\">";
  html += L"<button type=\"button\" data-panel=\"contents\" class=\"current\">Contents</button>";
  html += L"<button type=\"button\" data-panel=\"index\">Index</button>";
  html += L"<button type=\"button\" data-panel=\"search\">Search</button></div>\n";

  html += L"<div id=\"contents\" class=\"panel\">\n";
  AppendTree(out, site.Contents, 0);
  html += L"</div>\n";

  html += L"<div id=\"index\" class=\"panel\" hidden>\n<ul class=\"index\">\n";
  // Sorted through pointers: the entries themselves are not copied.
  std::vector<const IndexEntryList::value_type*> index;
  index.reserve(site.Index.size());
  for (const auto& entry : site.Index)
    index.push_back(&entry);
  // stable_sort keeps keys that CompareText finds equal in the order the index lists them.
  std::stable_sort(index.begin(), index.end(), [](const auto* a, const auto* b) {
    return CompareText(a->first, b->first) < 0;
  });
  for (const auto* entry : index) {
    html += L"<li>";
    // The index holds a page name, and TopicFileName turns it into the file the link opens.
    AppendLink(html, TopicFileName(entry->second), entry->first);
    html += L"</li>\n";
    out.Check();
  }
  html += L"</ul>\n</div>\n";

  html += L"<div id=\"search\" class=\"panel\" hidden>\n";
  html +=
      L"<input id=\"query\" type=\"search\" autocomplete=\"off\" "
      L"placeholder=\"Page, variable, form, element or procedure\" "
      L"aria-label=\"Search\">\n";
  html += L"<p id=\"count\"></p>\n<ul id=\"results\"></ul>\n</div>\n</div>\n";

  html += L"<iframe id=\"topic\" name=\"topic\" title=\"Topic\" src=\"";
  html += EscapeMarkup(SiteHref(site.FirstTopic));
  html += L"\"></iframe>\n";
  html += L"<script src=\"";
  html += kSiteSearchName;
  html += L"\"></script>\n<script src=\"";
  html += kSiteScriptName;
  html += L"\"></script>\n</body>\n</html>\n";
  // Hands on whatever is left after the last Check, so the last piece may be short.
  out.Flush();
}

std::wstring SiteIndexHTML(const BrowsableSite& site) {
  std::wstring html;
  StreamSiteIndexHTML(site, [&html](std::wstring_view piece) { html += piece; });
  return html;
}

void StreamSiteSearchScript(const std::vector<SiteSearchEntry>& entries,
                            const std::function<void(std::wstring_view)>& append) {
  std::vector<std::wstring> kinds;
  std::map<std::wstring, size_t> kind_numbers;
  for (const SiteSearchEntry& entry : entries) {
    // emplace fails for a kind already numbered, so kinds lists each kind once, in first-seen
    // order: Page, Form element, Form element give ["Page", "Form element"] and numbers 0, 1, 1.
    if (kind_numbers.emplace(*entry.Kind, kinds.size()).second) kinds.push_back(*entry.Kind);
  }
  Pieces out(append);
  std::wstring& text = out.Text();
  text += L"var quilletSearch = {\"kinds\": [";
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (i > 0) text += L", ";
    AppendJsonString(text, kinds[i]);
  }
  text += L"], \"entries\": [";
  bool first = true;
  for (const SiteSearchEntry& entry : entries) {
    // Each entry starts a new line, and only entries after the first need the comma.
    text += first ? L"\n[" : L",\n[";
    first = false;
    AppendJsonString(text, entry.Name);
    text += L", ";
    // The first loop numbered every kind, so this lookup never adds a key.
    text += ToText(static_cast<long long>(kind_numbers[*entry.Kind]));
    text += L", ";
    // The link is percent-encoded first, then escaped as a JSON string.
    AppendJsonString(text, SiteHref(*entry.Topic));
    text += L", ";
    AppendJsonString(text, *entry.Page);
    text += L']';
    out.Check();
  }
  text += L"]};\n";
  out.Flush();
}

std::wstring SiteSearchScript(const std::vector<SiteSearchEntry>& entries) {
  std::wstring text;
  StreamSiteSearchScript(entries, [&text](std::wstring_view piece) { text += piece; });
  return text;
}

void WriteBrowsableSite(const BrowsableSite& site, TopicSink& sink) {
  WithErrorContext(L"HTMLGenerator::WriteSite::", [&] {
    const std::wstring& folder = sink.OutputFolder();
    // The two install files are written whole before the two generated files.
    sink.Write(BuildPath(folder, std::wstring(kSiteStyleName)), site.StyleSheet);
    sink.Write(BuildPath(folder, std::wstring(kSiteScriptName)), site.Script);
    // The search entries and the index page of a large site make megabytes of text: written
    // as they are made.
    using TextWriter = TopicSink::TextWriter;
    sink.WriteTextInPieces(
        BuildPath(folder, std::wstring(kSiteSearchName)),
        [&](const TextWriter& write) { StreamSiteSearchScript(site.Search, write); });
    sink.WriteTextInPieces(BuildPath(folder, std::wstring(kSiteIndexName)),
                           [&](const TextWriter& write) { StreamSiteIndexHTML(site, write); });
  });
}

}  // namespace quillet
