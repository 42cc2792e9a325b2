#include "HttpTransfer.h"

#include "support/FakeWebService.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>

namespace {

const char kFile[] = "/files/game.apk";

// 300 000 bytes that differ at every offset that matters (a shifted resume shows).
std::string MakeData()
{
    // The size is repeated as a literal in the expectations (300000, 299000, bytes=300000-), so a
    // change here has to be made there too.
    std::string data(300000, '\0');
    unsigned state = 12345;
    for (char& c : data) {
        // The unsigned arithmetic wraps by definition and the seed is fixed, so each run yields
        // the same bytes. Bits 16 to 23 are used because the low bits of such a generator repeat
        // after short periods: its lowest byte comes round again every 256 steps.
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return data;
}

// Keeps the figures of the latest call and can end the transfer: a nonzero return makes libcurl
// abort.
class RecordingProgress : public ICurlCallbackProgress {
public:
    int OnProgress(double dltotal, double dlnow, double, double) override
    {
        ++calls;
        lastTotal = dltotal;
        lastNow = dlnow;
        // With stopAtCall 1 the first call already returns 1; with the default 0 the left side is
        // false and the transfer runs on.
        return stopAtCall != 0 && calls >= stopAtCall;
    }
    int stopAtCall = 0;  // 0: never stops the transfer
    int calls = 0;
    double lastTotal = 0;
    double lastNow = 0;
};

class HttpTransferTest : public ::testing::Test {
protected:
    // Writes the served file but only names the target, so a test that needs an existing file
    // there has to create it.
    HttpTransferTest() : dir("transfer"), data(MakeData())
    {
        WriteFileBytes(dir.File("served.bin"), data);
        target = dir.File("game.apk");
    }

    // Members are built in this order and destroyed in reverse: the service goes away before the
    // folder that holds the file it serves.
    TempDir dir;
    FakeWebService web;
    const std::string data;
    std::string target;
};

enum class Existing { None, Prefix1000, Junk, Complete, Longer };

// One row of the Download table: the file before, the answer, and the expected code, Range header
// and file after.
struct DownloadCase {
    const char* name;
    Existing existing;
    bool truncate;
    // A plain function pointer, because the path of served.bin is known only once the fixture
    // exists; the test calls it with that path.
    FakeAnswer (*answer)(const std::string& servedFile);
    CURLcode result;
    const char* range;  // the Range header the service saw ("" for none)
    // Both 0 without keepsOld means an empty file: serverErrorWritesNoErrorPage expects the junk
    // gone and none of the error text written.
    size_t fileFrom;    // the file afterwards is data[fileFrom, fileTo), or exactly the old bytes
    size_t fileTo;      // when keepsOld
    bool keepsOld;
};

// googletest finds this overload through the argument's namespace and prints the case name instead
// of the struct's raw bytes.
void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

FakeAnswer Served(const std::string& f) { return FakeAnswer::File(f); }
FakeAnswer NotFound(const std::string&) { return FakeAnswer::Text("no such file", 404); }
FakeAnswer ServerError(const std::string&) { return FakeAnswer::Text("broken", 500); }
FakeAnswer RangeIgnored(const std::string& f)
{
    FakeAnswer a = FakeAnswer::File(f);
    a.ignoreRange = true;
    return a;
}
// A whole-file 200 that carries a Content-Range anyway.
FakeAnswer WholeWithRange(const std::string& f, const char* range)
{
    FakeAnswer a = FakeAnswer::File(f);
    a.ignoreRange = true;
    a.headers = {{"Content-Range", range}};
    return a;
}
FakeAnswer WholeWithUnsatisfiedRange(const std::string& f) { return WholeWithRange(f, "bytes */300000"); }
FakeAnswer WholeWithAskedRange(const std::string& f) { return WholeWithRange(f, "bytes 1000-299999/300000"); }
// A 206 of data[first, first + length) that says it is the given range.
FakeAnswer Partial(const std::string& f, size_t first, size_t length, const char* range)
{
    FakeAnswer a = FakeAnswer::Text(ReadFileBytes(f).substr(first, length), 206);
    a.headers = {{"Content-Range", range}};
    return a;
}
FakeAnswer PartialFromZero(const std::string& f) { return Partial(f, 0, 300000, "bytes 0-299999/300000"); }
FakeAnswer PartialShorterThanItsRange(const std::string& f) { return Partial(f, 1000, 5000, "bytes 1000-299999/300000"); }
FakeAnswer PartialEndingBeforeTheTotal(const std::string& f) { return Partial(f, 1000, 4000, "bytes 1000-4999/300000"); }
FakeAnswer DroppedAfter5000(const std::string& f)
{
    FakeAnswer a = FakeAnswer::File(f);
    a.closeAfter = 5000;
    return a;
}

class Download : public HttpTransferTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(Download, WritesOnlyWhatTheServiceDelivered)
{
    const DownloadCase& c = GetParam();
    std::string old;
    if (c.existing == Existing::Prefix1000)
        old = data.substr(0, 1000);
    else if (c.existing == Existing::Junk)
        old = "junk that a truncating download must drop";
    else if (c.existing == Existing::Complete)
        old = data;
    else if (c.existing == Existing::Longer)
        old = data + "x";
    // For Existing::None no file is made, so the download itself has to create it; an empty file
    // would be a different case.
    if (c.existing != Existing::None)
        WriteFileBytes(target, old);
    web.Route("GET", kFile, {c.answer(dir.File("served.bin"))});

    EXPECT_EQ(DownloadToFile(web.Url(kFile).c_str(), target.c_str(), c.truncate, nullptr), c.result);

    const auto log = web.Requests(kFile);
    // Exactly one request also shows that an HTTP error is not tried again. It is an ASSERT
    // because log[0] is read next.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Header("range"), c.range);
    const std::string now = ReadFileBytes(target);
    // The contents are compared inside EXPECT_TRUE so that a failure prints sizes; EXPECT_EQ would
    // print the strings themselves, up to 300000 bytes each.
    if (c.keepsOld)
        EXPECT_TRUE(now == old) << "the file changed: " << now.size() << " bytes instead of " << old.size();
    else
        EXPECT_TRUE(now == data.substr(c.fileFrom, c.fileTo - c.fileFrom)) << now.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Cases, Download, ::testing::Values(
    DownloadCase{"resumeAppendsTheRest", Existing::Prefix1000, false, Served, CURLE_OK, "bytes=1000-", 0, 300000, false},
    DownloadCase{"truncateStartsFromZero", Existing::Junk, true, Served, CURLE_OK, "", 0, 300000, false},
    DownloadCase{"newFileStartsFromZero", Existing::None, false, Served, CURLE_OK, "", 0, 300000, false},
    DownloadCase{"notFoundLeavesThePartialFile", Existing::Prefix1000, false, NotFound, CURLE_HTTP_RETURNED_ERROR,
                 "bytes=1000-", 0, 0, true},
    DownloadCase{"serverErrorWritesNoErrorPage", Existing::Junk, true, ServerError, CURLE_HTTP_RETURNED_ERROR, "", 0, 0,
                 false},
    DownloadCase{"ignoredRangeLeavesThePartialFile", Existing::Prefix1000, false, RangeIgnored, CURLE_RANGE_ERROR,
                 "bytes=1000-", 0, 0, true},
    DownloadCase{"completeFileGetsNothingMore", Existing::Complete, false, Served, CURLE_OK, "bytes=300000-", 0, 0, true},
    DownloadCase{"fileLongerThanTheRemoteFails", Existing::Longer, false, Served, CURLE_HTTP_RETURNED_ERROR,
                 "bytes=300001-", 0, 0, true},
    DownloadCase{"wholeAnswerWithUnsatisfiedRangeIsNotAppended", Existing::Prefix1000, false,
                 WholeWithUnsatisfiedRange, CURLE_RANGE_ERROR, "bytes=1000-", 0, 0, true},
    DownloadCase{"wholeAnswerNamingTheAskedStartIsNotAppended", Existing::Prefix1000, false, WholeWithAskedRange,
                 CURLE_RANGE_ERROR, "bytes=1000-", 0, 0, true},
    DownloadCase{"partialAnswerFromAnotherStartIsNotAppended", Existing::Prefix1000, false, PartialFromZero,
                 CURLE_RANGE_ERROR, "bytes=1000-", 0, 0, true},
    DownloadCase{"partialAnswerShorterThanItsRangeIsIncomplete", Existing::Prefix1000, false,
                 PartialShorterThanItsRange, CURLE_PARTIAL_FILE, "bytes=1000-", 0, 6000, false},
    DownloadCase{"partialAnswerEndingBeforeTheTotalIsIncomplete", Existing::Prefix1000, false,
                 PartialEndingBeforeTheTotal, CURLE_PARTIAL_FILE, "bytes=1000-", 0, 5000, false},
    DownloadCase{"droppedTransferKeepsWhatCame", Existing::None, true, DroppedAfter5000, CURLE_PARTIAL_FILE, "", 0,
                 5000, false}),
    [](const ::testing::TestParamInfo<DownloadCase>& info) { return std::string(info.param.name); });

TEST_F(HttpTransferTest, DroppedDownloadResumesToTheWholeFile)
{
    FakeAnswer dropped = FakeAnswer::File(dir.File("served.bin"));
    dropped.closeAfter = 5000;
    // The answers are used in order: the first request is cut off, the second gets the rest.
    web.Route("GET", kFile, {dropped, FakeAnswer::File(dir.File("served.bin"))});
    ASSERT_EQ(DownloadToFile(web.Url(kFile).c_str(), target.c_str(), true, nullptr), CURLE_PARTIAL_FILE);
    // Truncation must be off here, otherwise the 5000 bytes kept from the first call would be
    // dropped and no Range sent.
    ASSERT_EQ(DownloadToFile(web.Url(kFile).c_str(), target.c_str(), false, nullptr), CURLE_OK);
    EXPECT_EQ(web.Requests(kFile).at(1).Header("range"), "bytes=5000-");
    EXPECT_TRUE(ReadFileBytes(target) == data);
}

TEST_F(HttpTransferTest, RedirectsAreFollowedByBothFunctions)
{
    web.ServeFile(kFile, dir.File("served.bin"));
    // Two hops with different kinds of target: this one begins with the {base} placeholder, the
    // next is a bare path that has to be resolved against the current host.
    web.Redirect("/old/game.apk", "{base}/moved/game.apk");
    web.Redirect("/moved/game.apk", kFile);
    EXPECT_EQ(DownloadToFile(web.Url("/old/game.apk").c_str(), target.c_str(), true, nullptr), CURLE_OK);
    EXPECT_TRUE(ReadFileBytes(target) == data);
    EXPECT_EQ(GetRemoteFileSize(web.Url("/old/game.apk").c_str()), 300000.0);
    const auto heads = web.Requests(kFile);
    // The log of the final path holds the download's request first and the size query second,
    // hence index 1 for HEAD.
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[1].method, "HEAD");
}

TEST_F(HttpTransferTest, RedirectLoopEndsAfterTenRedirects)
{
    web.Redirect("/loop", "/loop");
    EXPECT_EQ(DownloadToFile(web.Url("/loop").c_str(), target.c_str(), true, nullptr), CURLE_TOO_MANY_REDIRECTS);
    EXPECT_EQ(web.Requests("/loop").size(), 11u);  // the first request and ten redirects
    EXPECT_EQ(ReadFileBytes(target), "");
    EXPECT_EQ(GetRemoteFileSize(web.Url("/loop").c_str()), -1.0);
    EXPECT_EQ(web.Requests("/loop").size(), 11u + 3 * 11u);  // a failed size request is tried three times
}

TEST_F(HttpTransferTest, StalledTransferTimesOutAndKeepsThePartialFile)
{
    WriteFileBytes(target, data.substr(0, 1000));
    FakeAnswer silent = FakeAnswer::File(dir.File("served.bin"));
    silent.delayMs = 90000;
    web.Answer(kFile, silent);
    EXPECT_EQ(DownloadToFile(web.Url(kFile).c_str(), target.c_str(), false, nullptr), CURLE_OPERATION_TIMEDOUT);
    EXPECT_TRUE(ReadFileBytes(target) == data.substr(0, 1000));
}

TEST_F(HttpTransferTest, ProgressSeesOnlyThisTransferAndItsResumeOffsetIsLeftAlone)
{
    WriteFileBytes(target, data.substr(0, 1000));
    web.ServeFile(kFile, dir.File("served.bin"));
    RecordingProgress progress;
    // Set to a known value so that the last check can tell whether DownloadToFile wrote to it.
    progress.resumeOffset = 1000;
    EXPECT_EQ(DownloadToFile(web.Url(kFile).c_str(), target.c_str(), false, &progress), CURLE_OK);
    EXPECT_GT(progress.calls, 0);
    // 300000 bytes less the 1000 already on disk: the callback gets the figures of this transfer,
    // and the offset is not added to them.
    EXPECT_EQ(progress.lastTotal, 299000.0);
    EXPECT_EQ(progress.lastNow, 299000.0);
    EXPECT_EQ(progress.resumeOffset, 1000);
}

TEST_F(HttpTransferTest, ProgressStopsTheTransferAndTheFileIsKept)
{
    WriteFileBytes(target, data.substr(0, 1000));
    FakeAnswer slow = FakeAnswer::File(dir.File("served.bin"));
    // The remaining 299000 bytes take about three seconds at this rate, so the transfer is still
    // running when progress is first reported.
    slow.rateBytesPerSecond = 100000;
    web.Answer(kFile, slow);
    RecordingProgress progress;
    progress.stopAtCall = 1;
    EXPECT_EQ(DownloadToFile(web.Url(kFile).c_str(), target.c_str(), false, &progress), CURLE_ABORTED_BY_CALLBACK);
    // After the nonzero return no further call may come, and the old 1000 bytes must still be
    // there to resume from.
    EXPECT_EQ(progress.calls, 1);
    EXPECT_TRUE(ReadFileBytes(target) == data.substr(0, 1000));
}

TEST_F(HttpTransferTest, LockedTargetFailsWithoutARequest)
{
    WriteFileBytes(target, "partial");
    web.ServeFile(kFile, dir.File("served.bin"));
    // Share mode 0 makes other attempts to open the file fail until the handle is closed.
    const HANDLE lock = CreateFileA(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_EQ(DownloadToFile(web.Url(kFile).c_str(), target.c_str(), false, nullptr), CURLE_FILE_COULDNT_READ_FILE);
    // Even with truncation the content must survive, so the target has to be opened before
    // anything is requested or cut.
    EXPECT_EQ(DownloadToFile(web.Url(kFile).c_str(), target.c_str(), true, nullptr), CURLE_FILE_COULDNT_READ_FILE);
    // Has to come before the file is read back, since the lock would keep ReadFileBytes out as
    // well.
    CloseHandle(lock);
    EXPECT_TRUE(web.Requests().empty());
    EXPECT_EQ(ReadFileBytes(target), "partial");
}

TEST_F(HttpTransferTest, CreatesTheFoldersOfAnAnsiPath)
{
    // The bytes of the path below are these characters only in code page 936; under another one
    // the test would create differently named folders.
    ASSERT_EQ(GetACP(), 936u) << "tests run with LANG=zh_CN.UTF-8";
    web.ServeFile(kFile, dir.File("served.bin"));
    // Neither folder exists yet, so the download has to create both levels. In the literal the
    // backslash after \xD0 and \xC4 also ends the hex escape.
    const std::string gbkPath = dir.File("\xD6\xD0\\\xCE\xC4\\game.apk");  // 中\文\game.apk
    EXPECT_EQ(DownloadToFile(web.Url(kFile).c_str(), gbkPath.c_str(), true, nullptr), CURLE_OK);
    EXPECT_TRUE(ReadFileBytes(gbkPath) == data);
}

TEST_F(HttpTransferTest, RemoteSizeComesFromContentLength)
{
    web.ServeFile(kFile, dir.File("served.bin"));
    EXPECT_EQ(GetRemoteFileSize(web.Url(kFile).c_str()), 300000.0);
    const auto log = web.Requests(kFile);
    ASSERT_EQ(log.size(), 1u);
    // HEAD gets the headers without the body, so asking for the size does not transfer the file.
    EXPECT_EQ(log[0].method, "HEAD");
}

TEST_F(HttpTransferTest, RemoteSizeWithoutLengthOrOfAnErrorIsMinusOneAfterOneRequest)
{
    FakeAnswer noLength = FakeAnswer::File(dir.File("served.bin"));
    noLength.noLength = true;
    web.Answer("/nolength", noLength);
    web.Answer("/missing", FakeAnswer::Text("no such file", 404));
    // The service answered in both cases, so -1 comes back after a single request; the repeated
    // tries of the next test are for failed connections.
    EXPECT_EQ(GetRemoteFileSize(web.Url("/nolength").c_str()), -1.0);
    EXPECT_EQ(GetRemoteFileSize(web.Url("/missing").c_str()), -1.0);
    EXPECT_EQ(web.Requests("/nolength").size(), 1u);
    EXPECT_EQ(web.Requests("/missing").size(), 1u);
}

TEST_F(HttpTransferTest, UnreachableHostFailsAfterThreeTries)
{
    FakeWebService gone;
    // The address is taken while the service still runs; after Stop nothing listens there and
    // connections fail.
    const std::string url = gone.Url("/files/game.apk");
    gone.Stop();
    const DWORD start = GetTickCount();
    EXPECT_EQ(GetRemoteFileSize(url.c_str()), -1.0);
    // Three waits of 200 ms make 600 ms; the bound of 500 leaves room for the coarse steps of
    // GetTickCount. The unsigned difference stays right when the counter wraps.
    EXPECT_GE(GetTickCount() - start, 500u);  // three failures, each followed by 200 ms
    EXPECT_EQ(DownloadToFile(url.c_str(), target.c_str(), true, nullptr), CURLE_COULDNT_CONNECT);
}

}  // namespace
