/*
 * Converts ProjectSettings to and from the wizard's key/value form, driven by WizardSettingKeys,
 * where each entry has a key, a kind and a pointer to a text or bool member.
 * WizardSettingsCollection walks the table in order and writes each member as text.
 * SaveProjectFile wraps that collection with the project files into file text. ReadWizardSettings
 * pulls each key through a lookup function, writes only the members the rules allow, and finishes
 * with ApplySharedSettingRules.
 */
#include "engine/frame/wizard_settings.h"

#include "engine/frame/project_file.h"
#include "platform/fs/fs.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {

Attributes WizardSettingsCollection(const ProjectSettings& settings) {
  Attributes collection = NewAppSettings();
  for (const ProjectSettingKey& key : WizardSettingKeys()) {
    switch (key.Kind) {
      case SettingKind::kFolder:
      case SettingKind::kText:
        // Member-pointer access: key.Text selects which string field of settings is written.
        collection.Add(key.Key, settings.*key.Text);
        break;
      case SettingKind::kFlag:
        collection.Add(key.Key, settings.*key.Flag ? L"1" : L"0");
        break;
      case SettingKind::kTrueFalse:
        collection.Add(key.Key, settings.*key.Flag ? L"True" : L"False");
        break;
    }
  }
  return collection;
}

bool SaveProjectFile(std::wstring_view path, const ProjectSettings& settings,
                     const Attributes& project_files) {
  const std::wstring text = ProjectFileText(WizardSettingsCollection(settings), project_files);
  // The result is WriteFileBytes's; an unwritable path returns false and raises nothing here.
  return WriteFileBytes(NormalizePath(path), EncodeCp1252(text));
}

void ReadWizardSettings(const SettingLookup& lookup, const WizardReadOptions& options,
                        ProjectSettings& settings) {
  for (const ProjectSettingKey& key : WizardSettingKeys()) {
    const std::optional<std::wstring> value = lookup(key.Key);
    if (key.Kind == SettingKind::kFolder || key.Kind == SettingKind::kText) {
      if (value) {
        settings.*key.Text = key.Kind == SettingKind::kFolder ? NormalizePath(*value) : *value;
      }
      continue;
    }
    // Keys of this kind are never read on their own; the Recurse branch below reads "AllFiles"
    // itself.
    if (key.Kind == SettingKind::kTrueFalse) continue;  // "AllFiles" goes with "Recurse"
    const std::optional<int32_t> number = value ? ParseInt32(*value) : std::nullopt;
    bool& flag = settings.*key.Flag;
    if (key.Flag == &ProjectSettings::AnyUser) {
      // Without ACL the box is untouched even for "0"; with ACL a missing or non-integer value
      // counts as 1 and checks it.
      if (options.Acl) flag = number.value_or(1) != 0;
    } else if (key.Flag == &ProjectSettings::Recurse) {
      // A missing or non-integer "Recurse" forces recurse on and AllFiles off, and "AllFiles" is
      // not consulted.
      if (!number) {
        settings.Recurse = true;
        settings.AllFiles = false;
        continue;
      }
      settings.Recurse = *number != 0;
      const std::optional<std::wstring> all_files = lookup(L"AllFiles");
      if (const std::optional<bool> mode = all_files ? ParseBoolean(*all_files) : std::nullopt) {
        settings.AllFiles = *mode;
      } else if (!all_files && options.SelectModeWithoutAllFiles) {
        settings.AllFiles = false;
      }
    } else if (number) {
      flag = *number != 0;
    } else if (!value && key.DefaultOn) {
      flag = true;
    } else if ((key.Flag == &ProjectSettings::Modern || key.Flag == &ProjectSettings::Colorize) &&
               Trim(value.value_or(L"")).empty()) {
      flag = false;
    }
  }
  ApplySharedSettingRules(settings);
}

void ReadWizardSettings(const Attributes& app_settings, const WizardReadOptions& options,
                        ProjectSettings& settings) {
  ReadWizardSettings(
      [&](std::wstring_view key) -> std::optional<std::wstring> {
        // Absent keys return nullopt, so the reader can tell "missing" from an empty value.
        if (!app_settings.Exists(key)) return std::nullopt;
        return app_settings.Item(key)->Value();
      },
      options, settings);
}

}  // namespace quillet
