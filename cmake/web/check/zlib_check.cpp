/*
 * Checks the linked zlib in three steps: a CRC-32 against its known value, a compress and
 * uncompress round trip of generated data, and the refusal of a corrupted stream. The corrupted
 * stream reuses the round trip's buffers.
 */
#include "check.h"
#include <vector>
#include <zlib.h>

int main() {
    // The standard check value of CRC-32 for "123456789".
    const unsigned char digits[] = "123456789";
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), digits, 9);
    CHECK(crc == 0xCBF43926UL, "crc32 is %08lx", crc);

    std::vector<unsigned char> data(100000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>((i * 7) % 251 + (i / 1000));
    // packedSize goes in as the buffer's capacity, here the worst case for the input size, and
    // comes back as the length really written.
    uLongf packedSize = compressBound(data.size());
    std::vector<unsigned char> packed(packedSize);
    CHECK(compress2(packed.data(), &packedSize, data.data(), data.size(), 9) == Z_OK, "compress2 failed");
    CHECK(packedSize < data.size() / 4, "compressed %lu of %zu bytes", packedSize, data.size());
    std::vector<unsigned char> back(data.size());
    uLongf backSize = back.size();
    CHECK(uncompress(back.data(), &backSize, packed.data(), packedSize) == Z_OK, "uncompress failed");
    CHECK(backSize == data.size() && back == data, "round trip differs");
    // A damaged stream is reported, not decoded.
    packed[packedSize / 2] ^= 0x55;
    // The call above replaced backSize with the decoded length, so the capacity is set again.
    backSize = back.size();
    CHECK(uncompress(back.data(), &backSize, packed.data(), packedSize) != Z_OK, "damaged stream accepted");
    std::printf("ok zlib %s: crc32, %zu -> %lu bytes and back\n", zlibVersion(), data.size(), packedSize);
}
