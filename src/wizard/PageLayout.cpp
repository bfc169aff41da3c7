// Leaving the first page (two framed groups) for the later pages (one
// frame, Shape3, around the message area).
#include <string>

#include "wizard/Visibility.h"
#include "wizard/frmInstaller.h"

namespace {

constexpr platform::Color kWhite = 0xFFFFFF;

}  // namespace

void frmInstaller::HideEm() {
  SetVisibility({&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7}, false);
  SetVisibility({&InstallFolder, &BrowseBtn1, &DescriptionFile, &BrowseBtn2, &Shape1, &Shape2},
                false);
  Shape3.SetVisible(true);
  Shape3.SetBorderStyle(platform::ShapeBorderStyle::Solid);
  Shape3.SetBorderColor(kWhite);
}

void frmInstaller::ResetSetupFrm() {
  Label1.SetCaption("");
  SetVisibility({&Label2, &Label3, &Label4, &Label5, &Label6, &Label7}, false);
  Shape1.SetVisible(false);
  Shape2.SetVisible(false);
  SetVisibility({&InstallFolder, &BrowseBtn1, &DescriptionFile, &BrowseBtn2}, false);
  // Over the area of the pages' frame, ten twips shorter; the width stays.
  Shape1.Move(240, 960, Shape1.Width(), 4445);
  // A frame: the page inside it must show through.
  Shape1.SetFillStyle(platform::FillStyle::Transparent);
  Shape1.SetVisible(true);
}
