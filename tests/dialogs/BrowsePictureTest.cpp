/*
 * Tests the browse dialogs' background picture: BrowseGradientColor maps a pixel row to a colour,
 * and PaintBrowsePicture fills a picture box with cells that follow that gradient plus a faint
 * noise.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "dialogs/BrowsePicture.h"
#include "platform/window/scripted/ScriptedBackend.h"

namespace {

int Red(platform::Color c) { return static_cast<int>((c >> 16) & 0xFF); }
int Green(platform::Color c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(platform::Color c) { return static_cast<int>(c & 0xFF); }

// Blue holds at 0xFF through row 49, is 0x7F at row 175 and 0x01 at row 299, and is black from row
// 300 on; the loop checks it never rises between rows 50 and 299.
TEST(BrowsePicture, GradientRunsFromBlueToBlackAtThreeQuarters) {
  EXPECT_EQ(BrowseGradientColor(0), 0x0000FFu);
  EXPECT_EQ(BrowseGradientColor(49), 0x0000FFu);
  EXPECT_EQ(BrowseGradientColor(175), 0x00007Fu);  // halfway down the slope
  EXPECT_EQ(BrowseGradientColor(299), 0x000001u);
  EXPECT_EQ(BrowseGradientColor(300), 0x000000u);
  EXPECT_EQ(BrowseGradientColor(399), 0x000000u);
  for (int row = 51; row < 300; ++row) {
    EXPECT_LE(BrowseGradientColor(row), BrowseGradientColor(row - 1)) << row;
  }
}

// A box larger than the picture shows all of it at its own size; a smaller
// box shows the upper-left part. Every cell stays within 5 levels of the
// gradient in each colour.
TEST(BrowsePicture, DrawnAtItsOwnSizeWithFaintNoise) {
  platform::ScriptedBackend::Install();
  platform::Form form("Host");
  struct Case { int width, height, coveredWidth, coveredHeight; };
  // Box sizes in twips with the area the cells must reach: the 12000 by 9000 box is covered only
  // to 9000 by 6000, while the smaller boxes are covered in full.
  const Case cases[] = {{12000, 9000, 9000, 6000}, {4935, 4095, 4935, 4095}, {4800, 3000, 4800, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    auto& box = form.Add<platform::PictureBox>("Picture" + std::to_string(c.width));
    box.Move(0, 0, c.width, c.height);
    PaintBrowsePicture(box);
    ASSERT_FALSE(box.Boxes().empty());
    int right = 0, bottom = 0;
    bool noisy = false;
    for (const auto& cell : box.Boxes()) {
      EXPECT_GE(cell.left, 0);
      EXPECT_GE(cell.top, 0);
      EXPECT_LT(cell.left, c.width);
      EXPECT_LT(cell.top, c.height);
      right = std::max(right, cell.left + cell.width);
      bottom = std::max(bottom, cell.top + cell.height);
      // A cell is compared with the gradient at the pixel row of its vertical middle.
      const int row = (cell.top + cell.height / 2) / platform::kTwipsPerPixel;
      const platform::Color plain = BrowseGradientColor(row);
      EXPECT_LE(std::abs(Red(cell.color) - Red(plain)), 5);
      EXPECT_LE(std::abs(Green(cell.color) - Green(plain)), 5);
      EXPECT_LE(std::abs(Blue(cell.color) - Blue(plain)), 5);
      noisy = noisy || cell.color != plain;
    }
    EXPECT_GE(right, c.coveredWidth);
    EXPECT_GE(bottom, c.coveredHeight);
    // Whatever the box, no cell reaches past 9000 by 6000 twips.
    EXPECT_LE(right, 9000);
    EXPECT_LE(bottom, 6000);
    // At least one cell must differ from the plain gradient, so the noise is there.
    EXPECT_TRUE(noisy);
  }
}

}  // namespace
