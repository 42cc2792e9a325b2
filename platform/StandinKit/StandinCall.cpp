#include "StandinCall.h"

#include "CallLog.h"
#include "StandinState.h"

// Members initialise in declaration order, so folder_ must stay declared before lock_, which is
// built from it.
StandinCall::StandinCall(const wchar_t* library, const char* exportName)
    : folder_(StandinStateFolder(library)), lock_(folder_), exportName_(exportName)
{
}

StandinCall::~StandinCall()
{
    if (!finished_)
        FinishText("?");
}

const ScriptedResult& StandinCall::Script()
{
    if (!scriptTaken_ && Ready()) {
        scriptTaken_ = true;
        script_ = TakeScriptedResult(folder_, exportName_);
        if (script_.kind == ScriptedResult::Kind::Broken)
            Note("script.ini malformed");
    }
    return script_;
}

bool StandinCall::ScriptedInt(int& value)
{
    if (!Script().AsInt(value))
        return false;
    Note("scripted");
    return true;
}

bool StandinCall::ScriptBroken()
{
    const ScriptedResult& script = Script();
    if (script.kind == ScriptedResult::Kind::Broken)
        return true;
    int unused;
    if (script.IsValue() && !script.AsInt(unused)) {
        Note("script item " + ArgText(script.value.c_str()) + " is no number");
        return true;
    }
    return false;
}

void StandinCall::Note(const std::string& note)
{
    notes_.push_back(note);
}

int StandinCall::Finish(int result)
{
    FinishText(std::to_string(result));
    return result;
}

void StandinCall::FinishText(const std::string& result)
{
    if (finished_)
        return;
    finished_ = true;
    std::string text = result;
    for (const std::string& note : notes_)
        text += " (" + note + ")";
    // Without the lock (its wait timed out) the log is left alone: another call is writing it.
    if (!folder_.empty() && lock_.Held()) {
        try {
            AppendCallLog(folder_, CallLogLine(exportName_, args_, text));
        } catch (...) {
            // Out of memory while formatting: the line is lost, the call still returns.
        }
    }
}
