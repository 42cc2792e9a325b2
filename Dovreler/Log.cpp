#include "Log.h"

#include <locale.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wchar.h>

#include <locale>

namespace {

constexpr size_t kFormatChars = 1024;  // composed format, terminator included
constexpr size_t kLineChars = 1024;    // the most wvsprintfW writes
constexpr int kFlushEvery = 5;
constexpr int kLinesPerFile = 2000;
constexpr int kMaxSameSecondFiles = 1000;

tm LocalTimeNow()
{
    const __time64_t now = _time64(nullptr);
    const tm* local = _localtime64(&now);  // the run time's buffer is per thread
    return local ? *local : tm{};
}

// A file opened in the same second as an earlier one must not truncate it, so the name is
// claimed with CREATE_NEW and a number is added when it is taken: "..._zorb.log",
// "..._zorb.2.log", ... A folder that cannot be written gives the plain name, whose opening
// then fails.
std::wstring ClaimFileName(const std::wstring& folder)
{
    const tm t = LocalTimeNow();
    wchar_t base[1024];  // the most wsprintfW writes; the folder holds at most 259 characters
    wsprintfW(base, L"%s\\log\\%d-%d-%d_%d-%d-%d_zorb", folder.c_str(), t.tm_year + 1900, t.tm_mon + 1,
              t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    for (int n = 1; n <= kMaxSameSecondFiles; ++n) {
        std::wstring name = base;
        if (n > 1)
            name += L"." + std::to_wstring(n);
        name += L".log";
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return name;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    return std::wstring(base) + L".log";
}

// Writes the ANSI code page whatever locale the process has. With the run-time library's "C"
// locale, which the writer itself sets after each opening, the standard conversion fails on
// the first character outside ASCII and leaves the stream unusable, losing that line, the
// lines still buffered and every later one; here such a character becomes the code page's
// default character instead.
class AnsiCodecvt : public std::codecvt<wchar_t, char, std::mbstate_t> {
protected:
    result do_out(state_type&, const wchar_t* from, const wchar_t* fromEnd, const wchar_t*& fromNext, char* to,
                  char* toEnd, char*& toNext) const override
    {
        fromNext = from;
        toNext = to;
        while (fromNext < fromEnd) {
            int units = 1;
            if (IS_HIGH_SURROGATE(*fromNext)) {
                if (fromNext + 1 == fromEnd)
                    return partial;  // the pair's second half comes with the next call
                if (IS_LOW_SURROGATE(fromNext[1]))
                    units = 2;
            }
            char bytes[8];
            int length = WideCharToMultiByte(CP_ACP, 0, fromNext, units, bytes, sizeof bytes, nullptr, nullptr);
            if (length <= 0) {
                bytes[0] = '?';
                length = 1;
            }
            if (toEnd - toNext < length)
                return partial;
            memcpy(toNext, bytes, static_cast<size_t>(length));
            toNext += length;
            fromNext += units;
        }
        return ok;
    }
    result do_unshift(state_type&, char* to, char*, char*& toNext) const override
    {
        toNext = to;
        return noconv;
    }
    int do_encoding() const noexcept override { return 0; }
    bool do_always_noconv() const noexcept override { return false; }
    int do_max_length() const noexcept override { return 4; }
};

// MinGW's std::locale("") throws for any environment locale other than C, so the user's
// default is set in the run-time library directly; it cannot fail loudly.
void SetUserDefaultLocale()
{
    setlocale(LC_ALL, "");
}

// Sets both the C++ global locale and the run-time library's locale to "C".
void SetClassicLocale()
{
    std::locale::global(std::locale::classic());
}

}  // namespace

CLog* CLog::Instance()
{
    static CLog* const instance = new CLog();  // the first caller builds it, the others wait
    return instance;
}

CLog::CLog()
{
    InitializeCriticalSection(&lock_);
    CreateDirectoryW((GetExeFolder() + L"\\log").c_str(), nullptr);
    OpenFile();
    atexit(FlushAtExit);
}

// The stream is never destroyed, and the C++ stream's buffer is its own, so at a normal
// process end nothing would write the lines that wait in it. A thread that is writing a line
// at that moment keeps the lock: its line is not waited for.
void CLog::FlushAtExit()
{
    CLog* const log = Instance();
    if (!TryEnterCriticalSection(&log->lock_))
        return;
    if (log->stream_)
        log->stream_->flush();
    LeaveCriticalSection(&log->lock_);
}

const std::wstring& CLog::GetExeFolder()
{
    if (exeFolder_.empty()) {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        if (wchar_t* slash = wcsrchr(path, L'\\'))
            *slash = L'\0';
        exeFolder_ = path;
    }
    return exeFolder_;
}

void CLog::OpenFile()
{
    try {
        if (stream_) {
            stream_->flush();
            stream_->close();
            stream_.reset();
        }
        lineCount_ = 0;
        const std::wstring path = ClaimFileName(GetExeFolder());
        stream_ = std::make_unique<std::wofstream>();
        stream_->imbue(std::locale(std::locale::classic(), new AnsiCodecvt));
        SetUserDefaultLocale();
        stream_->open(path.c_str(), std::ios::out);
        SetClassicLocale();
    } catch (const std::exception&) {
        SetClassicLocale();
    }
}

void CLog::AppendLine(const std::wstring& text)
{
    if (!stream_)
        return;
    const tm t = LocalTimeNow();
    wchar_t prefix[32];
    wsprintfW(prefix, L"%d:%d:%d -- ", t.tm_hour, t.tm_min, t.tm_sec);
    ++lineCount_;
    // Text mode turns the line feed into exactly one CR LF.
    *stream_ << prefix << text << L'\n';
    if (lineCount_ % kFlushEvery == 0)
        stream_->flush();
    if (lineCount_ % kLinesPerFile == 0)
        OpenFile();
}

void CLog::WriteLine(std::wstring text)
{
    EnterCriticalSection(&lock_);
    try {
        AppendLine(text);
    } catch (const std::exception&) {
        // a failed write loses the line, never the writer
    }
    LeaveCriticalSection(&lock_);
}

void CLog::AgentLog(const wchar_t* format, ...)
{
    wchar_t composed[kFormatChars];
    const int head = wsprintfW(composed, L"%s:", L"CLog::AgentLog");
    const size_t room = kFormatChars - 1 - static_cast<size_t>(head);
    const size_t formatLength = wcslen(format);

    wchar_t line[kLineChars + 1];
    if (formatLength <= room) {
        wcscpy(composed + head, format);
        va_list args;
        va_start(args, format);
        wvsprintfW(line, composed, args);
        va_end(args);
        line[kLineChars] = L'\0';
    } else {
        // A cut format could end inside a conversion, so an over-long one is written as it
        // stands, cut, without its arguments.
        wcsncpy(composed + head, format, room);
        composed[kFormatChars - 1] = L'\0';
        wcscpy(line, composed);
    }
    Instance()->WriteLine(line);
}
