// Tests of the component runtime inside one program: identifiers, reference counting,
// interface query, the error record and its mapping, events.
#include <gtest/gtest.h>

#include "platform/component/activation.h"
#include "platform/component/error_record.h"
#include "platform/component/guid.h"
#include "platform/component/object.h"

namespace quillet {
namespace {

// Formatting yields the braced upper-case form, parsing accepts lower-case digits, and formatting
// then parsing gives back an equal Guid.
TEST(GuidTest, RoundTrip) {
  const Guid guid{0x3F2A9C41, 0x7B1E, 0x4E0D, {0x8A, 0x5C, 0x21, 0x9D, 0x44, 0x6E, 0x0B, 0x73}};
  EXPECT_EQ(FormatGuid(guid), L"{3F2A9C41-7B1E-4E0D-8A5C-219D446E0B73}");
  EXPECT_EQ(ParseGuid(L"{3f2a9c41-7b1e-4e0d-8a5c-219d446e0b73}"), guid);
  EXPECT_EQ(ParseGuid(FormatGuid(guid)), guid);
  EXPECT_EQ(FormatGuid(IUnknown::kIid), L"{00000000-0000-0000-C000-000000000046}");
}

// Each text fails a different check: the empty text and the unbraced texts fail on length, a
// 37-character text fails on length, 'G' passes the length check but is no hex digit, and '+' sits
// where the first dash must be.
TEST(GuidTest, RejectsOtherText) {
  for (const wchar_t* text :
       {L"", L"3F2A9C41-7B1E-4E0D-8A5C-219D446E0B73", L"{3F2A9C41-7B1E-4E0D-8A5C-219D446E0B7}",
        L"{3F2A9C41-7B1E-4E0D-8A5C-219D446E0B7G}", L"{3F2A9C41+7B1E-4E0D-8A5C-219D446E0B73}",
        L"MorvaneVelloran.Parser"}) {
    EXPECT_FALSE(ParseGuid(text).has_value()) << text;
  }
}

// The destructor is protected, so no caller can delete through an IGreeter pointer; objects end
// only through Release.
class IGreeter : public IUnknown {
 public:
  // This differs from IEvents::kIid only in the last byte, so telling the two apart depends on the
  // defaulted operator== comparing all of data4.
  static constexpr Guid kIid{0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
  virtual HResult Greet(const std::wstring& name, std::wstring* greeting) = 0;

 protected:
  ~IGreeter() = default;
};

class IEvents : public IUnknown {
 public:
  static constexpr Guid kIid{0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 9}};
  virtual HResult Said(const std::wstring& text) = 0;

 protected:
  ~IEvents() = default;
};

// Counts Greeter destructions; the test that reads it sets it to zero first.
int destroyed = 0;

// Through ComObject, QueryInterface answers for IUnknown, IGreeter and IEventSource, not for
// IEvents.
class Greeter final : public ComObject<IGreeter, IEventSource> {
 public:
  ~Greeter() override { ++destroyed; }
  HResult Greet(const std::wstring& name, std::wstring* greeting) override {
    return Invoke([&] {
      // kEngineErrorNumber lies outside 0..65535, so FailureCodeOf passes it through unchanged;
      // the rows below expect Code(0x80040005).
      if (name.empty()) throw EngineError(kEngineErrorNumber, L"Greeter", L"No name.");
      // The number 5 is in 0..65535, so Invoke reports kUserErrorBase + 5, that is 0x800A0005.
      if (name == L"five") throw EngineError(5, L"Greeter", L"Invalid procedure call or argument");
      *greeting = L"Hello " + name;
      // This fires only after *greeting is set, so sinks see the new text; it runs inside Invoke,
      // so an exception from a sink becomes Greet's failure code.
      events_.Fire([&](IEvents& sink) { sink.Said(*greeting); });
    });
  }
  HResult Advise(const Guid& iid, IUnknown* sink, uint32_t* cookie) override {
    return events_.Advise(iid, sink, cookie);
  }
  HResult Unadvise(uint32_t cookie) override { return events_.Unadvise(cookie); }

 private:
  EventSinks<IEvents> events_;
};

// Appends each text followed by ';', so one string shows both the order and the number of events.
class Listener final : public ComObject<IEvents> {
 public:
  HResult Said(const std::wstring& text) override {
    heard += text + L";";
    return kOk;
  }
  std::wstring heard;
};

TEST(ComponentObjectTest, CountsReferencesAndAnswersQueries) {
  destroyed = 0;
  // The module count is shared by every test, so the checks compare against the count taken before
  // this object exists.
  int32_t objects_before = ModuleObjectCount();
  auto* greeter = new Greeter();
  EXPECT_EQ(ModuleObjectCount(), objects_before + 1);
  // ComObject starts with no reference, so the first AddRef returns 1.
  EXPECT_EQ(greeter->AddRef(), 1u);

  void* unknown1 = nullptr;
  void* unknown2 = nullptr;
  ObjectRef<IEventSource> source;
  ASSERT_EQ(greeter->QueryInterface(IUnknown::kIid, &unknown1), kOk);
  ASSERT_EQ(greeter->QueryInterface(IEventSource::kIid, source.Out()), kOk);
  ASSERT_EQ(source->QueryInterface(IUnknown::kIid, &unknown2), kOk);
  EXPECT_EQ(unknown1, unknown2);  // one identity whichever interface is asked
  // Each successful QueryInterface took a reference, so both are given back here: the count goes
  // 1, 4, then back to 2.
  static_cast<IUnknown*>(unknown1)->Release();
  static_cast<IUnknown*>(unknown2)->Release();

  // none starts non-null so the check below shows that a failed query writes nullptr.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(greeter->QueryInterface(IClassFactory::kIid, &none), kNoInterface);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(greeter->QueryInterface(IGreeter::kIid, nullptr), kPointerFailure);

  ObjectRef<IGreeter> typed = source.As<IGreeter>();
  ASSERT_TRUE(typed);
  // Trace: 2 after the releases above, plus 1 for typed is 3, and this Release leaves 2.
  EXPECT_EQ(greeter->Release(), 2u);  // source and typed still hold it
  source.Reset();
  EXPECT_EQ(destroyed, 0);
  typed.Reset();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(ModuleObjectCount(), objects_before);
}

TEST(ComponentObjectTest, FailureCodesAndTheErrorRecord) {
  const struct {
    int32_t number;
    HResult code;
  } rows[] = {
      {5, Code(0x800A0005)},
      {0, Code(0x800A0000)},
      {65535, Code(0x800AFFFF)},
      {65536, 65536},
      {kEngineErrorNumber, Code(0x80040005)},
      {Code(0x80070002), Code(0x80070002)},
  };
  // 65535 is the largest number that gets the base (0x800AFFFF); 65536 and the negative 0x80070002
  // pass through unchanged in both directions.
  for (const auto& row : rows) {
    EXPECT_EQ(FailureCodeOf(row.number), row.code) << row.number;
    EXPECT_EQ(ErrorNumberOf(row.code), row.number) << row.number;
  }

  ObjectRef<IGreeter> greeter(new Greeter());
  std::wstring greeting;
  EXPECT_EQ(greeter->Greet(L"five", &greeting), Code(0x800A0005));
  std::optional<ErrorRecord> record = GetErrorRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->code, Code(0x800A0005));
  EXPECT_EQ(record->source, L"Greeter");
  EXPECT_EQ(record->description, L"Invalid procedure call or argument");

  // Invoke cleared the record of the previous call before running, so this record belongs only to
  // the empty-name failure.
  HResult hr = greeter->Greet(L"", &greeting);
  EXPECT_EQ(hr, Code(0x80040005));
  EXPECT_EQ(GetErrorRecord()->description, L"No name.");
  try {
    // The record's code equals hr, so the exception takes its source and description from the
    // record.
    RaiseOnFailure(hr);
    FAIL() << "no exception";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Number(), kEngineErrorNumber);
    EXPECT_EQ(e.Source(), L"Greeter");
    EXPECT_EQ(e.Description(), L"No name.");
  }

  // A success clears the record; a code without its record raises with the code's text.
  EXPECT_EQ(greeter->Greet(L"Ann", &greeting), kOk);
  EXPECT_EQ(greeting, L"Hello Ann");
  // Invoke clears the record before the body runs, and a success sets no new one.
  EXPECT_FALSE(GetErrorRecord());
  RaiseOnFailure(kOk);
  try {
    // No record is present, so the text comes from FailureText; ErrorNumberOf leaves a code
    // outside the kUserErrorBase range unchanged, so Number() equals the code.
    RaiseOnFailure(kClassNotRegistered);
    FAIL() << "no exception";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Number(), kClassNotRegistered);
    EXPECT_EQ(e.Description(), L"Class not registered");
  }

  // Non-engine exceptions map as the engine's error model says.
  EXPECT_EQ(Invoke([] { throw std::out_of_range("x"); }), Code(0x800A0009));
  // A body returning HResult has its value passed through, even a success other than kOk.
  EXPECT_EQ(Invoke([]() -> HResult { return kFalse; }), kFalse);
}

TEST(ComponentObjectTest, EventsReachRegisteredSinks) {
  ObjectRef<IGreeter> greeter(new Greeter());
  ObjectRef<IEventSource> source = greeter.As<IEventSource>();
  auto* listener = new Listener();
  ObjectRef<IEvents> listener_ref(listener);
  uint32_t cookie = 0;
  // Advise checks the interface identifier against the sink list's interface, so IGreeter::kIid is
  // refused even though the sink is valid.
  EXPECT_EQ(source->Advise(IGreeter::kIid, listener, &cookie), kCannotConnect);
  ASSERT_EQ(source->Advise(IEvents::kIid, listener, &cookie), kOk);
  // Cookies start at 1, so zero never names a connection.
  EXPECT_NE(cookie, 0u);
  std::wstring greeting;
  greeter->Greet(L"Ann", &greeting);
  greeter->Greet(L"Bob", &greeting);
  EXPECT_EQ(listener->heard, L"Hello Ann;Hello Bob;");
  EXPECT_EQ(source->Unadvise(cookie), kOk);
  // The first Unadvise erased the entry, so the same cookie finds nothing.
  EXPECT_EQ(source->Unadvise(cookie), kNoConnection);
  greeter->Greet(L"Cy", &greeting);
  EXPECT_EQ(listener->heard, L"Hello Ann;Hello Bob;");
}

TEST(ComponentObjectTest, FactoryCreatesAndLocks) {
  ObjectRef<IClassFactory> factory(new ClassFactory<Greeter>());
  ObjectRef<IGreeter> greeter;
  ASSERT_EQ(factory->CreateInstance(nullptr, IGreeter::kIid, greeter.Out()), kOk);
  ObjectRef<IEvents> wrong;
  EXPECT_EQ(factory->CreateInstance(nullptr, IEvents::kIid, wrong.Out()), kNoInterface);
  // A non-null outer object is refused before any instance is made.
  EXPECT_EQ(factory->CreateInstance(greeter.get(), IGreeter::kIid, wrong.Out()), kNoAggregation);
  EXPECT_EQ(ModuleCanUnloadNow(), kFalse);
  greeter.Reset();
  // The lock is taken before the factory's last reference goes, so the module stays locked after
  // the factory is destroyed.
  factory->LockServer(true);
  factory.Reset();
  EXPECT_EQ(ModuleLockCount(), 1);
  EXPECT_EQ(ModuleCanUnloadNow(), kFalse);
  // This expects no objects left from earlier tests, because unloading needs both counts at zero.
  LockModule(false);
  EXPECT_EQ(ModuleCanUnloadNow(), kOk);
}

TEST(ComponentObjectTest, BuiltinClassesAreCreatedByName) {
  const Guid clsid{0x22222222, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 10}};
  RegisterBuiltinClass({clsid, L"Quillet.TestGreeter", L"Greeter", &MakeClassFactory<Greeter>});
  // The lower-case name still finds the class registered as "Quillet.TestGreeter".
  ObjectRef<IGreeter> by_name = CreateObject<IGreeter>(L"quillet.testgreeter");
  ASSERT_TRUE(by_name);
  std::wstring greeting;
  EXPECT_EQ(by_name->Greet(L"Di", &greeting), kOk);
  EXPECT_EQ(greeting, L"Hello Di");
  // The braced clsid text also works in place of the name.
  EXPECT_TRUE(CreateObject<IGreeter>(FormatGuid(clsid)));
}

}  // namespace
}  // namespace quillet
