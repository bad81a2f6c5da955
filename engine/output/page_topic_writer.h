// The page topic: what the analysis found in one page, written from the page template
// ("template.nhtml") placeholder by placeholder (plain text replacement, in a fixed order),
// filed into the standard table of contents and entered in the index.
//
// Topic file names. A topic named N (a page's Name, Name + "_src" for its listing, a section key +
// "_at" for a summary) is the file TopicFileName(N) in the output folder: N + ".html" itself, or,
// when N holds a character a file name, a contents Local or an href would need escaped ("#", "/",
// "&", "%", a line feed...), HexName(N) + ".html". Every link to such a topic is that same name,
// escaped for markup.
#pragma once

#include "engine/output/page_writer_context.h"

namespace quillet {

class WebPage;

// Writes the topic of `page` ({Name}.html, one file) in the page's
// OutputPath, files the page and its variables, objects and access kind into the table of
// contents, enters it in the index and records the file for clean-up. A page without a
// Name writes and files nothing. The page stays as it is, so writing again gives the same
// topic. Raises, after logging "WebPage::WriteHTML::" + the description, what failed (a file
// that cannot be written, a failing fragment); files already written stay.
void WritePageTopic(const WebPage& page, const PageWriterContext& context);

}  // namespace quillet
