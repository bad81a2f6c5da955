// Page keys: the name under which the run knows a page of the site and writes its topic.
//
// A key is the page's path relative to the source root with its folders and file name (its
// parts) joined by "!": "admin!users.asp". A part that holds "!" itself, or begins with "%",
// is written as "%" followed by its hexadecimal form (HexForm), so that every "!" of a key
// separates two parts and every key stands for one path: the root file "sub!a.asp" is
// "%737562216..." and never "sub!a.asp", the key of "sub/a.asp". A first part that begins
// with "__" is written in its "%" form as well, so that no key begins with the "__" of an
// include's topic stem (include_stem.h): the root page "__inc__db.inc" is never taken for the
// include "inc/db.inc". A file name that ends with "_src", "_at" or "_flow" in any letter
// case is written in its "%" form too, so that no key is another page's key with the suffix
// of its listing, summary or picture (EndsWithTopicSuffix, hex_name.h): the page "a.asp_src"
// never takes the name of the listing of "a.asp".
//
// The run compares keys without regard to letter case, as the web server compares paths. A
// copy of a site on a file system that tells letter case apart can hold two pages whose
// paths differ only in letter case ("Case.asp" and "case.asp"): the one whose path sorts
// first keeps its key, and every other gets its distinct key, every part in its "%" form.
// Two "%" forms are equal ignoring letter case only when their parts are equal, so no other
// page can take a distinct key.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// The key of the page at `path` ("shop\cart.asp" or "shop/cart.asp" gives "shop!cart.asp").
std::wstring PageKey(std::wstring_view path);

// The distinct key of the page at `path`: every part in its "%" form.
std::wstring DistinctPageKey(std::wstring_view path);

// The path a key stands for, "/" between its parts: PagePath(PageKey(p)) and
// PagePath(DistinctPageKey(p)) are p with "/" separators.
std::wstring PagePath(std::wstring_view key);

// The page's name as topics and lists show it: PagePath, except that the parts of a
// distinct key that need no "%" form keep it, so that the pages whose paths differ only in
// letter case are told apart in every list that ignores letter case.
std::wstring PageShownName(std::wstring_view key);

// The folder part of a key through its last "!" ("admin!"), from which the page's links are
// resolved; "" at the root (no "!", or only a first one).
std::wstring PageLinkFolder(std::wstring_view key);

}  // namespace quillet
