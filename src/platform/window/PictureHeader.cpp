/*
 * Finds the pixel size of a picture file from its header bytes alone. The first 30 bytes are read
 * once and offered first to the bitmap check, then to the GIF check. Only if both refuse is the
 * whole file read again and walked for a JPEG frame header. Each check fills width and height only
 * on a match, and the first match wins.
 */
#include "platform/window/PictureHeader.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {

namespace {

// Reads a 16-bit value in little-endian order; U16Be reads the same two bytes in big-endian order.
uint32_t U16Le(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t U16Be(const std::vector<uint8_t>& b, size_t at) { return (b[at] << 8) | b[at + 1]; }
uint32_t U32Le(const std::vector<uint8_t>& b, size_t at) {
  return U16Le(b, at) | (U16Le(b, at + 2) << 16);
}

// Byte 14 gives the info header's size, which picks the layout: 12 for the short header with
// 16-bit fields, 40 or more for the one with 32-bit fields.
bool BitmapSize(const std::vector<uint8_t>& b, uintmax_t fileSize, int& width, int& height) {
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return false;
  uint32_t pixelsAt = U32Le(b, 10);
  uint32_t infoSize = U32Le(b, 14);
  int64_t w = 0, h = 0;
  uint32_t planes = 0, bits = 0;
  if (infoSize == 12) {  // the old OS/2 header
    w = U16Le(b, 18);
    h = U16Le(b, 20);
    planes = U16Le(b, 22);
    bits = U16Le(b, 24);
  } else if (infoSize >= 40 && b.size() >= 30) {
    w = static_cast<int32_t>(U32Le(b, 18));
    h = static_cast<int32_t>(U32Le(b, 22));  // negative: rows stored top-down
    planes = U16Le(b, 26);
    bits = U16Le(b, 28);
  } else {
    return false;
  }
  // A top-down bitmap's height is stored negative, so its absolute value is the size.
  if (h < 0) h = -h;
  bool knownDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  // Pixels must start after the headers and inside the file.
  if (w <= 0 || h <= 0 || planes != 1 || !knownDepth || pixelsAt < 14 + infoSize ||
      pixelsAt >= fileSize) {
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// Six signature bytes, then the screen width and height as little-endian 16-bit values at 6 and 8.
bool GifSize(const std::vector<uint8_t>& b, int& width, int& height) {
  if (b.size() < 10) return false;
  std::string magic(b.begin(), b.begin() + 6);
  if (magic != "GIF87a" && magic != "GIF89a") return false;
  width = static_cast<int>(U16Le(b, 6));
  height = static_cast<int>(U16Le(b, 8));
  return width > 0 && height > 0;
}

// The stream was left at its end by the size probe, so it is cleared and rewound before the whole
// file is read.
bool JpegSize(std::ifstream& in, int& width, int& height) {
  in.clear();
  in.seekg(0);
  std::vector<uint8_t> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (all.size() < 4 || all[0] != 0xFF || all[1] != 0xD8) return false;
  size_t at = 2;
  // Each segment is FF, a marker and a big-endian length that counts its own two bytes. A segment
  // at 2 with length 16 moves the walk to 20.
  while (at + 4 <= all.size()) {
    if (all[at] != 0xFF) return false;
    uint8_t marker = all[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    size_t length = U16Be(all, at + 2);
    // Markers C0 to CF are frame starts, except C4, C8 and CC, which are skipped like any other
    // segment.
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                 marker != 0xCC;
    if (frame) {
      if (at + 9 > all.size()) return false;
      // After the length comes one precision byte, then the height at at+5 and the width at at+7.
      height = static_cast<int>(U16Be(all, at + 5));
      width = static_cast<int>(U16Be(all, at + 7));
      return width > 0 && height > 0;
    }
    // A length below 2 would not move the walk past the segment's own length field, so the walk
    // stops there.
    if (length < 2) return false;
    at += 2 + length;
  }
  return false;
}

}  // namespace

bool ReadPictureHeaderSize(const std::string& hostPath, int& width, int& height) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> head(30);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // A file shorter than 30 bytes keeps only what was read, and each check tests the size it needs.
  head.resize(static_cast<size_t>(in.gcount()));
  // The short read set the stream's fail bits, which would make the following seek fail.
  in.clear();
  in.seekg(0, std::ios::end);
  auto fileSize = static_cast<uintmax_t>(in.tellg());
  return BitmapSize(head, fileSize, width, height) || GifSize(head, width, height) ||
         JpegSize(in, width, height);
}

}  // namespace platform
