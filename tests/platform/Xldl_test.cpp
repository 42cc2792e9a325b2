// The xldl.dll stand-in as the callers meet it: loaded by name, every export found by name and
// called through the shared declarations, downloading from the fake web service.
#include "EngineTaskInfo.h"
#include "XldlApi.h"

#include "support/FakeWebService.h"
#include "support/StandinStateRoot.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Gives null for a missing export. The step through void* avoids a direct cast between unrelated
// function pointer types, which compilers warn about.
template <typename Fn>
Fn Resolve(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The engine loaded by name from the program folder, with the called exports.
struct Engine {
    // A failed load or a missing export is not reported here, since a constructor cannot use
    // ASSERT. It shows later as a null module or through Complete().
    Engine() : module(LoadLibraryW(kXldlLibrary))
    {
        init = Resolve<XlInitFn>(module, "XL_Init");
        unInit = Resolve<XlUnInitFn>(module, "XL_UnInit");
        createTaskByURL = Resolve<XlCreateTaskByURLFn>(module, "XL_CreateTaskByURL");
        startTask = Resolve<XlStartTaskFn>(module, "XL_StartTask");
        stopTask = Resolve<XlStopTaskFn>(module, "XL_StopTask");
        queryTaskInfoEx = Resolve<XlQueryTaskInfoExFn>(module, "XL_QueryTaskInfoEx");
    }
    ~Engine() { FreeLibrary(module); }
    // A copy would free the same module a second time in its destructor.
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    bool Complete() const { return init && unInit && createTaskByURL && startTask && stopTask && queryTaskInfoEx; }

    // The return value is dropped on purpose: for a task the engine does not know, info keeps its
    // default state and the caller's check of the state fails.
    EngineTaskInfo Query(HANDLE task) const
    {
        EngineTaskInfo info;
        queryTaskInfoEx(task, &info);
        return info;
    }

    // Polls until the task's state is one of the given ones.
    EngineTaskInfo WaitFor(HANDLE task, std::vector<int32_t> states, int timeoutMs = 30000) const
    {
        EngineTaskInfo info;
        // Only the sleeps are counted, so the default of 30000 ms means up to 1500 queries. Each
        // of them adds a line to the call log, which is why tests that wait cannot expect an exact
        // number of lines.
        for (int waited = 0; waited < timeoutMs; waited += 20) {
            info = Query(task);
            for (int32_t s : states) {
                if (info.state == s)
                    return info;
            }
            Sleep(20);
        }
        // On a timeout this is the last state seen, so the caller has to check it.
        return info;
    }

    HMODULE module;
    XlInitFn init = nullptr;
    XlUnInitFn unInit = nullptr;
    XlCreateTaskByURLFn createTaskByURL = nullptr;
    XlStartTaskFn startTask = nullptr;
    XlStopTaskFn stopTask = nullptr;
    XlQueryTaskInfoExFn queryTaskInfoEx = nullptr;
};

// A passing state. A fast transfer could leave it between two polls, so the tests that wait for it
// make the server slow.
constexpr int32_t kDownloading = 3;
constexpr int32_t kStopped = 5;

// A xorshift generator with a fixed seed: the same bytes in each run, but without a short pattern,
// so a part joined at the wrong offset would not compare equal. The seed must not be 0, because
// the shifts and XORs would then give nothing but zeros.
std::string MakeData(size_t size)
{
    std::string data(size, '\0');
    unsigned state = 2463534242u;
    for (char& c : data) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>(state);
    }
    return data;
}

class XldlTest : public ::testing::Test {
protected:
    XldlTest() : state("xldl"), dir("xldl"), data(MakeData(300000))
    {
        WriteFileBytes(dir.File("served.bin"), data);
        // The folder is passed to the engine with its trailing backslash, and file names are added
        // to it without another one.
        folder = WideFromAnsi(dir.File("downloads\\"));
    }

    // Stops a test before its body if the library or an export is missing, so that no test calls
    // through a null pointer.
    void SetUp() override
    {
        ASSERT_NE(engine.module, nullptr);
        ASSERT_TRUE(engine.Complete());
    }

    // Creates the task without starting it. The result is null when the engine refuses, and
    // several tests rely on that.
    HANDLE NewTask(const std::string& path, const wchar_t* name = L"game.apk")
    {
        return engine.createTaskByURL(WideFromAnsi(web.Url(path)).c_str(), folder.c_str(), name, TRUE);
    }

    // Reads the finished file only. An unfinished download lies beside it with ".part" added to
    // its name.
    std::string Downloaded(const char* name = "game.apk") const { return ReadFileBytes(dir.File("downloads\\") + name); }

    // The order of these members matters. The state root and the web service are there before the
    // engine is loaded, and since members are destroyed in reverse, the engine is unloaded while
    // they and the folder still exist.
    StandinStateRoot state;
    TempDir dir;
    FakeWebService web;
    const std::string data;
    std::wstring folder;
    Engine engine;
};

TEST(XldlExports, AllEighteenResolveByNameInBothCopies)
{
    // The first path is the bare name, found through the library search, and the second the copy
    // in the Downloader folder.
    for (const std::string& path : {std::string("xldl.dll"), ProgramFolder() + "\\Downloader\\xldl.dll"}) {
        const HMODULE module = LoadLibraryW(WideFromAnsi(path).c_str());
        ASSERT_NE(module, nullptr) << path;
        for (const char* name : kXldlExports)
            EXPECT_NE(GetProcAddress(module, name), nullptr) << path << ": " << name;
        // Guards the list itself: if a name were dropped from it, the loop above would simply
        // check less.
        EXPECT_EQ(sizeof kXldlExports / sizeof kXldlExports[0], 18u);
        FreeLibrary(module);
    }
}

TEST(XldlExports, TestVariantLacksOnlyTheQueryExport)
{
    const HMODULE module = LoadLibraryW(WideFromAnsi(ProgramFolder() + "\\test-xldl-noquery\\xldl.dll").c_str());
    ASSERT_NE(module, nullptr);
    // Comparing two truth values covers both directions: the query export has to be missing and
    // every other one has to be there.
    for (const char* name : kXldlExports)
        EXPECT_EQ(GetProcAddress(module, name) == nullptr, strcmp(name, "XL_QueryTaskInfoEx") == 0) << name;
    FreeLibrary(module);
}

TEST_F(XldlTest, DownloadsAndLogsEveryCall)
{
    web.ServeFile("/apk/game.apk", dir.File("served.bin"));
    ASSERT_TRUE(engine.init());
    const HANDLE task = NewTask("/apk/game.apk");
    ASSERT_NE(task, nullptr);
    // This query is also the third line of the call log, which is checked at the end.
    EXPECT_EQ(engine.Query(task).state, 0) << "a task that never started";
    ASSERT_TRUE(engine.startTask(task));
    const EngineTaskInfo info = engine.WaitFor(task, {kEngineTaskComplete, kEngineTaskFailed});
    EXPECT_EQ(info.state, kEngineTaskComplete);
    EXPECT_EQ(info.totalSize, 300000);
    EXPECT_EQ(info.downloadedSize, 300000);
    EXPECT_EQ(info.fraction, 1.0f);
    // Compared inside EXPECT_TRUE so that a failure does not print 300000 bytes of binary data
    // twice.
    EXPECT_TRUE(Downloaded() == data);
    EXPECT_TRUE(engine.unInit());

    const auto calls = state.Calls("xldl");
    // Init, create, query and start come in a fixed order. After them follows a varying number of
    // queries from WaitFor, so the total is only bounded and the last call is read with back().
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0].exportName, "XL_Init");
    EXPECT_EQ(calls[0].result, "1");
    EXPECT_EQ(calls[1].exportName, "XL_CreateTaskByURL");
    EXPECT_NE(calls[1].args.find(web.Url("/apk/game.apk")), std::string::npos) << calls[1].args;
    // The 1 after the file name is the TRUE that NewTask passes as the last argument.
    EXPECT_NE(calls[1].args.find("L\"game.apk\", 1"), std::string::npos) << calls[1].args;
    // A handle is logged as a decimal number, not as a hex address.
    EXPECT_EQ(calls[1].result, std::to_string(reinterpret_cast<intptr_t>(task)));
    EXPECT_EQ(calls[2].exportName, "XL_QueryTaskInfoEx");
    EXPECT_EQ(calls[3].exportName, "XL_StartTask");
    EXPECT_EQ(calls[3].result, "1");
    EXPECT_EQ(calls.back().exportName, "XL_UnInit");
    EXPECT_FALSE(calls[0].thread.empty());
    EXPECT_FALSE(calls[0].time.empty());
}

TEST_F(XldlTest, ScriptedResultsComeFirstThenTheRealOnes)
{
    web.ServeFile("/apk/game.apk", dir.File("served.bin"));
    // Each key holds one 0, so the first call fails and the second is real. "0," has a blank
    // second item, which means real behaviour as well, so XL_StartTask gives the same sequence.
    state.WriteScript("xldl", "[results]\nXL_Init=0\nXL_CreateTaskByURL=0\nXL_StartTask=0,\n");
    EXPECT_FALSE(engine.init());
    EXPECT_TRUE(engine.init());
    EXPECT_EQ(NewTask("/apk/game.apk"), nullptr);
    const HANDLE task = NewTask("/apk/game.apk");
    ASSERT_NE(task, nullptr);
    EXPECT_FALSE(engine.startTask(task));
    // The scripted failure replaced the call: the task is as it was before.
    EXPECT_EQ(engine.Query(task).state, 0);
    EXPECT_TRUE(engine.startTask(task));
    EXPECT_EQ(engine.WaitFor(task, {kEngineTaskComplete, kEngineTaskFailed}).state, kEngineTaskComplete);
    engine.unInit();

    const auto calls = state.Calls("xldl");
    // The order is init, init, create, create, start, query, so index 4 is the scripted start.
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[0].result, "0 (scripted)");
    EXPECT_EQ(calls[1].result, "1");
    EXPECT_EQ(calls[2].result, "0 (scripted)");
    EXPECT_EQ(calls[4].exportName, "XL_StartTask");
    EXPECT_EQ(calls[4].result, "0 (scripted)");
    // One request for two starts: the scripted one did not reach the server.
    EXPECT_EQ(web.Requests().size(), 1u);
}

TEST_F(XldlTest, StopKeepsThePartAndStartResumesWithARange)
{
    FakeAnswer slow = FakeAnswer::File(dir.File("served.bin"));
    // 300000 bytes at this rate take about 1.5 seconds, enough for polls 20 ms apart to see the
    // download running and to stop it midway.
    slow.rateBytesPerSecond = 200000;
    web.Answer("/apk/game.apk", slow);
    ASSERT_TRUE(engine.init());
    const HANDLE task = NewTask("/apk/game.apk");
    ASSERT_TRUE(engine.startTask(task));
    ASSERT_EQ(engine.WaitFor(task, {kDownloading}).state, kDownloading);
    EXPECT_TRUE(engine.stopTask(task));
    // Queried once, without waiting: the task has to be stopped by the time XL_StopTask returns.
    // Only then is the size of the part file read below final.
    const EngineTaskInfo stopped = engine.Query(task);
    EXPECT_EQ(stopped.state, kStopped);
    const std::string part = ReadFileBytes(dir.File("downloads\\game.apk.part"));
    ASSERT_GT(part.size(), 0u);
    ASSERT_LT(part.size(), data.size());
    // The part has to be a true prefix of the data, since the resumed transfer is added to its
    // end.
    EXPECT_TRUE(part == data.substr(0, part.size()));

    // The second half is served at full speed, so that the test does not wait for the slow rate
    // again.
    web.ServeFile("/apk/game.apk", dir.File("served.bin"));
    ASSERT_TRUE(engine.startTask(task));
    EXPECT_EQ(engine.WaitFor(task, {kEngineTaskComplete, kEngineTaskFailed}).state, kEngineTaskComplete);
    EXPECT_TRUE(Downloaded() == data);
    const auto log = web.Requests("/apk/game.apk");
    ASSERT_EQ(log.size(), 2u);
    // The range starts at the first missing byte, which is the size of the part because offsets
    // count from 0, and it has no end.
    EXPECT_EQ(log[1].Header("range"), "bytes=" + std::to_string(part.size()) + "-");
    engine.unInit();
}

TEST_F(XldlTest, DroppedTransferFailsAndARestartOverAnIgnoredRangeBeginsAgain)
{
    FakeAnswer dropped = FakeAnswer::File(dir.File("served.bin"));
    // The connection closes after 5000 of the 300000 bytes, so the engine has to notice that the
    // body is short and not take it for complete.
    dropped.closeAfter = 5000;
    FakeAnswer whole = FakeAnswer::File(dir.File("served.bin"));
    whole.ignoreRange = true;
    // The first request gets the dropped answer. The second and the third both get the whole file.
    web.Route("GET", "/apk/game.apk", {dropped, whole});
    ASSERT_TRUE(engine.init());
    const HANDLE task = NewTask("/apk/game.apk");
    ASSERT_TRUE(engine.startTask(task));
    EXPECT_EQ(engine.WaitFor(task, {kEngineTaskComplete, kEngineTaskFailed}).state, kEngineTaskFailed);
    EXPECT_EQ(ReadFileBytes(dir.File("downloads\\game.apk.part")).size(), 5000u);

    ASSERT_TRUE(engine.startTask(task));
    EXPECT_EQ(engine.WaitFor(task, {kEngineTaskComplete, kEngineTaskFailed}).state, kEngineTaskComplete);
    EXPECT_TRUE(Downloaded() == data);
    const auto log = web.Requests("/apk/game.apk");
    // The restart asks for "bytes=5000-" but is sent the file from its beginning. Adding that to
    // the part would spoil the file, so the engine asks once more without a range and begins
    // again.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].Header("range"), "bytes=5000-");
    EXPECT_EQ(log[2].Header("range"), "");
    engine.unInit();
}

TEST_F(XldlTest, ResumeAnsweredWithTheWholeFileAndARangeBeginsAgain)
{
    FakeAnswer dropped = FakeAnswer::File(dir.File("served.bin"));
    dropped.closeAfter = 5000;
    FakeAnswer whole = FakeAnswer::File(dir.File("served.bin"));
    whole.ignoreRange = true;
    whole.headers = {{"Content-Range", "bytes */300000"}};
    web.Route("GET", "/apk/game.apk", {dropped, whole});
    ASSERT_TRUE(engine.init());
    const HANDLE task = NewTask("/apk/game.apk");
    ASSERT_TRUE(engine.startTask(task));
    ASSERT_EQ(engine.WaitFor(task, {kEngineTaskComplete, kEngineTaskFailed}).state, kEngineTaskFailed);

    ASSERT_TRUE(engine.startTask(task));
    const EngineTaskInfo info = engine.WaitFor(task, {kEngineTaskComplete, kEngineTaskFailed});
    EXPECT_EQ(info.state, kEngineTaskComplete);
    EXPECT_EQ(info.totalSize, 300000);
    EXPECT_TRUE(Downloaded() == data) << Downloaded().size() << " bytes";
    const auto log = web.Requests("/apk/game.apk");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].Header("range"), "bytes=5000-");
    EXPECT_EQ(log[2].Header("range"), "");
    engine.unInit();
}

TEST_F(XldlTest, PartialAnswerShorterThanItsRangeFailsAndKeepsThePart)
{
    FakeAnswer dropped = FakeAnswer::File(dir.File("served.bin"));
    dropped.closeAfter = 5000;
    FakeAnswer shortPart = FakeAnswer::Text(data.substr(5000, 1000), 206);
    shortPart.headers = {{"Content-Range", "bytes 5000-299999/300000"}};
    web.Route("GET", "/apk/game.apk", {dropped, shortPart});
    ASSERT_TRUE(engine.init());
    const HANDLE task = NewTask("/apk/game.apk");
    ASSERT_TRUE(engine.startTask(task));
    ASSERT_EQ(engine.WaitFor(task, {kEngineTaskComplete, kEngineTaskFailed}).state, kEngineTaskFailed);
    ASSERT_TRUE(engine.startTask(task));
    EXPECT_EQ(engine.WaitFor(task, {kEngineTaskComplete, kEngineTaskFailed}).state, kEngineTaskFailed);
    EXPECT_FALSE(FileExists(dir.File("downloads\\game.apk")));
    EXPECT_TRUE(ReadFileBytes(dir.File("downloads\\game.apk.part")) == data.substr(0, 6000));
    engine.unInit();
}

TEST_F(XldlTest, SecondTaskForTheSameTargetFailsWhileTheFirstRuns)
{
    FakeAnswer slow = FakeAnswer::File(dir.File("served.bin"));
    slow.rateBytesPerSecond = 300000;
    web.Answer("/apk/game.apk", slow);
    ASSERT_TRUE(engine.init());
    const HANDLE first = NewTask("/apk/game.apk");
    const HANDLE second = NewTask("/apk/game.apk");
    ASSERT_TRUE(engine.startTask(first));
    ASSERT_EQ(engine.WaitFor(first, {kDownloading}).state, kDownloading);
    ASSERT_TRUE(engine.startTask(second));
    EXPECT_EQ(engine.WaitFor(second, {kEngineTaskComplete, kEngineTaskFailed}).state, kEngineTaskFailed);
    EXPECT_EQ(engine.WaitFor(first, {kEngineTaskComplete, kEngineTaskFailed}).state, kEngineTaskComplete);
    EXPECT_TRUE(Downloaded() == data) << Downloaded().size() << " bytes";
    EXPECT_EQ(web.Requests("/apk/game.apk").size(), 1u);
    engine.unInit();
}

TEST_F(XldlTest, StalledTransferFailsAndKeepsThePart)
{
    FakeAnswer dropped = FakeAnswer::File(dir.File("served.bin"));
    dropped.closeAfter = 5000;
    FakeAnswer silent = FakeAnswer::File(dir.File("served.bin"));
    silent.delayMs = 90000;
    web.Route("GET", "/apk/game.apk", {dropped, silent});
    ASSERT_TRUE(engine.init());
    const HANDLE task = NewTask("/apk/game.apk");
    ASSERT_TRUE(engine.startTask(task));
    ASSERT_EQ(engine.WaitFor(task, {kEngineTaskComplete, kEngineTaskFailed}).state, kEngineTaskFailed);
    ASSERT_TRUE(engine.startTask(task));
    EXPECT_EQ(engine.WaitFor(task, {kEngineTaskComplete, kEngineTaskFailed}, 60000).state, kEngineTaskFailed);
    EXPECT_TRUE(ReadFileBytes(dir.File("downloads\\game.apk.part")) == data.substr(0, 5000));
    engine.unInit();
}

struct ServerCase {
    const char* name;
    const char* path;  // requested; "/apk/game.apk" serves the file
    // The final state expected of the task, either complete or failed.
    int32_t state;
    bool fileMade;
};

void PrintTo(const ServerCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from XldlTest.
class ServerBehaviour : public XldlTest, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(ServerBehaviour, EndsInTheExpectedState)
{
    const ServerCase& c = GetParam();
    web.ServeFile("/apk/game.apk", dir.File("served.bin"));
    FakeAnswer noLength = FakeAnswer::File(dir.File("served.bin"));
    noLength.noLength = true;
    web.Answer("/nolength", noLength);
    web.Redirect("/moved", "{base}/apk/game.apk");
    web.Answer("/missing", FakeAnswer::Text("gone", 404));
    web.Redirect("/loop", "/loop");
    ASSERT_TRUE(engine.init());
    const HANDLE task = NewTask(c.path);
    ASSERT_TRUE(engine.startTask(task));
    const EngineTaskInfo info = engine.WaitFor(task, {kEngineTaskComplete, kEngineTaskFailed});
    EXPECT_EQ(info.state, c.state);
    EXPECT_EQ(FileExists(dir.File("downloads\\game.apk")), c.fileMade);
    if (c.fileMade) {
        EXPECT_TRUE(Downloaded() == data);
        EXPECT_EQ(info.totalSize, 300000);
    }
    engine.unInit();
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerBehaviour, ::testing::Values(
    ServerCase{"withLength", "/apk/game.apk", kEngineTaskComplete, true},
    ServerCase{"withoutLength", "/nolength", kEngineTaskComplete, true},
    ServerCase{"redirected", "/moved", kEngineTaskComplete, true},
    ServerCase{"notFound", "/missing", kEngineTaskFailed, false},
    ServerCase{"redirectLoop", "/loop", kEngineTaskFailed, false}),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });

TEST_F(XldlTest, TwoTasksRunAtOnce)
{
    web.ServeFile("/apk/a.apk", dir.File("served.bin"));
    web.ServeFile("/apk/b.apk", dir.File("served.bin"));
    ASSERT_TRUE(engine.init());
    const HANDLE a = NewTask("/apk/a.apk", L"a.apk");
    const HANDLE b = NewTask("/apk/b.apk", L"b.apk");
    ASSERT_NE(a, b);
    // Both are started before either is waited for, so that the transfers can overlap.
    ASSERT_TRUE(engine.startTask(a));
    ASSERT_TRUE(engine.startTask(b));
    EXPECT_EQ(engine.WaitFor(a, {kEngineTaskComplete, kEngineTaskFailed}).state, kEngineTaskComplete);
    EXPECT_EQ(engine.WaitFor(b, {kEngineTaskComplete, kEngineTaskFailed}).state, kEngineTaskComplete);
    EXPECT_TRUE(Downloaded("a.apk") == data);
    EXPECT_TRUE(Downloaded("b.apk") == data);
    engine.unInit();
}

TEST_F(XldlTest, CompleteTaskStartsAgainWithoutARequest)
{
    web.ServeFile("/apk/game.apk", dir.File("served.bin"));
    ASSERT_TRUE(engine.init());
    const HANDLE task = NewTask("/apk/game.apk");
    ASSERT_TRUE(engine.startTask(task));
    ASSERT_EQ(engine.WaitFor(task, {kEngineTaskComplete, kEngineTaskFailed}).state, kEngineTaskComplete);
    // Starting a finished task succeeds and leaves it complete. The single request checked below
    // proves that nothing was fetched again.
    EXPECT_TRUE(engine.startTask(task));
    EXPECT_EQ(engine.Query(task).state, kEngineTaskComplete);
    EXPECT_EQ(web.Requests().size(), 1u);
    engine.unInit();
}

TEST_F(XldlTest, LastUnInitStopsRunningTasksAndTheEngine)
{
    FakeAnswer slow = FakeAnswer::File(dir.File("served.bin"));
    // The transfer takes about 3 seconds, so the task is still running when it is queried after
    // the first XL_UnInit.
    slow.rateBytesPerSecond = 100000;
    web.Answer("/apk/game.apk", slow);
    // Initialised twice, because the engine counts: each XL_Init needs its own XL_UnInit, and only
    // the last one stops the tasks.
    ASSERT_TRUE(engine.init());
    ASSERT_TRUE(engine.init());
    const HANDLE task = NewTask("/apk/game.apk");
    ASSERT_TRUE(engine.startTask(task));
    ASSERT_EQ(engine.WaitFor(task, {kDownloading}).state, kDownloading);
    EXPECT_TRUE(engine.unInit());
    EXPECT_EQ(engine.Query(task).state, kDownloading) << "one XL_Init is still in force";
    EXPECT_TRUE(engine.unInit());
    // The task is stopped as soon as the last XL_UnInit returns, and it can still be queried
    // afterwards.
    EXPECT_EQ(engine.Query(task).state, kStopped);
    // One call more than there were XL_Init calls is refused, and starting and creating tasks now
    // fail as well.
    EXPECT_FALSE(engine.unInit());
    EXPECT_FALSE(engine.startTask(task));
    EXPECT_EQ(NewTask("/apk/game.apk"), nullptr);
}

TEST_F(XldlTest, UnInitWithoutInitFails)
{
    EXPECT_FALSE(engine.unInit());
    // Creating a task needs an XL_Init in force.
    EXPECT_EQ(NewTask("/apk/game.apk"), nullptr);
}

// Bad input gives the failure result and a call-log line, never a crash.
struct BadCall {
    const char* name;
    const char* exportName;
    const char* script;  // script.ini text, or nullptr
    // Returns true when the bad call wrongly succeeds. The lambdas below capture nothing, so they
    // convert to this plain function pointer and get all they need as arguments.
    bool (*call)(const Engine& engine, HANDLE task, const std::wstring& url, const std::wstring& folder);
    const char* note;    // expected in the log line's result
};

void PrintTo(const BadCall& c, std::ostream* os) { *os << c.name; }

class BadInput : public XldlTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(BadInput, FailsAndIsLogged)
{
    const BadCall& c = GetParam();
    ASSERT_TRUE(engine.init());
    const std::wstring url = WideFromAnsi(web.Url("/apk/game.apk"));
    const HANDLE task = NewTask("/apk/game.apk");
    ASSERT_NE(task, nullptr);
    // Written after init and create, so that the script affects only the call under test.
    if (c.script)
        state.WriteScript("xldl", c.script);
    EXPECT_FALSE(c.call(engine, task, url, folder));
    const auto calls = state.Calls("xldl");
    // Exactly init, create and the bad call: a refused call is logged once, like any other.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].exportName, c.exportName);
    // Only the first character is compared, because the note follows the 0 in the same field. Both
    // FALSE and a null handle are logged as 0.
    EXPECT_EQ(calls[2].result.compare(0, 1, "0"), 0) << calls[2].result;
    EXPECT_NE(calls[2].result.find(c.note), std::string::npos) << calls[2].result;
    engine.unInit();
}

const HANDLE kUnknownTask = reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x7777));
// 3017 characters in all. The URL is otherwise well formed, so its length is the only reason to
// refuse it.
const std::wstring kLongUrl = L"http://127.0.0.1/" + std::wstring(3000, L'a');

INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::Values(
    BadCall{"nullUrl", "XL_CreateTaskByURL", nullptr,
            [](const Engine& e, HANDLE, const std::wstring&, const std::wstring& f) {
                return e.createTaskByURL(nullptr, f.c_str(), L"x.apk", TRUE) != nullptr; }, "bad argument"},
    BadCall{"nullFolder", "XL_CreateTaskByURL", nullptr,
            [](const Engine& e, HANDLE, const std::wstring& u, const std::wstring&) {
                return e.createTaskByURL(u.c_str(), nullptr, L"x.apk", TRUE) != nullptr; }, "bad argument"},
    BadCall{"nullFileName", "XL_CreateTaskByURL", nullptr,
            [](const Engine& e, HANDLE, const std::wstring& u, const std::wstring& f) {
                return e.createTaskByURL(u.c_str(), f.c_str(), nullptr, TRUE) != nullptr; }, "bad argument"},
    BadCall{"fileNameWithAFolder", "XL_CreateTaskByURL", nullptr,
            [](const Engine& e, HANDLE, const std::wstring& u, const std::wstring& f) {
                // A name with a folder in it could place the file outside the download folder.
                return e.createTaskByURL(u.c_str(), f.c_str(), L"..\\x.apk", TRUE) != nullptr; }, "bad argument"},
    BadCall{"notHttp", "XL_CreateTaskByURL", nullptr,
            [](const Engine& e, HANDLE, const std::wstring&, const std::wstring& f) {
                return e.createTaskByURL(L"ftp://127.0.0.1/x.apk", f.c_str(), L"x.apk", TRUE) != nullptr; },
            "bad argument"},
    BadCall{"overlongUrl", "XL_CreateTaskByURL", nullptr,
            [](const Engine& e, HANDLE, const std::wstring&, const std::wstring& f) {
                return e.createTaskByURL(kLongUrl.c_str(), f.c_str(), L"x.apk", TRUE) != nullptr; }, "bad argument"},
    BadCall{"overlongFileName", "XL_CreateTaskByURL", nullptr,
            [](const Engine& e, HANDLE, const std::wstring& u, const std::wstring& f) {
                // Longer than the 255 characters Windows file systems allow for one name. The
                // temporary string lives until the call has returned.
                return e.createTaskByURL(u.c_str(), f.c_str(), std::wstring(400, L'n').c_str(), TRUE) != nullptr; },
            "bad argument"},
    BadCall{"queryIntoNull", "XL_QueryTaskInfoEx", nullptr,
            [](const Engine& e, HANDLE t, const std::wstring&, const std::wstring&) {
                return e.queryTaskInfoEx(t, nullptr) != FALSE; }, "bad argument"},
    BadCall{"queryUnknownTask", "XL_QueryTaskInfoEx", nullptr,
            [](const Engine& e, HANDLE, const std::wstring&, const std::wstring&) {
                EngineTaskInfo info;
                // Two conditions in one result: the query has to fail, and it has to leave the
                // caller's structure in its pending state.
                return e.queryTaskInfoEx(kUnknownTask, &info) != FALSE || info.state != kEngineTaskPending; },
            "unknown task"},
    BadCall{"startUnknownTask", "XL_StartTask", nullptr,
            [](const Engine& e, HANDLE, const std::wstring&, const std::wstring&) {
                return e.startTask(kUnknownTask) != FALSE; }, "unknown task"},
    BadCall{"stopNullTask", "XL_StopTask", nullptr,
            [](const Engine& e, HANDLE, const std::wstring&, const std::wstring&) {
                return e.stopTask(nullptr) != FALSE; }, "unknown task"},
    BadCall{"malformedScript", "XL_StartTask", "[results\nXL_StartTask=1\n",
            [](const Engine& e, HANDLE t, const std::wstring&, const std::wstring&) {
                // The script would make the start succeed, but its section header is not closed.
                // The call has to fail and not fall back to the real behaviour, which would start
                // the download.
                return e.startTask(t) != FALSE; }, "script.ini malformed"},
    BadCall{"scriptItemNoNumber", "XL_StartTask", "[results]\nXL_StartTask=yes\n",
            [](const Engine& e, HANDLE t, const std::wstring&, const std::wstring&) {
                // The file is well formed here and only the item is wrong, so the note differs
                // from the one for a malformed script.
                return e.startTask(t) != FALSE; }, "is no number"}),
    [](const ::testing::TestParamInfo<BadCall>& info) { return std::string(info.param.name); });

}  // namespace
