// The stem of an include's topic and listing page: the include's path below the site root,
// each folder and the file name (its parts) behind "__": "inc/db.inc" gives "__inc__db.inc".
// A file outside the site root (a virtual directory's folder) keeps its whole path behind
// "__outside": "/srv/shared/a.inc" gives "__outside__srv__shared__a.inc".
//
// A part that could be read as more than one part, or as the mark of another stem, is written
// as "%" followed by its hexadecimal form (HexForm), as the parts of page keys are
// (page_key.h): one that holds "__", ".." or ":", begins or ends with "_", or begins with
// "%", a first part "outside" in any letter case below the site root, and a file name that
// ends with "_src", "_at" or "_flow" in any letter case (EndsWithTopicSuffix, hex_name.h), so
// that no include takes the name of another's listing ("inc/a.inc_src" and the listing of
// "inc/a.inc"). So every "__" of a stem joins two parts, every stem stands for one path, and
// no two stems are equal ignoring letter case unless their paths are. A page key never begins
// with "__", so no include's stem is a page's key.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// The stem of the include at `path` ("\" or "/" separators; empty parts are skipped): the
// path below the site root, or, with `outside`, the whole path of a file outside it. With
// `distinct`, every part is in its "%" form: the stem of an include whose path differs from
// another's only in letter case ("inc/DB.inc" and "inc/db.inc"), which no other stem equals
// ignoring letter case.
std::wstring IncludeStem(std::wstring_view path, bool outside, bool distinct = false);

}  // namespace quillet
