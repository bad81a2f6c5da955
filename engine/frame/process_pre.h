// The rewriting of preformatted sections ("<pre>" ... "</pre>") in the texts of the XML
// configuration, so that their line breaks, runs of blanks and "//" survive the page writers.
#pragma once

#include <string>

namespace quillet {

// Rewrites every section from two characters after the ">" of an opening "<pre" tag through
// its "</pre>": carriage returns removed, line feeds made LineBreakMark (a "<br>" and one
// optional blank after it dropped), every two blanks " &nbsp;", every "//" DoubleSlashMark.
// An opening tag while a section is open, a closing tag without one, and a section never
// closed change nothing. Yields to the host once per tag. A failure is logged and raised with
// "modGlobals::ProcessPRE::" in front of its description.
void ProcessPRE(std::wstring& text);

}  // namespace quillet
