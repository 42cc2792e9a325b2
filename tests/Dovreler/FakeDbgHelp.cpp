// Copied beside the crash helper as DBGHELP.DLL: a DbgHelp without MiniDumpWriteDump, which
// shows whether the program folder's copy is the one loaded.
#include <windows.h>

extern "C" __declspec(dllexport) DWORD WINAPI FakeDbgHelpVersion()
{
    return 1;
}
