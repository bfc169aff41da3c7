#include "descfile/MissingSection.h"

#include <string>

#include "platform/window/Window.h"

void AbortForMissingSection(std::string_view shownName) {
  // Two lines joined by a lone CR, as every message of the program is.
  std::string text = "Initialization Failure: ";
  text += shownName;
  text += " Not found\rin the DESCRIPTION FILE!  Aborting Setup!";
  platform::MsgBox(text);
  platform::EndProgramOnFailure();
}
