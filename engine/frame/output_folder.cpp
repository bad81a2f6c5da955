/*
 * Decides whether an output folder clashes with a source folder, and whether a file lies in the
 * output folder. Both compare resolved locations with IsPathInside.
 */
#include "engine/frame/output_folder.h"

#include "platform/fs/fs.h"

namespace quillet {
namespace {

std::wstring Located(std::wstring_view path) {
  // A path RealPath cannot resolve, such as a folder not yet made, falls back to its absolute form
  // and is judged by its text.
  return RealPath(path).value_or(AbsolutePath(path));
}

}  // namespace

std::optional<std::wstring> OutputFolderConflict(std::wstring_view source_folder,
                                                 std::wstring_view output_folder) {
  // An empty folder on either side never conflicts.
  if (source_folder.empty() || output_folder.empty()) return std::nullopt;
  if (!IsPathInside(Located(output_folder), Located(source_folder))) return std::nullopt;
  return L"\r\nThe output folder [" + std::wstring(output_folder) +
         L"] is the source folder or lies inside it [" + std::wstring(source_folder) +
         L"].\r\nQuillet would overwrite and delete the site's own files there, and document "
         L"its own output as pages.  Please choose an output folder outside the source folder.";
}

bool LiesInOutputFolder(std::wstring_view path, std::wstring_view output_folder) {
  // With no output folder, no file belongs to it.
  if (output_folder.empty()) return false;
  return IsPathInside(Located(path), Located(output_folder));
}

}  // namespace quillet
