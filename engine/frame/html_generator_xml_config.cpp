// The XML project configuration of a site ("Quillet.xml"): HTMLGenerator::ProcessXMLIni and
// the tables of the settings it overrides.
#include <iterator>

#include "engine/common/engine_values.h"
#include "engine/common/log.h"
#include "engine/frame/html_generator.h"
#include "engine/frame/site_definitions.h"
#include "engine/frame/xml_helper.h"
#include "engine/output/toc_definitions.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr std::wstring_view kSettings = L"//Config/Settings";
constexpr std::wstring_view kStandardGroups = L"//groups/standard";
constexpr std::wstring_view kMethodSeparator = L"^^";

// How a setting reaches the generator: through its property (with the property's effects)
// or by replacing the stored value only.
enum class Via { kProperty, kStored };

struct BooleanSetting {
  std::wstring_view attribute;
  bool GeneratorOptions::*option;  // null for the engine-wide colouring switch
  Via via;
};

// In the order they are applied.
constexpr BooleanSetting kBooleanSettings[] = {
    {L"@AnyUser", &GeneratorOptions::AnyUser, Via::kProperty},
    {L"@Override", &GeneratorOptions::ForceOverride, Via::kProperty},
    {L"@IncludeSource", &GeneratorOptions::IncludeSource, Via::kProperty},
    {L"@LaunchHelp", &GeneratorOptions::LaunchHelp, Via::kProperty},
    {L"@ParseSession", &GeneratorOptions::ParseSession, Via::kStored},
    {L"@ParseApplication", &GeneratorOptions::ParseApplication, Via::kStored},
    {L"@ParseForms", &GeneratorOptions::ParseHTMLForm, Via::kStored},
    {L"@ParseAnchors", &GeneratorOptions::ParseAnchor, Via::kStored},
    {L"@ParseRedirections", &GeneratorOptions::ParseRedirect, Via::kStored},
    {L"@ParseCookies", &GeneratorOptions::ParseCookies, Via::kStored},
    {L"@ParsePOST", &GeneratorOptions::ParseRequestForm, Via::kStored},
    {L"@ParseGET", &GeneratorOptions::ParseRequestQueryString, Via::kStored},
    {L"@ParseGeneric", &GeneratorOptions::ParseRequestGeneric, Via::kStored},
    {L"@ParseFrames", &GeneratorOptions::ParseFrames, Via::kStored},
    {L"@ParseMaps", &GeneratorOptions::ParseImageMaps, Via::kStored},
    {L"@ParseClientScript", &GeneratorOptions::ParseClientScript, Via::kStored},
    {L"@OutputMethods", &GeneratorOptions::OutputMethods, Via::kStored},
    {L"@OutputObjects", &GeneratorOptions::OutputObjects, Via::kStored},
    {L"@ExpandProcs", &GeneratorOptions::ExpandProcs, Via::kStored},
    {L"@RecurseIncludes", &GeneratorOptions::RecurseIncludes, Via::kStored},
    {L"@IncludeIncludesInOutput", &GeneratorOptions::IncludeIncludes, Via::kStored},
    {L"@Colorize", nullptr, Via::kStored},
    {L"@ClassicCHM", &GeneratorOptions::ClassicOutput, Via::kStored},
    {L"@BuildCHM", &GeneratorOptions::BuildCHM, Via::kStored},
    {L"@GenDefault", &GeneratorOptions::GenDefault, Via::kStored},
    {L"@SiteGraphs", &GeneratorOptions::SiteGraphs, Via::kStored},
};

// The text settings that are plain values, in their order; the paths and the output file
// name follow them (ApplyXMLTextSettings).
struct TextSetting {
  std::wstring_view attribute;
  std::wstring GeneratorOptions::*option;
};
constexpr TextSetting kTextSettings[] = {
    {L"@ProjectName", &GeneratorOptions::ProjectName},  // a plain property
    {L"@SessionName", &GeneratorOptions::SessionName},
    {L"@SessionDefaultProperty", &GeneratorOptions::SessionDefaultProperty},
};

// A folder from the configuration: trimmed, normalised, one trailing separator removed (so
// a doubled one keeps one). Empty when the text is blank.
std::wstring ConfiguredFolder(std::wstring_view text) {
  std::wstring path = NormalizePath(Trim(text));
  if (path.size() > 1 && path.back() == kPathSeparator) path.pop_back();
  return path;
}

// The path `path` as it is on disk (letter case resolved, a trailing separator kept), or as
// written when it does not exist yet.
std::wstring OnDisk(const std::wstring& path) {
  std::wstring resolved = ResolvePath(path).value_or(path);
  if (!path.empty() && path.back() == kPathSeparator && !resolved.empty() &&
      resolved.back() != kPathSeparator) {
    resolved.push_back(kPathSeparator);
  }
  return resolved;
}

}  // namespace

void HTMLGenerator::ProcessXMLIni(std::wstring_view config_file) {
  const std::wstring path = BuildPath(options_.SourcePath, NormalizePath(config_file));

  // Steps 1 and 2: a file that does not load changes nothing. The file is read only where
  // the site's pages are.
  const std::wstring on_disk = ResolvePath(CollapseDots(path)).value_or(path);
  if (const std::wstring refusal = files_->ReadRefusal(on_disk);
      !refusal.empty() && FileExists(on_disk)) {
    WriteLog(L"The XML project file [" + on_disk + L"] is not read: " + refusal + L".");
    return;
  }
  try {
    LoadXMLFile(path);
  } catch (...) {
    if (!options_.SilentMode) {
      Events().MessageBox(L"Unable to load the XML project file [" + path +
                              L"].  Processing will continue without any input from the XML "
                              L"file.\r\n\r\n" +
                              Replace(CurrentError().Description(), L"\r\n", L""),
                          0, L"Load XML Project Settings");
    }
    return;
  }

  // Relative folders in the file are taken from the folder it lies in.
  const std::wstring config_folder = GetParentFolderName(on_disk);

  // Every later step runs even when an earlier one failed; the last failure is reported.
  bool failed = false;
  std::wstring last_failure;
  auto remember_failure = [&] {
    failed = true;
    last_failure = CurrentError().Description();
  };
  auto step = [&](auto&& body) {
    try {
      body();
    } catch (...) {
      remember_failure();
    }
  };

  step([&] { WriteLog(L"Project settings are overriden from XML file.", kLogAlways); });
  step([&] {
    options_.CopyrightText = GetElementValue(L"//Config/CopyrightInfo");
    options_.StyleSheetName = GetElementValue(L"//Config/StyleSheetLocation");
    if (options_.StyleSheetName.empty()) options_.StyleSheetName = L"stylesheet.css";
    options_.ProjectPageHeader = GetElementValue(L"//Config/ProjectPageHeader");
    options_.ProjectDescription = GetElementValue(L"//Config/ProjectDescription");
  });
  step([&] {
    // The standard definition is read without a parse check: when it is missing or broken
    // the standard contents stay empty.
    XmlDocument standard = GetXMLDOM(true);
    standard.Load(InstallFolder() + L"xml/Standard.xml");
    page_sections_.RemoveAll();
    GetCustomGroupHeaders(L"standard", false, page_sections_, &page_data_, standard);
    standard_chapters_ = TransformNodes(L"xsl/StandardTOCLoad.xsl", L"toc", &standard);
  });
  step([&] { custom_chapters_ = TransformNodes(L"xsl/CustomTOCLoad.xsl", L"toc", nullptr); });
  step([&] {
    GetCustomGroupHeaders(L"//groups/custom", false, custom_sections_, &custom_data_,
                          *ConfigDocument());
  });
  step([&] {
    GetCustomGroupHeaders(std::wstring(kStandardGroups), true, page_sections_, &page_data_,
                          *ConfigDocument());
  });
  step([&] { ApplyXMLPlacement(); });
  step([&] { ApplyXMLBooleanSettings(); });
  step([&] {
    const Attributes directories =
        GetAttributeValues(L"//Config/Settings/VirtualDirectories/Directory", L"@PhysicalPath");
    for (const auto& entry : directories) {
      files_->AddVirtualRef(entry.item->Key(), entry.item->Value(), config_folder);
    }
  });
  step([&] {
    const Attributes variables =
        GetAttributeValues(L"//Config/Settings/ReplacementVariables/Variable", L"@Replacement");
    for (const auto& entry : variables) {
      global_descriptions_->Add(entry.item->Key(), entry.item->Value())->SetResolved(true);
    }
  });
  step([&] {
    // The include catalogue reads the same descriptions and methods as the pages (shared).
    files_->SetAttributeList(global_descriptions_);
    files_->SetMethods(global_methods_);
    std::wstring failure;
    ApplyXMLMethods(failure);
    if (!failure.empty()) {
      failed = true;
      last_failure = failure;
    }
  });
  step([&] { ApplyXMLTextSettings(); });
  step([&] {
    ReleaseXMLDOM();
    xml_config_loaded_ = true;
  });

  if (!failed) return;
  if (!options_.SilentMode) {
    Events().MessageBox(L"One or more errors occured processing the XML project file [" + path +
                            L"].  Details are present in the log file.\r\nProject settings used "
                            L"will be a mix of those defined for the project and those from "
                            L"the XML file depending upon where the error occured.",
                        0, L"Load Project Settings");
  }
  WriteLog(L"Error processing XML project file [" + path +
               L"].  Project settings used will be a mix of those defined for the project and "
               L"those from the XML file. Error: " +
               last_failure,
           kLogAlways);
}

void HTMLGenerator::ApplyXMLPlacement() {
  const std::wstring order = GetAttributeValue(kStandardGroups, L"@order");
  standard_order_ = true;
  subordinate_group_.clear();
  if (order == L"lead") return;
  if (order == L"follow") {
    standard_order_ = false;
    return;
  }
  if (order == L"subordinate") {
    const std::wstring group = GetAttributeValue(kStandardGroups, L"@subordinate");
    if (custom_sections_.Find(group) != nullptr) {
      standard_order_ = false;
      subordinate_group_ = group;
      return;
    }
    WriteLog(L"User has defined a subordinate of [" + group +
                 L"], but this is not a top level custom group.  Defaults will be used.",
             kLogAlways);
    return;
  }
  if (!order.empty()) {
    WriteLog(L"User has used an undefined order value of [" + order + L"].  Defaults will be used.",
             kLogAlways);
  }
}

void HTMLGenerator::ApplyXMLBooleanSettings() {
  for (const BooleanSetting& setting : kBooleanSettings) {
    const bool current = setting.option != nullptr ? options_.*setting.option : ColorizeListings();
    const bool value = GetBooleanAttributeValue(kSettings, setting.attribute, current);
    if (setting.option == nullptr) {
      SetColorizeListings(value);
      continue;
    }
    options_.*setting.option = value;
    // The one property with an effect beyond its value: the include catalogue learns it.
    if (setting.via == Via::kProperty && setting.option == &GeneratorOptions::IncludeSource) {
      files_->SetIncludeSource(value);
    }
  }
}

void HTMLGenerator::ApplyXMLMethods(std::wstring& failure) {
  const Attributes methods = GetSplitableAttributeValues(
      L"//Config/Settings/MethodDefintions/Method", kMethodSeparator, L"@Parameter", L"@Type");
  for (const auto& entry : methods) {
    const std::wstring& value = entry.item->Value();
    const size_t cut = value.find(kMethodSeparator);
    const std::wstring_view text(value);
    const std::optional<int32_t> number = MethodNumber(text.substr(0, cut));
    const std::optional<int32_t> mode =
        cut == std::wstring::npos ? std::nullopt
                                  : MethodNumber(text.substr(cut + kMethodSeparator.size()));
    if (!number || !mode) {
      // This method is left out; the ones after it are still added.
      failure = L"The link method [" + entry.item->Key() +
                L"] has the parameter number and mode [" + value +
                L"], which are not both whole numbers.";
      continue;
    }
    global_methods_->Add(entry.item->Key(), *number, *mode);
  }
}

void HTMLGenerator::ApplyXMLTextSettings() {
  for (const TextSetting& setting : kTextSettings) {
    const std::wstring value = GetAttributeValue(kSettings, setting.attribute);
    if (!value.empty()) options_.*setting.option = value;
  }
  const std::wstring output_file = GetAttributeValue(kSettings, L"@OutputFileName");
  if (!output_file.empty()) ProjectFile(output_file);
  const std::wstring source = ConfiguredFolder(GetAttributeValue(kSettings, L"@SourcePath"));
  if (!source.empty()) SetSourcePath(OnDisk(source));
  const std::wstring destination =
      ConfiguredFolder(GetAttributeValue(kSettings, L"@DestinationPath"));
  if (!destination.empty()) SetDestinationFromXML(destination);
}

void HTMLGenerator::SetDestinationFromXML(const std::wstring& path) {
  // The configuration comes with the site; the output folder is the user's. The site may
  // choose a folder inside it (a relative path is taken from it), never one elsewhere.
  const std::wstring& current = options_.DestinationPath;
  const std::wstring target = CollapseDots(IsAbsolutePath(path) ? path : BuildPath(current, path));
  if (current.empty() || !IsPathInside(target, current)) {
    WriteLog(L"The output folder [" + path +
                 L"] of the XML project file lies outside the project's output folder [" + current +
                 L"].  The project's output folder will be used.",
             kLogAlways);
    return;
  }
  const std::wstring folder = OnDisk(target);
  if (!FolderExists(folder)) CreateFolders(folder);
  options_.DestinationPath = folder;
}

}  // namespace quillet
