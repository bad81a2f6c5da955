/*
 * Tests the component layer from the class table to whole runs. It covers the factories, the
 * Attributes wrappers over the engine collection, the generator's event and yield connections, and
 * option setters reaching the wrapped engine generator. It also covers runs driven by ProjectRun
 * through ComponentRunGenerator. Component methods report failure as a returned code plus an error
 * record, which tests read with GetErrorRecord; ComponentRunGenerator turns such codes back into
 * EngineError. Each object is made with new and held only through the ObjectRef that Make returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/common/engine_values.h"
#include "engine/common/yield.h"
#include "engine/component/attributes_object.h"
#include "engine/component/component_run_generator.h"
#include "engine/component/html_generator_object.h"
#include "engine/component/parser_object.h"
#include "engine/component/velloran_classes.h"
#include "engine/component/velloran_interfaces.h"
#include "engine/frame/project_run.h"
#include "platform/component/error_record.h"
#include "platform/error/error.h"
#include "platform/text/text.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

using testing::TempDir;

// Puts a freshly made object into an ObjectRef typed as interface I, so the test reaches it only
// through that interface.
template <typename I, typename T>
ObjectRef<I> Make(T* object) {
  return ObjectRef<I>(static_cast<I*>(object));
}

// Reads one text property through a getter member pointer, failing the test unless the call
// returns kOk.
std::wstring Text(HResult (IAttributeItem::*get)(std::wstring*), IAttributeItem* item) {
  std::wstring text;
  EXPECT_EQ((item->*get)(&text), kOk);
  return text;
}

// The engine data a generator needs: five templates and a compiler folder.
class ComponentTest : public ::testing::Test {
 protected:
  // Writes the five templates into a fresh install folder, each holding "##" and its own name.
  // Then points the engine at that folder and at a compiler folder, and starts the log there.
  void SetUp() override {
    for (const char* name : {"template.nhtml", "template.nhhk", "template_at.nhtml",
                             "template.nhhc", "template.nhhp"}) {
      install_.Write(name, std::string("##") + name);
    }
    SetInstallFolder(install_.Path());
    SetHelpCompilerFolder(L"/usr/bin");
    ResetLogForTesting(install_.Path("Quillet.log"));
  }
  // Clears both folders so that no later test inherits this test's install or compiler settings.
  void TearDown() override {
    SetInstallFolder(L"");
    SetHelpCompilerFolder(L"");
  }
  TempDir install_;
};

// The class table holds these four classes in this order, and each factory must make an instance
// when asked for that class's interface.
TEST(VelloranClassesTest, EveryClassIsServedByItsIdentifierWithItsInterface) {
  struct Row {
    const wchar_t* prog_id;
    Guid clsid;
    Guid iid;
  } rows[] = {{kParserProgId, kParserClsid, IParser::kIid},
              {kHTMLGeneratorProgId, kHTMLGeneratorClsid, IHTMLGenerator::kIid},
              {kAttributesProgId, kAttributesClsid, IAttributes::kIid},
              {kAttributeItemProgId, kAttributeItemClsid, IAttributeItem::kIid}};
  ASSERT_EQ(VelloranClasses().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const ClassEntry& entry = VelloranClasses()[i];
    EXPECT_EQ(entry.prog_id, rows[i].prog_id);
    EXPECT_EQ(entry.clsid, rows[i].clsid);
    ObjectRef<IClassFactory> factory;
    ASSERT_EQ(GetClassObjectFromTable(VelloranClasses(), rows[i].clsid, IClassFactory::kIid,
                                      factory.Out()),
              kOk);
    ObjectRef<IUnknown> object;
    EXPECT_EQ(factory->CreateInstance(nullptr, rows[i].iid, object.Out()), kOk) << i;
    EXPECT_TRUE(object);
  }
  // An identifier that names no class, here an interface id, is refused with kClassNotAvailable.
  ObjectRef<IClassFactory> none;
  EXPECT_EQ(
      GetClassObjectFromTable(VelloranClasses(), IParser::kIid, IClassFactory::kIid, none.Out()),
      kClassNotAvailable);
}

TEST(AttributesObjectTest, WrapsTheCollection) {
  ObjectRef<IAttributes> a = Make<IAttributes>(new AttributesObject());
  ObjectRef<IAttributeItem> added;
  // The key " b " is stored trimmed as "b", and the new item comes back through the out-parameter.
  ASSERT_EQ(a->Add(L" b ", L"2", added.TypedOut()), kOk);
  ASSERT_EQ(a->Add(L"a", L"1", nullptr), kOk);  // the result may be ignored
  EXPECT_EQ(Text(&IAttributeItem::GetKey, added.get()), L"b");

  int32_t count = 0;
  EXPECT_EQ(a->GetCount(&count), kOk);
  EXPECT_EQ(count, 2);
  AutomationBool flag = 0;
  // By default keys match without regard to case, so "A" finds "a".
  EXPECT_EQ(a->Exists(L"A", &flag), kOk);
  EXPECT_EQ(flag, kAutomationTrue);
  // Adds mark the contents as changed; loading through SetAttributeString clears the mark, as the
  // end of the test shows.
  EXPECT_EQ(a->GetContentsChanged(&flag), kOk);
  EXPECT_EQ(flag, kAutomationTrue);
  std::wstring text;
  EXPECT_EQ(a->GetAttributeString(&text), kOk);
  // One "key=value" line per entry, each ending in \r\n, in insertion order before any sort.
  EXPECT_EQ(text, L"b=2\r\na=1\r\n");

  // An item is the stored one: setting its value changes the collection.
  EXPECT_EQ(added->SetValue(L"two"), kOk);
  ObjectRef<IAttributeItem> item;
  ASSERT_EQ(a->Item(L"B", item.TypedOut()), kOk);
  EXPECT_EQ(Text(&IAttributeItem::GetValue, item.get()), L"two");
  // A missing key still returns kOk, with an item whose value reads empty.
  ASSERT_EQ(a->Item(L"missing", item.TypedOut()), kOk);
  EXPECT_EQ(Text(&IAttributeItem::GetValue, item.get()), L"");

  // After the ascending sort, the enumerator yields a before b. Once past the end, Next stops
  // returning kOk and leaves the slot null.
  EXPECT_EQ(a->SortByKey(kSortAscending), kOk);
  std::vector<std::wstring> keys;
  ObjectRef<IAttributeEnumerator> items;
  ASSERT_EQ(a->NewEnum(items.TypedOut()), kOk);
  while (items->Next(item.TypedOut()) == kOk)
    keys.push_back(Text(&IAttributeItem::GetKey, item.get()));
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"a", L"b"}));
  EXPECT_FALSE(item);

  ObjectRef<IRecordSet> table;
  // "Key DESC" puts b first in the table, and GetField reads that current row without a MoveFirst.
  ASSERT_EQ(a->RecordSet(table.TypedOut()), kOk);
  EXPECT_EQ(table->SetSort(L"Key DESC"), kOk);
  EXPECT_EQ(table->GetField(L"Value", &text), kOk);
  EXPECT_EQ(text, L"two");

  // "x=1=2" survives unchanged, and the line without a delimiter is dropped.
  EXPECT_EQ(a->SetAttributeString(L"x=1=2\r\nnodelimiter\r\n"), kOk);
  EXPECT_EQ(a->GetAttributeString(&text), kOk);
  EXPECT_EQ(text, L"x=1=2\r\n");
  EXPECT_EQ(a->GetContentsChanged(&flag), kOk);
  EXPECT_EQ(flag, kAutomationFalse);
}

TEST(AttributesObjectTest, FailuresComeBackAsCodesWithTheErrorRecord) {
  ObjectRef<IAttributes> a = Make<IAttributes>(new AttributesObject());
  // A null result slot fails with kPointerFailure, and the record names the collection class.
  EXPECT_EQ(a->GetCount(nullptr), kPointerFailure);
  EXPECT_EQ(GetErrorRecord()->source, L"Velloran::Attributes");

  ObjectRef<IRecordSet> table;
  ASSERT_EQ(a->RecordSet(table.TypedOut()), kOk);
  std::wstring text;
  const HResult hr = table->GetField(L"Key", &text);  // no current row
  // The table error comes back as its failure code, and the error record carries that same code.
  EXPECT_EQ(hr, FailureCodeOf(kTableNoCurrentRowError));
  ASSERT_TRUE(GetErrorRecord());
  EXPECT_EQ(GetErrorRecord()->code, hr);
}

// Records the events a host receives.
class RecordingSink final : public ComObject<IHTMLGeneratorEvents> {
 public:
  HResult FilePercentage(int32_t percent) override {
    events.push_back(L"percent:" + std::to_wstring(percent));
    return kOk;
  }
  HResult CurrentStep(const std::wstring& step) override {
    events.push_back(L"step:" + step);
    return kOk;
  }
  HResult AbortProcessing(AutomationBool abort) override {
    events.push_back(L"abort:" + std::to_wstring(abort));
    return kOk;
  }
  HResult ShowFileProgress(AutomationBool show) override {
    events.push_back(L"show:" + std::to_wstring(show));
    return kOk;
  }
  // Records the title, message and options, then answers with `answer`, which is 0 until a test
  // sets it.
  HResult MessageBox(const std::wstring& message, int32_t options, const std::wstring& title,
                     int32_t* result) override {
    events.push_back(L"box:" + title + L"|" + message + L"|" + std::to_wstring(options));
    *result = answer;
    return kOk;
  }
  std::vector<std::wstring> events;
  int32_t answer = 0;
};

TEST_F(ComponentTest, GeneratorEventsReachEveryAdvisedSink) {
  auto* object = new HTMLGeneratorObject();
  ObjectRef<IHTMLGenerator> generator = Make<IHTMLGenerator>(object);
  ObjectRef<IEventSource> source = generator.As<IEventSource>();
  ASSERT_TRUE(source);
  auto* first = new RecordingSink();
  auto* second = new RecordingSink();
  ObjectRef<IHTMLGeneratorEvents> first_ref = Make<IHTMLGeneratorEvents>(first);
  ObjectRef<IHTMLGeneratorEvents> second_ref = Make<IHTMLGeneratorEvents>(second);
  uint32_t cookie1 = 0, cookie2 = 0;
  // Two sinks can be advised at once, each under its own cookie.
  ASSERT_EQ(source->Advise(IHTMLGeneratorEvents::kIid, first, &cookie1), kOk);
  ASSERT_EQ(source->Advise(IHTMLGeneratorEvents::kIid, second, &cookie2), kOk);
  uint32_t refused = 0;
  // Advising under an interface the source does not serve is refused with kCannotConnect.
  EXPECT_EQ(source->Advise(IHTMLGenerator::kIid, first, &refused), kCannotConnect);

  HTMLGeneratorEvents& events = object->GeneratorEvents();
  events.FilePercentage(45);
  events.CurrentStep(L"Parsing ASP Tags ...");
  events.AbortProcessing(true);
  events.ShowFileProgress(false);
  // Both sinks see every event in the order raised; true arrives as -1 and false as 0.
  EXPECT_EQ(first->events, (std::vector<std::wstring>{L"percent:45", L"step:Parsing ASP Tags ...",
                                                      L"abort:-1", L"show:0"}));
  EXPECT_EQ(second->events, first->events);

  // A question takes the answer of the last sink that gave one, and yes without any.
  EXPECT_EQ(events.MessageBox(L"Go on?", kMbYesNo | kMbIconStop, L"Title"), kIdYes);
  EXPECT_EQ(first->events.back(), L"box:Title|Go on?|20");
  // Trace: with both answers 0 the result is kIdYes. With first at kIdNo it is kIdNo. Once second
  // answers kIdYes it wins, and after second is unadvised only first's kIdNo is left.
  first->answer = kIdNo;
  EXPECT_EQ(events.MessageBox(L"Go on?", kMbYesNo, L"Title"), kIdNo);
  second->answer = kIdYes;
  EXPECT_EQ(events.MessageBox(L"Go on?", kMbYesNo, L"Title"), kIdYes);

  EXPECT_EQ(source->Unadvise(cookie2), kOk);
  EXPECT_EQ(events.MessageBox(L"Go on?", kMbYesNo, L"Title"), kIdNo);
  // A cookie that was already unadvised gives kNoConnection.
  EXPECT_EQ(source->Unadvise(cookie2), kNoConnection);
  EXPECT_EQ(source->Unadvise(cookie1), kOk);
}

// A host that serves its own events where the engine yields.
class CountingYieldSink final : public ComObject<IHostYieldEvents> {
 public:
  HResult Yield() override {
    ++yields;
    return kOk;
  }
  int yields = 0;
};

TEST_F(ComponentTest, EngineYieldsReachAnAdvisedYieldSinkUntilItIsUnadvised) {
  auto* object = new HTMLGeneratorObject();
  ObjectRef<IHTMLGenerator> generator = Make<IHTMLGenerator>(object);
  ObjectRef<IEventSource> source = generator.As<IEventSource>();
  auto* yield_sink = new CountingYieldSink();
  ObjectRef<IHostYieldEvents> yield_ref = Make<IHostYieldEvents>(yield_sink);
  auto* events_sink = new RecordingSink();
  ObjectRef<IHTMLGeneratorEvents> events_ref = Make<IHTMLGeneratorEvents>(events_sink);
  uint32_t yield_cookie = 0, events_cookie = 0;
  // Advising a yield sink installs the engine's yield callback; its cookie differs from the event
  // sink's on the same source.
  ASSERT_EQ(source->Advise(IHostYieldEvents::kIid, yield_sink, &yield_cookie), kOk);
  ASSERT_EQ(source->Advise(IHTMLGeneratorEvents::kIid, events_sink, &events_cookie), kOk);
  EXPECT_NE(yield_cookie, events_cookie);

  // Each YieldToHost reaches the sink once, so two calls give a count of 2.
  YieldToHost();
  YieldToHost();
  EXPECT_EQ(yield_sink->yields, 2);
  // Unadvising the event sink leaves the yield sink in place, and the other way round.
  EXPECT_EQ(source->Unadvise(events_cookie), kOk);
  YieldToHost();
  EXPECT_EQ(yield_sink->yields, 3);
  EXPECT_EQ(source->Unadvise(yield_cookie), kOk);
  // After the yield sink is unadvised, yielding calls nothing and the count stays at 3.
  YieldToHost();
  EXPECT_EQ(yield_sink->yields, 3);
  EXPECT_EQ(source->Unadvise(yield_cookie), kNoConnection);

  // A generator that goes while a yield sink is advised takes its callback with it.
  ASSERT_EQ(source->Advise(IHostYieldEvents::kIid, yield_sink, &yield_cookie), kOk);
  // Both references must go for the generator to be destroyed; yield_ref still holds the sink, so
  // the sink survives to be counted.
  source.Reset();
  generator.Reset();
  YieldToHost();
  EXPECT_EQ(yield_sink->yields, 3);
}

// Processing one file raises, in order, an empty step, 1%, the reading step that names the file,
// and finally 100%.
TEST_F(ComponentTest, ProcessFileRaisesItsStepsToTheHost) {
  TempDir site;
  site.Write("page.asp", "<html></html>\r\n");
  auto* object = new HTMLGeneratorObject();
  ObjectRef<IHTMLGenerator> generator = Make<IHTMLGenerator>(object);
  auto* sink = new RecordingSink();
  ObjectRef<IHTMLGeneratorEvents> sink_ref = Make<IHTMLGeneratorEvents>(sink);
  uint32_t cookie = 0;
  ASSERT_EQ(generator.As<IEventSource>()->Advise(IHTMLGeneratorEvents::kIid, sink, &cookie), kOk);

  EXPECT_EQ(generator->SetSourcePath(site.Path()), kOk);
  EXPECT_EQ(generator->SetFileName(L"page.asp"), kOk);
  EXPECT_EQ(generator->ProcessFile(L""), kOk);
  ASSERT_GE(sink->events.size(), 4u);
  EXPECT_EQ(sink->events[0], L"step:");
  EXPECT_EQ(sink->events[1], L"percent:1");
  EXPECT_EQ(sink->events[2], L"step:Reading file page.asp ...");
  EXPECT_EQ(sink->events.back(), L"percent:100");
}

TEST_F(ComponentTest, GeneratorOptionsReachTheEngineGenerator) {
  auto engine = std::make_shared<HTMLGenerator>();
  // Wraps an engine generator that the test keeps, so options can be read straight from it after
  // each setter.
  ObjectRef<IHTMLGenerator> g = Make<IHTMLGenerator>(new HTMLGeneratorObject(engine));
  EXPECT_EQ(g->SetParseAnchor(kAutomationTrue), kOk);
  EXPECT_EQ(g->SetSilentMode(1), kOk);  // any non-zero value is true
  EXPECT_EQ(g->SetSessionName(L"session"), kOk);
  EXPECT_EQ(g->SetSQLProjectName(L"Db.CHM"), kOk);
  EXPECT_EQ(g->SetProjectFileName(L""), kOk);
  EXPECT_TRUE(engine->options().ParseAnchor);
  EXPECT_TRUE(engine->options().SilentMode);
  EXPECT_EQ(engine->options().SessionName, L"session");
  // The ".CHM" ending is dropped, leaving "Db", and an empty project file name becomes
  // "Project.chm".
  EXPECT_EQ(engine->options().SQLProjectName, L"Db");
  EXPECT_EQ(engine->options().ProjectFileName, L"Project.chm");
  EXPECT_EQ(g->SetParseAnchor(kAutomationFalse), kOk);
  EXPECT_FALSE(engine->options().ParseAnchor);
  AutomationBool init_ok = 0;
  EXPECT_EQ(g->GetInitOK(&init_ok), kOk);
  EXPECT_EQ(init_ok, kAutomationTrue);
}

TEST_F(ComponentTest, AHostReadsTheXMLProjectConfigurationDirectly) {
  TempDir site;
  site.Write("Site.xml",
             "<Project><Config><CopyrightInfo>(c) Shop</CopyrightInfo>"
             "<Settings ParseSession=\"yes\"/></Config></Project>");
  auto engine = std::make_shared<HTMLGenerator>();
  ObjectRef<IHTMLGenerator> g = Make<IHTMLGenerator>(new HTMLGeneratorObject(engine));
  ASSERT_EQ(g->SetSourcePath(site.Path()), kOk);
  ASSERT_EQ(g->SetSilentMode(kAutomationTrue), kOk);
  EXPECT_EQ(g->ProcessXMLIni(L"Site.xml"), kOk);
  EXPECT_EQ(engine->options().CopyrightText, L"(c) Shop");
  EXPECT_TRUE(engine->options().ParseSession);
  EXPECT_TRUE(engine->XMLConfigLoaded());
  EXPECT_EQ(g->ProcessXMLIni(L"Missing.xml"), kOk);  // reported, never raised
}

TEST_F(ComponentTest, ProjectFilesIsTheGeneratorsOwnCollection) {
  ObjectRef<IHTMLGenerator> g = Make<IHTMLGenerator>(new HTMLGeneratorObject());
  // The same path added twice leaves one entry. Its key is the path with "/" separators and a
  // leading "/", and its value is the path as given.
  EXPECT_EQ(g->SetProjectFile(L"shop\\cart.asp"), kOk);
  EXPECT_EQ(g->SetProjectFile(L"shop\\cart.asp"), kOk);
  ObjectRef<IAttributes> files;
  ASSERT_EQ(g->GetProjectFiles(files.TypedOut()), kOk);
  g.Reset();  // the collection keeps its generator alive
  int32_t count = 0;
  EXPECT_EQ(files->GetCount(&count), kOk);
  EXPECT_EQ(count, 1);
  std::wstring text;
  EXPECT_EQ(files->GetAttributeString(&text), kOk);
  EXPECT_EQ(text, L"/shop/cart.asp=shop\\cart.asp\r\n");
}

TEST_F(ComponentTest, AWholeRunThroughTheComponentInterface) {
  SetHelpCompilerFolder(L"");  // no compilation: the topics are what is looked at
  TempDir site;
  TempDir out;
  site.Write("default.asp", "<html><body><a href=\"shop/cart.asp\">Cart</a></body></html>\r\n");
  site.Write("shop/cart.asp", "<html><body><% Session(\"Cart\") = 1 %></body></html>\r\n");
  ObjectRef<IHTMLGenerator> g = Make<IHTMLGenerator>(new HTMLGeneratorObject());
  ASSERT_EQ(g->SetSourcePath(site.Path()), kOk);
  ASSERT_EQ(g->SetDestinationPath(out.Path()), kOk);
  ASSERT_EQ(g->SetProjectName(L"Shop"), kOk);
  ASSERT_EQ(g->SetParseAnchor(kAutomationTrue), kOk);
  ASSERT_EQ(g->SetSilentMode(kAutomationTrue), kOk);

  RunSettings settings;
  // The run's file list is given directly, and before_file records each file as it is reached, in
  // list order.
  settings.files = {L"default.asp", L"shop\\cart.asp"};
  std::vector<std::wstring> files;
  RunHooks hooks;
  hooks.before_file = [&](RunStep, size_t, size_t, const std::wstring& file) {
    files.push_back(file);
  };
  ComponentRunGenerator generator(g.get());
  EXPECT_EQ(ProjectRun(settings, hooks).Run(generator), RunResult::kCompleted);
  EXPECT_EQ(files, (std::vector<std::wstring>{L"default.asp", L"shop\\cart.asp"}));
  // Topic files are named after the source path, with "!" in place of the folder separator; the
  // contents and project files take the project name.
  for (const char* topic : {"default.asp.html", "shop!cart.asp.html", "Shop.hhc", "Shop.hhp"}) {
    EXPECT_TRUE(std::filesystem::exists(out.path() / topic)) << topic;
  }
}

TEST_F(ComponentTest, AFailureOfTheComponentGeneratorIsRaisedWithItsDescription) {
  TempDir site;
  site.Write("default.asp", "<html></html>\r\n");
  TempDir elsewhere;
  // The destination names an existing file, so writing the output must fail.
  const std::filesystem::path not_a_folder = elsewhere.Write("taken", "a file, not a folder");
  ObjectRef<IHTMLGenerator> g = Make<IHTMLGenerator>(new HTMLGeneratorObject());
  ASSERT_EQ(g->SetSourcePath(site.Path()), kOk);
  ASSERT_EQ(g->SetDestinationPath(FromUtf8(not_a_folder.string())), kOk);
  ASSERT_EQ(g->SetProjectName(L"Shop"), kOk);
  ASSERT_EQ(g->SetSilentMode(kAutomationTrue), kOk);
  testing::LogCapture log;
  RunSettings settings;
  settings.files = {L"default.asp"};
  ComponentRunGenerator generator(g.get());
  // ComponentRunGenerator turns WriteOutput's failure code into an EngineError carrying the
  // generator's source and description.
  try {
    ProjectRun(settings, RunHooks{}).Run(generator);
    ADD_FAILURE() << "the run went through";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Source(), L"HTMLGenerator::WriteOutput::");
    EXPECT_TRUE(e.Description().starts_with(
        L"Quillet encountered an errors writing output for one or more pages."));
  }
}

TEST_F(ComponentTest, ParserHandsOutOneGenerator) {
  ObjectRef<IParser> parser = Make<IParser>(new ParserObject());
  ObjectRef<IHTMLGenerator> first, second;
  // Both calls return the same generator. Afterwards, HelpCompilerFolder and XmlDomProgID hold the
  // first call's values, not the second's.
  ASSERT_EQ(parser->HTML(nullptr, L"/usr/bin", L"Msxml2.DOMDocument.3.0", first.TypedOut()), kOk);
  ASSERT_EQ(parser->HTML(nullptr, L"/elsewhere", L"other", second.TypedOut()), kOk);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(HelpCompilerFolder(), L"/usr/bin");
  EXPECT_EQ(XmlDomProgID(), L"Msxml2.DOMDocument.3.0");
}

TEST_F(ComponentTest, ParserFailuresReachTheCallerAsAutomationErrors) {
  testing::LogCapture log;
  ObjectRef<IParser> parser = Make<IParser>(new ParserObject());
  // A name made only of spaces and quotes is accepted by the setter but counts as no project file
  // when processing.
  EXPECT_EQ(parser->SetProjectFile(L"  \"\"  "), kOk);
  AutomationBool result = kAutomationTrue;
  // The failure comes back as an automation code. The error record holds that code, a source, and
  // the message that was also logged.
  const HResult hr = parser->ProcessProject(&result);
  EXPECT_EQ(hr, Code(0x80040005));
  std::optional<ErrorRecord> record = GetErrorRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->code, hr);
  EXPECT_EQ(record->source, L"Quillet");
  EXPECT_EQ(record->description, L"\r\nNo project file was supplied.");
  EXPECT_TRUE(log.Contains(L"\r\nNo project file was supplied."));
}

}  // namespace
}  // namespace quillet
