// The key reader: one value of one section of the description file that the
// caller names at the moment of the call. Nothing is cached, so a change of
// the file takes effect with the next read.
#include "descfile/KeyReader.h"

#include "descfile/KeyLookup.h"
#include "descfile/MissingSection.h"
#include "platform/files/FileIO.h"
#include "platform/runtime/Text.h"

namespace {

// Reads on to the header of the section, or ends the program with the key
// reader's message for a missing section.
void ReadToSection(platform::LineReader& file, const std::string& StrSearchKey) {
  if (FindSectionHeader(file, StrSearchKey)) return;
  file.Close();
  AbortForMissingSection(platform::UCase(StrSearchKey));
}

}  // namespace

std::string SetAppearance(const std::string& descriptionFile, const std::string& StrSearchKey,
                          const std::string& TheValue) {
  // A file that cannot be opened fails here; the caller decides what follows.
  platform::LineReader file(descriptionFile, kDescriptionLineEnds);
  ReadToSection(file, StrSearchKey);
  std::string result = ReadKeyOfSection(file, TheValue);
  file.Close();
  return result;
}

void RequireKeyReaderSection(const std::string& descriptionFile, const std::string& StrSearchKey) {
  platform::LineReader file(descriptionFile, kDescriptionLineEnds);
  ReadToSection(file, StrSearchKey);
  file.Close();
}
