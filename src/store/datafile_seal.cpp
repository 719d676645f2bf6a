// Sealing datafiles at build time and checking the seal at start-up.
#include "store/datafile_seal.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr char SEAL_MARK[8] = {'D', 'O', 'R', 'V', 'S', 'E', 'A', 'L'};
// The seal is 16 bytes: the mark, then the covered length and the CRC, each as 4 big-endian bytes.
constexpr size_t SEAL_BYTES = sizeof SEAL_MARK + 4 + 4;  // mark, length, CRC
// A file larger than this fails to read instead of being loaded whole into memory.
constexpr long MAX_DATAFILE_BYTES = 64L << 20;           // nothing of ours is near it

bool read_whole(const char* path, std::vector<unsigned char>& bytes)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    // The size comes from seeking to the end; a failed ftell (-1), a size over the cap or a short
    // fread all make the read fail.
    bool ok = fseek(file, 0, SEEK_END) == 0;
    long size = ok ? ftell(file) : -1;
    ok = ok && size >= 0 && size <= MAX_DATAFILE_BYTES && fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    fclose(file);
    return ok;
}

// Big-endian: bytes 00 00 01 00 give 256.
uint32_t get32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

void put32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// The seal counts only when the mark matches and its length field equals the bytes before it; a
// 1016-byte file must store 1000, so a truncated or extended file fails.
bool has_seal(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() < SEAL_BYTES)
        return false;
    const unsigned char* seal = bytes.data() + bytes.size() - SEAL_BYTES;
    return memcmp(seal, SEAL_MARK, sizeof SEAL_MARK) == 0 &&
           get32(seal + 8) == bytes.size() - SEAL_BYTES;
}

}  // namespace

uint32_t crc32_of(const unsigned char* data, size_t size)
{
    // The register starts as all ones and is inverted at the end; 0u - (crc & 1u) is all ones only
    // when the low bit is set, so the polynomial is XORed in without a branch.
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

bool datafile_intact(const char* path)
{
    std::vector<unsigned char> bytes;
    if (!read_whole(path, bytes) || !has_seal(bytes))
        return false;
    size_t covered = bytes.size() - SEAL_BYTES;
    // The CRC sits 12 bytes into the seal, after the mark and the length.
    return crc32_of(bytes.data(), covered) == get32(bytes.data() + covered + 12);
}

bool seal_datafile(const char* path)
{
    std::vector<unsigned char> bytes;
    if (!read_whole(path, bytes))
        return false;
    // An existing seal is stripped first, so the new CRC covers only the data and sealing twice
    // gives the same file.
    if (has_seal(bytes))
        bytes.resize(bytes.size() - SEAL_BYTES);
    unsigned char seal[SEAL_BYTES];
    memcpy(seal, SEAL_MARK, sizeof SEAL_MARK);
    put32(seal + 8, static_cast<uint32_t>(bytes.size()));
    put32(seal + 12, crc32_of(bytes.data(), bytes.size()));
    FILE* file = fopen(path, "wb");
    if (!file)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
         fwrite(seal, 1, sizeof seal, file) == sizeof seal;
    // fclose is checked too, since buffered bytes may only fail to write when the file is closed.
    return (fclose(file) == 0) && ok;
}
