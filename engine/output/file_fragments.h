// The sections a page or include topic shows for what its source file defines and uses: the
// procedures it declares, the files it includes directly and the COM objects it creates.
// Each is empty text when its list is empty; each logs a failure with "File::" + its name +
// "::" in front of the description and raises it again.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/output/page_writer_context.h"

namespace quillet {

class Attributes;
class File;
class Files;

// "Methods in file:": the file's located procedures sorted by name, each with its
// description, kind, execution context, event, return value and parameter table. With the
// file's IncludeSource set, each name links to its line in the listing `source_listing`
// (a topic name such as "admin!users.asp_src.html").
std::wstring ProcHTML(const File& file, std::wstring_view source_listing);
// The same text handed to `write` in pieces as it is made (the heading, each procedure, the
// end; nothing when the file has no procedures): a script library of a few thousand
// procedures makes megabytes of it. Each piece begins with "<" and ends with ">".
void StreamProcHTML(const File& file, std::wstring_view source_listing,
                    const std::function<void(std::wstring_view)>& write);

// "Files directly included:": one row per entry of the file's include list, in order. With
// the file's IncludeIncludes set, an include that `project_files` resolves to a catalogued
// file links to that include's topic; any other is listed as plain text. `project_files` may
// be null (no links).
std::wstring IncludeFileHTML(const File& file, Files* project_files);

// "Object usage:": the COM objects the file creates, as `render` lists them; `objects`
// receives the objects used, for filing. Empty text when `render` is empty (the engine has
// no object analysis) or lists nothing.
std::wstring PageObjectHTML(const File& file, Attributes& objects,
                            const ObjectUsageRenderer& render);

}  // namespace quillet
