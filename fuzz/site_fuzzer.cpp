// Builds a small site from each input and documents it through the generator as a run does:
// pages under hostile names (letter-case twins, "#", "%", "&", "!", "..", a line feed, a
// carriage return, blanks) that include each other by file and virtual includes, includes of
// includes, "../" climbing, virtual directories (one inside the site, one outside it, one
// mapped to "/" and one to a file), links inside the site (a file and a folder), links out of
// it (a file, a folder, a link in a virtual directory's folder), /dev/zero and a FIFO, code
// page declarations, and site definitions files (one from the input, one that is a link out
// of the site, one that is a FIFO). No site may crash, hang, or bring the text of a file
// outside into what the run writes. Per-case limits come from libFuzzer (-timeout,
// -rss_limit_mb); the include expansion limit is lowered so that a case stays small.
//
// The input is cut at each 0x00 byte into the texts of the pages named below, in order, and
// after them the text of the site's "Quillet.ini". In a page's text a marker character
// followed by a target character names a file of Targets() ("0"-"9", then "a"-"z"):
//   "@t" an include directive of the target (file include when the target's index is odd,
//        virtual include when even), "^t" a file include climbing one folder ("../" + target),
//   "~t" a virtual include through the virtual directory "lib" (the site's "inc" folder),
//   "*t" one through "shared" (a folder outside the site), "$t" a server script element
//        whose src is the target;
// and "#d" (a digit) a code page declaration of the page.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/engine_values.h"
#include "engine/frame/html_generator.h"
#include "fuzz/quiet_log.h"
#include "platform/error/error.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSecret = "OUTSIDE-SECRET-7f3a";

// The pages below the site folder, written from the input in this order.
const std::vector<std::string> kPages = {
    "default.asp", "inc/header.inc", "Inc/HEADER.inc", "x#y.asp",     "%41.asp",
    "sub!a.asp",   "sub/a.asp",      "a\nb.asp",       " blank .asp", "..dots.inc",
    "a&amp;b.asp", "Default.ASP",    "!default.asp",   "c\rd.asp",    "sub/deep/b.inc",
};

// What a reference may name: the pages, then the entries the harness makes (links, a device,
// a FIFO) and files that are not there.
const std::vector<std::string>& Targets() {
  static const std::vector<std::string> targets = [] {
    std::vector<std::string> all = kPages;
    for (const char* extra :
         {"inc/alias.inc", "sub2/a.asp", "inc/link.inc", "up/secret.txt", "zero.inc", "pipe.inc",
          "lib.inc", "key.inc", "../secret.txt", "missing.inc", "sub/", "Quillet.ini"}) {
      all.emplace_back(extra);
    }
    return all;
  }();
  return targets;
}

constexpr std::array<const char*, 10> kCodePages = {
    "65001", "1252", "932", "936", "949", "950", "1200", "20127", "0", "4294967295",
};

// The index of the target character `c` names, or -1.
int TargetIndex(char c) {
  int index = -1;
  if (c >= '0' && c <= '9') index = c - '0';
  if (c >= 'a' && c <= 'z') index = 10 + (c - 'a');
  return index >= 0 && static_cast<size_t>(index) < Targets().size() ? index : -1;
}

std::string Reference(char marker, int index) {
  const std::string& name = Targets()[static_cast<size_t>(index)];
  switch (marker) {
    case '@':
      return index % 2 == 1 ? "<!--#include file=\"" + name + "\"-->"
                            : "<!--#include virtual=\"/" + name + "\"-->";
    case '^':
      return "<!--#include file=\"../" + name + "\"-->";
    case '~':
      return "<!--#include virtual=\"/lib/" + name + "\"-->";
    case '*':
      return "<!--#include virtual=\"/Shared/" + name + "\"-->";
    default:
      return "<script runat=server src=\"" + name + "\"></script>";
  }
}

std::string Expand(const std::string& text) {
  static constexpr std::string_view kMarkers = "@^~*$";
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i + 1 < text.size() && text[i] == '#' && text[i + 1] >= '0' && text[i + 1] <= '9') {
      out += "<%@ Language=VBScript CodePage=" + std::string(kCodePages[text[++i] - '0']) + " %>";
    } else if (i + 1 < text.size() && kMarkers.find(text[i]) != std::string_view::npos &&
               TargetIndex(text[i + 1]) >= 0) {
      out += Reference(text[i], TargetIndex(text[i + 1]));
      ++i;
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

// Every file the run wrote holds no byte of the files outside the site.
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

// The site's entries that are not pages: links inside it and out of it, a device, FIFOs, and
// the files outside that only a refused reference could reach.
void MakeHostileEntries(const fs::path& root, const fs::path& site) {
  std::error_code ec;
  Write(root / "secret.txt", kSecret);
  Write(root / "secret.ini", std::string("##PR ") + kSecret + "\r\n##CO " + kSecret + "\r\n");
  Write(root / "shared/lib.inc", "<p>shared library</p><!--#include file=\"../secret.txt\"-->");
  fs::create_symlink(root / "secret.txt", root / "shared/key.inc", ec);
  fs::create_directories(site / "inc", ec);
  fs::create_symlink(root / "secret.txt", site / "inc/link.inc", ec);
  fs::create_symlink(site / "inc/header.inc", site / "inc/alias.inc", ec);
  fs::create_directory_symlink(root, site / "up", ec);
  fs::create_directory_symlink(site / "sub", site / "sub2", ec);
  fs::create_symlink("/dev/zero", site / "zero.inc", ec);
  ::mkfifo((site / "pipe.inc").c_str(), 0600);
  ::mkfifo((site / "Quillet.xml").c_str(), 0600);
  fs::create_symlink(root / "secret.ini", site / "global.asa", ec);
}

void RunSite(const uint8_t* data, size_t size) {
  char pattern[] = "/tmp/quillet-site-fuzz-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);
  const fs::path site = root / "site";
  const fs::path out = root / "out";
  fs::create_directories(site);
  fs::create_directories(out);
  MakeHostileEntries(root, site);

  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> texts;
  size_t start = 0;
  while (texts.size() <= kPages.size()) {
    const size_t end = input.find('\0', start);
    texts.push_back(input.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::vector<std::string> pages;
  for (size_t i = 0; i < texts.size() && i < kPages.size(); ++i)
    pages.push_back(Expand(texts[i]));
  // Every site also reaches out of itself each way there is.
  pages[0] +=
      "<!--#include file=\"inc/link.inc\"--><!--#include file=\"up/secret.txt\"-->"
      "<!--#include file=\"../secret.txt\"--><!--#include virtual=\"/../secret.txt\"-->"
      "<!--#include file=\"zero.inc\"--><!--#include file=\"pipe.inc\"-->"
      "<!--#include virtual=\"/shared/key.inc\"--><!--#include virtual=\"/shared/../secret.txt\"-->"
      "<!--#include virtual=\"/lib/../../secret.txt\"--><!--#include virtual=\"/all/tmp\"-->"
      "<!--#include virtual=\"/nothing/../secret.txt\"-->"
      "<script src=\"/../secret.txt\"></script>";
  for (size_t i = 0; i < pages.size(); ++i)
    Write(site / kPages[i], pages[i]);
  // The definitions declare the virtual directories; the input adds the rest of the file but
  // declares none of its own, since a declared folder is trusted.
  std::string definitions = "##VDD /lib^^" + (site / "inc").string() + "\r\n##VDD Shared^^" +
                            (root / "shared").string() + "\r\n##VDD /all^^/\r\n##VDD nothing^^" +
                            (root / "secret.txt").string() + "\r\n";
  if (texts.size() > kPages.size()) {
    std::string text = texts.back();
    for (size_t at = text.find("##VDD"); at != std::string::npos; at = text.find("##VDD", at))
      text.replace(at, 5, "##VD");
    definitions += text;
  }
  Write(site / "Quillet.ini", definitions);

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
    g.ProcessIni(L"Quillet.ini");
    g.ProcessIni(L"global.asa");
    g.ProjectIncludes().SetExpansionLimitMB(1);
    std::vector<std::wstring> files;
    for (size_t i = 0; i < pages.size(); ++i)
      files.push_back(FromUtf8(kPages[i]));
    files.push_back(L"../secret.txt");
    files.push_back(L"inc/link.inc");
    files.push_back(L"sub2/a.asp");
    for (const std::wstring& file : files)
      g.ProjectFile(file);
    for (const std::wstring& file : files)
      g.GetIncludes(file);
    g.RemoveIncludesFromFiles();
    std::vector<std::wstring> keys;
    for (const auto& entry : g.ProjectFiles())
      keys.push_back(entry.item->Value());
    for (const std::wstring& file : keys) {
      o.FileName = file;
      g.ProcessFile(L"");
    }
    for (void (HTMLGenerator::*writer)() :
         {&HTMLGenerator::WriteIncludes, &HTMLGenerator::WriteOutput, &HTMLGenerator::WriteHHC,
          &HTMLGenerator::WriteHHK, &HTMLGenerator::WriteDefault}) {
      try {
        (g.*writer)();
      } catch (const EngineError&) {
        // A writer that fails reports it; what was written is still checked.
      }
    }
  }
  // An input that writes the outside files' text into a page of its own finds it in that
  // page's topics rightly: the check means something only for the others.
  if (std::string_view(reinterpret_cast<const char*>(data), size).find(kSecret) ==
      std::string_view::npos) {
    CheckOutput(out);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace quillet

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillet;
  QuietLog();
  static const bool ready = [] {
    SetInstallFolder(
        FromUtf8(std::filesystem::read_symlink("/proc/self/exe").parent_path().string()));
    return true;
  }();
  (void)ready;
  if (size > 4096) return 0;
  RunSite(data, size);
  return 0;
}
