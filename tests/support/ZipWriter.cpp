/*
 * Serialises a list of entries into a zip archive held in a string. AddFile and AddDirectory only
 * record entries; compression, checksums and offsets are worked out in Build, so changes made
 * through the returned references still count. Build writes local headers with their data, then
 * the central directory and its end record. It leaves the writer unchanged and can be called
 * again.
 */
#include "ZipWriter.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

// Zip fields are little-endian whatever the host: 0x1234 is written as 34 12. Higher bits are
// dropped.
void Put16(std::string& out, uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

uint32_t Crc(const std::string& data)
{
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

}  // namespace

ZipWriterEntry& ZipWriter::AddFile(const std::string& name, const std::string& data, uint16_t method)
{
    ZipWriterEntry entry;
    entry.name = name;
    entry.data = data;
    entry.method = method;
    // A fixed date and time keep archives from the same input identical between runs.
    entry.dosDate = DosDate(2015, 7, 7);
    entry.dosTime = DosTime(12, 34, 56);
    entries_.push_back(entry);
    // The reference survives later additions because push_back on a deque does not move existing
    // elements.
    return entries_.back();
}

ZipWriterEntry& ZipWriter::AddDirectory(const std::string& name)
{
    // Adds the slash that marks a folder unless it is there already; an empty name stays empty.
    ZipWriterEntry& entry = AddFile(name.empty() || name.back() == '/' ? name : name + "/", "", kStored);
    // High byte 3 says Unix, so that the mode in the upper attribute half applies; low byte 0x14
    // is version 2.0.
    entry.versionMadeBy = 0x0314;
    entry.externalAttributes = Attributes(040755, 0x10);
    return entry;
}

std::string ZipWriter::Build() const
{
    std::string archive;
    std::string central;
    for (const ZipWriterEntry& e : entries_) {
        const std::string stored = e.method == kDeflated ? Deflate(e.data) : e.data;
        // The checksum covers the uncompressed data. Flipping every bit guarantees a mismatch when
        // a wrong one is wanted.
        const uint32_t crc = Crc(e.data) ^ (e.wrongCrc ? 0xFFFFFFFFu : 0u);
        // Taken before the local header is appended, since the central record must point at that
        // header. The stub is not counted.
        const uint32_t offset = static_cast<uint32_t>(archive.size());

        // The faulty signature differs from the real one in its lowest bit only.
        Put32(archive, e.breakLocalSignature ? 0x04034b51 : 0x04034b50);
        Put16(archive, 20);  // version needed
        Put16(archive, e.flags);
        Put16(archive, e.method);
        Put16(archive, e.dosTime);
        Put16(archive, e.dosDate);
        Put32(archive, crc);
        Put32(archive, static_cast<uint32_t>(stored.size()));
        Put32(archive, static_cast<uint32_t>(e.data.size()));
        Put16(archive, static_cast<uint32_t>(e.name.size()));
        Put16(archive, static_cast<uint32_t>(e.localExtra.size()));
        archive += e.name;
        archive += e.localExtra;
        archive += stored;

        // Repeats the local header's values, so both agree except for the separate extra fields.
        Put32(central, 0x02014b50);
        Put16(central, e.versionMadeBy);
        Put16(central, 20);
        Put16(central, e.flags);
        Put16(central, e.method);
        Put16(central, e.dosTime);
        Put16(central, e.dosDate);
        Put32(central, crc);
        Put32(central, static_cast<uint32_t>(stored.size()));
        Put32(central, static_cast<uint32_t>(e.data.size()));
        Put16(central, static_cast<uint32_t>(e.name.size()));
        Put16(central, static_cast<uint32_t>(e.centralExtra.size()));
        Put16(central, 0);  // comment length
        Put16(central, 0);  // disk number
        Put16(central, 0);  // internal attributes
        Put32(central, e.externalAttributes);
        Put32(central, offset);
        central += e.name;
        central += e.centralExtra;
    }

    const uint32_t centralOffset = static_cast<uint32_t>(archive.size());
    archive += central;
    Put32(archive, 0x06054b50);
    // Both disk numbers are zero for a single-part archive; the entry count follows twice, for
    // this disk and in total.
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, static_cast<uint32_t>(entries_.size()));
    Put16(archive, static_cast<uint32_t>(entries_.size()));
    Put32(archive, static_cast<uint32_t>(central.size()));
    Put32(archive, centralOffset);
    Put16(archive, static_cast<uint32_t>(comment_.size()));
    archive += comment_;
    return stub_ + archive;
}

void ZipWriter::WriteTo(const std::string& path) const
{
    const std::string bytes = Build();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// Seven bits of years since 1980, four of month, five of day: 2015-07-07 is 35 << 9 | 7 << 5 | 7 =
// 0x46E7. Years before 1980 do not fit.
uint16_t ZipWriter::DosDate(int year, int month, int day)
{
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

// Seconds are kept in steps of two, so odd ones round down: 12:34:56 is 12 << 11 | 34 << 5 | 28 =
// 0x645C.
uint16_t ZipWriter::DosTime(int hour, int minute, int second)
{
    return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

// Mode 040755 with DOS bit 0x10 gives 0x41ED0010.
uint32_t ZipWriter::Attributes(uint16_t unixMode, uint16_t dosAttributes)
{
    return (static_cast<uint32_t>(unixMode) << 16) | dosAttributes;
}

std::string ZipWriter::ExtraBlock(uint16_t id, const std::string& data)
{
    std::string block;
    Put16(block, id);
    Put16(block, static_cast<uint32_t>(data.size()));
    return block + data;
}

std::string ZipWriter::ExtendedTime(uint8_t flags, std::initializer_list<int32_t> times)
{
    std::string data(1, static_cast<char>(flags));
    for (int32_t t : times)
        Put32(data, static_cast<uint32_t>(t));
    // Little-endian order turns 0x5455 into the letters "UT". With one time the data is 5 bytes
    // and the block 9.
    return ExtraBlock(0x5455, data);
}

std::string ZipWriter::Deflate(const std::string& data)
{
    z_stream stream = {};
    // Negative window bits select raw deflate, without zlib's header and checksum.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // The bound covers the worst case, so a single deflate call with Z_FINISH can take all the
    // input.
    std::vector<Bytef> out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&stream, Z_FINISH);
    const size_t produced = out.size() - stream.avail_out;
    // Releases zlib's state before the result is checked, so the throw below leaks nothing.
    deflateEnd(&stream);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return std::string(reinterpret_cast<const char*>(out.data()), produced);
}
