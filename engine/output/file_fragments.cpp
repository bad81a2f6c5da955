// Procedure, include and object sections of page and include topics.
//
// Markup note: each section closes exactly the elements it opens, so a topic stays
// well-formed HTML wherever the template places it.
#include "engine/output/file_fragments.h"

#include "engine/analysis/file.h"
#include "engine/analysis/files.h"
#include "engine/analysis/procs.h"
#include "engine/common/attributes.h"
#include "engine/common/error_context.h"
#include "engine/common/hex_name.h"
#include "engine/output/site_text_html.h"
#include "platform/fs/fs.h"
#include "platform/text/markup.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// Writes one procedure as a one-cell table that closes everything it opens. Only when `linked`
// does the name link to `listing_href` + "#" + the procedure's line number; otherwise the name is
// escaped text.
void AppendProc(std::wstring& html, const Proc& proc, bool linked, std::wstring_view listing_href) {
  if (linked) {
    html +=
        L"<TABLE border=\"0\" cellpadding=\"5\" width=\"90%\" cellspacing='0'><TR "
        L"VALIGN=\"top\"><TD >";
    html += L"<a href=\"";
    html += listing_href;
    html += L"#";
    html += ToText(proc.LineNumber());
    html += L"\">";
    html += EscapeMarkup(proc.Name());
    html += L"</a>";
  } else {
    html +=
        L"<TABLE border=\"0\" cellpadding=\"5\" width=\"90%\" cellspacing='0'><TR "
        L"VALIGN=\"top\"><TD>";
    html += EscapeMarkup(proc.Name());
  }
  html += L"<br><blockquote>";
  // Each block below is written only when its value is non-empty. Descriptions and return values
  // go through SiteTextHTML; names, parameter names, Passed values and events go through
  // EscapeMarkup.
  if (!proc.Description().empty()) {
    html += L"<font class='clsLabelDescription'>";
    html += SiteTextHTML(proc.Description());
    html += L"</font><br><br>";
  }
  if (!proc.MethodType().empty()) {
    html += L"<font class='clsSectionHeader'>Procedure type: </font>";
    html += proc.MethodType();
    html += L" <br>";
  }
  // The event is shown only under an execution context: a procedure with an event description but
  // no location shows neither line. With both, " Event" follows the location, so "Client " gives
  // "Client  Event".
  if (!proc.Location().empty()) {
    html += L"<font class='clsSectionHeader'>Execution context: </font>";
    html += proc.Location();
    if (proc.EventDescription().empty()) {
      html += L"<br>";
    } else {
      html += L" Event <br>";
      html += L"<font class='clsSectionHeader'>Associated event: </font>";
      html += EscapeMarkup(proc.EventDescription());
      html += L"<br>";
    }
  }
  if (!proc.ReturnValue().empty()) {
    html += L"<font class='clsSectionHeader'>Return value:</font>";
    html += SiteTextHTML(proc.ReturnValue());
    html += L"<br>";
  }
  // The table is opened only when there is at least one parameter. Each row's last cell ends with
  // "&nbsp;", so a parameter with no data type and no description still gets a non-empty cell.
  if (proc.Parameters().Count() > 0) {
    html +=
        L"<TABLE border=\"0\" cellpadding=\"5\" cols=\"3\" cellspacing='0' "
        L"width=\"587\"><TR VALIGN=\"top\"><TD width=\"27%\" "
        L"class='clsTableHeader'>Parameter name</TD><TD width=23% "
        L"class='clsTableHeader'>Passed</TD><TD width=\"50%\" align=\"center\" "
        L"class='clsTableHeader'>Description</TD></TR>";
    for (const auto& entry : proc.Parameters()) {
      const ProcParameter& parameter = *entry.item;
      html += L"<TR VALIGN=\"top\"><TD class='clsTableBorder'>";
      html += EscapeMarkup(parameter.Name());
      html += L"</TD><TD class='clsTableBorder'>";
      html += EscapeMarkup(parameter.Passed());
      html += L"</td><td class='clsTableBorder'>";
      if (!parameter.DataType().empty()) {
        html += L"<b>Data type:</b> ";
        html += SiteTextHTML(parameter.DataType());
        html += L"<br>";
      }
      if (!parameter.Description().empty()) {
        html += SiteTextHTML(parameter.Description());
        html += L"<br>";
      }
      html += L"&nbsp;</TD></TR>";
    }
    html += L"</table>";
  }
  html += L"</blockquote></TD></TR></table>";
}

}  // namespace

void StreamProcHTML(const File& file, std::wstring_view source_listing,
                    const std::function<void(std::wstring_view)>& write) {
  WithErrorContext(L"File::ProcHTML::", [&] {
    const std::shared_ptr<Procs>& located = file.LocatedProcs();
    // A null list and an empty list both write nothing, not even the heading.
    if (!located || located->Count() == 0) return;
    // Sorts a copy, so the file's own LocatedProcs keep their order; the tests expect "a<b" ahead
    // of "Zeta".
    Procs sorted;
    sorted.AddProcs(*located);
    sorted.SortByKey(eAscending);

    const bool linked = file.IncludeSource();
    const std::wstring listing_href = EscapeMarkup(LinkTarget(source_listing));
    write(L"<p class='clsSectionHeader'>Methods in file:</p><blockquote>");
    // One buffer is cleared and refilled for each procedure, so `write` gets one procedure at a
    // time and the whole section is never held here. ProcHTML's writer joins the pieces back into
    // one string.
    std::wstring piece;
    for (const auto& entry : sorted) {
      piece.clear();
      AppendProc(piece, *entry.item, linked, listing_href);
      write(piece);
    }
    write(L"</blockquote>");
  });
}

std::wstring ProcHTML(const File& file, std::wstring_view source_listing) {
  std::wstring html;
  StreamProcHTML(file, source_listing, [&](std::wstring_view piece) { html += piece; });
  return html;
}

std::wstring IncludeFileHTML(const File& file, Files* project_files) {
  return WithErrorContext(L"File::IncludeFileHTML::", [&]() -> std::wstring {
    const Attributes& includes = *file.Includes();
    if (includes.Count() == 0) return {};
    std::wstring html =
        L"<p class='clsSectionHeader'>Files directly included:</p><blockquote><TABLE "
        L"border=\"0\" cellspacing='0' cellpadding=\"5\" cols=\"2\" width=\"587\"><TR "
        L"VALIGN=top><TD width=\"27%\" class='clsTableHeader'>File path</TD><TD width=\"73%\" "
        L"class='clsTableHeader'>Type</TD></TR>";
    for (const auto& entry : includes) {
      const std::wstring& reference = entry.item->Key();
      const std::wstring& type = entry.item->Value();
      std::wstring link;
      // A link needs all three: the file's IncludeIncludes flag, a catalogue, and a resolved path
      // the catalogue holds. In the tests, "menu.inc" listed by admin/users.asp resolves to the
      // catalogued admin/menu.inc and gets a link, while "../inc/notcatalogued.inc" stays plain.
      if (file.IncludeIncludes() && project_files != nullptr) {
        const std::wstring path = project_files->ResolveListedReference(file, reference, type).path;
        // Only a catalogued include gets a topic of its own.
        if (!path.empty() && project_files->Exists(path)) link = project_files->TopicStem(path);
      }
      // The shown text is always the reference as listed, escaped; only the href comes from the
      // topic stem. Plain rows use the class clsTableBorderKey instead.
      if (!link.empty()) {
        link += L".html";
        html += L"<TR VALIGN=\"top\"><TD width=\"60%\" class='clsTableBorder'><nobr><a href=\"";
        html += EscapeMarkup(LinkTarget(link));
        html += L"\">";
        html += EscapeMarkup(reference);
        html += L"</a></nobr></TD>";
      } else {
        html += L"<TR VALIGN=\"top\"><TD width=\"60%\" class='clsTableBorderKey'><nobr>";
        html += EscapeMarkup(reference);
        html += L"</nobr></TD>";
      }
      html += L"<TD width=\"40%\" class='clsTableBorder'>";
      html += EscapeMarkup(type);
      html += L"&nbsp;</TD></TR>";
    }
    html += L"</table></blockquote>";
    return html;
  });
}

std::wstring PageObjectHTML(const File& file, Attributes& objects,
                            const ObjectUsageRenderer& render) {
  return WithErrorContext(L"File::PageObjectHTML::", [&]() -> std::wstring {
    // An empty `render` gives empty text and leaves `objects` untouched. A renderer may still fill
    // `objects` and return nothing, and then no heading is written.
    if (!render) return {};
    const std::wstring rendering = render(file, objects);
    if (rendering.empty()) return {};
    std::wstring html = L"<p class='clsSectionHeader'>Object usage:</p><blockquote>";
    html += rendering;
    html += L"</blockquote>";
    return html;
  });
}

}  // namespace quillet
