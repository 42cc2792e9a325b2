#include "ZipArchive.h"

#include "ZipReader.h"

#include "ScopedWin.h"
#include "ZipTestSupport.h"
#include "support/ZipWriter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <utility>
#include <string>

namespace {

constexpr int32_t kModified = 1400000000;

// mt19937 gives the same sequence for the same seed, so the contents are repeatable, and different
// seeds keep the entries distinct. Such bytes hardly compress, unlike those of Text.
std::string Bytes(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    std::mt19937 random(seed);
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Appends whole 44-character sentences and then cuts to size: 20000 takes 455 sentences (20020
// characters), of which the last 20 are dropped. The repetition makes the content deflate well,
// which the size check in ListsAndReadsEveryEntry relies on.
std::string Text(size_t size)
{
    std::string text;
    while (text.size() < size)
        text += "the quick brown fox jumps over the lazy dog ";
    text.resize(size);
    return text;
}

const std::string kManifest = Bytes(3000, 1);
const std::string kIcon = Bytes(5000, 2);
const std::string kReadme = Text(20000);

// The order of the calls fixes the indexes used by the tests: 0 manifest, 1 icon, 2 assets/, 3
// readme, so 4 is the first index out of range. Only entry 0 is given a "UT" time, in its local
// header. Entry 1 is stored, so its compressed size equals its full size.
ZipWriter Standard()
{
    ZipWriter zip;
    zip.AddFile("AndroidManifest.xml", kManifest).localExtra = ZipWriter::ExtendedTime(1, {kModified});
    zip.AddFile("res/drawable/icon.png", kIcon, ZipWriter::kStored).externalAttributes =
        ZipWriter::Attributes(0100644, 0);
    zip.AddDirectory("assets/");
    zip.AddFile("assets/readme.txt", kReadme).externalAttributes = 0x20;
    return zip;
}

// Lets unique_ptr own an open archive, so that it is closed even when a failed ASSERT leaves the
// test early.
struct Closer {
    void operator()(ZipArchiveRecord* handle) const
    {
        if (handle)
            CloseZipArchive(handle);
    }
};
using Archive = std::unique_ptr<ZipArchiveRecord, Closer>;

// The same archive opened as each kind of source.
class ZipSources : public ::testing::TestWithParam<ZipSourceKind> {
protected:
    // Keeps the bytes, path and handle in the fixture, since a memory source goes on reading the
    // caller's block after opening; a local copy would be gone by the first GetZipEntry. The file
    // is written for the memory kind too, which does not use it.
    Archive Open(const std::string& bytes)
    {
        bytes_ = bytes;
        WriteFileBytes(dir_.File("archive.zip"), bytes_);
        path_ = WideFromAnsi(dir_.File("archive.zip"));
        switch (GetParam()) {
        case kZipFromFile:
            return Archive(OpenZipArchive(path_.c_str(), 0, kZipFromFile));
        case kZipFromHandle:
            file_.Reset(CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
            return Archive(OpenZipArchive(file_.Get(), 0, kZipFromHandle));
        case kZipFromMemory:
            return Archive(OpenZipArchive(bytes_.data(), static_cast<unsigned>(bytes_.size()), kZipFromMemory));
        }
        return nullptr;
    }

    TempDir dir_{"zsrc"};
    std::string bytes_;
    std::wstring path_;
    // Members are destroyed in reverse order, so this handle goes before dir_, the directory that
    // holds the open file.
    ScopedFile file_;
};

std::string KindName(const ::testing::TestParamInfo<ZipSourceKind>& info)
{
    return info.param == kZipFromFile ? "file" : info.param == kZipFromHandle ? "handle" : "memory";
}

// Collects one entry through a block of blockSize bytes and leaves the final code in *last. A call
// that delivers data returns kZipMoreData even when the entry ends inside that block; the end
// shows only in the following call, which returns kZipOk and adds nothing. A failure also ends the
// loop and returns the bytes gathered so far, so callers check both the string and *last.
std::string ExtractToMemory(ZipArchiveHandle handle, int index, unsigned blockSize, ZipResult* last)
{
    std::string out;
    std::string block(blockSize, '\0');
    ZipEntryInfo info = {};
    // Besides giving the size, reading the record ends a memory extraction under way, so the loop
    // starts at the entry's first byte.
    GetZipEntry(handle, index, &info);
    size_t left = info.uncompressedSize;
    // The limit ends the loop if kZipMoreData never stops coming; *last then still holds that code
    // and the caller's check for kZipOk fails.
    for (int calls = 0; calls < 100000; ++calls) {
        *last = UnzipEntry(handle, index, &block[0], blockSize, kZipFromMemory);
        if (*last != kZipMoreData)
            break;
        // UnzipEntry does not report how many bytes it wrote, so the count is worked out from the
        // record's size. The 5000-byte icon with a 4096-byte block gives 4096, then 904; left is
        // then 0 and the next call returns kZipOk.
        const size_t got = left < blockSize ? left : blockSize;
        out.append(block, 0, got);
        left -= got;
    }
    return out;
}

TEST_P(ZipSources, ListsAndReadsEveryEntry)
{
    Archive zip = Open(Standard().Build());
    ASSERT_TRUE(zip);

    // Index -1 asks for the number of entries, which comes back in the index field with the other
    // fields cleared. The 0xCC fill shows that the zeros are written by the call and were not
    // there before.
    ZipEntryInfo count;
    memset(&count, 0xCC, sizeof count);
    ASSERT_EQ(GetZipEntry(zip.get(), -1, &count), kZipOk);
    EXPECT_EQ(count.index, 4);
    EXPECT_EQ(count.name[0], '\0');
    EXPECT_EQ(count.attributes, 0u);
    EXPECT_EQ(Ticks(count.modificationTime), 0u);
    EXPECT_EQ(count.uncompressedSize, 0u);

    const char* names[] = {"AndroidManifest.xml", "res/drawable/icon.png", "assets/", "assets/readme.txt"};
    // The null stands for the directory, whose content is not extracted.
    const std::string* contents[] = {&kManifest, &kIcon, nullptr, &kReadme};
    for (int i = 0; i < 4; ++i) {
        ZipEntryInfo info = {};
        ASSERT_EQ(GetZipEntry(zip.get(), i, &info), kZipOk);
        EXPECT_EQ(info.index, i);
        EXPECT_STREQ(info.name, names[i]);
        if (contents[i]) {
            EXPECT_EQ(info.uncompressedSize, contents[i]->size());
            ZipResult last = kZipOk;
            EXPECT_EQ(ExtractToMemory(zip.get(), i, 4096, &last), *contents[i]) << names[i];
            EXPECT_EQ(last, kZipOk);
        }
    }
    EXPECT_EQ(GetZipEntry(zip.get(), 1, &count), kZipOk);
    EXPECT_EQ(count.compressedSize, kIcon.size());  // stored
    GetZipEntry(zip.get(), 3, &count);
    EXPECT_LT(count.compressedSize, kReadme.size());  // deflated
}

TEST_P(ZipSources, DataInFrontOfTheArchiveIsSkipped)
{
    ZipWriter writer = Standard();
    // The stub is 2 + 4094 = 4096 bytes. Reading entry 0's record and entry 3's content shows that
    // both header and data positions allow for it.
    writer.SetStub("MZ" + Bytes(4094, 3));
    Archive zip = Open(writer.Build());
    ASSERT_TRUE(zip);
    ZipEntryInfo info = {};
    ASSERT_EQ(GetZipEntry(zip.get(), 0, &info), kZipOk);
    // The "UT" time comes from the local header, which lies behind the stub.
    EXPECT_EQ(Ticks(info.modificationTime), UnixTicks(kModified));
    ZipResult last = kZipOk;
    EXPECT_EQ(ExtractToMemory(zip.get(), 3, 1000, &last), kReadme);
    EXPECT_EQ(last, kZipOk);
}

// Bytes inserted right in front of the end record; the record's offsets stay as they were.
std::string WithBytesBeforeTheEndRecord(std::string archive, const std::string& bytes)
{
    archive.insert(archive.size() - 22, bytes);
    return archive;
}

// Layouts that Android's and Python's readers open, though minizip's own search misses them.
TEST_P(ZipSources, OpensWhatOtherReadersOpen)
{
    ZipWriter longComment = Standard();
    longComment.SetComment(Text(65535));
    ZipWriter stubAndComment = Standard();
    stubAndComment.SetStub("MZ" + Bytes(3000, 4));
    stubAndComment.SetComment(Text(65535));
    const std::pair<const char*, std::string> layouts[] = {
        {"a comment of 65535 bytes", longComment.Build()},
        {"a stub and a comment of 65535 bytes", stubAndComment.Build()},
        {"bytes between the directory and the end record",
         WithBytesBeforeTheEndRecord(Standard().Build(), Bytes(700, 5))},
    };
    for (const auto& layout : layouts) {
        Archive zip = Open(layout.second);
        ASSERT_TRUE(zip) << layout.first;
        ZipEntryInfo info = {};
        ASSERT_EQ(GetZipEntry(zip.get(), -1, &info), kZipOk) << layout.first;
        EXPECT_EQ(info.index, 4) << layout.first;
        ASSERT_EQ(GetZipEntry(zip.get(), 0, &info), kZipOk) << layout.first;
        EXPECT_EQ(Ticks(info.modificationTime), UnixTicks(kModified)) << layout.first;
        ZipResult last = kZipOk;
        EXPECT_EQ(ExtractToMemory(zip.get(), 3, 1000, &last), kReadme) << layout.first;
        EXPECT_EQ(last, kZipOk) << layout.first;
    }
}

TEST_P(ZipSources, EmptyArchiveOpensWithNoEntries)
{
    ZipWriter stubbed;
    stubbed.SetStub("MZ" + Bytes(100, 6));
    ZipWriter commented;
    commented.SetComment("nothing inside");
    for (const std::string& bytes : {ZipWriter().Build(), stubbed.Build(), commented.Build()}) {
        Archive zip = Open(bytes);
        ASSERT_TRUE(zip) << bytes.size();
        ZipEntryInfo info = {};
        ASSERT_EQ(GetZipEntry(zip.get(), -1, &info), kZipOk);
        EXPECT_EQ(info.index, 0);
        EXPECT_EQ(GetZipEntry(zip.get(), 0, &info), kZipBadArguments);
        int index = 7;
        EXPECT_EQ(FindZipEntry(zip.get(), L"AndroidManifest.xml", false, &index, &info), kZipEntryNotFound);
        EXPECT_EQ(index, -1);
        EXPECT_EQ(UnzipEntry(zip.get(), 0, WideFromAnsi(dir_.File("out.bin")).c_str(), 0, kZipFromFile), kZipBadArguments);
    }
}

INSTANTIATE_TEST_SUITE_P(Zip, ZipSources, ::testing::Values(kZipFromFile, kZipFromHandle, kZipFromMemory), KindName);

// A handle whose position is not at the file's start: the archive starts there, and a stub
// lies between that position and the archive.
TEST(ZipArchive, HandleSourceStartsAtTheHandlesPosition)
{
    TempDir dir("zhandlepos");
    ZipWriter writer = Standard();
    writer.SetStub(Bytes(777, 4));
    // The layout is 5000 unrelated bytes, the 777-byte stub, then the archive at 5777. The pointer
    // must be set to 5000 before the archive is opened, as the position at that moment is what
    // counts.
    WriteFileBytes(dir.File("a.bin"), Bytes(5000, 5) + writer.Build());
    ScopedFile file(CreateFileA(dir.File("a.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                0, nullptr));
    SetFilePointer(file.Get(), 5000, nullptr, FILE_BEGIN);
    Archive zip(OpenZipArchive(file.Get(), 0, kZipFromHandle));
    ASSERT_TRUE(zip);
    ZipEntryInfo info = {};
    ASSERT_EQ(GetZipEntry(zip.get(), 0, &info), kZipOk);
    EXPECT_EQ(Ticks(info.modificationTime), UnixTicks(kModified));
    ZipResult last = kZipOk;
    EXPECT_EQ(ExtractToMemory(zip.get(), 0, 700, &last), kManifest);
    EXPECT_EQ(last, kZipOk);
}

// The duplicated handle shares its file pointer with the caller's handle, which the caller
// may move between calls.
TEST(ZipArchive, HandleSourceIgnoresTheCallerMovingThePointer)
{
    TempDir dir("zhandlemove");
    const std::string big = Bytes(300000, 6);
    ZipWriter writer = Standard();
    // This becomes entry 4. Its 300000 bytes in blocks of 50000 take six calls with data and a
    // seventh that returns kZipOk, with the pointer moved after each one.
    writer.AddFile("big.bin", big, ZipWriter::kStored);
    writer.WriteTo(dir.File("a.zip"));
    ScopedFile file(CreateFileA(dir.File("a.zip").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                nullptr));
    Archive zip(OpenZipArchive(file.Get(), 0, kZipFromHandle));
    ASSERT_TRUE(zip);
    std::string out;
    std::string block(50000, '\0');
    ZipResult result = kZipMoreData;
    while (result == kZipMoreData) {
        result = UnzipEntry(zip.get(), 4, &block[0], static_cast<unsigned>(block.size()), kZipFromMemory);
        if (result == kZipMoreData)
            out += block;
        // Offset 12345 lies inside the archive, so a read relying on the shared pointer would
        // quietly get the wrong bytes instead of failing.
        SetFilePointer(file.Get(), 12345, nullptr, FILE_BEGIN);
    }
    EXPECT_EQ(result, kZipOk);
    // EXPECT_TRUE keeps a failure from printing 300000 bytes of binary data.
    EXPECT_TRUE(out.substr(0, big.size()) == big) << "the content differs";
}

// The valid entry indexes are 0 to 3. GetZipEntry also accepts -1, as the request for the count,
// but UnzipEntry refuses it.
TEST(ZipArchive, IndexOutsideTheEntriesIsBadArguments)
{
    const std::string bytes = Standard().Build();
    Archive zip(OpenZipArchive(bytes.data(), static_cast<unsigned>(bytes.size()), kZipFromMemory));
    ASSERT_TRUE(zip);
    ZipEntryInfo info = {};
    EXPECT_EQ(GetZipEntry(zip.get(), -2, &info), kZipBadArguments);
    EXPECT_EQ(GetZipEntry(zip.get(), 4, &info), kZipBadArguments);
    // The cast picks the overload for narrow records; a bare nullptr would fit the wide one as
    // well.
    EXPECT_EQ(GetZipEntry(zip.get(), 0, static_cast<ZipEntryInfo*>(nullptr)), kZipBadArguments);
    char block[16];
    EXPECT_EQ(UnzipEntry(zip.get(), 4, block, sizeof block, kZipFromMemory), kZipBadArguments);
    EXPECT_EQ(UnzipEntry(zip.get(), -1, block, sizeof block, kZipFromMemory), kZipBadArguments);
    EXPECT_EQ(UnzipEntry(zip.get(), 4, L"x.txt", 0, kZipFromFile), kZipBadArguments);
    EXPECT_EQ(UnzipEntry(zip.get(), -5, L"x.txt", 0, kZipFromFile), kZipBadArguments);
    // The index is valid in these two calls, so the refusals come from the unknown kind and from
    // the null block.
    EXPECT_EQ(UnzipEntry(zip.get(), 0, block, sizeof block, static_cast<ZipSourceKind>(4)), kZipBadArguments);
    EXPECT_EQ(UnzipEntry(zip.get(), 0, nullptr, 16, kZipFromMemory), kZipBadArguments);
}

// The second read of an index is served from the record cache: the archive is not read
// again, so damage done to it in between goes unnoticed until another index is read.
TEST(ZipArchive, SecondReadOfAnIndexComesFromTheCache)
{
    std::string bytes = Standard().Build();
    // A memory source reads the caller's block in place, so a change made to bytes after opening
    // reaches the archive.
    Archive zip(OpenZipArchive(bytes.data(), static_cast<unsigned>(bytes.size()), kZipFromMemory));
    ASSERT_TRUE(zip);
    ZipEntryInfo first = {};
    ASSERT_EQ(GetZipEntry(zip.get(), 0, &first), kZipOk);
    bytes[0] = 'X';  // the first entry's local header signature
    ZipEntryInfo again = {};
    ASSERT_EQ(GetZipEntry(zip.get(), 0, &again), kZipOk);
    EXPECT_EQ(memcmp(&first, &again, sizeof first), 0);

    // The cache holds one record: reading index 1 replaces that of index 0, so index 0 has to be
    // read afresh and its damaged signature is noticed.
    ASSERT_EQ(GetZipEntry(zip.get(), 1, &again), kZipOk);
    EXPECT_EQ(GetZipEntry(zip.get(), 0, &again), kZipCorrupt);
}

TEST(ZipArchive, FindMatchesCaseOnlyWhenAsked)
{
    const std::string bytes = Standard().Build();
    Archive zip(OpenZipArchive(bytes.data(), static_cast<unsigned>(bytes.size()), kZipFromMemory));
    ASSERT_TRUE(zip);

    // The starting values differ from what a miss must leave behind: index becomes -1, and the
    // narrow record is cleared apart from its own index, which is also -1. Wide records behave
    // differently, as WideRecordsAreFilledOnlyOnSuccess shows.
    int index = 99;
    ZipEntryInfo info;
    memset(&info, 0xCC, sizeof info);
    EXPECT_EQ(FindZipEntry(zip.get(), L"androidmanifest.xml", false, &index, &info), kZipEntryNotFound);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(info.index, -1);
    EXPECT_EQ(info.name[0], '\0');
    EXPECT_EQ(info.uncompressedSize, 0u);

    // With true as third argument case is ignored, yet the record carries the name as stored, not
    // as asked for.
    ASSERT_EQ(FindZipEntry(zip.get(), L"androidmanifest.xml", true, &index, &info), kZipOk);
    EXPECT_EQ(index, 0);
    EXPECT_STREQ(info.name, "AndroidManifest.xml");
    ASSERT_EQ(FindZipEntry(zip.get(), L"assets/readme.txt", false, &index, &info), kZipOk);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(info.uncompressedSize, kReadme.size());
    // Both outputs are optional, so a caller can ask merely whether a name exists.
    EXPECT_EQ(FindZipEntry(zip.get(), L"assets/readme.txt", false, nullptr, static_cast<ZipEntryInfo*>(nullptr)),
              kZipOk);
}

TEST(ZipArchive, WideRecordsAreFilledOnlyOnSuccess)
{
    const std::string bytes = Standard().Build();
    Archive zip(OpenZipArchive(bytes.data(), static_cast<unsigned>(bytes.size()), kZipFromMemory));
    ASSERT_TRUE(zip);
    // After a failure the 0xCC pattern must still be in the wide record, while the separate index
    // is set to -1 on a miss all the same. A caller has to look at the result code or that index,
    // because the record itself may hold old data.
    ZipEntryInfoW wide;
    memset(&wide, 0xCC, sizeof wide);
    int index = 0;
    EXPECT_EQ(FindZipEntry(zip.get(), L"missing", false, &index, &wide), kZipEntryNotFound);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(wide.index, static_cast<int>(0xCCCCCCCC));
    EXPECT_EQ(GetZipEntry(zip.get(), 9, &wide), kZipBadArguments);
    EXPECT_EQ(wide.index, static_cast<int>(0xCCCCCCCC));

    ASSERT_EQ(GetZipEntry(zip.get(), 1, &wide), kZipOk);
    // The narrow record serves as the reference: apart from the name's character type, the wide
    // one must carry the same values.
    ZipEntryInfo narrow = {};
    GetZipEntry(zip.get(), 1, &narrow);
    EXPECT_EQ(wide.index, 1);
    EXPECT_STREQ(wide.name, L"res/drawable/icon.png");
    // The name has room for 260 characters, and the part behind the text must be zeros, not
    // leftover 0xCC.
    for (size_t i = wcslen(wide.name); i < 260; ++i)
        ASSERT_EQ(wide.name[i], L'\0');
    EXPECT_EQ(wide.attributes, narrow.attributes);
    EXPECT_EQ(Ticks(wide.modificationTime), Ticks(narrow.modificationTime));
    EXPECT_EQ(Ticks(wide.accessTime), Ticks(narrow.accessTime));
    EXPECT_EQ(Ticks(wide.creationTime), Ticks(narrow.creationTime));
    EXPECT_EQ(wide.compressedSize, narrow.compressedSize);
    EXPECT_EQ(wide.uncompressedSize, narrow.uncompressedSize);

    ASSERT_EQ(FindZipEntry(zip.get(), L"ASSETS/README.TXT", true, &index, &wide), kZipOk);
    EXPECT_EQ(index, 3);
    EXPECT_STREQ(wide.name, L"assets/readme.txt");
}

TEST(ZipArchive, GbkNamesConvertAndAreFound)
{
    // The stored name is bytes in the ANSI code page and the query is UTF-16, so the match works
    // only while code page 936 is active.
    ASSERT_EQ(GetACP(), 936u) << "tests run with LANG=zh_CN.UTF-8";
    ZipWriter writer;
    writer.AddFile("res/\xD6\xD0\xCE\xC4.txt", "gbk");  // "中文" in GBK
    const std::string bytes = writer.Build();
    Archive zip(OpenZipArchive(bytes.data(), static_cast<unsigned>(bytes.size()), kZipFromMemory));
    ASSERT_TRUE(zip);
    ZipEntryInfoW wide = {};
    int index = -1;
    ASSERT_EQ(FindZipEntry(zip.get(), L"res/\u4E2D\u6587.txt", false, &index, &wide), kZipOk);
    EXPECT_EQ(index, 0);
    EXPECT_STREQ(wide.name, L"res/\u4E2D\u6587.txt");
}

TEST(ZipArchive, LongNamesAreCutAndLongQueriesMiss)
{
    ZipWriter writer;
    // The name is 304 characters long, while a record has room for 259 and the terminator. The
    // entry is still listed, under its cut name, but a search for the full name misses it.
    const std::string longName = std::string(300, 'n') + ".txt";
    writer.AddFile(longName, "long");
    const std::string bytes = writer.Build();
    Archive zip(OpenZipArchive(bytes.data(), static_cast<unsigned>(bytes.size()), kZipFromMemory));
    ASSERT_TRUE(zip);
    ZipEntryInfo info;
    memset(&info, 0xCC, sizeof info);
    ASSERT_EQ(GetZipEntry(zip.get(), 0, &info), kZipOk);
    EXPECT_EQ(std::string(info.name), longName.substr(0, 259));
    EXPECT_EQ(info.uncompressedSize, 4u);
    ZipEntryInfoW wide;
    ASSERT_EQ(GetZipEntry(zip.get(), 0, &wide), kZipOk);
    EXPECT_EQ(wcslen(wide.name), 259u);

    int index = 0;
    const std::wstring query = WideFromAnsi(longName);
    EXPECT_EQ(FindZipEntry(zip.get(), query.c_str(), false, &index, &info), kZipEntryNotFound);
    EXPECT_EQ(index, -1);
}

TEST(ZipArchive, MemoryExtractionThatFitsExactlyTakesTwoCalls)
{
    ZipWriter writer;
    writer.AddFile("ten.txt", "0123456789");
    writer.AddFile("empty.txt", "");
    const std::string bytes = writer.Build();
    Archive zip(OpenZipArchive(bytes.data(), static_cast<unsigned>(bytes.size()), kZipFromMemory));
    ASSERT_TRUE(zip);
    // The block is exactly as long as the first entry. The first call fills it and returns
    // kZipMoreData, and the second finds nothing left and returns kZipOk, so a caller must not
    // take kZipMoreData as proof that more bytes follow.
    char block[10];
    EXPECT_EQ(UnzipEntry(zip.get(), 0, block, sizeof block, kZipFromMemory), kZipMoreData);
    EXPECT_EQ(std::string(block, 10), "0123456789");
    EXPECT_EQ(UnzipEntry(zip.get(), 0, block, sizeof block, kZipFromMemory), kZipOk);
    // Done: the next call starts over.
    EXPECT_EQ(UnzipEntry(zip.get(), 0, block, sizeof block, kZipFromMemory), kZipMoreData);
    EXPECT_EQ(UnzipEntry(zip.get(), 1, block, sizeof block, kZipFromMemory), kZipOk);  // empty: at once
}

// Two calls in a row continue, the second at byte 1000. GetZipEntry, even for another entry, drops
// that position, so the next call starts at byte 0 again. The two blocks cannot be confused: the
// text repeats after 44 characters and 1000 = 22 * 44 + 32, so the second block begins with "he
// lazy dog".
TEST(ZipArchive, ReadingARecordRestartsAMemoryExtraction)
{
    const std::string bytes = Standard().Build();
    Archive zip(OpenZipArchive(bytes.data(), static_cast<unsigned>(bytes.size()), kZipFromMemory));
    ASSERT_TRUE(zip);
    std::string block(1000, '\0');
    ASSERT_EQ(UnzipEntry(zip.get(), 3, &block[0], 1000, kZipFromMemory), kZipMoreData);
    ASSERT_EQ(UnzipEntry(zip.get(), 3, &block[0], 1000, kZipFromMemory), kZipMoreData);
    EXPECT_EQ(block, kReadme.substr(1000, 1000));
    ZipEntryInfo info = {};
    GetZipEntry(zip.get(), 0, &info);
    ASSERT_EQ(UnzipEntry(zip.get(), 3, &block[0], 1000, kZipFromMemory), kZipMoreData);
    EXPECT_EQ(block, kReadme.substr(0, 1000));
}

// Index 4 is turned down, yet the running extraction of entry 3 is lost: the next call returns
// bytes 0 to 999 again, not 1000 to 1999. A caller must therefore discard what it has collected
// after such a call.
TEST(ZipArchive, RefusedIndexStillEndsAMemoryExtraction)
{
    const std::string bytes = Standard().Build();
    Archive zip(OpenZipArchive(bytes.data(), static_cast<unsigned>(bytes.size()), kZipFromMemory));
    ASSERT_TRUE(zip);
    std::string block(1000, '\0');
    ASSERT_EQ(UnzipEntry(zip.get(), 3, &block[0], 1000, kZipFromMemory), kZipMoreData);
    EXPECT_EQ(UnzipEntry(zip.get(), 4, &block[0], 1000, kZipFromMemory), kZipBadArguments);
    ASSERT_EQ(UnzipEntry(zip.get(), 3, &block[0], 1000, kZipFromMemory), kZipMoreData);
    EXPECT_EQ(block, kReadme.substr(0, 1000));
}

// A memory source never reads beyond its block: the block ends at an inaccessible page.
TEST(ZipArchive, MemorySourceStaysInsideItsBlock)
{
    const std::string bytes = Standard().Build();
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const size_t page = system.dwPageSize;
    // Rounds up to whole pages; one more is allocated as the guard. With 4096-byte pages and, say,
    // 10000 bytes, 14095 / 4096 gives 3 pages and the block starts at 12288 - 10000 = 2288. Its
    // last byte is then the last accessible one, and reading one byte further faults.
    const size_t pages = (bytes.size() + page - 1) / page;
    auto* region = static_cast<char*>(VirtualAlloc(nullptr, (pages + 1) * page, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(region, nullptr);
    DWORD old = 0;
    VirtualProtect(region + pages * page, page, PAGE_NOACCESS, &old);
    char* block = region + pages * page - bytes.size();
    memcpy(block, bytes.data(), bytes.size());

    Archive zip(OpenZipArchive(block, static_cast<unsigned>(bytes.size()), kZipFromMemory));
    ASSERT_TRUE(zip);
    ZipResult last = kZipOk;
    EXPECT_EQ(ExtractToMemory(zip.get(), 3, 333, &last), kReadme);
    EXPECT_EQ(last, kZipOk);
    // The archive still refers to the block, so it is closed before the memory is released.
    zip.reset();
    VirtualFree(region, 0, MEM_RELEASE);
}

// external is the 32-bit external attributes field of a zip entry, with the Unix mode in the upper
// half and the DOS attribute bits in the lower. expected is the Windows attribute set that the
// record must show.
struct AttributeCase {
    const char* name;
    uint32_t external;
    DWORD expected;
};

void PrintTo(const AttributeCase& c, std::ostream* os) { *os << c.name; }

class ZipAttributes : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(ZipAttributes, MapToWindowsAttributes)
{
    ZipWriter writer;
    writer.AddFile("entry", "x").externalAttributes = GetParam().external;
    const std::string bytes = writer.Build();
    Archive zip(OpenZipArchive(bytes.data(), static_cast<unsigned>(bytes.size()), kZipFromMemory));
    ASSERT_TRUE(zip);
    ZipEntryInfo info = {};
    ASSERT_EQ(GetZipEntry(zip.get(), 0, &info), kZipOk);
    EXPECT_EQ(info.attributes, GetParam().expected);
}

// N is expected in every row, also beside other attributes.
constexpr DWORD N = FILE_ATTRIBUTE_NORMAL;
constexpr DWORD R = FILE_ATTRIBUTE_READONLY;

// Read-only is missing only in the rows where the Unix mode has its owner-write bit and DOS bit
// 0x01 is clear: 0100644 with 0 gives N, with 0x01 it gives N | R. A folder is recognized from
// either half, by DOS bit 0x10 or by mode 040000. In the last row 0x22 is archive (0x20) plus
// hidden (0x02).
INSTANTIATE_TEST_SUITE_P(
    Zip, ZipAttributes,
    ::testing::Values(
        AttributeCase{"dosPlain", 0x00, N | R},  // no Unix half: always read-only
        AttributeCase{"dosArchive", 0x20, N | R | FILE_ATTRIBUTE_ARCHIVE},
        AttributeCase{"dosHiddenSystem", 0x06, N | R | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
        AttributeCase{"dosFolder", 0x10, N | R | FILE_ATTRIBUTE_DIRECTORY},
        AttributeCase{"unixWritable", ZipWriter::Attributes(0100644, 0), N},
        AttributeCase{"unixReadOnly", ZipWriter::Attributes(0100444, 0), N | R},
        AttributeCase{"unixWritableDosReadOnly", ZipWriter::Attributes(0100644, 0x01), N | R},
        AttributeCase{"unixFolder", ZipWriter::Attributes(040755, 0), N | FILE_ATTRIBUTE_DIRECTORY},
        AttributeCase{"unixArchiveHidden", ZipWriter::Attributes(0100600, 0x22),
                      N | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN}),
    [](const ::testing::TestParamInfo<AttributeCase>& info) { return std::string(info.param.name); });

TEST(ZipArchive, TimesFromDosAndFromTheExtendedBlock)
{
    ZipWriter writer;
    ZipWriterEntry& dosOnly = writer.AddFile("dos.txt", "d");
    ZipWriterEntry& extended = writer.AddFile("ut.txt", "u");
    // Flag 1 says that only the modification time is present. The unrelated block in front has to
    // be stepped over by its length to reach the "UT" block. The central copy is 999 seconds
    // later, so using it would fail the check below.
    extended.localExtra = ZipWriter::ExtraBlock(0xCAFE, "zz") + ZipWriter::ExtendedTime(1, {kModified});
    extended.centralExtra = ZipWriter::ExtendedTime(1, {kModified + 999});  // not the one read
    ZipWriterEntry& noDate = writer.AddFile("apk.txt", "a");
    // A date and time of zero mean that there is no DOS time, and all three times must then come
    // out as 0, not as some converted date.
    noDate.dosDate = 0;
    noDate.dosTime = 0;
    const uint64_t dos = DosTicks(dosOnly.dosDate, dosOnly.dosTime);
    const std::string bytes = writer.Build();
    Archive zip(OpenZipArchive(bytes.data(), static_cast<unsigned>(bytes.size()), kZipFromMemory));
    ASSERT_TRUE(zip);

    ZipEntryInfo info = {};
    ASSERT_EQ(GetZipEntry(zip.get(), 0, &info), kZipOk);
    EXPECT_EQ(Ticks(info.modificationTime), dos);
    EXPECT_EQ(Ticks(info.accessTime), dos);
    EXPECT_EQ(Ticks(info.creationTime), dos);

    ASSERT_EQ(GetZipEntry(zip.get(), 1, &info), kZipOk);
    EXPECT_EQ(Ticks(info.modificationTime), UnixTicks(kModified));
    // The block carries neither access nor creation time, so both keep the DOS value. Comparing
    // with dosOnly's ticks works because the two entries have the same default date and time.
    EXPECT_EQ(Ticks(info.accessTime), dos);
    EXPECT_EQ(Ticks(info.creationTime), dos);

    // The fill replaces what the previous entry left in the record, so the zeros checked below
    // must come from this call.
    memset(&info, 0xCC, sizeof info);
    ASSERT_EQ(GetZipEntry(zip.get(), 2, &info), kZipOk);
    EXPECT_EQ(Ticks(info.modificationTime), 0u);
    EXPECT_EQ(Ticks(info.accessTime), 0u);
    EXPECT_EQ(Ticks(info.creationTime), 0u);
    EXPECT_STREQ(info.name, "apk.txt");
    for (size_t i = strlen(info.name); i < sizeof info.name; ++i)
        ASSERT_EQ(info.name[i], '\0') << "the record is fully written";
}

// OpenZipArchive returns just null on failure; the reason is remembered and its text is fetched
// with kZipLastResult. It has to be fetched before a later call replaces it.
TEST(ZipArchive, OpenFailuresGiveNullAndSayWhy)
{
    TempDir dir("zopenfail");
    char text[64];
    EXPECT_EQ(OpenZipArchive(WideFromAnsi(dir.File("missing.zip")).c_str(), 0, kZipFromFile), nullptr);
    ZipResultText(kZipLastResult, text, sizeof text);
    EXPECT_STREQ(text, "Couldn't create/open file");

    HANDLE readEnd = nullptr, writeEnd = nullptr;
    // A pipe handle is valid but cannot seek, which sets this failure apart from a faulty
    // argument.
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    ScopedHandle pipeRead(readEnd), pipeWrite(writeEnd);
    EXPECT_EQ(OpenZipArchive(readEnd, 0, kZipFromHandle), nullptr);
    ZipResultText(kZipLastResult, text, sizeof text);
    EXPECT_STREQ(text, "Zip-bug: trying to seek the unseekable");

    const std::string bytes = Standard().Build();
    EXPECT_EQ(OpenZipArchive(bytes.data(), static_cast<unsigned>(bytes.size()), static_cast<ZipSourceKind>(0)),
              nullptr);
    ZipResultText(kZipLastResult, text, sizeof text);
    EXPECT_STREQ(text, "Caller: faulty arguments");

    // Plain text has no zip end record. The code kept for this failure has no text of its own, so
    // the default text comes back, and the return value is that text's length.
    const std::string notZip = Text(5000);
    EXPECT_EQ(OpenZipArchive(notZip.data(), static_cast<unsigned>(notZip.size()), kZipFromMemory), nullptr);
    EXPECT_EQ(ZipResultText(kZipLastResult, text, sizeof text), strlen("unknown zip result code"));
    EXPECT_STREQ(text, "unknown zip result code");
}

// minizip's own codes pass through: -1 without an end record, -103 for an inconsistent one.
// An empty archive is not among them: it opens.
TEST(ZipArchive, MinizipOpenCodesPassThrough)
{
    std::string inconsistent = Standard().Build();
    Patch32(inconsistent, inconsistent.size() - 22 + 16, static_cast<uint32_t>(inconsistent.size()));
    const std::string notZip = Text(3000);
    ZipWriter nothing;
    // A record further than 64 KiB + 22 bytes from the end is not looked for.
    const std::string junkBehind = Standard().Build() + Text(70000);
    // The directory is neither at its recorded offset nor right in front of the record.
    std::string movedDirectory = WithBytesBeforeTheEndRecord(Standard().Build(), Bytes(700, 5));
    Patch32(movedDirectory, movedDirectory.size() - 22 + 16, 10);
    // An empty archive whose record says its (empty) directory lies behind the record.
    std::string emptyPointingAhead = nothing.Build();
    Patch32(emptyPointingAhead, 16, 1000);
    const std::pair<std::string, int> probes[] = {
        {notZip, -1}, {"", -1}, {"PK\x05\x06", -1}, {junkBehind, -1}, {inconsistent, -103},
        {movedDirectory, -103}, {emptyPointingAhead, -103}};
    for (const auto& probe : probes) {
        ZipReader reader;
        EXPECT_EQ(reader.AttachArchive(probe.first.data(), static_cast<unsigned>(probe.first.size()), kZipFromMemory),
                  static_cast<ZipResult>(probe.second))
            << probe.first.size();
    }
}

// A null handle gives kZipBadArguments and a record of another mode gives kZipWrongMode, in the
// narrow and the wide overloads alike. The texts are read after the last refusal of each group,
// which shows that CloseZipArchive records its result too.
TEST(ZipArchive, HandleChecks)
{
    ZipEntryInfo info = {};
    ZipEntryInfoW wide = {};
    int index = 0;
    char text[64];
    EXPECT_EQ(GetZipEntry(nullptr, 0, &info), kZipBadArguments);
    EXPECT_EQ(GetZipEntry(nullptr, 0, &wide), kZipBadArguments);
    EXPECT_EQ(FindZipEntry(nullptr, L"a", false, &index, &info), kZipBadArguments);
    EXPECT_EQ(FindZipEntry(nullptr, L"a", false, &index, &wide), kZipBadArguments);
    EXPECT_EQ(UnzipEntry(nullptr, 0, L"a", 0, kZipFromFile), kZipBadArguments);
    EXPECT_EQ(CloseZipArchive(nullptr), kZipBadArguments);
    ZipResultText(kZipLastResult, text, sizeof text);
    EXPECT_STREQ(text, "Caller: faulty arguments");

    // The first field is the mode, here a value that does not belong to an archive opened for
    // reading. The record is a local object with a null second field, so the functions have to
    // stop at the mode; CloseZipArchive in particular must not free it.
    ZipArchiveRecord otherMode = {2, nullptr};
    EXPECT_EQ(GetZipEntry(&otherMode, 0, &info), kZipWrongMode);
    EXPECT_EQ(GetZipEntry(&otherMode, 0, &wide), kZipWrongMode);
    EXPECT_EQ(FindZipEntry(&otherMode, L"a", false, &index, &info), kZipWrongMode);
    EXPECT_EQ(FindZipEntry(&otherMode, L"a", false, &index, &wide), kZipWrongMode);
    EXPECT_EQ(UnzipEntry(&otherMode, 0, L"a", 0, kZipFromFile), kZipWrongMode);
    EXPECT_EQ(CloseZipArchive(&otherMode), kZipWrongMode);
    ZipResultText(kZipLastResult, text, sizeof text);
    EXPECT_STREQ(text, "Caller: mixing creation and opening of zip");

    EXPECT_FALSE(IsZipArchiveHandle(nullptr));
    EXPECT_FALSE(IsZipArchiveHandle(&otherMode));
    const std::string bytes = Standard().Build();
    // A plain handle is used because the result of closing is checked below; an Archive would
    // close it a second time.
    ZipArchiveHandle zip = OpenZipArchive(bytes.data(), static_cast<unsigned>(bytes.size()), kZipFromMemory);
    ASSERT_NE(zip, nullptr);
    EXPECT_TRUE(IsZipArchiveHandle(zip));
    // This leaves an error as the last result, so the "Success" read at the end must have been set
    // by CloseZipArchive.
    EXPECT_EQ(FindZipEntry(zip, L"nothing", false, &index, &info), kZipEntryNotFound);
    ZipResultText(kZipLastResult, text, sizeof text);
    EXPECT_STREQ(text, "File not found in the zipfile");
    EXPECT_EQ(CloseZipArchive(zip), kZipOk);
    ZipResultText(kZipLastResult, text, sizeof text);
    EXPECT_STREQ(text, "Success");
}

struct TextCase {
    ZipResult code;
    const char* text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << "0x" << std::hex << c.code; }

class ZipResultTexts : public ::testing::TestWithParam<TextCase> {};

// The return value is the length of the text without its terminator. The buffer is longer than the
// longest text in the table, so nothing is cut here; ResultTextIsCutToTheBuffer covers cutting.
TEST_P(ZipResultTexts, AreFixed)
{
    char text[80];
    EXPECT_EQ(ZipResultText(GetParam().code, text, sizeof text), strlen(GetParam().text));
    EXPECT_STREQ(text, GetParam().text);
}

// Texts are matched to the letter, spelling included, so a reworded text has to be changed here as
// well. The last three rows are codes without a text of their own, which fall back to the default
// one.
INSTANTIATE_TEST_SUITE_P(
    Zip, ZipResultTexts,
    ::testing::Values(TextCase{kZipOk, "Success"}, TextCase{kZipDupHandleFailed, "Culdn't duplicate handle"},
                      TextCase{kZipOpenFileFailed, "Couldn't create/open file"},
                      TextCase{kZipNoMemory, "Failed to allocate memory"},
                      TextCase{kZipWriteFailed, "Error writing to file"},
                      TextCase{kZipEntryNotFound, "File not found in the zipfile"},
                      TextCase{kZipMoreData, "Still more data to unzip"},
                      TextCase{kZipCorrupt, "Zipfile is corrupt or not a zipfile"},
                      TextCase{kZipReadFailed, "Error reading file"},
                      TextCase{kZipBadArguments, "Caller: faulty arguments"},
                      TextCase{kZipNotMemoryArchive, "Caller: can only get memory of a memory zipfile"},
                      TextCase{kZipMemoryTooSmall, "Caller: not enough space allocated for memory zipfile"},
                      TextCase{kZipPreviousError, "Caller: there was a previous error"},
                      TextCase{kZipAdditionsEnded, "Caller: additions to the zip have already been ended"},
                      TextCase{kZipSizeMismatch, "Zip-bug: the anticipated size turned out wrong"},
                      TextCase{kZipPartlyUnzipped, "Caller: the file had already been partially unzipped"},
                      TextCase{kZipWrongMode, "Caller: mixing creation and opening of zip"},
                      TextCase{kZipNotInitialised, "Zip-bug: internal initialisation not completed"},
                      TextCase{kZipCannotSeek, "Zip-bug: trying to seek the unseekable"},
                      TextCase{kZipCannotChange, "Zip-bug: tried to change mind, but not allowed"},
                      TextCase{kZipInflateFailed, "Zip-bug: an internal error during flation"},
                      TextCase{0x2, "unknown zip result code"}, TextCase{0x900, "unknown zip result code"},
                      TextCase{static_cast<ZipResult>(-103), "unknown zip result code"}));

// The return value is the full length, 7 for "Success", however much fits, so a caller can detect
// a cut by comparing it with the buffer size. Five characters hold "Succ" and the terminator, and
// a null buffer is accepted. Size 0 writes nothing, which the '#' shows, and size 1 leaves room
// for the terminator alone.
TEST(ZipArchive, ResultTextIsCutToTheBuffer)
{
    char text[5];
    memset(text, '#', sizeof text);
    EXPECT_EQ(ZipResultText(kZipOk, text, 5), 7u);
    EXPECT_STREQ(text, "Succ");
    EXPECT_EQ(ZipResultText(kZipOk, nullptr, 5), 7u);
    text[0] = '#';
    EXPECT_EQ(ZipResultText(kZipOk, text, 0), 7u);
    EXPECT_EQ(text[0], '#');
    EXPECT_EQ(ZipResultText(kZipOk, text, 1), 7u);
    EXPECT_EQ(text[0], '\0');
}

}  // namespace
