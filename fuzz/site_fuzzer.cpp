// Builds a small site from each input and documents it through the generator as a run does:
// pages that include each other under hostile names (letter case, "#", "%", "!", "..", a line
// feed, blanks), a link to a file outside the site, a link to a folder outside it, a link to
// /dev/zero and a FIFO. No site may crash, hang, or bring the text of the file outside into
// what the run writes. Per-case limits come from libFuzzer (-timeout, -rss_limit_mb); the
// include expansion limit is lowered so that a case stays small.
//
// The input is cut at each 0x00 byte into the texts of the pages named below, in order; in a
// text, "@n" (a digit) becomes an include directive of page n (odd digits "file", even ones
// "virtual") and "$n" a script element whose src is page n.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/common/engine_values.h"
#include "engine/common/log.h"
#include "engine/frame/html_generator.h"
#include "platform/error/error.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSecret = "OUTSIDE-SECRET-7f3a";

// Names below the site folder; the last four are not pages but the hostile entries.
const std::vector<std::string> kNames = {
    "default.asp", "inc/header.inc", "Inc/HEADER.inc", "x#y.asp",     "%41.asp",
    "sub!a.asp",   "sub/a.asp",      "a\nb.asp",       " blank .asp", "..dots.inc",
};

std::string Directive(char digit) {
  const size_t n = static_cast<size_t>(digit - '0') % kNames.size();
  const std::string& name = kNames[n];
  return (digit - '0') % 2 == 1 ? "<!--#include file=\"" + name + "\"-->"
                                : "<!--#include virtual=\"/" + name + "\"-->";
}

std::string Expand(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((text[i] == '@' || text[i] == '$') && i + 1 < text.size() && text[i + 1] >= '0' &&
        text[i + 1] <= '9') {
      const char digit = text[++i];
      if (text[i - 1] == '@') {
        out += Directive(digit);
      } else {
        out += "<script runat=server src=\"" + kNames[static_cast<size_t>(digit - '0')] +
               "\"></script>";
      }
    } else {
      out += text[i];
    }
  }
  return out;
}

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// Every file the run wrote holds no byte of the file outside the site.
void CheckOutput(const fs::path& out) {
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.find(kSecret) != std::string::npos) {
      fprintf(stderr, "the text of a file outside the site reached %s\n", entry.path().c_str());
      abort();
    }
  }
}

void RunSite(const uint8_t* data, size_t size) {
  char pattern[] = "/tmp/quillet-site-fuzz-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);
  const fs::path site = root / "site";
  const fs::path out = root / "out";
  fs::create_directories(site);
  fs::create_directories(out);
  Write(root / "secret.txt", kSecret);
  std::error_code ec;
  fs::create_directories(site / "inc", ec);
  fs::create_symlink(root / "secret.txt", site / "inc/link.inc", ec);
  fs::create_directory_symlink(root, site / "up", ec);
  fs::create_symlink("/dev/zero", site / "zero.inc", ec);
  ::mkfifo((site / "pipe.inc").c_str(), 0600);

  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> pages;
  size_t start = 0;
  while (pages.size() < kNames.size()) {
    const size_t end = input.find('\0', start);
    pages.push_back(Expand(input.substr(start, end == std::string::npos ? end : end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Every site also reaches out of itself each way there is.
  pages[0] +=
      "<!--#include file=\"inc/link.inc\"--><!--#include file=\"up/secret.txt\"-->"
      "<!--#include file=\"../secret.txt\"--><!--#include virtual=\"/../secret.txt\"-->"
      "<!--#include file=\"zero.inc\"--><!--#include file=\"pipe.inc\"-->"
      "<script src=\"/../secret.txt\"></script>";
  for (size_t i = 0; i < pages.size(); ++i)
    Write(site / kNames[i], pages[i]);

  {
    HTMLGenerator g;
    GeneratorOptions& o = g.options();
    o.SilentMode = true;
    o.DestinationPath = FromUtf8(out.string());
    o.ProjectName = L"Fuzz";
    o.RecurseIncludes = o.IncludeIncludes = o.IncludeSource = true;
    o.ParseAnchor = o.ParseHTMLForm = o.ParseFrames = o.ParseImageMaps = true;
    o.ParseRedirect = o.ParseRequestGeneric = o.ParseRequestForm = true;
    o.ParseRequestQueryString = o.ParseCookies = o.ParseApplication = o.ParseSession = true;
    o.OutputMethods = o.OutputObjects = o.ExpandProcs = o.ParseClientScript = true;
    o.SessionName = L"session";
    o.SessionDefaultProperty = L"contents";
    g.SetSourcePath(FromUtf8(site.string()));
    g.ProjectIncludes().SetExpansionLimitMB(1);
    g.ProjectIncludes().AddVirtualRef(L"all", L"/");
    std::vector<std::wstring> files;
    for (size_t i = 0; i < pages.size(); ++i)
      files.push_back(FromUtf8(kNames[i]));
    files.push_back(L"../secret.txt");
    files.push_back(L"inc/link.inc");
    for (const std::wstring& file : files)
      g.ProjectFile(file);
    for (const std::wstring& file : files)
      g.GetIncludes(file);
    for (const std::wstring& file : files) {
      o.FileName = file;
      g.ProcessFile(L"");
    }
    try {
      g.WriteIncludes();
      g.WriteOutput();
    } catch (const EngineError&) {
      // A writer that fails reports it; what was written is still checked.
    }
  }
  CheckOutput(out);
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace quillet

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillet;
  static const bool ready = [] {
    ResetLogForTesting(L"/dev/null");
    SetInstallFolder(
        FromUtf8(std::filesystem::read_symlink("/proc/self/exe").parent_path().string()));
    return true;
  }();
  (void)ready;
  if (size > 4096) return 0;
  RunSite(data, size);
  return 0;
}
