// What the page writers take from the engine besides the page itself: the template, the
// options that shape the topics, and the shared collections they file into. The generator
// fills one and hands it to every page it writes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

class Attributes;
class PageKeys;
class File;
class Files;
class SiteFlow;
class TOCDataGroup;
class TOCSections;

// Renders the COM objects a file creates, sorted by key, as the object usage section's body,
// and records each object in `objects`; empty text when the file creates none.
using ObjectUsageRenderer = std::function<std::wstring(const File& file, Attributes& objects)>;

struct PageWriterContext {
  // The text of "template.nhtml".
  std::wstring_view PageTemplate;

  bool GuessHyperLinks = false;
  // The project's pages by site path (page_keys.h): the targets links can lead to. May be
  // null (no link leads to a project page then).
  std::shared_ptr<const PageKeys> KnownPages;

  // The linked database help.
  std::wstring SQLProjectName;
  bool SQLCaseSenstive = false;
  bool SQLViaLedgerist = false;
  // SQL object name -> the object's index key in the linked help; may be null (empty).
  const Attributes* SQLIndex = nullptr;

  std::wstring CopyrightText;

  // Records a written file for clean-up; a path already recorded is left as it is. May be
  // empty (nothing is recorded).
  std::function<void(const std::wstring& path)> AddTempFile;
  // Enters a page in the index: key = the page's site path, value = its Name. May be empty.
  std::function<void(const std::wstring& key, const std::wstring& value)> AddIndexEntry;

  // The project's catalogue of includes, through which included files are linked to their
  // topics; may be null (includes are then listed without links).
  Files* ProjectFiles = nullptr;

  bool OutputMethods = false;
  bool OutputObjects = false;
  // Renders a file's COM objects (RenderObjectUsage of object_usage.h); when empty, the
  // object section stays empty.
  ObjectUsageRenderer RenderObjectUsage;

  // The standard table of contents the pages are filed into; both must be given.
  TOCDataGroup* PageData = nullptr;
  TOCSections* PageSections = nullptr;

  bool ClassicOutput = false;
  std::wstring StyleSheetName = L"stylesheet.css";
  std::wstring ProjectName;
  // A custom page header from the XML configuration; empty for the standard one.
  std::wstring ProjectPageHeader;

  // How the site's pages lead to each other; null when the topics show no flow picture.
  const SiteFlow* Flow = nullptr;
};

}  // namespace quillet
