/*
 * Exercises the byte source that supplies archive bytes, opened over a memory block, a file name
 * or a Win32 handle, by comparing what it returns with bytes known in advance. The tests of
 * working sources open theirs through Open, which also checks the result code, then seek, read and
 * ask for the position; the owning pointer closes the source at the end of the scope. Positions
 * count from where the source began, which for a handle is its file pointer at the time of
 * opening. A handle and its source share that pointer, so some tests set it before opening or look
 * at it after reading.
 */
#include "ZipByteSource.h"

#include "ScopedWin.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The fixed seed gives the same bytes on each run, so a failure can be repeated. Random content
// makes data taken from a wrong offset show up in a comparison.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    std::mt19937 random(7);
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// unique_ptr runs the deleter only for a non-null pointer, so a failed open does not reach
// CloseByteSource.
struct SourceCloser {
    void operator()(ZipByteSource* source) const { CloseByteSource(source); }
};
using SourcePtr = std::unique_ptr<ZipByteSource, SourceCloser>;

// The kind decides what the first argument is: the block itself, a wide file name, or the handle
// value passed as a pointer. The length matters for a block; the other kinds are given 0 here.
SourcePtr Open(const void* source, unsigned length, ZipSourceKind kind)
{
    // Preset so that the check below also shows that OpenByteSource writes the result on success.
    ZipResult result = 0xDEAD;
    SourcePtr made(OpenByteSource(source, length, kind, &result));
    EXPECT_EQ(result, kZipOk);
    return made;
}

std::string Read(ZipByteSource* source, unsigned size)
{
    // With an item size of 1 the returned count is a byte count, so the string is cut to what was
    // delivered. A size of 0 is allowed: &out[0] then points at the terminator.
    std::string out(size, '\0');
    out.resize(ByteSourceRead(source, &out[0], 1, size));
    return out;
}

TEST(ZipByteSource, MemoryReadsStopAtTheEndOfTheBlock)
{
    const std::string block = "0123456789";
    SourcePtr source = Open(block.data(), 10, kZipFromMemory);
    ASSERT_TRUE(source);
    EXPECT_EQ(Read(source.get(), 4), "0123");
    EXPECT_EQ(ByteSourceTell(source.get()), 4);
    EXPECT_EQ(Read(source.get(), 100), "456789");
    EXPECT_EQ(Read(source.get(), 1), "");

    // Item counts are whole items only; a read past the end copies nothing.
    EXPECT_EQ(ByteSourceSeek(source.get(), 3, 0), 0);
    char items[8];
    EXPECT_EQ(ByteSourceRead(source.get(), items, 4, 2), 1u);  // 7 bytes left: one whole item of 4
    // Seeking to 50 in a block of 10 succeeds; only the next read shows it, by copying nothing,
    // and that does not count as a failure.
    EXPECT_EQ(ByteSourceSeek(source.get(), 50, 0), 0);
    EXPECT_EQ(ByteSourceRead(source.get(), items, 1, 8), 0u);
    EXPECT_FALSE(ByteSourceFailed(source.get()));
}

TEST(ZipByteSource, MemorySeekOrigins)
{
    const std::string block = "0123456789";
    SourcePtr source = Open(block.data(), 10, kZipFromMemory);
    ASSERT_TRUE(source);
    ByteSourceSeek(source.get(), 2, 0);
    ByteSourceSeek(source.get(), 3, 1);
    EXPECT_EQ(ByteSourceTell(source.get()), 5);
    // The offset is unsigned, so a backward step is passed as its wrapped value: 4 back from the
    // end at 10 gives 6.
    ByteSourceSeek(source.get(), static_cast<unsigned long>(-4), 2);
    EXPECT_EQ(ByteSourceTell(source.get()), 6);
    EXPECT_EQ(ByteSourceSeek(source.get(), 1, 7), 0);  // other origins change nothing
    EXPECT_EQ(ByteSourceTell(source.get()), 6);
    EXPECT_EQ(Read(source.get(), 2), "67");
}

TEST(ZipByteSource, FilePositionsAreRelativeToTheHandlesPositionAtOpen)
{
    TempDir dir("zbs_offset");
    const std::string bytes = Pattern(5000);
    WriteFileBytes(dir.File("data.bin"), bytes);
    ScopedFile file(CreateFileA(dir.File("data.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                0, nullptr));
    ASSERT_TRUE(file);
    // Must come before the open, which takes this position as the source's zero.
    SetFilePointer(file.Get(), 1000, nullptr, FILE_BEGIN);

    SourcePtr source = Open(file.Get(), 0, kZipFromHandle);
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->seekable);
    EXPECT_EQ(source->startOffset, 1000u);
    EXPECT_EQ(ByteSourceTell(source.get()), 0);
    EXPECT_EQ(Read(source.get(), 10), bytes.substr(1000, 10));
    EXPECT_EQ(ByteSourceSeek(source.get(), 100, 0), 0);
    EXPECT_EQ(ByteSourceTell(source.get()), 100);
    EXPECT_EQ(Read(source.get(), 5), bytes.substr(1100, 5));
    // The read of 5 bytes at 100 left the position at 105, so 10 back gives 95.
    EXPECT_EQ(ByteSourceSeek(source.get(), static_cast<unsigned long>(-10), 1), 0);
    EXPECT_EQ(ByteSourceTell(source.get()), 95);
    EXPECT_EQ(ByteSourceSeek(source.get(), 0, 2), 0);
    EXPECT_EQ(ByteSourceTell(source.get()), 4000);  // the end, seen from the start offset
    EXPECT_EQ(Read(source.get(), 1), "");
    EXPECT_EQ(ByteSourceSeek(source.get(), static_cast<unsigned long>(-3), 2), 0);
    EXPECT_EQ(Read(source.get(), 10), bytes.substr(4997));
    // Unlike a memory block, a file reports an unknown origin as an error, yet the failure flag
    // stays clear.
    EXPECT_EQ(ByteSourceSeek(source.get(), 0, 3), kByteSourceBadOrigin);
    EXPECT_FALSE(ByteSourceFailed(source.get()));
}

// Random seeks and reads of every size, across the buffer's edges and beyond its size, give
// the file's bytes.
TEST(ZipByteSource, BufferedReadsMatchTheFile)
{
    TempDir dir("zbs_random");
    const std::string bytes = Pattern(300000);
    WriteFileBytes(dir.File("data.bin"), bytes);
    const std::wstring name = WideFromAnsi(dir.File("data.bin"));
    SourcePtr source = Open(name.c_str(), 0, kZipFromFile);
    ASSERT_TRUE(source);

    std::mt19937 random(11);
    for (int i = 0; i < 2000; ++i) {
        // Up to 99 bytes past the end are tried as well. The size check below is needed because
        // substr throws for a start beyond the string.
        const uint32_t at = random() % (bytes.size() + 100);
        // One read in fifty asks for 70000 to 169999 bytes, the others for 0 to 2999.
        const uint32_t size = i % 50 == 0 ? 70000 + random() % 100000 : random() % 3000;
        ASSERT_EQ(ByteSourceSeek(source.get(), at, 0), 0);
        const std::string expected = at < bytes.size() ? bytes.substr(at, size) : std::string();
        ASSERT_EQ(Read(source.get(), size), expected) << "at " << at << " size " << size;
        // The position moves only by the bytes delivered: after a seek to 300050 and an empty read
        // it is still 300050.
        ASSERT_EQ(ByteSourceTell(source.get()), static_cast<long>(at + expected.size()));
    }
    // Sequential small reads, as minizip reads headers.
    ByteSourceSeek(source.get(), 0, 0);
    std::string sequential;
    for (std::string piece; !(piece = Read(source.get(), 3)).empty();)
        sequential += piece;
    EXPECT_EQ(sequential, bytes);
}

// Reads at the end of a file cost no file access once the end is known: the caller's handle,
// whose file pointer the source's duplicate shares, is not moved by them.
TEST(ZipByteSource, ReadsPastTheEndDoNotTouchTheFile)
{
    TempDir dir("zbs_end");
    const std::string bytes = Pattern(3000);
    WriteFileBytes(dir.File("data.bin"), bytes);
    ScopedFile file(CreateFileA(dir.File("data.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                0, nullptr));
    ASSERT_TRUE(file);
    SourcePtr source = Open(file.Get(), 0, kZipFromHandle);
    ASSERT_TRUE(source);
    EXPECT_EQ(Read(source.get(), 5000), bytes);
    // The read above asked for more than the file holds, so the end is known by now. The 17 is a
    // marker that a file access through the shared pointer would move.
    SetFilePointer(file.Get(), 17, nullptr, FILE_BEGIN);
    for (int i = 0; i < 1000; ++i) {
        ByteSourceSeek(source.get(), 3000 + i, 0);
        ASSERT_EQ(Read(source.get(), 1), "");
    }
    // Moving by 0 from the current position only reports the pointer.
    EXPECT_EQ(SetFilePointer(file.Get(), 0, nullptr, FILE_CURRENT), 17u);
    ByteSourceSeek(source.get(), 2990, 0);
    EXPECT_EQ(Read(source.get(), 100), bytes.substr(2990));
}

TEST(ZipByteSource, FailedReadSetsTheErrorFlag)
{
    TempDir dir("zbs_error");
    WriteFileBytes(dir.File("data.bin"), "abcdef");
    // A handle without read access can be opened as a source; the failure comes at the first read.
    // That read returns 0 bytes just as the end does, so only the flag tells them apart.
    ScopedFile writeOnly(CreateFileA(dir.File("data.bin").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writeOnly);
    SourcePtr source = Open(writeOnly.Get(), 0, kZipFromHandle);
    ASSERT_TRUE(source);
    EXPECT_FALSE(ByteSourceFailed(source.get()));
    EXPECT_EQ(Read(source.get(), 4), "");
    EXPECT_TRUE(ByteSourceFailed(source.get()));
}

TEST(ZipByteSource, PipeIsReadInOrderButCannotSeek)
{
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    ScopedHandle reader(readEnd);
    ScopedHandle writer(writeEnd);
    DWORD written = 0;
    WriteFile(writer.Get(), "pipe data", 9, &written, nullptr);
    // With the write end closed, the last read meets the end of the pipe instead of waiting for
    // more data.
    writer.Reset();

    SourcePtr source = Open(reader.Get(), 0, kZipFromHandle);
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->seekable);
    EXPECT_EQ(ByteSourceSeek(source.get(), 0, 0), kByteSourceUnseekable);
    EXPECT_EQ(Read(source.get(), 4), "pipe");
    // The position of a pipe stays 0 even after four bytes were read, and the refused seek before
    // them consumed nothing.
    EXPECT_EQ(ByteSourceTell(source.get()), 0);
    EXPECT_EQ(Read(source.get(), 100), " data");
}

TEST(ZipByteSource, OpenFailures)
{
    ZipResult result = kZipOk;
    EXPECT_EQ(OpenByteSource(L"Z:\\no\\such\\file.zip", 0, kZipFromFile, &result), nullptr);
    EXPECT_EQ(result, kZipOpenFileFailed);
    // The value is no open handle of this process, so duplicating it fails.
    EXPECT_EQ(OpenByteSource(reinterpret_cast<HANDLE>(0xBAD0), 0, kZipFromHandle, &result), nullptr);
    EXPECT_EQ(result, kZipDupHandleFailed);
    EXPECT_EQ(OpenByteSource("x", 1, static_cast<ZipSourceKind>(9), &result), nullptr);
    EXPECT_EQ(result, kZipBadArguments);
    EXPECT_EQ(CloseByteSource(nullptr), -1);
}

}  // namespace
