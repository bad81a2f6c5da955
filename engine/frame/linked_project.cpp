/*
 * Reads a linked project's settings from its project file into a LinkedProject. Output folder,
 * project name and case flag come from the file's AppSettings. The extension alone decides the
 * ledgerist kind, and only that kind may pick up an XML export found beside the output.
 */
#include "engine/frame/linked_project.h"

#include "engine/frame/project_file.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

bool Flag(const Attributes& settings, std::wstring_view key) {
  // Text that ParseBoolean cannot read counts as false.
  return ParseBoolean(settings.Item(key)->Value()).value_or(false);
}

}  // namespace

bool LoadLinkedProject(std::wstring_view path, LinkedProject& project) {
  project = LinkedProject();
  const std::optional<ProjectFileCollections> file = ReadProjectFileCollections(path);
  if (!file) return false;
  const Attributes& settings = file->AppSettings;

  project.ViaLedgerist = SameText(GetExtensionName(path), L"ledgerist");
  project.OutputFolder = NormalizePath(settings.Item(L"SaveDirectory")->Value());
  project.ProjectName = settings.Item(L"Project")->Value();
  project.CaseSensitive = Flag(settings, L"CaseSensitive");
  if (project.ViaLedgerist && Flag(settings, L"XML")) {
    const std::wstring xml = BuildPath(project.OutputFolder, project.ProjectName + L".xml");
    // The path is resolved before the existence check, so only a found file is stored.
    if (const std::optional<std::wstring> found = ResolvePath(xml); found && FileExists(*found)) {
      project.XMLLocation = *found;
    }
  }
  // Checked last, so an incomplete file still fills in whatever values it had.
  return settings.Exists(L"SaveDirectory") && settings.Exists(L"Project");
}

}  // namespace quillet
