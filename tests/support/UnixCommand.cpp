/*
 * Runs shell scripts outside the Windows side of Wine and brings their output back through files.
 * RunUnixShell translates its scratch file names with UnixPathOf, quotes them with ShellQuote,
 * starts the shell and then polls for the marker file.
 */
#include "UnixCommand.h"

#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "TempDir.h"

// The export exists only in Wine's kernel32, so it is looked up at run time; elsewhere the result
// is empty and RunUnixShell returns false.
std::string UnixPathOf(const std::string& windowsPath)
{
    using UnixName = char*(__cdecl*)(const wchar_t*);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const FARPROC address = kernel ? GetProcAddress(kernel, "wine_get_unix_file_name") : nullptr;
    if (!address)
        return std::string();
    UnixName toUnix = nullptr;
    static_assert(sizeof toUnix == sizeof address, "function pointer sizes");
    // Copies the pointer's bits instead of casting between unrelated function types.
    memcpy(&toUnix, &address, sizeof toUnix);

    wchar_t wide[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH))
        return std::string();
    char* unixName = toUnix(wide);
    if (!unixName)
        return std::string();
    std::string result(unixName);
    // Wine allocates the name on the process heap and leaves freeing it to the caller.
    HeapFree(GetProcessHeap(), 0, unixName);
    return result;
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        // A single quote cannot occur inside single quotes, so the word is closed, an escaped
        // quote added and the word reopened: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

bool RunUnixShell(const std::string& script, const std::string& scratchFolder, std::string& output,
                  std::string* errors, unsigned timeoutMs)
{
    static LONG counter = 0;
    // Process id and counter keep the files of concurrent calls apart.
    const std::string stem = scratchFolder + "\\unix_" + std::to_string(GetCurrentProcessId()) + "_" +
                             std::to_string(InterlockedIncrement(&counter));
    const std::string outFile = stem + ".out";
    const std::string errFile = stem + ".err";
    const std::string doneFile = stem + ".done";
    const std::string unixOut = UnixPathOf(outFile);
    const std::string unixErr = UnixPathOf(errFile);
    const std::string unixDone = UnixPathOf(doneFile);
    if (unixOut.empty() || unixErr.empty() || unixDone.empty())
        return false;

    // The whole script is one double-quoted Windows argument; it holds no double quote. It
    // is UTF-8 (so are the Unix paths in it) and reaches the shell through the wide API.
    const std::string wrapped = "(" + script + ") >" + ShellQuote(unixOut) + " 2>" + ShellQuote(unixErr) + "; : >" +
                                ShellQuote(unixDone);
    if (wrapped.find('"') != std::string::npos)
        return false;
    const std::string command = "/bin/sh -c \"" + wrapped + "\"";
    // UTF-16 needs no more units than UTF-8 has bytes, so this size suffices. CreateProcessW also
    // requires a writable buffer.
    std::wstring wide(command.size() + 1, L'\0');
    const int count = MultiByteToWideChar(CP_UTF8, 0, command.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    if (count <= 0)
        return false;
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &wide[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
        return false;
    if (process.hThread)
        CloseHandle(process.hThread);
    if (process.hProcess)
        CloseHandle(process.hProcess);

    // With a timeout of 100 the marker is checked at 0, 50 and 100 ms of sleep. On timeout the
    // script is not stopped, its files stay and output is left unchanged.
    for (unsigned waited = 0; !FileExists(doneFile); waited += 50) {
        if (waited >= timeoutMs)
            return false;
        Sleep(50);
    }
    output = ReadFileBytes(outFile);
    if (errors)
        *errors = ReadFileBytes(errFile);
    DeleteFileA(outFile.c_str());
    DeleteFileA(errFile.c_str());
    DeleteFileA(doneFile.c_str());
    return true;
}
