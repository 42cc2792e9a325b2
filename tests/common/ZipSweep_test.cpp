// Damaged archives: a valid archive cut at every length and with every byte altered is opened
// from memory (ending at an inaccessible page, so a read past the block faults) and from a
// file. Every call must end in one of its documented results, and whatever is reported as
// extracted must be the entry's true content.
#include "ZipArchive.h"

#include "ZipTestSupport.h"
#include "support/ZipWriter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Exercise looks at no more entries than this, so a damaged count costs at most eight extractions.
constexpr int kMaxEntries = 8;  // a damaged count may claim thousands

struct Original {
    std::string bytes;
    std::vector<std::string> contents;  // per index
};

Original MakeOriginal(bool stub)
{
    ZipWriter writer;
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "compressible line " + std::to_string(i) + "\n";
    const uint32_t writable = ZipWriter::Attributes(0100644, 0x20);
    writer.AddFile("AndroidManifest.xml", text).externalAttributes = writable;
    ZipWriterEntry& stored = writer.AddFile("res/raw/s.bin", "stored bytes, 31 of them.......", ZipWriter::kStored);
    stored.externalAttributes = writable;
    writer.AddDirectory("assets/");
    ZipWriterEntry& timed = writer.AddFile("assets/t.txt", text.substr(0, 120));
    timed.externalAttributes = writable;
    timed.localExtra = ZipWriter::ExtendedTime(3, {1400000000, 1400000001});
    writer.SetComment("a comment, so that some cut archives still open");
    if (stub)
        writer.SetStub(std::string(64, 'S'));
    // The order must follow the Add calls above, because Exercise compares entry i with
    // contents[i]. The folder is entry 2 and has the empty string.
    Original original{writer.Build(), {text, "stored bytes, 31 of them.......", "", text.substr(0, 120)}};
    return original;
}

// A block that ends where an inaccessible page begins.
class GuardedBlock {
public:
    // Rounds the capacity up to whole pages and adds one more, whose access is then taken away.
    // With 4096-byte pages a capacity of 4096 gives one usable page and 4097 gives two.
    explicit GuardedBlock(size_t capacity)
    {
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        page_ = system.dwPageSize;
        pages_ = (capacity + page_ - 1) / page_;
        region_ = static_cast<char*>(VirtualAlloc(nullptr, (pages_ + 1) * page_, MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(region_ + pages_ * page_, page_, PAGE_NOACCESS, &old);
    }
    // MEM_RELEASE requires a size of 0 and the address VirtualAlloc returned, so region_ must keep
    // that address.
    ~GuardedBlock() { VirtualFree(region_, 0, MEM_RELEASE); }
    // A copy would release the same region a second time.
    GuardedBlock(const GuardedBlock&) = delete;
    GuardedBlock& operator=(const GuardedBlock&) = delete;

    // Puts the last byte directly before the inaccessible page; an empty string yields the address
    // of that page itself. The bytes must fit into the usable pages. The next call writes over the
    // same memory, so an archive opened from it has to be closed first, as Exercise does.
    const char* Place(const std::string& bytes)
    {
        char* at = region_ + pages_ * page_ - bytes.size();
        memcpy(at, bytes.data(), bytes.size());
        return at;
    }

private:
    size_t page_ = 0;
    size_t pages_ = 0;
    char* region_ = nullptr;
};

const std::set<ZipResult> kOpenFailures = {static_cast<ZipResult>(-1), static_cast<ZipResult>(-103)};
const std::set<ZipResult> kInfoResults = {kZipOk, kZipCorrupt, kZipReadFailed};
// kZipMoreData is not in this set, so an extraction that still reports more data when Exercise
// reaches its call limit fails the test.
const std::set<ZipResult> kMemoryResults = {kZipOk, kZipCorrupt, kZipInflateFailed};
const std::set<ZipResult> kFileResults = {kZipOk, kZipCorrupt, kZipReadFailed, kZipWriteFailed, kZipOpenFileFailed};

class ZipSweep : public ::testing::Test {
protected:
    // Runs every call on the damaged archive.
    void Exercise(const std::string& damaged, const Original& original, bool fromFile, const std::string& what)
    {
        SCOPED_TRACE(what);
        ZipArchiveHandle zip = nullptr;
        if (fromFile) {
            WriteFileBytes(dir_.File("damaged.zip"), damaged);
            zip = OpenZipArchive(WideFromAnsi(dir_.File("damaged.zip")).c_str(), 0, kZipFromFile);
        } else {
            zip = OpenZipArchive(block_.Place(damaged), static_cast<unsigned>(damaged.size()), kZipFromMemory);
        }
        // Refusing a damaged archive is an accepted outcome. The text of the last result is
        // checked instead, and there is no handle to close.
        if (!zip) {
            char text[64];
            ZipResultText(kZipLastResult, text, sizeof text);
            ASSERT_STREQ(text, "unknown zip result code");  // minizip's negative codes
            return;
        }

        ZipEntryInfo count = {};
        // Index -1 asks about the archive as a whole and returns the number of entries in
        // count.index. Valid indexes end one below it, so with four entries index 4 must be
        // refused.
        ASSERT_EQ(GetZipEntry(zip, -1, &count), kZipOk);
        ZipEntryInfo info = {};
        EXPECT_EQ(GetZipEntry(zip, count.index, &info), kZipBadArguments);
        const int entries = count.index < kMaxEntries ? count.index : kMaxEntries;
        for (int i = 0; i < entries; ++i) {
            ASSERT_EQ(kInfoResults.count(GetZipEntry(zip, i, &info)), 1u) << "entry " << i;

            std::string extracted;
            char piece[100];
            ZipResult result = kZipMoreData;
            // The limit keeps a damaged entry from looping forever: 20000 pieces of 100 bytes are
            // about 2 MB, far more than the 410 bytes of the largest true entry.
            for (int calls = 0; calls < 20000 && result == kZipMoreData; ++calls) {
                result = UnzipEntry(zip, i, piece, sizeof piece, kZipFromMemory);
                if (result == kZipMoreData)
                    extracted.append(piece, sizeof piece);
            }
            ASSERT_EQ(kMemoryResults.count(result), 1u) << "entry " << i << " result " << result;
            // The number of bytes in a piece is not returned, so whole pieces were appended and
            // the last may carry up to 99 surplus bytes. The 410-byte entry arrives as five
            // pieces, 500 bytes, of which 90 are surplus. A damaged count can also offer indexes
            // beyond the known contents, which have nothing to compare with.
            if (result == kZipOk && i < static_cast<int>(original.contents.size())) {
                const std::string& expected = original.contents[i];
                ASSERT_GE(extracted.size(), expected.size()) << "entry " << i;
                ASSERT_EQ(extracted.substr(0, expected.size()), expected) << "entry " << i;
                ASSERT_LT(extracted.size() - expected.size(), sizeof piece) << "entry " << i;
            }

            if (fromFile) {
                const std::string target = dir_.File("out\\e" + std::to_string(i) + ".bin");
                // Removes what an earlier round extracted, which could otherwise pass for this
                // round's output. The attributes are reset first because DeleteFileA refuses a
                // read-only file, and a damaged entry may have produced one.
                SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(target.c_str());
                // The path is relative and resolves against the current directory, which cwd_ has
                // set to dir_; target names the same file in full.
                const std::wstring relative = L"out\\e" + std::to_wstring(i) + L".bin";
                result = UnzipEntry(zip, i, relative.c_str(), 0, kZipFromFile);
                ASSERT_EQ(kFileResults.count(result), 1u) << "entry " << i << " result " << result;
                // kZipOk without a file at the target is let through here, since entry 2 is a
                // folder. IntactArchivesExtractFully checks that the files really appear.
                if (result == kZipOk && FileExists(target) && i < static_cast<int>(original.contents.size())) {
                    ASSERT_EQ(ReadFileBytes(target), original.contents[i]) << "entry " << i;
                }
            }
        }
        ASSERT_EQ(CloseZipArchive(zip), kZipOk);
    }

    void Sweep(const Original& original)
    {
        // An archive of n bytes leads to 6n calls of Exercise: n cuts and 2n altered bytes, once
        // from memory and once from a file.
        for (bool fromFile : {false, true}) {
            for (size_t length = 0; length < original.bytes.size(); ++length) {
                Exercise(original.bytes.substr(0, length), original, fromFile, "cut at " + std::to_string(length));
                // A failed ASSERT leaves Exercise but not its caller, so the sweep has to stop
                // itself; otherwise one fault could be reported thousands of times.
                if (HasFatalFailure())
                    return;
            }
            for (size_t at = 0; at < original.bytes.size(); ++at) {
                // Both changes are certain to differ from the original byte: 0x50 becomes 0xAF or
                // 0x51, and 0xFF becomes 0x00 either way.
                for (unsigned char change : {0xFF, 0x01}) {
                    std::string damaged = original.bytes;
                    damaged[at] = static_cast<char>(change == 0xFF ? damaged[at] ^ 0xFF : damaged[at] + 1);
                    Exercise(damaged, original, fromFile,
                             "byte " + std::to_string(at) + (change == 0xFF ? " inverted" : " plus one"));
                    if (HasFatalFailure())
                        return;
                }
            }
        }
    }

    // The order of these members matters: cwd_ needs the path of dir_, and destruction in reverse
    // order restores the old current directory before dir_ goes.
    TempDir dir_{"zsweep"};
    CurrentDirectory cwd_{dir_.Path()};
    GuardedBlock block_{4096};
};

TEST_F(ZipSweep, IntactArchivesExtractFully)
{
    for (bool stub : {false, true}) {
        const Original original = MakeOriginal(stub);
        for (bool fromFile : {false, true})
            Exercise(original.bytes, original, fromFile, stub ? "stub" : "plain");
        // The round from a file ran last and left its output in place, so the extracted files can
        // be read here once more, this time without excusing a missing one.
        for (size_t i = 0; i < original.contents.size(); ++i) {
            if (i == 2)
                continue;  // the folder entry
            EXPECT_EQ(ReadFileBytes(dir_.File("out\\e" + std::to_string(i) + ".bin")), original.contents[i]);
        }
    }
}

TEST_F(ZipSweep, DamagedArchivesFailCleanly)
{
    Sweep(MakeOriginal(false));
}

TEST_F(ZipSweep, DamagedArchivesWithAStubFailCleanly)
{
    Sweep(MakeOriginal(true));
}

}  // namespace
