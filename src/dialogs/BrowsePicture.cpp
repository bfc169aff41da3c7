#include "dialogs/BrowsePicture.h"

#include <algorithm>
#include <random>

namespace {

// The picture is drawn in cells rather than single pixels: the noise stays
// visible while the backend has a few thousand boxes to paint, not 240 000.
constexpr int kCellWidthPixels = 10;
constexpr int kCellHeightPixels = 4;
// Each colour of a cell moves at most this many levels up or down.
constexpr int kNoiseLevels = 5;

int Clamp(int level) { return std::clamp(level, 0, 255); }

}  // namespace

platform::Color BrowseGradientColor(int row) {
  const int blueEnd = kBrowsePictureHeightPixels / 8;
  const int blackStart = kBrowsePictureHeightPixels * 3 / 4;
  if (row < blueEnd) return 0x0000FF;
  if (row >= blackStart) return 0x000000;
  const int blue = 255 * (blackStart - row) / (blackStart - blueEnd);
  return static_cast<platform::Color>(blue);
}

void PaintBrowsePicture(platform::PictureBox& box) {
  box.Cls();
  // A fixed seed: the dialog looks the same every time it is opened.
  std::minstd_rand noise(1997);
  std::uniform_int_distribution<int> level(-kNoiseLevels, kNoiseLevels);
  const int tpp = platform::kTwipsPerPixel;
  const int visibleWidth = std::min(kBrowsePictureWidthPixels, (box.Width() + tpp - 1) / tpp);
  const int visibleHeight = std::min(kBrowsePictureHeightPixels, (box.Height() + tpp - 1) / tpp);
  for (int y = 0; y < visibleHeight; y += kCellHeightPixels) {
    const platform::Color base = BrowseGradientColor(y + kCellHeightPixels / 2);
    for (int x = 0; x < visibleWidth; x += kCellWidthPixels) {
      const int red = Clamp(static_cast<int>((base >> 16) & 0xFF) + level(noise));
      const int green = Clamp(static_cast<int>((base >> 8) & 0xFF) + level(noise));
      const int blue = Clamp(static_cast<int>(base & 0xFF) + level(noise));
      const int width = std::min(kCellWidthPixels, kBrowsePictureWidthPixels - x);
      const int height = std::min(kCellHeightPixels, kBrowsePictureHeightPixels - y);
      box.FillBox(x * tpp, y * tpp, width * tpp, height * tpp,
                  static_cast<platform::Color>((red << 16) | (green << 8) | blue));
    }
  }
}
