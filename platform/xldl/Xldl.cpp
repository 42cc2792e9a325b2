// xldl.dll: a download engine that really downloads http:// URLs, each task on a thread of its
// own, resuming from the task's .part file (see EngineTask).
//
// State folder "xldl": calls.log, and script.ini [results] <export>=<int> to make the next
// call of that export return the number without doing anything (XL_CreateTaskByURL returns
// it as the task handle, so 0 means no task). XL_Init must have been called (and not undone
// by as many XL_UnInit) before tasks are created or started. The twelve exports that nobody
// calls only log and give FALSE.
#include "DownloadEngine.h"
#include "StandinCall.h"
#include "StateFiles.h"
#include "XldlApi.h"

#include <windows.h>

#include <stdint.h>
#include <wchar.h>

#include <string>
#include <type_traits>

namespace {

constexpr wchar_t kLibrary[] = L"xldl";
constexpr size_t kMaxUrl = 2083;
constexpr wchar_t kPartSuffix[] = L".part";

int TaskId(HANDLE task) { return static_cast<int>(reinterpret_cast<intptr_t>(task)); }

bool AcceptedUrl(const wchar_t* url, std::string& utf8)
{
    if (!url)
        return false;
    const size_t length = wcsnlen(url, kMaxUrl + 1);
    if (length > kMaxUrl || (_wcsnicmp(url, L"http://", 7) != 0 && _wcsnicmp(url, L"https://", 8) != 0))
        return false;
    utf8 = WideToUtf8Text(std::wstring(url, length));
    return !utf8.empty();
}

// <full folder>\<fileName>, with the folder made; false for a name that is no plain file name
// or a path too long for the .part beside it.
bool ResolveTarget(const wchar_t* folder, const wchar_t* fileName, std::wstring& target)
{
    if (!folder || !fileName || wcsnlen(folder, MAX_PATH) >= MAX_PATH)
        return false;
    const size_t nameLength = wcsnlen(fileName, MAX_PATH);
    const std::wstring name(fileName, nameLength);
    if (nameLength == 0 || nameLength >= MAX_PATH || name == L"." || name == L".." ||
        name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos)
        return false;
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(folder, MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return false;
    std::wstring base(full, length);
    if (base.back() != L'\\')
        base += L'\\';
    target = base + name;
    if (target.size() + wcslen(kPartSuffix) >= MAX_PATH)
        return false;
    base.pop_back();
    return EnsureFolder(base);
}

// Scripted result, or a failure for a malformed script.ini; false when the call goes on.
bool ScriptedOrBroken(StandinCall& call, int& result)
{
    if (call.ScriptedInt(result))
        return true;
    if (call.ScriptBroken()) {
        result = FALSE;
        return true;
    }
    return false;
}

BOOL Uncalled(const char* exportName)
{
    return RunExport(kLibrary, exportName, FALSE, [](StandinCall& call) { return call.Finish(FALSE); });
}

EngineTask* KnownTask(StandinCall& call, HANDLE task)
{
    EngineTask* found = DownloadEngine::Instance().Find(task);
    if (!found)
        call.Note("unknown task");
    return found;
}

}  // namespace

extern "C" {

BOOL __cdecl XL_Init()
{
    return RunExport(kLibrary, "XL_Init", FALSE, [](StandinCall& call) {
        return call.Finish(DownloadEngine::Instance().Init() ? TRUE : FALSE);
    });
}

BOOL __cdecl XL_UnInit()
{
    return RunExport(kLibrary, "XL_UnInit", FALSE, [](StandinCall& call) {
        call.Lock().Unlock();  // the last one waits for the task threads
        const bool done = DownloadEngine::Instance().UnInit();
        call.Lock().Relock();
        if (!done)
            call.Note("not initialised");
        return call.Finish(done ? TRUE : FALSE);
    });
}

HANDLE __cdecl XL_CreateTaskByURL(const wchar_t* url, const wchar_t* folder, const wchar_t* fileName, BOOL flag)
{
    return RunGuarded<HANDLE>(nullptr, [&] {
        StandinCall call(kLibrary, "XL_CreateTaskByURL");
        call.Args(url, folder, fileName, static_cast<int>(flag));
        int scripted = 0;
        if (!call.Ready() || ScriptedOrBroken(call, scripted)) {
            call.Finish(scripted);
            return reinterpret_cast<HANDLE>(static_cast<intptr_t>(scripted));
        }
        std::string utf8Url;
        std::wstring target;
        if (!AcceptedUrl(url, utf8Url) || !ResolveTarget(folder, fileName, target)) {
            call.Note("bad argument");
            call.Finish(0);
            return static_cast<HANDLE>(nullptr);
        }
        DownloadEngine& engine = DownloadEngine::Instance();
        if (!engine.Ready()) {
            call.Note("not initialised");
            call.Finish(0);
            return static_cast<HANDLE>(nullptr);
        }
        const HANDLE task = engine.Add(std::move(utf8Url), std::move(target));
        call.Finish(TaskId(task));
        return task;
    });
}

BOOL __cdecl XL_StartTask(HANDLE task)
{
    const auto logArgs = [&](StandinCall& call) { call.AddArg(ArgText(TaskId(task))); };
    return RunExport(kLibrary, "XL_StartTask", FALSE, logArgs, [&](StandinCall& call) {
        EngineTask* found = KnownTask(call, task);
        if (!found)
            return call.Finish(FALSE);
        if (!DownloadEngine::Instance().Ready()) {
            call.Note("not initialised");
            return call.Finish(FALSE);
        }
        call.Lock().Unlock();  // a task still stopping is waited for
        const bool started = found->Start();
        call.Lock().Relock();
        return call.Finish(started ? TRUE : FALSE);
    });
}

BOOL __cdecl XL_StopTask(HANDLE task)
{
    const auto logArgs = [&](StandinCall& call) { call.AddArg(ArgText(TaskId(task))); };
    return RunExport(kLibrary, "XL_StopTask", FALSE, logArgs, [&](StandinCall& call) {
        EngineTask* found = KnownTask(call, task);
        if (!found)
            return call.Finish(FALSE);
        call.Lock().Unlock();  // waits for the task's thread
        found->Stop();
        call.Lock().Relock();
        return call.Finish(TRUE);
    });
}

BOOL __cdecl XL_QueryTaskInfoEx(HANDLE task, EngineTaskInfo* info)
{
    const auto logArgs = [&](StandinCall& call) { call.AddArg(ArgText(TaskId(task))); call.AddArg(ArgBuffer(info)); };
    return RunExport(kLibrary, "XL_QueryTaskInfoEx", FALSE, logArgs, [&](StandinCall& call) {
        if (!info) {
            call.Note("bad argument");
            return call.Finish(FALSE);
        }
        EngineTask* found = KnownTask(call, task);
        if (!found)
            return call.Finish(FALSE);
        found->Query(*info);
        call.Note("state " + std::to_string(info->state) + ", " + std::to_string(info->downloadedSize) + " of " +
                  std::to_string(info->totalSize));
        return call.Finish(TRUE);
    });
}

BOOL __cdecl XL_CreateTask() { return Uncalled("XL_CreateTask"); }
BOOL __cdecl XL_DeleteTask() { return Uncalled("XL_DeleteTask"); }
BOOL __cdecl XL_QueryTaskInfo() { return Uncalled("XL_QueryTaskInfo"); }
BOOL __cdecl XL_SetSpeedLimit() { return Uncalled("XL_SetSpeedLimit"); }
BOOL __cdecl XL_SetUploadSpeedLimit() { return Uncalled("XL_SetUploadSpeedLimit"); }
BOOL __cdecl XL_DelTempFile() { return Uncalled("XL_DelTempFile"); }
BOOL __cdecl XL_SetProxy() { return Uncalled("XL_SetProxy"); }
BOOL __cdecl XL_SetUserAgent() { return Uncalled("XL_SetUserAgent"); }
BOOL __cdecl XL_GetFileSizeWithUrl() { return Uncalled("XL_GetFileSizeWithUrl"); }
BOOL __cdecl XL_ParseThunderPrivateUrl() { return Uncalled("XL_ParseThunderPrivateUrl"); }
BOOL __cdecl XL_SetAdditionInfo() { return Uncalled("XL_SetAdditionInfo"); }
BOOL __cdecl XL_SetFileIdAndSize() { return Uncalled("XL_SetFileIdAndSize"); }

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;  // nothing at load: the library may be loaded under the loader lock
}

static_assert(std::is_same<decltype(&XL_Init), XlInitFn>::value, "XL_Init");
static_assert(std::is_same<decltype(&XL_UnInit), XlUnInitFn>::value, "XL_UnInit");
static_assert(std::is_same<decltype(&XL_CreateTaskByURL), XlCreateTaskByURLFn>::value, "XL_CreateTaskByURL");
static_assert(std::is_same<decltype(&XL_StartTask), XlStartTaskFn>::value, "XL_StartTask");
static_assert(std::is_same<decltype(&XL_StopTask), XlStopTaskFn>::value, "XL_StopTask");
static_assert(std::is_same<decltype(&XL_QueryTaskInfoEx), XlQueryTaskInfoExFn>::value, "XL_QueryTaskInfoEx");
static_assert(std::is_same<decltype(&XL_CreateTask), XlUncalledFn>::value, "the uncalled exports");
