// The "Object usage" body of a page or include topic: the COM components its source file
// uses, one block each, sorted by key; and the project-wide list of used components (ProgIDs
// and class ids), which the writers file under "ActiveX (COM) Usage".
#pragma once

#include <string>

namespace quillet {

class Attributes;
class File;
class PageObjects;

// The objects in collection order: a header naming the object server- or client-side, its
// description, identifier, name, scope, class id, applet class, code base, data location and
// type, ProgID, class name, execution server and version (each line only when not empty).
// Every class id and ProgID shown is added to `usage` (key = the id, value = the object's
// description; an id already there is replaced). Values are escaped here. Empty text for an
// empty collection.
std::wstring PageObjectsHTML(const PageObjects& objects, Attributes& usage);

// The objects of `file` sorted ascending by key, as PageObjectsHTML renders them; empty text
// when the file has none. Logs a failure with "PageObjects::HTMLString::" and raises it again.
std::wstring RenderObjectUsage(const File& file, Attributes& usage);

}  // namespace quillet
