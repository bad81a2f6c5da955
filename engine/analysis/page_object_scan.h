// Finds the COM components one source file uses and records them as PageObjects: create calls
// on the server (Server.CreateObject, CreateObject) and in the browser (CreateObject,
// ActiveXObject, `new`), HTML object tags on either side and METADATA type-library
// references; and adds the descriptions of the file's "@object" documentation comments.
//
// Failure: an unexpected error is logged with "PageObjects::" + the operation's name + "::"
// in front of its description and raised again. A create call without ")" or a tag without
// its end is still recorded, its text running to the end of the file, after a log line.
#pragma once

#include <string>
#include <string_view>

#include "platform/regexp/regexp.h"

namespace quillet {

class PageObjects;

// Records the component uses of `text` (a file's code with its ASP delimiters masked) into
// `objects`. `execution_context` is the file's RunAt: "Server" for a script library that runs
// on the server (code outside ASP blocks is then server code), else client or empty. Values
// are stored as plain text (marks turned back into what they stand for).
void ParsePageObjects(PageObjects& objects, std::wstring_view text,
                      std::wstring_view execution_context);

// Records only the METADATA type-library references of `text` into `objects`. They are HTML
// comments, so they are looked for in the file's text with its comments still in it, where
// the other scans take the code alone.
void ParseTypeLibraryReferences(PageObjects& objects, std::wstring_view text);

// Appends, to the description of every object of `objects`, the text of every "'* @object"
// line of `comments` (the tag names no object).
void AddPageObjectHelp(PageObjects& objects, std::wstring_view comments);

// The object attribute reader: the value after the first match of `pattern` (set on the
// caller's engine, whose other settings stand) in `attributes`, quoted or not. A candidate
// end counts only where the text before it holds as many "(" as ")"; ASP delimiters in the
// value come back as text. Empty text without a match.
std::wstring ReadObjectAttribute(RegExp& regexp, std::wstring_view pattern,
                                 std::wstring_view attributes);

}  // namespace quillet
