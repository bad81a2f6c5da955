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

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/output/page_writer_context.h"

namespace quillet {

class SpoolFile;
class WebPage;

// The sections of a page topic that need the whole site: they are put in last.
enum class LateSection : uint8_t { kSiteFlow, kCallingPages };

// A page topic made from its page alone: its UTF-8 bytes, and where its late sections go
// (byte offsets into them, in order, with the section that goes at each).
struct MadeTopicText {
  std::string bytes;
  std::vector<std::pair<size_t, LateSection>> cuts;
};

// A page topic as the run keeps it until the whole site is known: its bytes set aside in the
// run's spool (`size` bytes at `at`) with the places of its late sections, or, when it could
// not be made, why.
struct MadeTopic {
  uint64_t at = 0;
  size_t size = 0;
  std::vector<std::pair<size_t, LateSection>> cuts;
  int32_t error_number = 0;
  std::wstring error;  // empty when the topic was made
};

// Makes the topic of `page` from the page alone and sets it aside in `spool`: files the page
// and its variables, objects and access kind into the table of contents and enters it in the
// index. A page without a Name gives an empty topic and files nothing. A failure (a path
// outside the output folder, a failing fragment) is logged as "WebPage::WriteHTML::" + the
// description and returned in the result.
MadeTopic MakePageTopic(const WebPage& page, const PageWriterContext& context, SpoolFile& spool);

// Writes the topic `made` for `page` ({Name}.html, one file, in the page's OutputPath) with
// its late sections put in: the site flow picture when the context has a flow, and the pages
// that call it; records the files for clean-up. A page without a Name writes nothing. Raises
// what failed (logged as MakePageTopic logs), or the failure `made` carries; the topic's
// file is then left empty.
void FinishPageTopic(const WebPage& page, const MadeTopic& made, const PageWriterContext& context,
                     const SpoolFile& spool);

// Both for one page at once: the page stays as it is, so writing again gives the same topic.
void WritePageTopic(const WebPage& page, const PageWriterContext& context);

}  // namespace quillet
