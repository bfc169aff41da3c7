// The look of each control of the main window: its text as the window is
// created, its font and colours, and whether it shows once started.
#include <cstdio>
#include <ostream>
#include <string>

#include "WizardTest.h"

namespace {

using platform::Alignment;
using platform::Color;
using platform::Control;
using platform::ControlKind;

// Formats a colour as '#' and six upper-case hex digits, so the value 0xC0C0C0 gives "#C0C0C0";
// the eight-byte buffer holds exactly '#', six digits and the terminator.
std::string Hex(Color c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(c));
  return text;
}

// The colours of a control in the words of a layout table.
std::string ColoursOf(const Control& c) {
  // A solid border style reads "solid" and any other style reads "none"; likewise a solid fill
  // reads "solid" and any other fill "transparent". For example, a grey two-pixel solid frame with
  // no fill gives kGroupFrame's "border #808080, solid, 2 px; inside transparent".
  if (c.Kind() == ControlKind::Shape) {
    const auto& shape = static_cast<const platform::Shape&>(c);
    const bool solidBorder = shape.GetBorderStyle() == platform::ShapeBorderStyle::Solid;
    const bool solidInside = shape.GetFillStyle() == platform::FillStyle::Solid;
    return "border " + Hex(shape.BorderColor()) + (solidBorder ? ", solid, " : ", none, ") +
           std::to_string(shape.BorderWidth()) + " px; inside " +
           (solidInside ? "solid" : "transparent");
  }
  // A transparent control reports only its text colour, which is the form of kBlueText, kWhiteText
  // and kCyanText.
  if (c.Transparent()) return "text " + Hex(c.ForeColor()) + ", transparent background";
  return "text " + Hex(c.ForeColor()) + " on " + Hex(c.BackColor());
}

// Shapes give "-" to match the table; text boxes give their Text(), and every other kind is read
// as a CaptionControl's caption.
std::string TextOf(const Control& c) {
  if (c.Kind() == ControlKind::Shape) return "-";
  if (c.Kind() == ControlKind::TextBox) return static_cast<const platform::TextBox&>(c).Text();
  return static_cast<const platform::CaptionControl&>(c).Caption();
}

// Shapes and text boxes always count as "left"; for captions, any alignment other than Center or
// Right also falls to "left".
std::string AlignmentOf(const Control& c) {
  if (c.Kind() == ControlKind::Shape || c.Kind() == ControlKind::TextBox) return "left";
  switch (static_cast<const platform::CaptionControl&>(c).GetAlignment()) {
    case Alignment::Center: return "centred";
    case Alignment::Right: return "right";
    default: return "left";
  }
}

// A shape draws no text: its font is none.
platform::Font FontOf(const Control& c) {
  // The name "-" and size 0 match the font columns of the Shape rows, so shape rows compare like
  // every other row.
  if (c.Kind() == ControlKind::Shape) return {"-", 0, false, false};
  return c.GetFont();
}

// One expected row per control: colours use ColoursOf's wording, and visibleAtStartUp is compared
// only after the wizard has started.
struct ControlLook {
  const char* name;
  const char* text;  // as the window is created; "-" for a shape
  const char* font;
  double size;
  bool bold;
  bool italic;
  const char* colours;
  const char* alignment;
  bool visibleAtStartUp;
};

// Lets gtest show a failing parameter by its control name instead of dumping the struct's bytes.
void PrintTo(const ControlLook& c, std::ostream* os) { *os << c.name; }

// Short names for the alignment words keep each table row on a line or two.
constexpr char L[] = "left";
constexpr char C[] = "centred";
constexpr char kSans[] = "MS Sans Serif";
constexpr char kBlueText[] = "text #0000FF, transparent background";
constexpr char kWhiteText[] = "text #FFFFFF, transparent background";
constexpr char kCyanText[] = "text #C0FFFF, transparent background";
constexpr char kBox[] = "text #0000FF on #FFFFFF";
constexpr char kButton[] = "text #000000 on #C0C0C0";
constexpr char kFrameCaption[] = "text #0000FF on #E0E0E0";
constexpr char kGroupFrame[] = "border #808080, solid, 2 px; inside transparent";

// Each name must be unique and usable in a test name, because the name generator below turns it
// into the instance's name.
const ControlLook kControls[] = {
    {"DescriptionFile", "C:\\VelmoraSite\\default.cfg", kSans, 9.75, true, false, kBox, L, true},
    {"InstallFolder", "C:\\VelmoraSorn", kSans, 9.75, true, false, kBox, L, true},
    {"StatusBar", "", kSans, 8.25, false, false, kButton, L, true},
    {"Label8", "Preparing Setup", kSans, 8.25, true, false, kBlueText, L, true},
    {"Percentage", "0%", kSans, 8.25, false, false, kButton, L, true},
    {"Shape3", "-", "-", 0, false, false, "border #FFFFFF, solid, 1 px; inside transparent", L,
     false},
    {"HelpBtn", "&Help", kSans, 8.25, false, false, kButton, L, true},
    {"VersionText", "", "Arial", 8.25, false, true, kWhiteText, C, true},
    {"Label7", "Description File", "Arial", 9.75, true, true, kFrameCaption, C, true},
    {"Shape2", "-", "-", 0, false, false, kGroupFrame, L, true},
    {"Label6", " Destination Folder ", "Arial", 9.75, true, true, kFrameCaption, C, true},
    {"Shape1", "-", "-", 0, false, false, kGroupFrame, L, true},
    {"SetupTitle", "Initializing Setup...", "Arial", 24, true, true, kWhiteText, C, true},
    {"ExitBtn", "E&xit", kSans, 8.25, false, false, kButton, L, true},
    {"BrowseBtn2", "...", kSans, 8.25, false, false, kButton, L, true},
    {"Label5", "To use a different description file click the browse button.", "Arial", 9, true,
     false, kCyanText, L, true},
    {"Label4", "The following description file wil be used for this installation.", "Arial", 9,
     true, false, kCyanText, L, true},
    {"NextBtn", "&Next    >>", kSans, 8.25, false, false, kButton, L, true},
    {"BackBtn", " <<    &Back", kSans, 8.25, false, false, kButton, L, false},
    {"BrowseBtn1", "...", kSans, 8.25, false, false, kButton, L, true},
    {"Label3", "To install to a different location click the browse button.", "Arial", 9, true,
     false, kCyanText, L, true},
    {"Label2", "To install in this folder click the Next button.", "Arial", 9, true, false,
     kCyanText, L, true},
    {"Label1", "Setup will install Velmora Sorn in the following destination folder.", "Arial", 9,
     true, false, kCyanText, L, true},
};

class MainWindowControl : public WizardTest, public ::testing::WithParamInterface<ControlLook> {};

TEST_P(MainWindowControl, HasItsTextFontColoursAndStartUpVisibility) {
  const ControlLook& c = GetParam();
  // Finds the control by name; the ASSERT ends the case before a null control is dereferenced.
  const Control* control = form->Find(c.name);
  ASSERT_NE(control, nullptr);

  // Text, font, colours and alignment are checked before the start, so they show the window as
  // created, e.g. "Initializing Setup..." and "0%".
  EXPECT_EQ(TextOf(*control), c.text);
  const platform::Font font = FontOf(*control);
  EXPECT_EQ(font.name, c.font);
  EXPECT_DOUBLE_EQ(font.size, c.size);
  EXPECT_EQ(font.bold, c.bold);
  EXPECT_EQ(font.italic, c.italic);
  EXPECT_EQ(ColoursOf(*control), c.colours);
  EXPECT_EQ(AlignmentOf(*control), c.alignment);

  // StartAndRun is asserted false, so false means the start ran without fault; only visibility is
  // checked afterwards, where BackBtn and Shape3 are the rows expected hidden.
  ASSERT_FALSE(StartAndRun());
  EXPECT_EQ(control->Visible(), c.visibleAtStartUp);
}

// Each instance is named after its control's name rather than its index.
INSTANTIATE_TEST_SUITE_P(EveryControl, MainWindowControl, ::testing::ValuesIn(kControls),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
