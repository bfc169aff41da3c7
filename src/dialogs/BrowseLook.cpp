/*
 * Places the browse dialogs' controls inside the picture box and gives them the shared colours and
 * fonts. Labels take a size and font size from the caller; buttons take one fixed size and an
 * 8.25-point font.
 */
#include "dialogs/BrowseLook.h"

namespace {
// Every button gets this size in twips; callers give only its upper-left corner.
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
}  // namespace

void StyleBrowseLabel(platform::Label& label, platform::Control& inside, int left, int top,
                      int width, int height, const std::string& caption, double fontSize) {
  // With the picture box as container, left and top count from its corner.
  label.SetContainer(&inside);
  label.Move(left, top, width, height);
  label.SetCaption(caption);
  label.SetTransparent(true);
  label.SetForeColor(kBrowseLabelColor);
  label.SetFont(platform::Font{"MS Sans Serif", fontSize, true, false});
}

void StyleBrowseRule(platform::Line& line, platform::Control& inside, int x1, int y1, int x2,
                     int y2) {
  line.SetContainer(&inside);
  line.SetPoints(x1, y1, x2, y2);
  line.SetBorderColor(kBrowseRuleColor);
}

void StyleBrowseList(platform::Control& list, platform::Control& inside, int left, int top,
                     int width, int height) {
  list.SetContainer(&inside);
  list.Move(left, top, width, height);
  list.SetForeColor(kBrowseListColor);
}

void StyleBrowseButton(platform::Command3D& button, platform::Control& inside, int left, int top,
                       const std::string& caption) {
  button.SetContainer(&inside);
  button.Move(left, top, kButtonWidth, kButtonHeight);
  button.SetCaption(caption);
  button.SetFont(platform::Font{"MS Sans Serif", 8.25, false, false});
}
