// One use of a COM component found in a source file: a create call, a `new` expression, an
// HTML object tag or a type-library reference, with what the source says about it. Values
// are plain text as the source wrote them; the writers escape them.
#pragma once

#include <cstdint>
#include <string>

namespace quillet {

// Where the component runs (Execution).
enum : int32_t { eObjectOnServer = 1, eObjectOnClient = 2 };

// How long the object lives (Scope): created outside the server's object management, for
// the page, the session or the application.
enum : int32_t {
  eUnmanagedPageScope = 0,
  ePageScope = 1,
  eSessionScope = 2,
  eApplicationScope = 3,
};

struct PageObject {
  std::wstring Key;
  std::wstring Name;
  std::wstring Description;
  std::wstring ObjectID;
  // The ProgID created or given in a tag; the file of a type-library reference.
  std::wstring ProgID;
  // The class of a `new` expression.
  std::wstring ClassName;
  // The class id (without "clsid:"); the uuid of a type-library reference.
  std::wstring ClassID;
  std::wstring DataType;
  std::wstring JavaCode;
  std::wstring CodeBase;
  std::wstring DataLocation;
  // The second argument of a create call: the remote server.
  std::wstring ExecutionServer;
  std::wstring Version;
  int32_t Execution = 0;
  int32_t Scope = 0;
};

}  // namespace quillet
