/*
 * Pins down the call order that ProjectRun::Run imposes on a RunGenerator under different
 * settings. RecordingGenerator and the hooks built by RecordingHooks append to one shared vector,
 * so each expected list shows steps, host hooks and generator calls interleaved exactly as they
 * happen. Further tests cover stopping after a file, an operation that throws, and the mapping
 * from stored keys to file names.
 */
#include "engine/frame/project_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

// Records every call, and the hooks' calls, as one line each.
class RecordingGenerator final : public RunGenerator {
 public:
  // Holds a reference to the caller's vector, which must outlive the generator; the hooks write to
  // the same vector.
  explicit RecordingGenerator(std::vector<std::wstring>& calls) : calls_(calls) {}

  void ProcessIni(const std::wstring& ini_file) override { Call(L"ProcessIni " + ini_file); }
  // Keeps a key in the file list's stored form, "/" plus the path with "/" separators. For
  // example, "shop\cart.asp" becomes "/shop/cart.asp", and FileNameOfKey turns it back into
  // "shop\cart.asp".
  void ProjectFile(const std::wstring& path) override {
    Call(L"ProjectFile " + path);
    std::wstring key = L"/" + path;
    for (wchar_t& c : key) {
      if (c == L'\\') c = L'/';
    }
    keys_.push_back(key);
  }
  // Returns a copy, so EachProjectFile iterates over the list as it stood when the phase began.
  std::vector<std::wstring> ProjectFileKeys() override { return keys_; }
  void GetIncludes(const std::wstring& file_name) override { Call(L"GetIncludes " + file_name); }
  // Dropping the last key makes the files phase see one file fewer: with three files listed, the
  // batch test expects "0/2" and "1/2".
  void RemoveIncludesFromFiles() override {
    Call(L"RemoveIncludesFromFiles");
    keys_.pop_back();  // the last file turned out to be an include
  }
  void SetFileName(const std::wstring& file_name) override { Call(L"FileName " + file_name); }
  // The brackets make an empty argument still visible, as "ProcessFile []".
  void ProcessFile(const std::wstring& project) override {
    Call(L"ProcessFile [" + project + L"]");
  }
  void WriteOutput() override { Call(L"WriteOutput"); }
  void WriteIncludes() override { Call(L"WriteIncludes"); }
  void WriteHHC() override { Call(L"WriteHHC"); }
  void WriteHHK() override { Call(L"WriteHHK"); }
  void WriteHHP() override { Call(L"WriteHHP"); }
  void WriteDefault() override { Call(L"WriteDefault"); }
  void WriteAppliesTo() override { Call(L"WriteAppliesTo"); }
  void CompileOutput() override { Call(L"CompileOutput"); }
  void CleanupFiles() override { Call(L"CleanupFiles"); }
  void DisplayOutput() override { Call(L"DisplayOutput"); }

 private:
  void Call(const std::wstring& line) { calls_.push_back(line); }

  std::vector<std::wstring>& calls_;
  std::vector<std::wstring> keys_;
};

// Labels for the before_step lines. The fallback after the switch covers an enum value that no
// case names.
const wchar_t* StepName(RunStep step) {
  switch (step) {
    case RunStep::kSiteDefinitions:
      return L"site definitions";
    case RunStep::kProjectFiles:
      return L"project files";
    case RunStep::kIncludes:
      return L"includes";
    case RunStep::kFiles:
      return L"files";
    case RunStep::kOutput:
      return L"output";
    case RunStep::kWriteOutput:
      return L"write output";
    case RunStep::kWriteIncludes:
      return L"write includes";
    case RunStep::kWriteHHC:
      return L"contents";
    case RunStep::kWriteHHK:
      return L"index";
    case RunStep::kWriteHHP:
      return L"project";
    case RunStep::kWriteDefault:
      return L"default";
    case RunStep::kWriteAppliesTo:
      return L"applies to";
    case RunStep::kCompileOutput:
      return L"compile";
    case RunStep::kCleanupFiles:
      return L"cleanup";
    case RunStep::kDisplayOutput:
      return L"display";
  }
  return L"?";
}

// Hooks that record what they are told; `abort_after` files of the files phase end the run.
RunHooks RecordingHooks(std::vector<std::wstring>& calls, int abort_after = -1) {
  // The default abort_after of -1 never matches the count, which starts at 1, so the default hooks
  // never stop the run.
  RunHooks hooks;
  hooks.before_step = [&calls](RunStep step) {
    calls.push_back(L"> " + std::wstring(StepName(step)));
  };
  hooks.before_file = [&calls](RunStep phase, size_t index, size_t count,
                               const std::wstring& file) {
    calls.push_back(L"  file " + std::to_wstring(index) + L"/" + std::to_wstring(count) + L" " +
                    file);
  };
  hooks.after_file = [&calls](RunStep phase, size_t done, size_t count) {
    calls.push_back(L"  done " + std::to_wstring(done) + L"/" + std::to_wstring(count));
  };
  // The counter lives in a shared_ptr captured by value, so every copy of the hooks, including the
  // one moved into ProjectRun, counts the same files.
  auto processed = std::make_shared<int>(0);
  hooks.aborted = [&calls, processed, abort_after] {
    // Counts only when the newest record is a ProcessFile call, so GetIncludes calls never count.
    // ProjectRun asks right after each operation, when that call is the newest record. With
    // abort_after 2, the second ProcessFile makes this return true.
    return !calls.empty() && calls.back().starts_with(L"ProcessFile") &&
           ++*processed == abort_after;
  };
  return hooks;
}

TEST(ProjectRunTest, TheBatchOrderWritesIncludesFirstAndSkipsWhatIsNotWanted) {
  RunSettings settings;
  // The third file is the one RemoveIncludesFromFiles drops, so the includes phase reports three
  // files and the files phase two.
  settings.files = {L"default.asp", L"shop\\cart.asp", L"inc\\menu.asp"};
  settings.recurse_includes = true;
  settings.write_includes = true;
  settings.includes_first = true;
  std::vector<std::wstring> calls;
  RecordingGenerator generator(calls);
  // includes_first puts "write includes" before "write output". cleanup is off, so "> cleanup"
  // appears with no CleanupFiles call.
  EXPECT_EQ(ProjectRun(settings, RecordingHooks(calls)).Run(generator), RunResult::kCompleted);
  const std::vector<std::wstring> expected = {
      L"> site definitions",
      L"ProcessIni Quillet.ini",
      L"ProcessIni global.asa",
      L"> project files",
      L"ProjectFile default.asp",
      L"ProjectFile shop\\cart.asp",
      L"ProjectFile inc\\menu.asp",
      L"> includes",
      L"  file 0/3 default.asp",
      L"GetIncludes default.asp",
      L"  done 1/3",
      L"  file 1/3 shop\\cart.asp",
      L"GetIncludes shop\\cart.asp",
      L"  done 2/3",
      L"  file 2/3 inc\\menu.asp",
      L"GetIncludes inc\\menu.asp",
      L"  done 3/3",
      L"RemoveIncludesFromFiles",
      L"> files",
      L"  file 0/2 default.asp",
      L"FileName default.asp",
      L"ProcessFile []",
      L"  done 1/2",
      L"  file 1/2 shop\\cart.asp",
      L"FileName shop\\cart.asp",
      L"ProcessFile []",
      L"  done 2/2",
      L"> output",
      L"> write includes",
      L"WriteIncludes",
      L"> write output",
      L"WriteOutput",
      L"> contents",
      L"WriteHHC",
      L"> index",
      L"WriteHHK",
      L"> project",
      L"WriteHHP",
      L"> default",
      L"WriteDefault",
      L"> applies to",
      L"WriteAppliesTo",
      L"> compile",
      L"CompileOutput",
      L"> cleanup",
      L"> display",
      L"DisplayOutput",
  };
  EXPECT_EQ(calls, expected);
}

TEST(ProjectRunTest, TheInteractiveOrderWritesIncludesLastAndCleansUp) {
  RunSettings settings;
  settings.files = {L"a.asp"};
  settings.write_includes = true;
  settings.cleanup = true;
  settings.process_file_argument = L"Site.chm";
  // Without recurse_includes, the includes step still announces itself but makes no call.
  // process_file_argument reaches every ProcessFile call.
  std::vector<std::wstring> calls;
  RecordingGenerator generator(calls);
  EXPECT_EQ(ProjectRun(settings, RecordingHooks(calls)).Run(generator), RunResult::kCompleted);
  const std::vector<std::wstring> expected = {
      L"> site definitions",
      L"ProcessIni Quillet.ini",
      L"ProcessIni global.asa",
      L"> project files",
      L"ProjectFile a.asp",
      L"> includes",
      L"> files",
      L"  file 0/1 a.asp",
      L"FileName a.asp",
      L"ProcessFile [Site.chm]",
      L"  done 1/1",
      L"> output",
      L"> write output",
      L"WriteOutput",
      L"> write includes",
      L"WriteIncludes",
      L"> contents",
      L"WriteHHC",
      L"> index",
      L"WriteHHK",
      L"> project",
      L"WriteHHP",
      L"> default",
      L"WriteDefault",
      L"> applies to",
      L"WriteAppliesTo",
      L"> compile",
      L"CompileOutput",
      L"> cleanup",
      L"CleanupFiles",
      L"> display",
      L"DisplayOutput",
  };
  EXPECT_EQ(calls, expected);
}

TEST(ProjectRunTest, AnAbortAfterAFileEndsTheRunThere) {
  RunSettings settings;
  settings.files = {L"a.asp", L"b.asp", L"c.asp"};
  std::vector<std::wstring> calls;
  RecordingGenerator generator(calls);
  int yields = 0;
  RunHooks hooks = RecordingHooks(calls, 2);
  hooks.yield = [&yields] { ++yields; };
  // After b.asp's ProcessFile the hook reports an abort. The run then ends before c.asp and before
  // any output step, and after_file is not called for b.asp.
  EXPECT_EQ(ProjectRun(settings, hooks).Run(generator), RunResult::kAborted);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], L"FileName b.asp");
  EXPECT_EQ(calls.back(), L"ProcessFile []");
  // One before each ProjectFile, one before and after the first file, one before the second.
  EXPECT_EQ(yields, 6);
}

TEST(ProjectRunTest, AFailingOperationEndsTheRunWithItsError) {
  class FailingGenerator final : public RunGenerator {
   public:
    void ProcessIni(const std::wstring&) override {}
    void ProjectFile(const std::wstring&) override {}
    std::vector<std::wstring> ProjectFileKeys() override { return {}; }
    void GetIncludes(const std::wstring&) override {}
    void RemoveIncludesFromFiles() override {}
    void SetFileName(const std::wstring&) override {}
    void ProcessFile(const std::wstring&) override {}
    void WriteOutput() override { throw std::runtime_error("no room"); }
    void WriteIncludes() override {}
    void WriteHHC() override { wrote_contents = true; }
    void WriteHHK() override {}
    void WriteHHP() override {}
    void WriteDefault() override {}
    void WriteAppliesTo() override {}
    void CompileOutput() override {}
    void CleanupFiles() override {}
    void DisplayOutput() override {}
    bool wrote_contents = false;
  } generator;
  // The exception from WriteOutput leaves Run unchanged, so the later WriteHHC never runs. Empty
  // settings and hooks also show that Run needs no hook to be set.
  EXPECT_THROW(ProjectRun(RunSettings{}, RunHooks{}).Run(generator), std::runtime_error);
  EXPECT_FALSE(generator.wrote_contents);
}

TEST(ProjectRunTest, AProjectFilesKeyNamesTheFileWithBackslashes) {
  EXPECT_EQ(ProjectRun::FileNameOfKey(L"/shop/cart.asp"), L"shop\\cart.asp");
  EXPECT_EQ(ProjectRun::FileNameOfKey(L"/default.asp"), L"default.asp");
  // An empty key gives an empty name; substr is not called on it.
  EXPECT_EQ(ProjectRun::FileNameOfKey(L""), L"");
}

}  // namespace
}  // namespace quillet
