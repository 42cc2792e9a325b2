// The exports of the download engine xldl.dll: undecorated __cdecl functions looked up by
// name, declared once for the caller (DownWrapper) and the stand-in. Texts are UTF-16. Task
// handles are the engine's own tokens, not kernel handles: they are never closed.
//
// Only six exports are called; the other twelve are bound and kept, and nothing reads what
// they take or give (they are typed as taking nothing and giving FALSE).
#pragma once

#include <windows.h>

struct EngineTaskInfo;

constexpr wchar_t kXldlLibrary[] = L"xldl.dll";

using XlInitFn = BOOL(__cdecl*)();    // non-zero: the engine is ready
using XlUnInitFn = BOOL(__cdecl*)();  // result not looked at
// folder ends in a backslash; flag is always TRUE. NULL when no task was made.
using XlCreateTaskByURLFn = HANDLE(__cdecl*)(const wchar_t* url, const wchar_t* folder, const wchar_t* fileName,
                                             BOOL flag);
using XlStartTaskFn = BOOL(__cdecl*)(HANDLE task);  // non-zero: the download runs
using XlStopTaskFn = BOOL(__cdecl*)(HANDLE task);   // result not looked at
// Fills the caller's record; result not looked at.
using XlQueryTaskInfoExFn = BOOL(__cdecl*)(HANDLE task, EngineTaskInfo* info);
using XlUncalledFn = BOOL(__cdecl*)();

// The export names in the order DownWrapper binds them.
constexpr const char* kXldlExports[] = {
    "XL_Init", "XL_UnInit", "XL_CreateTask", "XL_DeleteTask", "XL_StartTask", "XL_StopTask",
    "XL_QueryTaskInfo", "XL_QueryTaskInfoEx", "XL_SetSpeedLimit", "XL_SetUploadSpeedLimit", "XL_DelTempFile",
    "XL_SetProxy", "XL_SetUserAgent", "XL_GetFileSizeWithUrl", "XL_ParseThunderPrivateUrl", "XL_SetAdditionInfo",
    "XL_SetFileIdAndSize", "XL_CreateTaskByURL",
};
