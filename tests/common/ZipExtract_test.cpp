/*
 * Extracts entries from archives made by ZipWriter and checks the files, folders, times,
 * attributes and result codes that come out. The fixture makes a temporary folder the current
 * directory before an archive is opened, because the reader fixes its base folder at that moment.
 * Tests of UnzipEntry open an archive and extract by index to a file name, a handle or a memory
 * block. Parameterised suites repeat the same steps over unsafe targets, unsafe folder names and
 * damaged entries. Tests of ExtractZipEntry instead pass the archive's path and an entry name,
 * with no archive opened beforehand.
 */
#include "ZipArchive.h"

#include "ScopedWin.h"
#include "ZipTestSupport.h"
#include "support/ZipWriter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Seconds since 1970. The three differ so that a mix-up between the times is noticed.
constexpr int32_t kModified = 1400000000;
constexpr int32_t kAccessed = 1450000000;
constexpr int32_t kCreated = 1350000000;

// The line numbers keep the content from repeating exactly, while it still compresses well. The
// last resize cuts to the exact size, usually in the middle of a line.
std::string Text(size_t size)
{
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += "line " + std::to_string(i) + " of some compressible text\n";
    text.resize(size);
    return text;
}

// Far larger than the 4096-byte block used for memory extraction, so that path needs many calls:
// 70000 bytes fill 17 blocks and part of an eighteenth.
const std::string kBody = Text(70000);

struct Closer {
    void operator()(ZipArchiveRecord* handle) const
    {
        if (handle)
            CloseZipArchive(handle);
    }
};
using Archive = std::unique_ptr<ZipArchiveRecord, Closer>;

// Extraction tests run in a fresh folder that is also the current directory, which the
// reader takes as its base folder for relative targets.
class ZipExtract : public ::testing::Test {
protected:
    // The archive lies in the test's own folder, so listings of that folder include archive.zip. A
    // failed open gives an empty pointer, which the tests assert on before use.
    Archive Open(const ZipWriter& writer)
    {
        writer.WriteTo(dir_.File("archive.zip"));
        return Archive(OpenZipArchive(WideFromAnsi(dir_.File("archive.zip")).c_str(), 0, kZipFromFile));
    }
    std::string Path(const std::string& relative) const { return dir_.File(relative); }
    std::wstring WidePath(const std::string& relative) const { return WideFromAnsi(dir_.File(relative)); }

    // Names in a folder, folders with a trailing slash.
    std::string Listing(const std::string& relative = "") const
    {
        // A space follows each name, the last one too, so a folder holding one archive gives
        // "archive.zip ". A folder that cannot be searched gives an empty string, the same as an
        // empty one.
        std::string names;
        WIN32_FIND_DATAA found;
        const std::string pattern = (relative.empty() ? dir_.Path() : dir_.File(relative)) + "\\*";
        HANDLE search = FindFirstFileA(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            names += name + ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : "") + " ";
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }

    // The order of these two members matters: cwd_ is built from dir_, and it is destroyed first.
    // Windows does not delete a folder that is still a process's current directory.
    TempDir dir_{"zextract"};
    CurrentDirectory cwd_{dir_.Path()};
};

TEST_F(ZipExtract, RelativeTargetCreatesItsFoldersBelowTheBase)
{
    ZipWriter writer;
    ZipWriterEntry& icon = writer.AddFile("res/drawable/icon.png", kBody);
    // An ordinary file its owner may write, which is why the result must not be read-only at the
    // end of the test.
    icon.externalAttributes = ZipWriter::Attributes(0100644, 0);
    // The flags 7 announce all three times, and the list has to follow the field's order:
    // modified, accessed, created.
    icon.localExtra = ZipWriter::ExtendedTime(7, {kModified, kAccessed, kCreated});
    Archive zip = Open(writer);
    ASSERT_TRUE(zip);
    ASSERT_EQ(UnzipEntry(zip.get(), 0, L"res/drawable/icon.png", 0, kZipFromFile), kZipOk);

    // Times are read before the content, whose reading moves the access time. Wine keeps no
    // creation time of its own, so that one is not looked at.
    ScopedFile file(CreateFileA(Path("res\\drawable\\icon.png").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    FILETIME created, accessed, modified;
    ASSERT_TRUE(GetFileTime(file.Get(), &created, &accessed, &modified));
    file.Reset();
    EXPECT_EQ(Ticks(modified), UnixTicks(kModified));
    EXPECT_EQ(Ticks(accessed), UnixTicks(kAccessed));
    EXPECT_EQ(ReadFileBytes(Path("res\\drawable\\icon.png")), kBody);
    EXPECT_FALSE(GetFileAttributesA(Path("res\\drawable\\icon.png").c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(ZipExtract, EntryAttributesAreGivenToTheFile)
{
    ZipWriter writer;
    // The upper 16 bits, where a Unix mode would stand, are zero here. Such an entry comes out
    // read-only even though 0x20 does not include the DOS read-only bit.
    writer.AddFile("dos.txt", "made on DOS").externalAttributes = 0x20;
    Archive zip = Open(writer);
    ASSERT_TRUE(zip);
    ASSERT_EQ(UnzipEntry(zip.get(), 0, L"dos.txt", 0, kZipFromFile), kZipOk);
    EXPECT_TRUE(GetFileAttributesA(Path("dos.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
    // Windows refuses to delete a read-only file, so the attribute is cleared before the folder is
    // cleaned up.
    SetFileAttributesA(Path("dos.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Real APKs carry DOS date 0: the file keeps the time it was written at, no garbage time.
TEST_F(ZipExtract, EntryWithoutADateKeepsTheWriteTime)
{
    ZipWriter writer;
    ZipWriterEntry& entry = writer.AddFile("classes.dex", kBody);
    // A zero DOS date has month 0 and day 0, which is no calendar date, so there is nothing to
    // convert into a file time.
    entry.dosDate = 0;
    entry.dosTime = 0;
    entry.externalAttributes = ZipWriter::Attributes(0100644, 0);
    Archive zip = Open(writer);
    ASSERT_TRUE(zip);
    FILETIME before;
    GetSystemTimeAsFileTime(&before);
    ASSERT_EQ(UnzipEntry(zip.get(), 0, L"classes.dex", 0, kZipFromFile), kZipOk);
    ScopedFile file(CreateFileA(Path("classes.dex").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                0, nullptr));
    FILETIME created, accessed, modified;
    ASSERT_TRUE(GetFileTime(file.Get(), &created, &accessed, &modified));
    // Ticks are 100 nanoseconds, so 20000000 of them make two seconds. Only the lower side is
    // checked: a time far in the past fails here.
    EXPECT_GE(Ticks(modified) + 20000000, Ticks(before));  // within two seconds of the write
}

TEST_F(ZipExtract, AbsoluteTargetIsWrittenButItsFoldersAreTheCallers)
{
    ZipWriter writer;
    writer.AddFile("a.txt", kBody);
    Archive zip = Open(writer);
    ASSERT_TRUE(zip);
    EXPECT_EQ(UnzipEntry(zip.get(), 0, WidePath("abs.txt").c_str(), 0, kZipFromFile), kZipOk);
    EXPECT_EQ(ReadFileBytes(Path("abs.txt")), kBody);
    // Same call, but the folder "new" does not exist. For an absolute target it is not created,
    // whereas the relative target in the first test gets its folders made.
    EXPECT_EQ(UnzipEntry(zip.get(), 0, WidePath("new\\abs.txt").c_str(), 0, kZipFromFile), kZipOpenFileFailed);
    EXPECT_FALSE(DirExists(Path("new")));
}

TEST_F(ZipExtract, DirectoryEntryMakesTheFolderItNames)
{
    ZipWriter writer;
    writer.AddDirectory("assets/fonts/");
    writer.AddFile("x", "").externalAttributes = ZipWriter::Attributes(040755, 0);  // a folder by its Unix mode
    Archive zip = Open(writer);
    ASSERT_TRUE(zip);
    // The target name has no say for a folder entry: the folder comes from the entry's own name,
    // so "other" must not appear.
    ASSERT_EQ(UnzipEntry(zip.get(), 0, L"other/name", 0, kZipFromFile), kZipOk);
    EXPECT_TRUE(DirExists(Path("assets\\fonts")));
    EXPECT_FALSE(DirExists(Path("other")));
    ASSERT_EQ(UnzipEntry(zip.get(), 1, L"ignored", 0, kZipFromFile), kZipOk);
    EXPECT_TRUE(DirExists(Path("x")));

    // A folder has no content to write to a handle or a block, yet both kinds of target report
    // success.
    ScopedFile file(CreateFileA(Path("handle.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    EXPECT_EQ(UnzipEntry(zip.get(), 0, file.Get(), 0, kZipFromHandle), kZipOk);
    char block[8];
    EXPECT_EQ(UnzipEntry(zip.get(), 0, block, sizeof block, kZipFromMemory), kZipOk);
}

// Java's zip writer marks folders by the trailing slash alone.
TEST_F(ZipExtract, NameEndingInASlashIsAFolderWithoutFolderAttributes)
{
    ZipWriter writer;
    writer.AddFile("res/", "", ZipWriter::kStored).externalAttributes = 0;
    // The mode says regular file, but the trailing slash wins and the entry still counts as a
    // folder.
    writer.AddFile("res/values/", "", ZipWriter::kStored).externalAttributes = ZipWriter::Attributes(0100644, 0);
    Archive zip = Open(writer);
    ASSERT_TRUE(zip);
    for (int index = 0; index < 2; ++index) {
        ZipEntryInfo info = {};
        ASSERT_EQ(GetZipEntry(zip.get(), index, &info), kZipOk);
        EXPECT_TRUE(info.attributes & FILE_ATTRIBUTE_DIRECTORY) << info.name;
        EXPECT_EQ(UnzipEntry(zip.get(), index, L"ignored", 0, kZipFromFile), kZipOk) << info.name;
    }
    EXPECT_TRUE(DirExists(Path("res\\values")));
    // Both extractions were given the target "ignored", and nothing of that name may exist
    // afterwards.
    EXPECT_EQ(Listing(), "archive.zip res/ ");
}

// The base folder is the current directory when the archive was opened.
TEST_F(ZipExtract, BaseFolderIsFixedWhenOpened)
{
    ZipWriter writer;
    writer.AddDirectory("made/here/");
    Archive zip = Open(writer);
    ASSERT_TRUE(zip);
    CreateDirectoryA(Path("elsewhere").c_str(), nullptr);
    // The directory changes after the open, so a reader that asked for the current directory only
    // at extraction would create the folder below "elsewhere".
    CurrentDirectory moved(Path("elsewhere"));
    ASSERT_EQ(UnzipEntry(zip.get(), 0, L"t", 0, kZipFromFile), kZipOk);
    EXPECT_TRUE(DirExists(Path("made\\here")));
    EXPECT_FALSE(DirExists(Path("elsewhere\\made")));
}

TEST_F(ZipExtract, HandleTargetIsWrittenAtItsPositionAndStaysOpen)
{
    ZipWriter writer;
    // The flag 1 announces a modified time only, so the list holds one value.
    writer.AddFile("a.txt", kBody).localExtra = ZipWriter::ExtendedTime(1, {kModified});
    Archive zip = Open(writer);
    ASSERT_TRUE(zip);
    ScopedFile file(CreateFileA(Path("out.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                nullptr));
    DWORD written = 0;
    // Moves the file pointer to 4, so the extracted content has to start behind "head" and not
    // overwrite it.
    WriteFile(file.Get(), "head", 4, &written, nullptr);
    ASSERT_EQ(UnzipEntry(zip.get(), 0, file.Get(), 0, kZipFromHandle), kZipOk);
    FILETIME created, accessed, modified;
    // The time has to be read before "tail" is written, since that write would change the modified
    // time.
    ASSERT_TRUE(GetFileTime(file.Get(), &created, &accessed, &modified));
    // Succeeds only if extraction left the handle open. The tail landing right behind the body
    // shows that the pointer was left at the end of the content.
    ASSERT_TRUE(WriteFile(file.Get(), "tail", 4, &written, nullptr));
    file.Reset();
    EXPECT_EQ(ReadFileBytes(Path("out.bin")), "head" + kBody + "tail");
    EXPECT_EQ(Ticks(modified), UnixTicks(kModified));
}

// The name becomes the suffix of the test's name, so it has to be unique within the suite and made
// of letters, digits and underscores.
struct UnsafeTarget {
    const char* name;
    const wchar_t* target;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const UnsafeTarget& c, std::ostream* os) { *os << c.name; }

class ZipUnsafeTargets : public ZipExtract, public ::testing::WithParamInterface<UnsafeTarget> {};

// A target that leaves its folder is refused: nothing is created or written anywhere.
TEST_P(ZipUnsafeTargets, AreRefused)
{
    // The archive sits one level down, so a target that climbs out with ".." would land in the
    // outer folder, which is still inside the temporary one and is listed below.
    CreateDirectoryA(Path("inner").c_str(), nullptr);
    ZipWriter writer;
    writer.AddFile("payload.txt", "payload");
    writer.WriteTo(Path("inner\\archive.zip"));
    // Has to come before the open, so that "inner" becomes the base folder.
    CurrentDirectory inner(Path("inner"));
    Archive zip(OpenZipArchive(L"archive.zip", 0, kZipFromFile));
    ASSERT_TRUE(zip);
    EXPECT_EQ(UnzipEntry(zip.get(), 0, GetParam().target, 0, kZipFromFile), kZipOpenFileFailed);
    EXPECT_EQ(Listing(), "inner/ ");
    EXPECT_EQ(Listing("inner"), "archive.zip ");
}

// Some of these would end up outside: "sub\..\..\escaped.txt" goes down one folder and up two.
// Others are refused for their form alone: "./sub/escaped.txt" stays inside but has a dot part.
// "C:escaped.txt" depends on the drive's current directory, a colon within a name selects an
// alternate stream, and "aux" is a device even with an extension.
INSTANTIATE_TEST_SUITE_P(
    Zip, ZipUnsafeTargets,
    ::testing::Values(UnsafeTarget{"parent", L"..\\escaped.txt"}, UnsafeTarget{"parentSlash", L"../escaped.txt"},
                      UnsafeTarget{"deepParent", L"sub\\..\\..\\escaped.txt"},
                      UnsafeTarget{"parentInFolder", L"sub/../../made/escaped.txt"},
                      UnsafeTarget{"dotFolder", L"./sub/escaped.txt"}, UnsafeTarget{"driveRelative", L"C:escaped.txt"},
                      UnsafeTarget{"colonInName", L"sub\\a:b.txt"}, UnsafeTarget{"stream", L"escaped.txt:hidden"},
                      UnsafeTarget{"device", L"sub\\aux.txt"}),
    [](const ::testing::TestParamInfo<UnsafeTarget>& info) { return std::string(info.param.name); });

struct UnsafeFolder {
    const char* name;
    const char* entry;
};

void PrintTo(const UnsafeFolder& c, std::ostream* os) { *os << c.name; }

class ZipUnsafeFolders : public ZipExtract, public ::testing::WithParamInterface<UnsafeFolder> {};

// A folder entry whose name leaves the base folder is skipped with a failure.
TEST_P(ZipUnsafeFolders, AreSkipped)
{
    CreateDirectoryA(Path("inner").c_str(), nullptr);
    ZipWriter writer;
    writer.AddDirectory(GetParam().entry);
    writer.WriteTo(Path("inner\\archive.zip"));
    CurrentDirectory inner(Path("inner"));
    Archive zip(OpenZipArchive(L"archive.zip", 0, kZipFromFile));
    ASSERT_TRUE(zip);
    // The target is harmless here; it is the entry's own name that gets the entry refused.
    EXPECT_EQ(UnzipEntry(zip.get(), 0, L"target", 0, kZipFromFile), kZipOpenFileFailed);
    EXPECT_EQ(Listing(), "inner/ ");
    EXPECT_EQ(Listing("inner"), "archive.zip ");
}

// Slashes and backslashes are both tried as separators. For "a/../../escaped/" and "a/CON/" the
// listing must not show "a" either, so the whole name has to be judged before the first folder is
// made.
INSTANTIATE_TEST_SUITE_P(Zip, ZipUnsafeFolders,
                         ::testing::Values(UnsafeFolder{"parent", "../escaped/"},
                                           UnsafeFolder{"deepParent", "a/../../escaped/"},
                                           UnsafeFolder{"backslashParent", "a\\..\\..\\escaped\\"},
                                           UnsafeFolder{"dot", "./a/"}, UnsafeFolder{"rooted", "/escaped/"},
                                           UnsafeFolder{"backslashRooted", "\\escaped\\"},
                                           UnsafeFolder{"drive", "C:/escaped/"}, UnsafeFolder{"colon", "a:b/"},
                                           UnsafeFolder{"device", "a/CON/"}),
                         [](const ::testing::TestParamInfo<UnsafeFolder>& info) {
                             return std::string(info.param.name);
                         });

// Faults that minizip reports late or not at all end in failures for every kind of target,
// and entries refused before their data is read create no file.
enum class Fault { localHeader, crc, encrypted, bzip2, shortData };

// One damaged entry with the result expected at each stage. The stages differ because entry
// information comes from headers alone, while a bad checksum or missing data shows up only once
// the content has been read.
struct FaultCase {
    const char* name;
    Fault fault;
    ZipResult info;    // GetZipEntry
    ZipResult file;    // UnzipEntry to a file name
    ZipResult handle;  // to a handle
    ZipResult memory;  // the memory extraction's final result
    // Whether bad.txt exists after the failed extraction. It does when the fault is found only
    // after writing has begun, and the file is then left behind.
    bool fileCreated;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class ZipFaults : public ZipExtract, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ZipFaults, AreFailures)
{
    const FaultCase& c = GetParam();
    ZipWriter writer;
    writer.AddFile("good.txt", "fine");
    // Method 12 is bzip2 in the zip format. The damaged entry has index 1, behind the healthy one
    // at index 0.
    ZipWriterEntry& bad = writer.AddFile("bad.txt", kBody, c.fault == Fault::bzip2 ? 12 : ZipWriter::kDeflated);
    bad.breakLocalSignature = c.fault == Fault::localHeader;
    bad.wrongCrc = c.fault == Fault::crc;
    if (c.fault == Fault::encrypted)
        bad.flags = ZipWriter::kEncryptedFlag;
    std::string bytes = writer.Build();
    if (c.fault == Fault::shortData) {
        // Both headers claim one byte more than the data holds.
        const size_t local = bytes.find("bad.txt") - 30;
        const size_t central = bytes.rfind("bad.txt") - 46;
        // The uncompressed size is at offset 22 of the local header and at 24 of the central one.
        // Both are changed alike so that the headers still agree and only the data contradicts
        // them.
        Patch32(bytes, local + 22, static_cast<uint32_t>(kBody.size() + 1));
        Patch32(bytes, central + 24, static_cast<uint32_t>(kBody.size() + 1));
    }
    WriteFileBytes(Path("archive.zip"), bytes);
    Archive zip(OpenZipArchive(WidePath("archive.zip").c_str(), 0, kZipFromFile));
    ASSERT_TRUE(zip);

    ZipEntryInfo info = {};
    EXPECT_EQ(GetZipEntry(zip.get(), 1, &info), c.info);
    EXPECT_EQ(UnzipEntry(zip.get(), 1, L"bad.txt", 0, kZipFromFile), c.file);
    EXPECT_EQ(FileExists(Path("bad.txt")), c.fileCreated);

    ScopedFile out(CreateFileA(Path("handle.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    EXPECT_EQ(UnzipEntry(zip.get(), 1, out.Get(), 0, kZipFromHandle), c.handle);

    char block[4096];
    ZipResult last = kZipMoreData;
    // Memory extraction hands out one block per call and returns kZipMoreData while content
    // remains. A full body takes about 18 calls; the limit of 1000 makes a reader that does not
    // finish fail the test instead of hanging it.
    for (int calls = 0; calls < 1000 && last == kZipMoreData; ++calls)
        last = UnzipEntry(zip.get(), 1, block, sizeof block, kZipFromMemory);
    EXPECT_EQ(last, c.memory);

    // The healthy entry beside it still extracts.
    EXPECT_EQ(UnzipEntry(zip.get(), 0, L"good.txt", 0, kZipFromFile), kZipOk);
    EXPECT_EQ(ReadFileBytes(Path("good.txt")), "fine");
}

// A broken local header is the only case in which GetZipEntry itself fails. The bad checksum and
// the short data give kZipWriteFailed for files and handles but kZipInflateFailed for memory. The
// encrypted and bzip2 entries can still be described, but are refused before a file is created.
INSTANTIATE_TEST_SUITE_P(
    Zip, ZipFaults,
    ::testing::Values(FaultCase{"corruptLocalHeader", Fault::localHeader, kZipCorrupt, kZipCorrupt, kZipCorrupt,
                                kZipCorrupt, false},
                      FaultCase{"badCrc", Fault::crc, kZipOk, kZipWriteFailed, kZipWriteFailed, kZipInflateFailed,
                                true},
                      FaultCase{"encrypted", Fault::encrypted, kZipOk, kZipCorrupt, kZipCorrupt, kZipCorrupt, false},
                      FaultCase{"unsupportedMethod", Fault::bzip2, kZipOk, kZipCorrupt, kZipCorrupt, kZipCorrupt,
                                false},
                      FaultCase{"dataShorterThanItsSize", Fault::shortData, kZipOk, kZipWriteFailed, kZipWriteFailed,
                                kZipInflateFailed, true}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(ZipExtract, MethodsMinizipRefusesMakeTheRecordCorrupt)
{
    ZipWriter writer;
    // Method 14 is LZMA in the zip format. Unlike the bzip2 entry above, it already makes
    // GetZipEntry fail.
    writer.AddFile("lzma.bin", "not really lzma", 14);
    Archive zip = Open(writer);
    ASSERT_TRUE(zip);
    ZipEntryInfo info = {};
    EXPECT_EQ(GetZipEntry(zip.get(), 0, &info), kZipCorrupt);
    EXPECT_EQ(UnzipEntry(zip.get(), 0, L"lzma.bin", 0, kZipFromFile), kZipCorrupt);
    EXPECT_FALSE(FileExists(Path("lzma.bin")));
}

TEST_F(ZipExtract, ExtractZipEntryMakesFoldersAndReplacesAReadOnlyTarget)
{
    ZipWriter writer;
    writer.AddFile("AndroidManifest.xml", kBody);  // DOS attributes: made read-only
    writer.WriteTo(Path("app.apk"));
    // The target is absolute and its folders do not exist, yet they are made; UnzipEntry alone
    // leaves the folders of an absolute target to its caller.
    ASSERT_TRUE(ExtractZipEntry(WidePath("app.apk").c_str(), L"AndroidManifest.xml",
                                WidePath("data\\temp\\manifest.xml").c_str()));
    EXPECT_EQ(ReadFileBytes(Path("data\\temp\\manifest.xml")), kBody);
    // The read-only state that the entry's attributes would give is not left on the result.
    EXPECT_FALSE(GetFileAttributesA(Path("data\\temp\\manifest.xml").c_str()) & FILE_ATTRIBUTE_READONLY);

    SetFileAttributesA(Path("data\\temp\\manifest.xml").c_str(), FILE_ATTRIBUTE_READONLY);
    WriteFileBytes(Path("data\\temp\\other.xml"), "old");
    // Windows does not open a read-only file for writing, so replacing "old" requires the
    // attribute to be cleared first.
    SetFileAttributesA(Path("data\\temp\\other.xml").c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(ExtractZipEntry(WidePath("app.apk").c_str(), L"AndroidManifest.xml",
                                WidePath("data\\temp\\other.xml").c_str()));
    EXPECT_EQ(ReadFileBytes(Path("data\\temp\\other.xml")), kBody);
    EXPECT_FALSE(GetFileAttributesA(Path("data\\temp\\other.xml").c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(ZipExtract, ExtractZipEntryFailures)
{
    ZipWriter writer;
    // The bad checksum belongs to the manifest only, so icon.png in the same archive can still be
    // extracted below.
    writer.AddFile("AndroidManifest.xml", kBody).wrongCrc = true;
    writer.AddFile("icon.png", "png");
    writer.WriteTo(Path("app.apk"));
    const std::wstring apk = WidePath("app.apk");
    EXPECT_FALSE(ExtractZipEntry(WidePath("missing.apk").c_str(), L"icon.png", WidePath("a.png").c_str()));
    EXPECT_FALSE(ExtractZipEntry(apk.c_str(), L"ICON.PNG", WidePath("b.png").c_str()));  // exact names only
    EXPECT_FALSE(FileExists(Path("b.png")));
    // Only the failure is checked here, not whether a partial m.xml remains.
    EXPECT_FALSE(ExtractZipEntry(apk.c_str(), L"AndroidManifest.xml", WidePath("m.xml").c_str()));
    EXPECT_TRUE(ExtractZipEntry(apk.c_str(), L"icon.png", WidePath("c.png").c_str()));
    EXPECT_FALSE(ExtractZipEntry(apk.c_str(), L"icon.png", nullptr));
}

// A target outside its folder is refused before anything is made writable or replaced.
TEST_F(ZipExtract, ExtractZipEntryLeavesFilesOutsideAlone)
{
    ZipWriter writer;
    writer.AddFile("icon.png", "png");
    writer.WriteTo(Path("app.apk"));
    WriteFileBytes(Path("keep.txt"), "keep");
    SetFileAttributesA(Path("keep.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    // The path leads back to keep.txt in the same folder, but its ".." part is enough for a
    // refusal. The checks below show that content and attribute are unchanged and that "sub" was
    // not created on the way.
    EXPECT_FALSE(ExtractZipEntry(WidePath("app.apk").c_str(), L"icon.png", WidePath("sub\\..\\keep.txt").c_str()));
    EXPECT_EQ(ReadFileBytes(Path("keep.txt")), "keep");
    EXPECT_TRUE(GetFileAttributesA(Path("keep.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(DirExists(Path("sub")));
    // Cleared so that the file can be deleted with its folder.
    SetFileAttributesA(Path("keep.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ZipExtract, ExtractZipEntryAnsiTakesGbkPaths)
{
    // The byte strings below are GBK and the ANSI functions convert with the process code page, so
    // under another page they would name different characters.
    ASSERT_EQ(GetACP(), 936u) << "tests run with LANG=zh_CN.UTF-8";
    ZipWriter writer;
    writer.AddFile("res/\xD6\xD0\xCE\xC4.png", "gbk entry");  // "中文" in GBK
    writer.WriteTo(Path("\xD6\xD0.apk"));
    const std::string target = Path("\xCE\xC4\\icon.png");
    ASSERT_TRUE(ExtractZipEntryAnsi(Path("\xD6\xD0.apk").c_str(), "res/\xD6\xD0\xCE\xC4.png", target.c_str()));
    EXPECT_EQ(ReadFileBytes(Path("\xCE\xC4\\icon.png")), "gbk entry");
    EXPECT_TRUE(DirExists(Path("\xCE\xC4")));
    // The two bytes CE C4 have to become the single character U+6587. This shows that the path was
    // read as GBK and not converted byte by byte.
    const std::wstring wide = WideFromAnsi(Path("\xCE\xC4\\icon.png"));
    EXPECT_NE(wide.find(L"\u6587\\icon.png"), std::wstring::npos);
}

// Neither a long current directory nor long names overrun a 260-character buffer.
TEST_F(ZipExtract, LongPathsAreRefusedNotOverrun)
{
    std::string deep = dir_.Path();
    // Each round adds 23 characters, a backslash, "d", one digit and 20 fillers, so the path ends
    // at 230 to 252 characters. That leaves little of 260 for what is put behind it.
    for (int i = 0; deep.size() < 230; ++i) {
        deep += "\\d" + std::to_string(i) + std::string(20, 'x');
        CreateDirectoryA(deep.c_str(), nullptr);
    }
    ZipWriter writer;
    // This name has 82 characters, so joined to the base folder it passes 260 although each part
    // is short. The file entry's name of 280 is too long by itself.
    writer.AddDirectory(std::string(40, 'f') + "/" + std::string(40, 'g') + "/");
    writer.AddFile(std::string(280, 'n'), "long name");
    writer.WriteTo(deep + "\\a.zip");
    // Makes the deep folder the base, so the relative targets below are joined to a path that is
    // already long.
    CurrentDirectory inDeep(deep);
    Archive zip(OpenZipArchive(L"a.zip", 0, kZipFromFile));
    ASSERT_TRUE(zip);
    EXPECT_EQ(UnzipEntry(zip.get(), 0, L"t", 0, kZipFromFile), kZipOpenFileFailed);
    // The target has 90 characters and fits a buffer alone, but not behind a base of 230 or more.
    // The next one, with a part of 300, does not fit even alone.
    const std::wstring longTarget = std::wstring(40, L'r') + L"/" + std::wstring(40, L's') + L"/file.txt";
    EXPECT_EQ(UnzipEntry(zip.get(), 1, longTarget.c_str(), 0, kZipFromFile), kZipOpenFileFailed);
    const std::wstring veryLong = std::wstring(300, L'v') + L"/file.txt";
    EXPECT_EQ(UnzipEntry(zip.get(), 1, veryLong.c_str(), 0, kZipFromFile), kZipOpenFileFailed);
    // The same entry extracts under a short target: its own 280-character name is no obstacle,
    // since the file is named by the target.
    EXPECT_EQ(UnzipEntry(zip.get(), 1, L"short.txt", 0, kZipFromFile), kZipOk);
    EXPECT_EQ(ReadFileBytes(deep + "\\short.txt"), "long name");
}

}  // namespace
