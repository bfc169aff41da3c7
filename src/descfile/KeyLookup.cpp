#include "descfile/KeyLookup.h"

#include <cstdint>

#include "platform/runtime/Failure.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Text.h"

using platform::Compare;
using platform::InStr;

bool FindSectionHeader(platform::LineReader& file, const std::string& section) {
  std::string line;
  // Brackets are not needed, and nothing else on the header line is read.
  while (file.ReadLine(line)) {
    if (InStr(line, section, Compare::Text) > 0) return true;
  }
  return false;
}

std::string ReadKeyOfSection(platform::LineReader& file, const std::string& key) {
  std::string line;
  // Lines are taken as read: a comment is no comment here, and a "[" anywhere
  // (even on the key's own line) ends the section.
  while (file.ReadLine(line)) {
    if (InStr(line, "[") > 0) break;
    if (InStr(line, key, Compare::Text) > 0) {
      const int16_t equals = platform::ToInt16(InStr(line, "="));
      if (equals > 0) return platform::Trim(platform::Mid(line, equals + 1));
    }
  }
  return {};
}

std::optional<std::string> KeyIfFileServes(const std::string& path, const std::string& section,
                                           const std::string& key, size_t headBytes) {
  try {
    platform::LineReader file(path, kDescriptionLineEnds, headBytes);
    if (!FindSectionHeader(file, section)) return std::nullopt;
    return ReadKeyOfSection(file, key);
  } catch (const platform::Failure&) {
    // Unreadable, or a line too long for the key reader's positions.
    return std::nullopt;
  }
}

std::optional<std::string> DescriptionFileFault(const std::string& path) {
  try {
    platform::LineReader file(path, kDescriptionLineEnds);
    if (file.AtEnd()) return "is empty.";
    if (!FindSectionHeader(file, "appearance")) return "holds no [appearance] section.";
  } catch (const platform::Failure& failure) {
    return "cannot be read: " + failure.Description() + ".";
  }
  return std::nullopt;
}
