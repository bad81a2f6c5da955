/*
 * Renders the COM objects a source file uses as HTML blocks and records their identifiers in a
 * shared usage list. RenderObjectUsage copies the file's objects, sorts the copy and hands it to
 * PageObjectsHTML. That function writes one header and blockquote per object and leaves out each
 * line whose value is empty. Every non-empty ClassID or ProgID also goes into `usage`, so calls
 * across files build one list.
 */
#include "engine/output/object_usage.h"

#include <string_view>

#include "engine/analysis/file.h"
#include "engine/common/attributes.h"
#include "engine/common/error_context.h"
#include "engine/model/page_objects.h"
#include "engine/output/site_text_html.h"

namespace quillet {
namespace {

// This closing is shared by every labelled line, and it closes the nobr that Line opens.
constexpr std::wstring_view kLineEnd = L"</nobr></font><br>";

// A labelled line for a value, when the value is not empty.
void Line(std::wstring& html, std::wstring_view label, const std::wstring& value) {
  if (value.empty()) return;
  html += L"<font class='clsLabelHeader'>";
  html += label;
  html += L"</font><font class='clsLabelDescription'><nobr>";
  html += SiteTextHTML(value);
  html += kLineEnd;
}

// Three of the labels keep a trailing space in the output. Any other scope gives empty text, which
// leaves out the scope line.
std::wstring_view ScopeText(int32_t scope) {
  switch (scope) {
    case eApplicationScope:
      return L"Application ";
    case ePageScope:
      return L"Page ";
    case eSessionScope:
      return L"Session ";
    case eUnmanagedPageScope:
      return L"Unmanaged page";
    default:
      return L"";
  }
}

void ObjectHTML(std::wstring& html, const PageObject& object, Attributes& usage) {
  html += object.Execution == eObjectOnClient ? L"<p class='clsSectionHeader'>Client object: "
                                              : L"<p class='clsSectionHeader'>Server object: ";
  html += SiteTextHTML(object.Key);
  html += L"</p><blockquote>";
  if (!object.Description.empty()) {
    html += L"<font class='clsObjectDescription'>";
    html += SiteTextHTML(object.Description);
    html += L"</font><br>";
  }
  Line(html, L"Object identifier: ", object.ObjectID);
  Line(html, L"Object name: ", object.Name);
  // The scope line has no nobr, unlike the lines written by Line.
  if (const std::wstring_view scope = ScopeText(object.Scope); !scope.empty()) {
    html += L"<font class='clsLabelHeader'>Object scope: </font><font class='clsLabelDescription'>";
    html += scope;
    html += L"</font><br>";
  }
  Line(html, L"Class Id: ", object.ClassID);
  // The usage key is the id and its value is the object's description, which may be empty.
  if (!object.ClassID.empty()) usage.Add(object.ClassID, object.Description);
  Line(html, L"Java applet class file: ", object.JavaCode);
  Line(html, L"Code base ", object.CodeBase);
  Line(html, L"Data location: ", object.DataLocation);
  Line(html, L"Data MIME Type: ", object.DataType);
  Line(html, L"Prog Id: ", object.ProgID);
  if (!object.ProgID.empty()) usage.Add(object.ProgID, object.Description);
  Line(html, L"Class name: ", object.ClassName);
  Line(html, L"Execution server: ", object.ExecutionServer);
  Line(html, L"Version: ", object.Version);
  html += L"</blockquote>";
}

}  // namespace

std::wstring PageObjectsHTML(const PageObjects& objects, Attributes& usage) {
  std::wstring html;
  for (const auto& entry : objects)
    ObjectHTML(html, *entry.item, usage);
  return html;
}

std::wstring RenderObjectUsage(const File& file, Attributes& usage) {
  return WithErrorContext(L"PageObjects::HTMLString::", [&]() -> std::wstring {
    // A missing or empty collection returns empty text before any copy is made.
    const PageObjects* found = file.GetPageObjects().get();
    if (found == nullptr || found->Count() == 0) return {};
    // The sort is done on a copy, so the file's own collection keeps its order.
    PageObjects sorted;
    sorted.AddPageObjects(*found);
    sorted.SortByKey(1);
    return PageObjectsHTML(sorted, usage);
  });
}

}  // namespace quillet
