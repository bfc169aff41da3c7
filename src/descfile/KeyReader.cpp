// The key reader: one value of one section of the description file that the
// box DescriptionFile names at the moment of the call. Nothing is cached, so
// a change of the box takes effect with the next read.
#include <string>

#include "descfile/KeyLookup.h"
#include "descfile/MissingSection.h"
#include "platform/files/FileIO.h"
#include "platform/runtime/Text.h"
#include "wizard/frmInstaller.h"

std::string frmInstaller::SetAppearance(const std::string& StrSearchKey,
                                        const std::string& TheValue) {
  // A file that cannot be opened fails here; the caller decides what follows.
  platform::LineReader file(DescriptionFile.Text(), kDescriptionLineEnds);
  if (!FindSectionHeader(file, StrSearchKey)) {
    file.Close();
    AbortForMissingSection(platform::UCase(StrSearchKey));
  }
  std::string result = ReadKeyOfSection(file, TheValue);
  file.Close();
  return result;
}
