// Checks that generated topics parse as HTML: the problems libxml2's HTML parser reports.
// Tests that use it link PkgConfig::LIBXML2.
#pragma once

#include <libxml/HTMLparser.h>
#include <libxml/xmlerror.h>

#include <string>
#include <string_view>
#include <vector>

namespace quillet::testing {

// Every error and warning the parser reports for `html` (UTF-8), as "line N: message".
// "Tag nobr invalid" is not reported: the no-break element is outside the HTML 4 tables the
// parser knows, but every browser and help viewer shows it.
inline std::vector<std::string> HtmlProblems(std::string_view html) {
  std::vector<std::string> problems;
  xmlSetStructuredErrorFunc(&problems, [](void* sink, xmlErrorPtr error) {
    std::string message = error->message != nullptr ? error->message : "";
    while (!message.empty() && message.back() == '\n')
      message.pop_back();
    if (error->code == XML_HTML_UNKNOWN_TAG && message == "Tag nobr invalid") return;
    static_cast<std::vector<std::string>*>(sink)->push_back("line " + std::to_string(error->line) +
                                                            ": " + message);
  });
  htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), "topic.html", "UTF-8",
                                  HTML_PARSE_NONET);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  if (doc == nullptr) problems.push_back("no document");
  xmlFreeDoc(doc);
  return problems;
}

}  // namespace quillet::testing
