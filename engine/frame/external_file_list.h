// The external file list: a text file naming the files of a batch run, one per line, used
// instead of the project file's own list when the project sets "ExternalList".
#pragma once

#include <string_view>

#include "engine/common/attributes.h"

namespace quillet {

// The files of the list at `list_path`, each with key and value = its full path. Lines are
// trimmed; empty lines and lines beginning with "--" are skipped; a relative line is taken
// from `source_folder`. A file that does not exist is logged as "While loading the external
// file list, [" + line + "] was not found." and skipped. A list that cannot be read gives an
// empty collection.
Attributes LoadExternalFileList(std::wstring_view list_path, std::wstring_view source_folder);

}  // namespace quillet
