/*
 * Loads the download engine at run time and forwards calls to the entry points it finds. The
 * constructor binds them all once, and the forwarding methods test their pointer on each call, so
 * a library that lacks an export can still be used for the rest.
 */
#include "DownWrapper.h"

#include <shlwapi.h>

#include <new>

namespace {

template <typename Fn>
void Bind(HMODULE module, const char* name, Fn& entry)
{
    // A missing export gives NULL, which is stored as it is and not treated as an error. The step
    // through void* allows the cast to an unrelated function type.
    entry = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

DownWrapper::DownWrapper(const wchar_t* libraryPath) : module_(LoadLibraryW(libraryPath))
{
    // When the constructor throws, the destructor does not run, and there is no module to free.
    if (!module_)
        throw L"can not load xldl.dll";
    Bind(module_, "XL_Init", xlInit);
    Bind(module_, "XL_UnInit", xlUnInit);
    Bind(module_, "XL_CreateTask", xlCreateTask);
    Bind(module_, "XL_DeleteTask", xlDeleteTask);
    Bind(module_, "XL_StartTask", xlStartTask);
    Bind(module_, "XL_StopTask", xlStopTask);
    Bind(module_, "XL_QueryTaskInfo", xlQueryTaskInfo);
    Bind(module_, "XL_QueryTaskInfoEx", xlQueryTaskInfoEx);
    Bind(module_, "XL_SetSpeedLimit", xlSetSpeedLimit);
    Bind(module_, "XL_SetUploadSpeedLimit", xlSetUploadSpeedLimit);
    Bind(module_, "XL_DelTempFile", xlDelTempFile);
    Bind(module_, "XL_SetProxy", xlSetProxy);
    Bind(module_, "XL_SetUserAgent", xlSetUserAgent);
    Bind(module_, "XL_GetFileSizeWithUrl", xlGetFileSizeWithUrl);
    Bind(module_, "XL_ParseThunderPrivateUrl", xlParseThunderPrivateUrl);
    Bind(module_, "XL_SetAdditionInfo", xlSetAdditionInfo);
    Bind(module_, "XL_SetFileIdAndSize", xlSetFileIdAndSize);
    Bind(module_, "XL_CreateTaskByURL", xlCreateTaskByURL);
}

DownWrapper::~DownWrapper()
{
    if (module_)
        FreeLibrary(module_);
}

// FALSE can mean either a missing export or a refusal by the engine; a caller that must tell them
// apart checks xlInit.
BOOL DownWrapper::InitEngine() const { return xlInit ? xlInit() : FALSE; }

BOOL DownWrapper::TaskStart(HANDLE task) const { return xlStartTask ? xlStartTask(task) : FALSE; }

BOOL DownWrapper::TaskStop(HANDLE task) const { return xlStopTask ? xlStopTask(task) : FALSE; }

BOOL DownWrapper::TaskQueryEx(HANDLE task, EngineTaskInfo* info) const
{
    return xlQueryTaskInfoEx ? xlQueryTaskInfoEx(task, info) : FALSE;
}

HANDLE DownWrapper::CreateTaskByURL(const wchar_t* url, const wchar_t* folder, const wchar_t* fileName,
                                    BOOL flag) const
{
    return xlCreateTaskByURL ? xlCreateTaskByURL(url, folder, fileName, flag) : nullptr;
}

DownWrapper* CreateDownWrapper()
{
    wchar_t folder[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, folder, MAX_PATH);
    // Cuts the program's file name, so C:\App\run.exe leads to C:\App\Downloader\xldl.dll,
    // whatever the current directory is.
    PathRemoveFileSpecW(folder);
    wchar_t path[MAX_PATH] = {};
    PathCombineW(path, folder, L"Downloader\\xldl.dll");
    OutputDebugStringW(path);
    // Catches both the constructor's wide text and a failed allocation, so the caller has only
    // NULL to test.
    try {
        return new DownWrapper(path);
    } catch (...) {
        return nullptr;
    }
}
