// The passes of the procedure, COM object and anchor code that the file loader runs, behind
// a few functions so that the loader needs nothing else of that code. Each takes the file's
// collections as they are held (possibly null) and does nothing with a null one.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quillet {

class ASPParser;
class File;
class HTMLItems;
class PageObjects;
class Procs;

// A new, empty procedure collection.
std::shared_ptr<Procs> NewProcs();
// Records the procedures declared in `raw_text` (the text as read) into `procs`.
void LocateProcsPass(ASPParser& parser, std::wstring_view raw_text, std::wstring_view run_at,
                     Procs* procs);
// `text` without its server procedures; those that write HTML or use the ASP objects are
// recorded into `procs`.
std::wstring ExtractProcsPass(ASPParser& parser, std::wstring_view text, Procs* procs);
// Adds the procedures of `from` (an include's) to `to` (its page's), shared, not copied.
void AddProcsPass(Procs* to, const Procs* from);
// Empties the source text of every procedure that `procs` holds as its own (not of those
// shared with an include).
void ReleaseProcsPass(Procs* procs);
// Writes procedure bodies back at their calls in the file's processed text.
void ExpandProcsPass(File& file, bool remove, bool parse_anchors);
// Records the COM objects that `code` (ASP delimiters masked) of the file at `path` uses, and
// the type-library references of `text` (the same file with its comments, masked alike);
// `run_at` is the file's execution context (a script library's "Server" or "Client").
void FindObjectsPass(std::wstring_view path, std::wstring_view run_at, std::wstring_view code,
                     std::wstring_view text, PageObjects& objects);
// Parses the anchors of the file's processed text (ASP delimiters masked) into `items` with
// the file's anchor scan; nothing without one.
void ParseAnchorsPass(File& file, std::wstring_view masked_text, HTMLItems& items);

}  // namespace quillet
