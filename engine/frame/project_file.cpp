#include "engine/frame/project_file.h"

#include "engine/common/log.h"
#include "engine/frame/relocate_path.h"
#include "platform/fs/fs.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr int32_t kFileNotFoundError = 53;
constexpr int32_t kPermissionDeniedError = 70;
constexpr int32_t kBadFileFormatError = 321;

Attributes NewCollection(std::wstring_view field, std::wstring_view record) {
  Attributes collection;
  // Whole paths are stored here; cutting them to a length would break them.
  collection.SetTrimString(false);
  collection.SetFieldDelimiterToken(field);
  collection.SetRecordDelimiterToken(record);
  return collection;
}

[[noreturn]] void RaiseLoadError(std::wstring_view path, int32_t number, std::wstring_view reason) {
  std::wstring description = L"\r\nAn error was encountered loading the project file ";
  description += path;
  description += L".\r\nThe error returned was: ";
  description += reason;
  RaiseLoggedError(number, L"Quillet", description);
}

// Reads the batch reader's value of every key of `keys` into `settings`.
void ReadBatchKeys(std::span<const ProjectSettingKey> keys, const Attributes& app_settings,
                   bool acl, ProjectSettings& settings) {
  for (const ProjectSettingKey& key : keys) {
    const bool present = app_settings.Exists(key.Key);
    const std::wstring value = present ? app_settings.Item(key.Key)->Value() : std::wstring();
    switch (key.Kind) {
      case SettingKind::kFolder:
        settings.*key.Text = NormalizePath(value);
        break;
      case SettingKind::kText:
        settings.*key.Text = value;
        break;
      case SettingKind::kFlag:
      case SettingKind::kTrueFalse:
        if (key.Flag == &ProjectSettings::AnyUser) {
          settings.AnyUser = acl && ParseBoolean(value).value_or(true);
        } else {
          settings.*key.Flag = ParseBoolean(value).value_or(!present && key.DefaultOn);
        }
        break;
    }
  }
}

// The project file is a list of lines: a page whose name holds a line break cannot be
// stored in it. Such pages are left out, each with a logged message; the others are kept.
Attributes StorableProjectFiles(const Attributes& project_files) {
  Attributes storable = NewProjectFiles();
  for (const auto& entry : project_files) {
    const AttributeItem& item = *entry.item;
    if (item.Key().find_first_of(L"\r\n") != std::wstring::npos ||
        item.Value().find_first_of(L"\r\n") != std::wstring::npos) {
      std::wstring shown = item.Value().empty() ? item.Key() : item.Value();
      ReplaceAll(shown, L"\r", L"\\r");
      ReplaceAll(shown, L"\n", L"\\n");
      WriteLog(L"The page [" + shown +
               L"] is not documented: its name holds a line break, which the project file "
               L"cannot store.");
      continue;
    }
    storable.Add(item.Key(), item.Value());
  }
  return storable;
}

}  // namespace

Attributes NewAppSettings() {
  return NewCollection(kAppSettingsFieldDelimiter, kAppSettingsRecordDelimiter);
}

Attributes NewProjectFiles() {
  Attributes files = NewCollection(kProjectFilesFieldDelimiter, kProjectFilesRecordDelimiter);
  files.SetCaseSensitive(true);
  return files;
}

ProjectFileCollections ParseProjectFileText(std::wstring_view text) {
  // Lines end in CR LF; a file saved with bare line feeds reads the same. A line that starts
  // with neither key continues the one before it (a page name holding a line break), so
  // that the pages after it are still read.
  std::wstring lines(text);
  ReplaceAll(lines, L"\r\n", L"\n");
  std::wstring app_settings, project_files;
  std::wstring* current = nullptr;
  for (const std::wstring& line : Split(lines, L"\n")) {
    if (StartsWith(line, L"AppSettings=", Case::kInsensitive)) {
      current = &app_settings;
      current->assign(line.substr(std::wstring_view(L"AppSettings=").size()));
    } else if (StartsWith(line, L"ProjectFiles=", Case::kInsensitive)) {
      current = &project_files;
      current->assign(line.substr(std::wstring_view(L"ProjectFiles=").size()));
    } else if (current != nullptr && !line.empty()) {
      *current += L'\n';
      *current += line;
    }
  }

  ProjectFileCollections collections{NewAppSettings(), NewProjectFiles()};
  collections.AppSettings.SetAttributeString(app_settings);
  Attributes files = NewProjectFiles();
  files.SetAttributeString(project_files);
  collections.ProjectFiles = StorableProjectFiles(files);
  return collections;
}

std::optional<ProjectFileCollections> ReadProjectFileCollections(std::wstring_view path) {
  const std::wstring normal = NormalizePath(path);
  const std::optional<std::string> bytes = ReadFileBytes(ResolvePath(normal).value_or(normal));
  if (!bytes) return std::nullopt;
  return ParseProjectFileText(DecodeCp1252(*bytes));
}

std::wstring ProjectFileText(const Attributes& app_settings, const Attributes& project_files) {
  Attributes outer = NewCollection(L"=", L"\r\n");
  outer.Add(L"AppSettings", app_settings.AttributeString());
  outer.Add(L"ProjectFiles", StorableProjectFiles(project_files).AttributeString());
  return outer.AttributeString();
}

BatchProject LoadProjectFile(std::wstring_view path, bool acl) {
  const std::wstring normal = NormalizePath(path);
  const std::optional<std::wstring> resolved = ResolvePath(normal);
  if (!resolved || !FileExists(*resolved)) {
    RaiseLoadError(path, kFileNotFoundError, L"File not found");
  }
  const std::optional<std::string> bytes = ReadFileBytes(*resolved);
  if (!bytes) RaiseLoadError(path, kPermissionDeniedError, L"Permission denied");
  // A project file is text: a NUL byte would cut a folder or a name short somewhere later.
  if (const size_t nul = bytes->find('\0'); nul != std::string::npos) {
    RaiseLoadError(path, kBadFileFormatError,
                   L"Invalid file format: the file holds a NUL byte (at byte " +
                       ToText(static_cast<long long>(nul)) + L"), so it is not a project file.");
  }
  ProjectFileCollections collections = ParseProjectFileText(DecodeCp1252(*bytes));

  BatchProject project{{}, std::move(collections.ProjectFiles)};
  BatchSettings& batch = project.Settings;
  ProjectSettings& settings = batch.Settings;
  ReadBatchKeys(WizardSettingKeys(), collections.AppSettings, acl, settings);
  ReadBatchKeys(BatchOnlySettingKeys(), collections.AppSettings, acl, settings);
  ApplySharedSettingRules(settings);

  batch.OutputFileName = settings.Project;
  const size_t dot = settings.Project.find(L'.');
  batch.ProjectName =
      dot == std::wstring::npos ? settings.Project : settings.Project.substr(0, dot);

  const RelocatedFolders folders = RelocatePath(settings, GetParentFolderName(*resolved));
  batch.SourceFolder = folders.SourceFolder;
  batch.OutputFolder = folders.OutputFolder;
  batch.ExternalListPath = folders.ExternalListPath;
  return project;
}

}  // namespace quillet
