// Builds zip archives in memory for tests: stored and deflated entries, chosen attributes,
// times and extra fields, data in front of the archive, and deliberate faults.
//
//   ZipWriter zip;
//   zip.AddFile("AndroidManifest.xml", manifest);              // deflated
//   zip.AddFile("res/raw/a.bin", bytes, ZipWriter::kStored).externalAttributes = ...;
//   zip.AddDirectory("res/");
//   std::string archive = zip.Build();                          // or zip.WriteTo(path)
#pragma once

#include <stdint.h>

#include <deque>
#include <initializer_list>
#include <string>

struct ZipWriterEntry {
    std::string name;                 // stored as given (bytes in the ANSI code page or UTF-8)
    std::string data;                 // the uncompressed content
    uint16_t method = 8;              // 0 stored, 8 deflated; any other value stores the data as it is
    uint16_t flags = 0;               // general-purpose flags, written to both headers
    uint16_t versionMadeBy = 20;      // high byte: host system (0 DOS, 3 Unix)
    uint32_t externalAttributes = 0;  // upper half Unix mode, lower half DOS attributes
    uint16_t dosDate = 0;
    uint16_t dosTime = 0;
    std::string localExtra;           // extra field of the local header
    std::string centralExtra;         // extra field of the central directory record

    // Deliberate faults.
    bool breakLocalSignature = false;  // the local header's signature is wrong
    bool wrongCrc = false;             // both headers carry a CRC that the data does not have
};

class ZipWriter {
public:
    static constexpr uint16_t kStored = 0;
    static constexpr uint16_t kDeflated = 8;
    static constexpr uint16_t kEncryptedFlag = 0x0001;  // marks the entry encrypted (the data is not)

    // The entry stays valid and can be adjusted until Build.
    ZipWriterEntry& AddFile(const std::string& name, const std::string& data, uint16_t method = kDeflated);
    // A folder entry ("name/", stored, empty) with the DOS folder bit and Unix mode 040755.
    ZipWriterEntry& AddDirectory(const std::string& name);

    // Bytes in front of the archive, as a self-extracting stub; the archive's own offsets stay
    // relative to its start, as a plain concatenation leaves them.
    void SetStub(const std::string& bytes) { stub_ = bytes; }
    void SetComment(const std::string& comment) { comment_ = comment; }

    std::string Build() const;
    void WriteTo(const std::string& path) const;

    // Field helpers.
    static uint16_t DosDate(int year, int month, int day);
    static uint16_t DosTime(int hour, int minute, int second);
    static uint32_t Attributes(uint16_t unixMode, uint16_t dosAttributes);
    static std::string ExtraBlock(uint16_t id, const std::string& data);
    // An extended time stamp ("UT") block: the flags byte, then the given 32-bit times in order.
    static std::string ExtendedTime(uint8_t flags, std::initializer_list<int32_t> times);
    // Raw deflate (no zlib header), as zip entries hold it.
    static std::string Deflate(const std::string& data);

private:
    std::deque<ZipWriterEntry> entries_;
    std::string stub_;
    std::string comment_;
};
