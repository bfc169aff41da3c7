// The key reader: one value of one section of the description file that the
// box DescriptionFile names at the moment of the call. Nothing is cached, so
// a change of the box takes effect with the next read.
#include <cstdint>
#include <string>

#include "descfile/MissingSection.h"
#include "platform/files/FileIO.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Text.h"
#include "wizard/frmInstaller.h"

using platform::Compare;
using platform::InStr;

std::string frmInstaller::SetAppearance(const std::string& StrSearchKey,
                                        const std::string& TheValue) {
  std::string result;
  // A file that cannot be opened fails here; the caller decides what follows.
  platform::LineReader file(DescriptionFile.Text());
  std::string line;

  // The header is the first line that holds the section's name anywhere;
  // brackets are not needed and nothing else on that line is read.
  bool found = false;
  while (file.ReadLine(line)) {
    if (InStr(line, StrSearchKey, Compare::Text) > 0) {
      found = true;
      break;
    }
  }
  if (!found) {
    file.Close();
    AbortForMissingSection(platform::UCase(StrSearchKey));
  }

  // Lines are taken as read: a comment is no comment here, and a "[" anywhere
  // (even on the key's own line) ends the section.
  while (file.ReadLine(line)) {
    if (InStr(line, "[") > 0) break;
    if (InStr(line, TheValue, Compare::Text) > 0) {
      const int16_t equals = platform::ToInt16(InStr(line, "="));
      if (equals > 0) {
        result = platform::Trim(platform::Mid(line, equals + 1));
        break;
      }
    }
  }
  file.Close();
  return result;
}
