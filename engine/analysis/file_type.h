// The kinds of source file a project documents: a page, an include reached by a "virtual" or
// a "file" directive, and server and client script libraries reached by a script element's
// src attribute. The values are stored and compared as numbers by the writers.
#pragma once

#include <cstdint>

namespace quillet {

enum FileType : int32_t {
  ePageFile = 0,
  eVirtualInclude = 1,
  eFileInclude = 2,
  eServerScriptLibrary = 4,
  eClientScriptLibrary = 6,
};

}  // namespace quillet
