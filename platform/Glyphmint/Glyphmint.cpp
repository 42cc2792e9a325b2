// Glyphmint.dll: writes the QR code of a text as a bitmap file.
//
// The text arrives in the ANSI code page (the app page converts the download link so) and is
// encoded as UTF-8, which phone scanners read without guessing; a text that is not valid in
// the code page is encoded byte for byte. State folder "glyphmint": calls.log, and
// script.ini [results] QRmain=<int> to return that number without writing anything.
#include <windows.h>

#include <string.h>

#include <string>
#include <type_traits>

#include "GlyphmintApi.h"
#include "QrBitmap.h"
#include "StandinCall.h"
#include "StateFiles.h"

namespace {

// More than any link the app page passes (260 bytes), less than a QR code's byte capacity.
constexpr size_t kMaxTextBytes = 2048;

bool AnsiToUtf8Payload(const char* text, size_t length, std::string& payload)
{
    const int wideCount =
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), nullptr, 0);
    if (wideCount <= 0)
        return false;
    std::wstring wide(static_cast<size_t>(wideCount), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), &wide[0], wideCount);
    payload = WideToUtf8Text(wide);
    return !payload.empty();
}

}  // namespace

extern "C" int __cdecl QRmain(const char* text, const char* bitmapPath)
{
    const auto logArgs = [&](StandinCall& call) { call.Args(text, bitmapPath); };
    return RunExport(L"glyphmint", "QRmain", -1, logArgs, [&](StandinCall& call) {
        std::wstring path;
        const size_t length = text ? strnlen(text, kMaxTextBytes + 1) : 0;
        if (!text || length == 0 || length > kMaxTextBytes || !AnsiPathArgument(bitmapPath, path)) {
            call.Note("bad argument");
            return call.Finish(-1);
        }
        std::string payload;
        if (!AnsiToUtf8Payload(text, length, payload))
            payload.assign(text, length);
        if (!WriteQrBitmap(payload, path)) {
            call.Note("not written");
            return call.Finish(-1);
        }
        return call.Finish(0);
    });
}

// Each export has exactly the type that its callers declare.
template <typename Expected, typename Actual>
constexpr bool HasType(Actual)
{
    return std::is_same<Expected, Actual>::value;
}

static_assert(HasType<GlyphmintQRmainFn>(&QRmain), "QRmain differs from its declaration");
