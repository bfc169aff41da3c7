// Loading a form's picture: the size comes from the file's header; a missing
// file and a file that is no picture fail with 53 and 481.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestMachine.h"
#include "platform/runtime/Failure.h"
#include "platform/window/PictureHeader.h"
#include "platform/window/Window.h"
#include "platform/window/scripted/ScriptedBackend.h"

using namespace platform;

namespace {

// Little-endian, low byte first: v = 0x1234 puts 0x34 at b[at] and 0x12 at b[at + 1].
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
// The low 16 bits go first, so four bytes are written low to high.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// A 24-bit Windows bitmap of the given size (height < 0: stored top-down).
std::vector<uint8_t> Bitmap(int32_t width, int32_t height) {
  // Each pixel row is padded to a multiple of 4 bytes: width 3 gives 9 + 3 = 12, which & ~3 keeps
  // at 12, and width 440 gives 1323 & ~3 = 1320.
  uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  // A negative height only flips the row order, so the row count is its absolute value.
  uint32_t rows = static_cast<uint32_t>(height < 0 ? -height : height);
  // The 54 header bytes are a 14-byte file header followed by a 40-byte info header; pixel bytes
  // keep the filler 0x40.
  std::vector<uint8_t> b(54 + rowBytes * rows, 0x40);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 6, 0);
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(width));
  // A negative height goes in as its two's complement bit pattern, which is how a top-down bitmap
  // is stored.
  Put32(b, 22, static_cast<uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, 24);
  Put32(b, 30, 0);
  return b;
}

std::vector<uint8_t> Gif(uint16_t width, uint16_t height) {
  std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, ';'};
  // Width and height are written low byte first at offsets 6 and 8.
  Put16(b, 6, width);
  Put16(b, 8, height);
  return b;
}

std::vector<uint8_t> Jpeg(uint16_t width, uint16_t height) {
  // SOI, an APP0 segment to skip, then a baseline frame header.
  std::vector<uint8_t> b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00,
                            0xFF, 0xC0, 0x00, 0x0B, 0x08, 0, 0, 0, 0, 0x01, 0x01, 0x11, 0x00};
  // Unlike the other helpers, the frame header stores height before width, high byte first.
  b[13] = height >> 8;
  b[14] = height & 0xFF;
  b[15] = width >> 8;
  b[16] = width & 0xFF;
  return b;
}

class PictureTest : public ::testing::Test {
 protected:
  TestMachine machine;
  ScriptedBackend& ui = ScriptedBackend::Install();

  // Writes the bytes as C:\<name> and returns its Windows path.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    // Binary mode writes the bytes exactly as given, with no newline translation.
    std::ofstream out(machine.DriveC() / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return "C:\\" + name;
  }
};

TEST_F(PictureTest, SizeIsReadFromTheHeaderOfEachKind) {
  struct Case { std::string name; std::vector<uint8_t> bytes; int width, height; };
  const Case cases[] = {
      {"back.bmp", Bitmap(440, 422), 440, 422},
      {"topdown.bmp", Bitmap(3, -2), 3, 2},
      {"odd.gif", Gif(600, 400), 600, 400},
      {"photo.jpg", Jpeg(320, 200), 320, 200},
  };
  for (const Case& c : cases) {
    Form form("frmTest");
    form.LoadPictureFile(Write(c.name, c.bytes));
    EXPECT_EQ(form.PictureWidth(), c.width) << c.name;
    EXPECT_EQ(form.PictureHeight(), c.height) << c.name;
    // PicturePath is the host path of the file, not the Windows path passed in.
    EXPECT_EQ(form.PicturePath(), (machine.DriveC() / c.name).string()) << c.name;
  }
}

TEST_F(PictureTest, NameIsResolvedWithoutRegardToCase) {
  Form form("frmTest");
  Write("Back.BMP", Bitmap(4, 4));
  form.LoadPictureFile("c:\\BACK.bmp");
  EXPECT_EQ(form.PictureWidth(), 4);
}

TEST_F(PictureTest, MissingFileFailsWith53) {
  Form form("frmTest");
  for (const std::string path : {"C:\\nothing.bmp", "C:\\"}) {
    try {
      form.LoadPictureFile(path);
      ADD_FAILURE() << path << " loaded";
    } catch (const Failure& f) {
      EXPECT_EQ(f.Number(), 53) << path;
      EXPECT_EQ(f.Description(), "File not found") << path;
    }
  }
  // A failed load leaves no picture path behind.
  EXPECT_TRUE(form.PicturePath().empty());
}

TEST_F(PictureTest, FileThatIsNoPictureFailsWith481) {
  std::vector<uint8_t> truncated = Bitmap(10, 10);
  // Bitmap(10, 10) is 54 + 32 * 10 = 374 bytes; cutting it to 54 keeps the size field at 374 but
  // drops every pixel row.
  truncated.resize(54);  // headers that promise pixels the file does not hold
  // Width 0 makes rowBytes 0, so the file is only its 54 header bytes.
  std::vector<uint8_t> zeroWide = Bitmap(0, 5);
  std::vector<uint8_t> text = {'[', 'a', 'p', 'p', 'e', 'a', 'r', 'a', 'n', 'c', 'e', ']'};
  struct Case { std::string name; std::vector<uint8_t> bytes; };
  const Case cases[] = {
      {"empty.bmp", {}}, {"text.bmp", text}, {"truncated.bmp", truncated},
      {"zero.bmp", zeroWide}, {"cut.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10}},
  };
  for (const Case& c : cases) {
    Form form("frmTest");
    try {
      form.LoadPictureFile(Write(c.name, c.bytes));
      ADD_FAILURE() << c.name << " loaded";
    } catch (const Failure& f) {
      EXPECT_EQ(f.Number(), 481) << c.name;
      EXPECT_EQ(f.Description(), "Invalid picture") << c.name;
    }
  }
}

TEST_F(PictureTest, EmptyPathClearsThePicture) {
  Form form("frmTest");
  form.LoadPictureFile(Write("back.bmp", Bitmap(8, 8)));
  // An empty path fails with neither 53 nor 481; it clears the path and the size.
  form.LoadPictureFile("");
  EXPECT_TRUE(form.PicturePath().empty());
  EXPECT_EQ(form.PictureWidth(), 0);
}

}  // namespace
