#include "DownWrapper.h"

#include "support/FakeWebService.h"
#include "support/StandinStateRoot.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <memory>
#include <string>

namespace {

// Returns the child's exit code, or 99 when it could not be started, which differs from the
// probe's own 0 and 1. A child still running after 60 seconds reports STILL_ACTIVE (259), so it
// fails the comparisons too.
DWORD RunAndWait(const std::string& exe)
{
    std::string command = "\"" + exe + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 99;
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 99;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

TEST(EngineTaskInfo, FreshRecordIsZeroButForThePendingState)
{
    const EngineTaskInfo info;
    EXPECT_EQ(info.state, kEngineTaskPending);
    EXPECT_EQ(info.totalSize, 0);
    EXPECT_EQ(info.downloadedSize, 0);
    EXPECT_EQ(info.fraction, 0.0f);
    EXPECT_EQ(info.speed, 0);
    // Looks at the raw bytes, so padding is covered as well. The state comes first as a
    // little-endian 2, and everything after that byte must be zero.
    // MissingQueryExportLeavesTheRecordUntouched relies on this when it compares whole records
    // with memcmp.
    unsigned char bytes[sizeof info];
    memcpy(bytes, &info, sizeof info);
    EXPECT_EQ(bytes[0], 2);
    for (size_t i = 1; i < sizeof bytes; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(DownWrapper, MissingLibraryThrowsItsText)
{
    TempDir dir("nolib");
    try {
        DownWrapper wrapper(WideFromAnsi(dir.File("xldl.dll")).c_str());
        // Reached only if the constructor did not throw, which would otherwise let the test pass
        // unnoticed.
        FAIL() << "constructed without a library";
    } catch (const wchar_t* text) {
        EXPECT_STREQ(text, L"can not load xldl.dll");
    }
}

TEST(DownWrapper, LibraryWithoutTheExportsMakesEveryMemberFail)
{
    // Any loadable library without XL_ exports will do.
    DownWrapper wrapper(WideFromAnsi(ProgramFolder() + "\\libcurl.dll").c_str());
    EXPECT_EQ(wrapper.xlInit, nullptr);
    EXPECT_EQ(wrapper.xlUnInit, nullptr);
    EXPECT_FALSE(wrapper.InitEngine());
    EXPECT_EQ(wrapper.CreateTaskByURL(L"http://127.0.0.1/x", L".\\", L"x", TRUE), nullptr);
    // A made-up handle, since no task can be created here.
    const HANDLE task = reinterpret_cast<HANDLE>(1);
    EXPECT_FALSE(wrapper.TaskStart(task));
    EXPECT_FALSE(wrapper.TaskStop(task));
    EngineTaskInfo info;
    EXPECT_FALSE(wrapper.TaskQueryEx(task, &info));
    // The failed query must leave the fresh record's state alone.
    EXPECT_EQ(info.state, kEngineTaskPending);
}

TEST(DownWrapper, CreateDownWrapperLooksInTheDownloaderFolderBesideTheProgram)
{
    // The probe is copied into an empty folder because the lookup starts from the running
    // program's location; a Downloader folder beside the tests must not influence the result.
    TempDir dir("probe");
    const std::string probe = dir.File("down_wrapper_probe.exe");
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "\\down_wrapper_probe.exe").c_str(), probe.c_str(), FALSE));
    EXPECT_EQ(RunAndWait(probe), 0u) << "a wrapper without Downloader\\xldl.dll";

    ASSERT_TRUE(CreateDirectoryA(dir.File("Downloader").c_str(), nullptr));
    // Any loadable library under this name is enough, as creating the wrapper does not depend on
    // the exports.
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "\\libcurl.dll").c_str(), dir.File("Downloader\\xldl.dll").c_str(), FALSE));
    EXPECT_EQ(RunAndWait(probe), 1u) << "no wrapper for Downloader\\xldl.dll";
}

// Polls as the callers do, until the task is complete or failed.
EngineTaskInfo PollUntilDone(const DownWrapper& wrapper, HANDLE task)
{
    EngineTaskInfo info;
    // Sleeps up to 600 times 50 ms, about 30 seconds. On timeout the last record is returned, so
    // the caller's check of the state fails instead of the test hanging.
    for (int waited = 0; waited < 30000; waited += 50) {
        wrapper.TaskQueryEx(task, &info);
        if (info.state == kEngineTaskComplete || info.state == kEngineTaskFailed)
            break;
        Sleep(50);
    }
    return info;
}

// Member order matters: state comes first, so the environment variable is set before a test loads
// the engine, and it is restored last. web is destroyed before dir, whose folder holds the file
// being served.
class EngineThroughWrapper : public ::testing::Test {
protected:
    EngineThroughWrapper() : state("engine"), dir("engine"), data(200000, '\0')
    {
        // A varying pattern makes the later comparison meaningful, unlike the initial zeroes.
        // Index 1 gives 7919 >> 5 = 247; larger results keep their low byte.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>((i * 7919) >> 5);
        WriteFileBytes(dir.File("served.apk"), data);
        web.ServeFile("/apk/game.apk", dir.File("served.apk"));
    }

    StandinStateRoot state;
    TempDir dir;
    FakeWebService web;
    std::string data;
};

TEST_F(EngineThroughWrapper, DownloadsUntilCompleteWithIdenticalBytes)
{
    std::unique_ptr<DownWrapper> wrapper(CreateDownWrapper());
    ASSERT_TRUE(wrapper) << "no Downloader\\xldl.dll beside the test program";
    ASSERT_TRUE(wrapper->InitEngine());
    // The test does not create the downloads folder itself, yet expects the file to arrive there.
    const HANDLE task = wrapper->CreateTaskByURL(WideFromAnsi(web.Url("/apk/game.apk")).c_str(),
                                                 WideFromAnsi(dir.File("downloads\\")).c_str(), L"game.apk", TRUE);
    ASSERT_NE(task, nullptr);
    ASSERT_TRUE(wrapper->TaskStart(task));

    const EngineTaskInfo info = PollUntilDone(*wrapper, task);
    EXPECT_EQ(info.state, kEngineTaskComplete);
    EXPECT_EQ(info.totalSize, 200000);
    EXPECT_EQ(info.downloadedSize, 200000);
    EXPECT_EQ(info.fraction, 1.0f);
    // EXPECT_TRUE with == avoids printing 200000 bytes when the contents differ.
    EXPECT_TRUE(ReadFileBytes(dir.File("downloads\\game.apk")) == data);
    // The partial file must be gone once the download is complete.
    EXPECT_FALSE(FileExists(dir.File("downloads\\game.apk.part")));
    const auto log = web.Requests("/apk/game.apk");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Header("user-agent"), "xldl-standin");
    EXPECT_TRUE(wrapper->xlUnInit && wrapper->xlUnInit());
}

TEST_F(EngineThroughWrapper, UnreachableUrlEndsFailed)
{
    // Starting a service just to take its URL and then stopping it gives a well-formed local
    // address that no longer answers.
    FakeWebService gone;
    const std::string url = gone.Url("/apk/game.apk");
    gone.Stop();
    std::unique_ptr<DownWrapper> wrapper(CreateDownWrapper());
    ASSERT_TRUE(wrapper);
    ASSERT_TRUE(wrapper->InitEngine());
    const HANDLE task = wrapper->CreateTaskByURL(WideFromAnsi(url).c_str(), WideFromAnsi(dir.Path() + "\\").c_str(), L"game.apk", TRUE);
    ASSERT_TRUE(wrapper->TaskStart(task));
    EXPECT_EQ(PollUntilDone(*wrapper, task).state, kEngineTaskFailed);
    EXPECT_FALSE(FileExists(dir.File("game.apk")));
}

TEST_F(EngineThroughWrapper, MissingQueryExportLeavesTheRecordUntouched)
{
    // This library lacks only what the query needs: starting the engine and a task must still
    // work.
    DownWrapper wrapper(WideFromAnsi(ProgramFolder() + "\\test-xldl-noquery\\xldl.dll").c_str());
    EXPECT_EQ(wrapper.xlQueryTaskInfoEx, nullptr);
    ASSERT_TRUE(wrapper.InitEngine());
    const HANDLE task = wrapper.CreateTaskByURL(WideFromAnsi(web.Url("/apk/game.apk")).c_str(), WideFromAnsi(dir.Path() + "\\").c_str(),
                                                L"game.apk", TRUE);
    ASSERT_TRUE(wrapper.TaskStart(task));
    // Waiting for the request proves that the download really began, so the failing query cannot
    // be blamed on an idle task.
    ASSERT_TRUE(web.WaitForRequests(1, "/apk/game.apk"));

    EngineTaskInfo info;
    EXPECT_FALSE(wrapper.TaskQueryEx(task, &info));
    const EngineTaskInfo fresh;
    // Compares every byte with a fresh record, so a partly filled one would be noticed.
    EXPECT_EQ(memcmp(&info, &fresh, sizeof info), 0);
    EXPECT_EQ(info.state, kEngineTaskPending);
    wrapper.xlUnInit();
}

}  // namespace
