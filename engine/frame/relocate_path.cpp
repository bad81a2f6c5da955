#include "engine/frame/relocate_path.h"

#include "engine/analysis/relative_path.h"
#include "engine/frame/project_settings.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

bool HasDriveLetter(std::wstring_view path) {
  return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == L':';
}

// The folder `base` moved by the relative path `relative`: the full path of base + separator
// + relative, by text (the folders need not exist).
std::wstring Follow(std::wstring_view base, std::wstring_view relative) {
  std::wstring joined(base);
  joined += kPathSeparator;
  joined += relative;
  return CollapseDots(joined);
}

// One trailing separator dropped; the root itself stays.
std::wstring DropTrailingSeparator(std::wstring folder) {
  if (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
  return folder;
}

}  // namespace

std::wstring FollowProjectDrive(std::wstring_view path, std::wstring_view project_folder) {
  std::wstring out(path);
  if (HasDriveLetter(path) && HasDriveLetter(project_folder) &&
      FoldChar(path[0]) != FoldChar(project_folder[0])) {
    out[0] = project_folder[0];
  }
  return out;
}

RelocatedFolders RelocatePath(const ProjectSettings& settings, std::wstring_view project_folder) {
  RelocatedFolders out;
  std::wstring stored_source;  // the source folder, or the list's folder, as stored
  std::wstring list_name;
  if (settings.ExternalList) {
    const std::wstring& list = settings.ExternalFileList;
    const size_t cut = list.rfind(kPathSeparator);
    if (cut != std::wstring::npos) {
      stored_source = list.substr(0, cut);
      list_name = list.substr(cut + 1);
    } else {
      list_name = list;
    }
  } else {
    stored_source = settings.LoadDirectory;
  }

  const std::wstring source = FollowProjectDrive(stored_source, project_folder);
  // What the output folder is related to: the followed source folder, but the list's folder
  // as stored.
  const std::wstring& anchor = settings.ExternalList ? stored_source : source;
  const std::wstring relative = GetRelativePath(source, project_folder);
  out.SourceFolder = relative.empty() ? source : Follow(source, relative);
  if (settings.ExternalList) {
    out.ExternalListPath = out.SourceFolder;
    out.ExternalListPath += kPathSeparator;
    out.ExternalListPath += list_name;
  }

  if (settings.Relative) {
    const std::wstring output = FollowProjectDrive(settings.SaveDirectory, project_folder);
    const std::wstring output_relative = GetRelativePath(anchor, output);
    out.OutputFolder = output_relative.empty() ? output : Follow(out.SourceFolder, output_relative);
  } else {
    out.OutputFolder = settings.SaveDirectory;
  }

  out.SourceFolder = DropTrailingSeparator(out.SourceFolder);
  out.OutputFolder = DropTrailingSeparator(out.OutputFolder);
  return out;
}

}  // namespace quillet
