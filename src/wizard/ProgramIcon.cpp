/*
 * Builds the program's 32 x 32 icon from a text picture in which each character of the 32 rows
 * stands for one colour. ProgramIcon walks the rows from top to bottom and each row from left to
 * right, turns every character into its colour through PaletteColour, and appends it to the icon's
 * pixels.
 */
#include "wizard/ProgramIcon.h"

#include <string_view>

namespace {

// A white V over a navy tile, above a teal server front with its lights.
constexpr std::string_view kRows[32] = {
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk", "kbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbk",
    "kb.............................k", "kb.............................k",
    "kb....www..............www.....k", "kb....wwww............wwwwc....k",
    "kb.....wwwc...........wwwcc....k", "kb.....wwww..........wwwwc.....k",
    "kb......wwwc.........wwwcc.....k", "kb......wwww........wwwwc......k",
    "kb.......wwwc.......wwwcc......k", "kb.......wwww......wwwwc.......k",
    "kb........wwww....wwwwcc.......k", "kb.........wwwc...wwwcc........k",
    "kb.........wwww..wwwwc.........k", "kb..........wwwc.wwwcc.........k",
    "kb..........wwwwwwwwc..........k", "kb...........wwwwwwcc..........k",
    "kb...........wwwwwwc...........k", "kb............wwwwcc...........k",
    "kb.............cccc............k", "kb.............................k",
    "kttttttttttttttttttttttttttttttk", "kttttttttttttttttttttttttttttttk",
    "kttggggggggggggggggggggggggggttk", "kttttttttttttttttttttttttttttttk",
    "ktttyyttyyttyyttyyttyyttyytttttk", "kttttttttttttttttttttttttttttttk",
    "kttggggggggggggggggggggggggggttk", "kttttttttttttttttttttttttttttttk",
    "kttttttttttttttttttttttttttttttk", "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
};

// Colours of the sixteen-colour palette that the picture uses.
platform::Color PaletteColour(char c) {
  // Any character not listed, 'w' included, falls to the default and comes out white.
  switch (c) {
    case 'k':
      return 0x000000;  // black
    case '.':
      return 0x000080;  // navy
    case 'b':
      return 0x0000FF;  // blue
    case 't':
      return 0x008080;  // teal
    case 'c':
      return 0x00FFFF;  // cyan
    case 'g':
      return 0xC0C0C0;  // silver
    case 'y':
      return 0xFFFF00;  // yellow
    default:
      return 0xFFFFFF;  // white
  }
}

}  // namespace

platform::Form::Icon ProgramIcon() {
  platform::Form::Icon icon;
  icon.width = 32;
  icon.height = 32;
  // Each row must be 32 characters long, so that the 1024 pixels match width times height. A pixel
  // at row y, column x lands at index y * 32 + x, so row 1, column 2 becomes pixel 34.
  for (std::string_view row : kRows) {
    for (char c : row) icon.pixels.push_back(PaletteColour(c));
  }
  return icon;
}
