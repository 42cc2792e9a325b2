#include "DownWrapper.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <string>

namespace {

std::string ProgramFolder()
{
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string folder(exe);
    folder.resize(folder.find_last_of('\\'));
    return folder;
}

std::wstring Wide(const std::string& ansi)
{
    wchar_t out[MAX_PATH * 2];
    MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, out, MAX_PATH * 2);
    return out;
}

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
        DownWrapper wrapper(Wide(dir.File("xldl.dll")).c_str());
        FAIL() << "constructed without a library";
    } catch (const wchar_t* text) {
        EXPECT_STREQ(text, L"can not load xldl.dll");
    }
}

TEST(DownWrapper, LibraryWithoutTheExportsMakesEveryMemberFail)
{
    // Any loadable library without XL_ exports will do.
    DownWrapper wrapper(Wide(ProgramFolder() + "\\libcurl.dll").c_str());
    EXPECT_EQ(wrapper.xlInit, nullptr);
    EXPECT_EQ(wrapper.xlUnInit, nullptr);
    EXPECT_FALSE(wrapper.InitEngine());
    EXPECT_EQ(wrapper.CreateTaskByURL(L"http://127.0.0.1/x", L".\\", L"x", TRUE), nullptr);
    const HANDLE task = reinterpret_cast<HANDLE>(1);
    EXPECT_FALSE(wrapper.TaskStart(task));
    EXPECT_FALSE(wrapper.TaskStop(task));
    EngineTaskInfo info;
    EXPECT_FALSE(wrapper.TaskQueryEx(task, &info));
    EXPECT_EQ(info.state, kEngineTaskPending);
}

TEST(DownWrapper, CreateDownWrapperLooksInTheDownloaderFolderBesideTheProgram)
{
    TempDir dir("probe");
    const std::string probe = dir.File("down_wrapper_probe.exe");
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "\\down_wrapper_probe.exe").c_str(), probe.c_str(), FALSE));
    EXPECT_EQ(RunAndWait(probe), 0u) << "a wrapper without Downloader\\xldl.dll";

    ASSERT_TRUE(CreateDirectoryA(dir.File("Downloader").c_str(), nullptr));
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "\\libcurl.dll").c_str(), dir.File("Downloader\\xldl.dll").c_str(), FALSE));
    EXPECT_EQ(RunAndWait(probe), 1u) << "no wrapper for Downloader\\xldl.dll";
}

}  // namespace
