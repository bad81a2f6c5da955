// Writing the bodies of a file's extracted procedures back at their calls, so that the
// element parsers see the anchors and forms where the page really produces them. The file
// supplies its status event and its anchor parser through hooks.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

class HTMLItems;
class Proc;
class Procs;

struct ProcExpansionHooks {
  // The file's status event ("Currently processing procedure 25 of 60"); may be empty.
  std::function<void(const std::wstring& status)> current_status;
  // The file's anchor parser, set up with its attributes, link methods, path and folder:
  // the anchors of a masked text. May be empty (no anchors are parsed then).
  std::function<std::shared_ptr<HTMLItems>(std::wstring_view masked_text)> parse_anchors;
};

// Replaces each call of `proc` in `text` that lies in ASP code by its body framed in CR LF
// pairs: the name and one white-space character after it, or the name, white space and all
// but one "(" of a call with an argument list (which stays after the body). Returns the
// number of calls replaced.
size_t ExpandProcCalls(std::wstring& text, const Proc& proc);

// For each procedure of `extracted` that writes HTML or holds found items: expands its calls
// in `processed_text`; when any call was expanded, removes the procedure with `remove`, or
// else, for a procedure that writes HTML but no forms and with `parse_anchors`, gives its
// framed body to the anchor parser and keeps the anchors as its found items and the body
// with its anchors masked as its source text. Raises the status every 25 procedures.
// Raises, after logging with "File::ExpandProcs::" in front of the description, what an
// unexpected failure raised.
void ExpandProcs(std::wstring& processed_text, Procs& extracted, bool remove, bool parse_anchors,
                 const ProcExpansionHooks& hooks);

// The bodies of the procedures of `procs` that `code` calls and that it does not hold itself
// (those an include library defines), each framed as an ASP block ("<%" CR LF, body, CR LF
// "%>" CR LF); a procedure called only from such a body is taken too. A call is the name as
// a whole word in any letter case.
std::wstring CalledProcCode(std::wstring_view code, const Procs& procs);

}  // namespace quillet
