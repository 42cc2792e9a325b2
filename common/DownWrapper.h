// The download engine xldl.dll, loaded by file name with its XL_ exports bound by name. Each
// member is safe to call when its export is missing: it then gives 0 (a NULL task). The
// wrapper never calls XL_UnInit itself; a caller that needs it calls the bound entry point
// after checking it.
//
// One wrapper may be used from several threads at once, each polling its own task.
#pragma once

#include "EngineTaskInfo.h"
#include "XldlApi.h"

#include <windows.h>

class DownWrapper {
public:
    // Throws the wide text L"can not load xldl.dll" (a const wchar_t*) when the library
    // cannot be loaded.
    explicit DownWrapper(const wchar_t* libraryPath);
    virtual ~DownWrapper();  // frees the library
    DownWrapper(const DownWrapper&) = delete;
    DownWrapper& operator=(const DownWrapper&) = delete;

    BOOL InitEngine() const;
    BOOL TaskStart(HANDLE task) const;
    BOOL TaskStop(HANDLE task) const;
    BOOL TaskQueryEx(HANDLE task, EngineTaskInfo* info) const;
    HANDLE CreateTaskByURL(const wchar_t* url, const wchar_t* folder, const wchar_t* fileName, BOOL flag) const;

private:
    HMODULE module_ = nullptr;

public:
    // The entry points in binding order, NULL when the export is missing.
    XlInitFn xlInit = nullptr;
    XlUnInitFn xlUnInit = nullptr;
    XlUncalledFn xlCreateTask = nullptr;
    XlUncalledFn xlDeleteTask = nullptr;
    XlStartTaskFn xlStartTask = nullptr;
    XlStopTaskFn xlStopTask = nullptr;
    XlUncalledFn xlQueryTaskInfo = nullptr;
    XlQueryTaskInfoExFn xlQueryTaskInfoEx = nullptr;
    XlUncalledFn xlSetSpeedLimit = nullptr;
    XlUncalledFn xlSetUploadSpeedLimit = nullptr;
    XlUncalledFn xlDelTempFile = nullptr;
    XlUncalledFn xlSetProxy = nullptr;
    XlUncalledFn xlSetUserAgent = nullptr;
    XlUncalledFn xlGetFileSizeWithUrl = nullptr;
    XlUncalledFn xlParseThunderPrivateUrl = nullptr;
    XlUncalledFn xlSetAdditionInfo = nullptr;
    XlUncalledFn xlSetFileIdAndSize = nullptr;
    XlCreateTaskByURLFn xlCreateTaskByURL = nullptr;
};

// A wrapper for <folder of the running program>\Downloader\xldl.dll (the path is written as a
// debugger trace), or NULL when it cannot be made. The caller owns it.
DownWrapper* CreateDownWrapper();
