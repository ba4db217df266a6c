// CRC-32 (the polynomial of zlib, PNG and Ethernet), for the checksum that closes a save game.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// The CRC of n bytes, continuing from crc (0 to start): Crc32(Crc32(0, a), b) == Crc32(0, a + b).
uint32_t Crc32(uint32_t crc, const void* data, size_t n);

}  // namespace velmora
