// One export call of a stand-in DLL, from its first line to its log line.
//
//   int __cdecl StartAPK(const char* package, const char* activity)
//   {
//       StandinCall call(L"quenby", "StartAPK");
//       call.Args(package, activity);
//       if (!call.Ready())
//           return call.Finish(-1);           // no state folder: fail, logged if possible
//       int scripted;
//       if (call.ScriptedInt(scripted))
//           return call.Finish(scripted);     // the scripted result, nothing done
//       if (call.ScriptBroken() || !package)
//           return call.Finish(-1);           // malformed script.ini, bad argument
//       ...                                   // the real work, under the folder's lock
//       return call.Finish(0);
//   }
//
// The call holds the state folder's StateLock from construction to destruction, so the
// work of one call is never interleaved with another call on the same folder (other
// threads, other processes); a call that waits releases it meanwhile through Lock().
// Exactly one line is written to calls.log per call that holds the lock: by Finish, or by the
// destructor with the result "?" when the call never finished; a call whose wait for the lock
// timed out fails without touching the folder. Nothing here throws out of an export: a
// failure to log only loses the line.
#pragma once

#include <string>
#include <vector>

#include "ArgText.h"
#include "ScriptQueue.h"
#include "StateLock.h"

class StandinCall {
public:
    StandinCall(const wchar_t* library, const char* exportName);
    ~StandinCall();
    StandinCall(const StandinCall&) = delete;
    StandinCall& operator=(const StandinCall&) = delete;

    // The state folder exists and its lock is held.
    bool Ready() const { return !folder_.empty() && lock_.Held(); }
    const std::wstring& Folder() const { return folder_; }
    std::wstring Path(const std::wstring& relative) const { return folder_ + L"\\" + relative; }
    StateLock& Lock() { return lock_; }

    template <typename... T>
    void Args(const T&... args)
    {
        (args_.push_back(ArgText(args)), ...);
    }
    void AddArg(std::string text) { args_.push_back(std::move(text)); }

    // The export's next scripted item, taken once per call (later calls give the same).
    const ScriptedResult& Script();
    bool ScriptedInt(int& value);  // an item that is a number; marks the line "(scripted)"
    // script.ini malformed, or an item that is no number (for exports whose items are
    // numbers; those with words look at Script() first): the export fails.
    bool ScriptBroken();

    // Notes end up in parentheses after the result: "(scripted)", "(bad argument)".
    void Note(const std::string& note);

    int Finish(int result);
    void FinishText(const std::string& result);

private:
    std::wstring folder_;
    StateLock lock_;
    const char* exportName_;
    std::vector<std::string> args_;
    std::vector<std::string> notes_;
    ScriptedResult script_;
    bool scriptTaken_ = false;
    bool finished_ = false;
};

// Runs an export's body and turns an escaping exception (out of memory) into the export's
// failure result, since no exception may leave a C export.
template <typename Result, typename Body>
Result RunGuarded(Result failure, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

// The common start of an export that returns a number: the call, its arguments (logArgs puts
// them on the call's line), then failure without a state folder or with a malformed script, the
// scripted number when there is one; otherwise body does the work and finishes the call.
template <typename LogArgs, typename Body>
int RunExport(const wchar_t* library, const char* exportName, int failure, LogArgs&& logArgs, Body&& body) noexcept
{
    return RunGuarded(failure, [&] {
        StandinCall call(library, exportName);
        logArgs(call);
        if (!call.Ready())
            return call.Finish(failure);
        int scripted = 0;
        if (call.ScriptedInt(scripted))
            return call.Finish(scripted);
        if (call.ScriptBroken())
            return call.Finish(failure);
        return body(call);
    });
}

template <typename Body>
int RunExport(const wchar_t* library, const char* exportName, int failure, Body&& body) noexcept
{
    return RunExport(library, exportName, failure, [](StandinCall&) {}, body);
}
