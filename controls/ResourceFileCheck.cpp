#include "controls/ResourceFileCheck.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// The layout rcc writes: a header of magic, version and three offsets (and from version 3
// the file's flags), a tree of fixed-size nodes, their names and their payloads.
constexpr std::string_view kMagic = "qres";
constexpr std::uint32_t kCompressed = 0x01; // zlib, the unpacked size first
constexpr std::uint32_t kDirectory = 0x02;
constexpr std::uint32_t kCompressedZstd = 0x04;
constexpr std::uint32_t kKnownFlags = kCompressed | kDirectory | kCompressedZstd;

// A node: name offset (4), flags (2), then a directory's child count (4) and first child
// (4), or a file's territory (2), language (2) and payload offset (4); from version 2 the
// time of last change (8).
constexpr std::size_t kNodeBytes = 14;
constexpr std::size_t kNodeTimeBytes = 8;

// A name: its length in UTF-16 units (2), its hash (4), its units.
constexpr std::size_t kNameHeaderBytes = 6;

constexpr std::uint32_t kZstdMagic = 0xFD2FB528;

class Reader {
public:
    explicit Reader(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    bool has(std::uint64_t offset, std::uint64_t size) const
    {
        return offset <= m_bytes.size() && size <= m_bytes.size() - offset;
    }

    // Big-endian, as rcc writes; nothing when the field does not lie within the file.
    std::optional<std::uint64_t> bigEndian(std::uint64_t offset, std::size_t size) const
    {
        if (!has(offset, size))
            return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value = value << 8 | static_cast<unsigned char>(m_bytes[offset + i]);
        return value;
    }

    std::optional<std::uint64_t> littleEndian(std::uint64_t offset, std::size_t size) const
    {
        if (!has(offset, size))
            return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = size; i > 0; --i)
            value = value << 8 | static_cast<unsigned char>(m_bytes[offset + i - 1]);
        return value;
    }

    std::size_t size() const { return m_bytes.size(); }
    // The part of the file from offset on, at most size bytes of it.
    std::string_view view(std::uint64_t offset, std::uint64_t size) const
    {
        return offset > m_bytes.size() ? std::string_view() : m_bytes.substr(offset, size);
    }

private:
    std::string_view m_bytes;
};

// Qt reads the offsets and counts as signed 32-bit numbers.
std::optional<std::uint64_t> Offset(const Reader& reader, std::uint64_t at)
{
    const std::optional<std::uint64_t> value = reader.bigEndian(at, 4);
    if (!value || *value > 0x7FFFFFFF)
        return std::nullopt;
    return value;
}

// The unpacked size a zstd frame declares; nothing when it declares none. The frame
// header: magic (4), descriptor (1), window (1, unless single segment), dictionary id
// (0, 1, 2 or 4) and the content size (0, 1, 2, 4 or 8; the 2-byte form counts from 256).
std::optional<std::uint64_t> ZstdContentSize(const Reader& frame)
{
    if (frame.littleEndian(0, 4) != kZstdMagic)
        return std::nullopt;
    const std::optional<std::uint64_t> descriptor = frame.bigEndian(4, 1);
    if (!descriptor)
        return std::nullopt;
    const unsigned sizeFlag = static_cast<unsigned>(*descriptor >> 6);
    const bool singleSegment = (*descriptor & 0x20) != 0;
    constexpr std::size_t kDictionaryIdBytes[] = {0, 1, 2, 4};
    constexpr std::size_t kContentSizeBytes[] = {0, 2, 4, 8};
    const std::size_t sizeBytes = sizeFlag == 0 && singleSegment ? 1 : kContentSizeBytes[sizeFlag];
    if (sizeBytes == 0)
        return std::nullopt;
    const std::uint64_t sizeAt = 5 + (singleSegment ? 0 : 1) + kDictionaryIdBytes[*descriptor & 0x03];
    const std::optional<std::uint64_t> size = frame.littleEndian(sizeAt, sizeBytes);
    if (!size)
        return std::nullopt;
    return sizeBytes == 2 ? *size + 256 : *size;
}

// A payload: its length (4) and its bytes; a zlib payload begins with its unpacked size.
bool IsSoundPayload(const Reader& reader, std::uint64_t at, std::uint32_t flags)
{
    const std::optional<std::uint64_t> length = reader.bigEndian(at, 4);
    if (!length || !reader.has(at + 4, *length))
        return false;
    const Reader payload(reader.view(at + 4, *length));
    std::optional<std::uint64_t> unpacked = *length;
    if (flags & kCompressed)
        unpacked = payload.bigEndian(0, 4);
    else if (flags & kCompressedZstd)
        unpacked = ZstdContentSize(payload);
    return unpacked && *unpacked <= kMaxResourceBytes;
}

} // namespace

bool IsSoundResourceFile(std::string_view bytes)
{
    const Reader file(bytes);
    if (!bytes.starts_with(kMagic))
        return false;
    const std::optional<std::uint64_t> version = file.bigEndian(4, 4);
    const std::optional<std::uint64_t> treeAt = Offset(file, 8);
    const std::optional<std::uint64_t> payloadsAt = Offset(file, 12);
    const std::optional<std::uint64_t> namesAt = Offset(file, 16);
    if (!version || *version < 1 || *version > 3 || !treeAt || !payloadsAt || !namesAt)
        return false;
    if (*version >= 3) {
        const std::optional<std::uint64_t> fileFlags = file.bigEndian(20, 4);
        if (!fileFlags || (*fileFlags & ~std::uint64_t{kCompressed | kCompressedZstd}) != 0)
            return false;
    }
    const std::size_t nodeBytes = kNodeBytes + (*version >= 2 ? kNodeTimeBytes : 0);
    // Nodes lie in the file, so their count is bounded by its size.
    const std::uint64_t nodesInFile = file.has(*treeAt, 0) ? (file.size() - *treeAt) / nodeBytes : 0;
    const Reader names(file.view(*namesAt, file.size() - std::min<std::uint64_t>(*namesAt, file.size())));
    const Reader payloads(file.view(*payloadsAt, file.size() - std::min<std::uint64_t>(*payloadsAt, file.size())));

    // A directory's children lie after it, in one run; two directories may share a run,
    // so a node already checked is not checked again.
    if (nodesInFile == 0)
        return false;
    std::vector<bool> checked(nodesInFile, false);
    std::vector<std::uint64_t> pending{0};
    while (!pending.empty()) {
        const std::uint64_t node = pending.back();
        pending.pop_back();
        if (checked[node])
            continue;
        checked[node] = true;
        const std::uint64_t at = *treeAt + node * nodeBytes;
        const std::optional<std::uint64_t> nameAt = Offset(file, at);
        const std::optional<std::uint64_t> flags = file.bigEndian(at + 4, 2);
        if (!nameAt || !flags || (*flags & ~std::uint64_t{kKnownFlags}) != 0)
            return false;
        // The root's name is never read.
        if (node != 0) {
            const std::optional<std::uint64_t> units = names.bigEndian(*nameAt, 2);
            if (!units || !names.has(*nameAt + kNameHeaderBytes, *units * 2))
                return false;
        }
        if (*flags & kDirectory) {
            const std::optional<std::uint64_t> count = Offset(file, at + 6);
            const std::optional<std::uint64_t> first = Offset(file, at + 10);
            if (!count || !first || (*count > 0 && *first <= node) || *first + *count > nodesInFile)
                return false;
            for (std::uint64_t child = *first; child < *first + *count; ++child)
                pending.push_back(child);
        } else {
            const std::optional<std::uint64_t> payloadAt = Offset(file, at + 10);
            if (node == 0 || !payloadAt || !IsSoundPayload(payloads, *payloadAt, static_cast<std::uint32_t>(*flags)))
                return false;
        }
    }
    return true;
}
