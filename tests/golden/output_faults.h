// What a reader of the written help would trip over, checked over a whole output folder:
// a topic that libxml2's HTML parser finds an unbalanced table in, a marker character (a
// private-use character, written or as a character reference) in any topic, contents or
// index file, and a local link (href or src of a topic, Local of the contents or index) that
// names no written file in its exact letter case, and a template placeholder ("##Template...")
// left unfilled in a topic. Tests that use it link PkgConfig::LIBXML2.
#pragma once

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/text/encoding.h"
#include "platform/text/text.h"
#include "tests/support/html_check.h"
#include "tests/support/test_support.h"

namespace quillet::testing {

namespace output_faults_detail {

inline bool HasPrivateUse(const std::wstring& text) {
  static const std::regex reference("&#(5[7-9][0-9]{3}|6[0-3][0-9]{3});");
  if (std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0xE000 && c <= 0xF8FF; }))
    return true;
  const std::string ascii = ToUtf8(text);
  std::smatch m;
  for (auto it = ascii.cbegin(); std::regex_search(it, ascii.cend(), m, reference);
       it = m.suffix().first) {
    const int code = std::stoi(m[1].str());
    if (code >= 0xE000 && code <= 0xF8FF) return true;
  }
  return false;
}

// The written file a local link of a file in `base` names, relative to the output folder.
inline std::string LinkTarget(std::string link, const std::filesystem::path& base) {
  link = link.substr(0, link.find_first_of("#?"));
  for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}) {
    for (size_t at = link.find(entity); at != std::string::npos; at = link.find(entity, at + 1))
      link.replace(at, entity.size(), c);
  }
  std::string decoded;
  for (size_t i = 0; i < link.size(); ++i) {
    if (link[i] == '%' && i + 2 < link.size() && std::isxdigit(link[i + 1]) &&
        std::isxdigit(link[i + 2])) {
      decoded += static_cast<char>(std::stoi(link.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += link[i] == '\\' ? '/' : link[i];
    }
  }
  if (!decoded.empty() && decoded.front() == '/') return decoded.substr(1);
  return (base / decoded).lexically_normal().generic_string();
}

inline bool IsExternal(const std::string& link) {
  static const std::regex external("^([a-z][a-z0-9+.-]*:|#|//)", std::regex::icase);
  return link.empty() || std::regex_search(link, external);
}

}  // namespace output_faults_detail

// One line per fault, "<file>: <what>"; empty when the folder's help has none.
inline std::vector<std::string> OutputFaults(const std::filesystem::path& output) {
  namespace d = output_faults_detail;
  namespace fs = std::filesystem;
  static const std::regex local_value(R"re(name="Local"\s+value="([^"]*)")re", std::regex::icase);
  static const std::regex link_tag(R"re(<(a|img|link|script|frame|iframe|area)\b[^<>]*>)re",
                                   std::regex::icase);
  static const std::regex link_value(R"re(\s(href|src)\s*=\s*("([^"]*)"|'([^']*)'|([^\s>]+)))re",
                                     std::regex::icase);
  static const std::regex table_open("<table\\b", std::regex::icase);
  static const std::regex table_close("</table\\s*>", std::regex::icase);
  static const std::regex placeholder("##Template[A-Z]");

  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(output)) {
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), output).generic_string());
  }
  std::vector<std::string> faults;
  const auto check_link = [&](const std::string& file, const std::string& link) {
    if (d::IsExternal(link) || link.rfind("javascript", 0) == 0 || link.rfind("mk:", 0) == 0 ||
        link.rfind("ms-its", 0) == 0) {
      return;
    }
    const std::string target = d::LinkTarget(link, fs::path(file).parent_path());
    if (!target.empty() && !files.contains(target))
      faults.push_back(file + ": names no written file: " + link);
  };
  for (const std::string& file : files) {
    std::string lower = file;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool contents = lower.ends_with(".hhc") || lower.ends_with(".hhk");
    const bool topic = lower.ends_with(".html") || lower.ends_with(".htm");
    if (!contents && !topic) continue;
    const std::string bytes = ReadBytes(output / file);
    const std::wstring text = contents ? DecodeCp1252(bytes) : FromUtf8(bytes);
    if (d::HasPrivateUse(text)) faults.push_back(file + ": holds a marker character");
    if (contents) {
      for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), local_value);
           it != std::sregex_iterator(); ++it) {
        check_link(file, (*it)[1].str());
      }
      continue;
    }
    const auto count = [&](const std::regex& pattern) {
      return std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), pattern),
                           std::sregex_iterator());
    };
    if (count(table_open) != count(table_close)) faults.push_back(file + ": unbalanced tables");
    if (std::regex_search(bytes, placeholder))
      faults.push_back(file + ": holds an unfilled placeholder");
    for (const std::string& problem : HtmlProblems(bytes)) {
      if (problem.find("table") != std::string::npos) faults.push_back(file + ": " + problem);
    }
    for (auto tag = std::sregex_iterator(bytes.begin(), bytes.end(), link_tag);
         tag != std::sregex_iterator(); ++tag) {
      const std::string text_of_tag = (*tag)[0].str();
      for (auto value = std::sregex_iterator(text_of_tag.begin(), text_of_tag.end(), link_value);
           value != std::sregex_iterator(); ++value) {
        const std::string link =
            (*value)[3].matched ? (*value)[3].str()
                                : ((*value)[4].matched ? (*value)[4].str() : (*value)[5].str());
        check_link(file, link);
      }
    }
  }
  return faults;
}

}  // namespace quillet::testing
