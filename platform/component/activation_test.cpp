// Tests of creating objects from a real component library through the registry: register,
// create by ProgID and class identifier, fail a call and read the record back, unregister.
#include "platform/component/activation.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/component/server.h"
#include "platform/component/testdata/test_component.h"
#include "platform/registry/registry.h"
#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using test_component::ICalculator;
using test_component::ICalculatorEvents;

// Path of the built test component, fixed by the build; the registration tests compare registry
// values against it.
const std::wstring kLibrary = FromUtf8(QUILLET_TEST_COMPONENT_PATH);

// Points the registry at a fresh folder for one test.
class RegistryFolder {
 public:
  // Keeps the current value so the destructor can write it back; meanwhile the registry reads and
  // writes its hive files under the fresh folder.
  RegistryFolder() {
    const char* old = std::getenv("QUILLET_REGISTRY_DIR");
    if (old != nullptr) old_ = old;
    setenv("QUILLET_REGISTRY_DIR", dir_.path().c_str(), 1);
  }
  ~RegistryFolder() {
    setenv("QUILLET_REGISTRY_DIR", old_.c_str(), 1);
    // Cleared because MachineHiveWhenAsked sets it, and it would send later registrations to the
    // machine hive.
    unsetenv(kRegisterMachineVariable);
  }
  const testing::TempDir& dir() const { return dir_; }

 private:
  testing::TempDir dir_;
  std::string old_;
};

// An event sink in this process that the calculator in the library calls after each Add; total
// sums the values it reports.
class Counter final : public ComObject<ICalculatorEvents> {
 public:
  HResult Computed(int32_t value) override {
    total += value;
    return kOk;
  }
  int32_t total = 0;
};

// One sequence covering the whole lifecycle, because each step relies on the registry state the
// step before it left.
TEST(ActivationTest, RegistersCreatesFailsAndUnregisters) {
  RegistryFolder registry;
  ObjectRef<ICalculator> none;
  // Before registration the ProgID is neither built in nor in the registry, so ClassIdFromName
  // fails with the name in the description.
  EXPECT_EQ(CreateObject(test_component::kProgId, ICalculator::kIid, none.Out()),
            kInvalidClassString);
  EXPECT_EQ(GetErrorRecord()->description, L"Invalid class string [QuilletTest.Calculator].");

  ASSERT_EQ(CallRegistrationEntry(kLibrary, false), kOk);
  std::wstring clsid = FormatGuid(test_component::kClsid);
  RegistryValue value;
  // Without the machine variable, registration writes the user hive, the classes root sees it
  // there, and the machine hive stays untouched.
  ASSERT_EQ(RegistryQueryValue(RegistryRoot::kCurrentUser,
                               L"Software\\Classes\\QuilletTest.Calculator\\CLSID", L"", &value),
            kRegistrySuccess);
  EXPECT_EQ(value.text, clsid);
  ASSERT_EQ(RegistryQueryValue(RegistryRoot::kClassesRoot, L"CLSID\\" + clsid + L"\\InprocServer32",
                               L"", &value),
            kRegistrySuccess);
  EXPECT_EQ(value.text, kLibrary);
  EXPECT_NE(
      RegistryOpenKey(RegistryRoot::kLocalMachine, L"Software\\Classes\\QuilletTest.Calculator"),
      kRegistrySuccess);

  {
    ObjectRef<ICalculator> calculator = CreateObject<ICalculator>(test_component::kProgId);
    ASSERT_TRUE(calculator);
    int32_t sum = 0;
    EXPECT_EQ(calculator->Add(2, 3, &sum), kOk);
    EXPECT_EQ(sum, 5);

    // Events cross the library boundary.
    ObjectRef<IEventSource> source = calculator.As<IEventSource>();
    ASSERT_TRUE(source);
    // Owned by counter_ref; the raw pointer is kept only to pass to Advise and to read total.
    auto* counter = new Counter();
    ObjectRef<ICalculatorEvents> counter_ref(counter);
    uint32_t cookie = 0;
    ASSERT_EQ(source->Advise(ICalculatorEvents::kIid, counter, &cookie), kOk);
    calculator->Add(10, 20, &sum);
    calculator->Add(1, 1, &sum);
    // Add(2, 3) ran before Advise and is not counted: 10 + 20 gives 30, 1 + 1 gives 2, so the
    // total is 32.
    EXPECT_EQ(counter->total, 32);
    EXPECT_EQ(source->Unadvise(cookie), kOk);

    // A failing call: its code, and the record the library set, read here.
    EXPECT_EQ(calculator->Fail(5, L"Invalid procedure call"), Code(0x800A0005));
    std::optional<ErrorRecord> record = GetErrorRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->code, Code(0x800A0005));
    EXPECT_EQ(record->source, L"Calculator");
    EXPECT_EQ(record->description, L"Invalid procedure call");

    // kEngineErrorNumber comes back under another code, 0x80040005, and the description keeps its
    // leading CR LF unchanged.
    EXPECT_EQ(calculator->Fail(kEngineErrorNumber, L"\r\nNo project file was supplied."),
              Code(0x80040005));
    EXPECT_EQ(GetErrorRecord()->description, L"\r\nNo project file was supplied.");
    // A successful call clears the record, so an old failure is not mistaken for the result of a
    // later call.
    EXPECT_EQ(calculator->Add(1, 2, &sum), kOk);
    EXPECT_FALSE(GetErrorRecord());

    // By class identifier text too.
    ObjectRef<ICalculator> second = CreateObject<ICalculator>(clsid);
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), calculator.get());

    // RTLD_NOLOAD finds the library only because GetClassObject already loaded it; the reference
    // it adds is released by the dlclose below.
    void* library = dlopen(QUILLET_TEST_COMPONENT_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto can_unload =
        reinterpret_cast<DllCanUnloadNowFunction>(dlsym(library, kDllCanUnloadNowName));
    ASSERT_NE(can_unload, nullptr);
    // Live objects keep the library from unloading; once all three references are released,
    // DllCanUnloadNow reports kOk.
    EXPECT_EQ(can_unload(), kFalse);
    calculator.Reset();
    second.Reset();
    source.Reset();
    EXPECT_EQ(can_unload(), kOk);
    dlclose(library);  // drops only the reference taken here
  }

  ASSERT_EQ(CallRegistrationEntry(kLibrary, true), kOk);
  EXPECT_NE(RegistryOpenKey(RegistryRoot::kClassesRoot, L"QuilletTest.Calculator"),
            kRegistrySuccess);
  EXPECT_NE(RegistryOpenKey(RegistryRoot::kClassesRoot, L"CLSID\\" + clsid), kRegistrySuccess);
  EXPECT_EQ(CreateObject(test_component::kProgId, ICalculator::kIid, none.Out()),
            kInvalidClassString);
  // After unregistering, the ProgID fails at ClassIdFromName, while the class identifier text
  // still parses and then finds no InprocServer32 key.
  EXPECT_EQ(CreateObject(clsid, ICalculator::kIid, none.Out()), kClassNotRegistered);
  // Unregistering twice still returns kOk.
  EXPECT_EQ(CallRegistrationEntry(kLibrary, true), kOk);  // again: nothing left to delete
}

TEST(ActivationTest, MachineHiveWhenAsked) {
  RegistryFolder registry;
  // With this variable set, registration goes to the machine hive instead of the user hive, and
  // creation still finds the class through the classes root.
  setenv(kRegisterMachineVariable, "1", 1);
  ASSERT_EQ(CallRegistrationEntry(kLibrary, false), kOk);
  EXPECT_EQ(RegistryOpenKey(RegistryRoot::kLocalMachine,
                            L"Software\\Classes\\QuilletTest.Calculator\\CLSID"),
            kRegistrySuccess);
  EXPECT_NE(
      RegistryOpenKey(RegistryRoot::kCurrentUser, L"Software\\Classes\\QuilletTest.Calculator"),
      kRegistrySuccess);
  EXPECT_TRUE(CreateObject<ICalculator>(test_component::kProgId));
  ASSERT_EQ(CallRegistrationEntry(kLibrary, true), kOk);
  EXPECT_NE(
      RegistryOpenKey(RegistryRoot::kLocalMachine, L"Software\\Classes\\QuilletTest.Calculator"),
      kRegistrySuccess);
}

// Each broken registration has its own code: a library file that is missing, a relative library
// path, a ProgID whose CLSID value is not a class identifier, and brace text that does not parse.
TEST(ActivationTest, BrokenRegistrationsFailWithARecord) {
  RegistryFolder registry;
  const std::wstring id = L"{0BADC0DE-0000-4000-8000-000000000001}";
  auto set = [](const std::wstring& key, const std::wstring& text) {
    RegistrySetValue(RegistryRoot::kCurrentUser, L"Software\\Classes\\" + key, L"",
                     RegistryValue{RegistryType::kString, text, 0});
  };
  set(L"Broken.Missing\\CLSID", id);
  set(L"CLSID\\" + id + L"\\InprocServer32", registry.dir().Path("missing.so"));
  ObjectRef<ICalculator> none;
  EXPECT_EQ(CreateObject(L"Broken.Missing", ICalculator::kIid, none.Out()), kModuleNotFound);
  EXPECT_NE(GetErrorRecord()->description.find(L"cannot be loaded"), std::wstring::npos);

  set(L"CLSID\\" + id + L"\\InprocServer32", L"relative/lib.so");
  // The class identifier text reaches the same key, now holding a relative path, which
  // GetClassObject turns away before any load is tried.
  EXPECT_EQ(CreateObject(id, ICalculator::kIid, none.Out()), kModuleNotFound);

  set(L"Broken.BadId\\CLSID", L"not a guid");
  EXPECT_EQ(CreateObject(L"Broken.BadId", ICalculator::kIid, none.Out()), kInvalidClassString);
  EXPECT_EQ(CreateObject(L"{nonsense}", ICalculator::kIid, none.Out()), kInvalidClassString);
  // The template overload turns the failure code into a thrown EngineError.
  EXPECT_THROW(CreateObject<ICalculator>(L"Broken.BadId"), EngineError);
}

TEST(ActivationTest, RegsvrToolRegistersAndReportsFailures) {
  RegistryFolder registry;
  std::string regsvr = QUILLET_REGSVR_PATH;
  std::string library = QUILLET_TEST_COMPONENT_PATH;
  // The tool runs as a child process and inherits QUILLET_REGISTRY_DIR, so it writes the same
  // folder this test reads.
  EXPECT_EQ(std::system((regsvr + " " + library + " >/dev/null").c_str()), 0);
  EXPECT_EQ(RegistryOpenKey(RegistryRoot::kClassesRoot, L"QuilletTest.Calculator\\CLSID"),
            kRegistrySuccess);
  EXPECT_EQ(std::system((regsvr + " -u " + library + " >/dev/null").c_str()), 0);
  EXPECT_NE(RegistryOpenKey(RegistryRoot::kClassesRoot, L"QuilletTest.Calculator"),
            kRegistrySuccess);
  EXPECT_NE(
      std::system((regsvr + " " + registry.dir().path().string() + "/none.so >/dev/null").c_str()),
      0);
  // Run with no arguments, the tool exits nonzero, as it does for a library that does not exist.
  EXPECT_NE(std::system((regsvr + " >/dev/null 2>&1").c_str()), 0);
}

TEST(ActivationTest, RegsvrToolLeavesOtherLinesAsTheyWere) {
  RegistryFolder registry;
  // A user hive kept by hand and by other programs: comments, values of every other type,
  // another class, a section of the machine hive, LF line ends in part.
  const std::string original =
      "Windows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; written by the desktop's own tools\r\n"
      "[HKEY_CURRENT_USER\\Software\\Classes\\CLSID\\{11111111-2222-3333-4444-555555555555}]\r\n"
      "@=\"Other class\"\r\n"
      "\"Flags\"=hex:01,00,00,00\r\n"
      "\"Path\"=hex(2):25,00,54,00,4d,00,50,00,25,00,00,00\r\n"
      "\"Names\"=hex(7):61,00,00,00,\\\r\n"
      "  00,00\r\n"
      "\"Stamp\"=qword:00000001deadbeef\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Elsewhere]\n"
      "\"kept\"=\"yes\"\n";
  // The hive holds value types of several kinds, a line continuation, and LF-only line ends.
  // Registering may only append after these bytes, and unregistering must give back exactly these
  // bytes.
  registry.dir().Write("user.reg", original);
  const std::string regsvr = QUILLET_REGSVR_PATH;
  const std::string library = QUILLET_TEST_COMPONENT_PATH;
  ASSERT_EQ(std::system((regsvr + " " + library + " >/dev/null").c_str()), 0);
  const std::string registered = testing::ReadBytes(registry.dir().path() / "user.reg");
  EXPECT_EQ(registered.substr(0, original.size()), original);
  ASSERT_EQ(std::system((regsvr + " -u " + library + " >/dev/null").c_str()), 0);
  EXPECT_EQ(testing::ReadBytes(registry.dir().path() / "user.reg"), original);
}

TEST(ActivationTest, RegsvrToolSetsSingleValues) {
  RegistryFolder registry;
  const std::string regsvr = QUILLET_REGSVR_PATH;
  // --set writes a single value given as key, value name ('' for the default value) and text, into
  // the user hive unless --machine is given.
  EXPECT_EQ(std::system((regsvr + " --set 'Software\\Classes\\chm.file\\shell\\open\\command' '' "
                                  "'xdg-open \"%1\"' >/dev/null")
                            .c_str()),
            0);
  EXPECT_EQ(std::system(
                (regsvr + " --set --machine 'Software\\Tools' Dir '/opt/x y' >/dev/null").c_str()),
            0);
  RegistryValue value;
  ASSERT_EQ(RegistryQueryValue(RegistryRoot::kClassesRoot, L"chm.file\\shell\\open\\command", L"",
                               &value),
            kRegistrySuccess);
  EXPECT_EQ(value.text, L"xdg-open \"%1\"");
  ASSERT_EQ(RegistryQueryValue(RegistryRoot::kLocalMachine, L"Software\\Tools", L"Dir", &value),
            kRegistrySuccess);
  EXPECT_EQ(value.text, L"/opt/x y");
  // The value set with --machine went only to the machine hive, not also to the user hive.
  EXPECT_EQ(RegistryOpenKey(RegistryRoot::kCurrentUser, L"Software\\Tools"), kRegistryNotFound);
  // A key given without a value name and text makes the tool fail.
  EXPECT_NE(std::system((regsvr + " --set onlykey >/dev/null 2>&1").c_str()), 0);
}

}  // namespace
}  // namespace quillet
