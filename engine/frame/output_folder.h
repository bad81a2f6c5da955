// What a run may take as its output folder, and which files belong to it.
//
// A run writes, overwrites and cleans up files in its output folder. That folder must
// therefore lie apart from the site: were it the source folder or inside it, the site's own
// files of the same names would be overwritten and deleted, and the next run would document
// the previous run's topics as pages. Folders are compared where they really are, after
// every link is resolved.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// The message refusing `output_folder`, or nothing when it is neither `source_folder` nor
// inside it. Folders that do not exist are judged by their text.
std::optional<std::wstring> OutputFolderConflict(std::wstring_view source_folder,
                                                 std::wstring_view output_folder);

// True when the file `path` really lies in `output_folder` (or below it), links resolved.
bool LiesInOutputFolder(std::wstring_view path, std::wstring_view output_folder);

}  // namespace quillet
