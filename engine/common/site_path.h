// Where a relative link leads on the site: the path from the site's root that a browser
// asks for.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// The path from the root that `target`, written on a page of the folder `folder` ("shop/",
// "" at the root), leads to: its "." parts dropped and its ".." parts taking the folder
// before them (never above the root), "/" or "\\" between parts, without a leading "/".
// "default.asp" in "shop/" is "shop/default.asp"; "../old/x.asp?id=1" is "old/x.asp?id=1": the
// query and fragment stay as written, and a target that names a folder ("../", "sub/") keeps
// its closing separator.
std::wstring SitePathFrom(std::wstring_view folder, std::wstring_view target);

}  // namespace quillet
