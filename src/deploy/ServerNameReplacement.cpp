#include "deploy/ServerNameReplacement.h"

#include <string_view>

#include "descfile/KeyReader.h"
#include "lister/SetupState.h"
#include "platform/files/FileIO.h"
#include "platform/runtime/Failure.h"
#include "platform/window/Window.h"

void ReplaceServerNameInFile(const platform::TextBox& descriptionFile, const std::string& path) {
  std::string contents = platform::ReadWholeFile(path);
  // Read again for every file: the description file is the one the first
  // page names at this moment.
  const std::string placeholder =
      SetAppearance(descriptionFile.Text(), "Server Name Replacee", "replacee");
  ReplaceAllText(contents, placeholder, SetupState.sMachineName);

  // No window events run from here to the end of the rewrite, so an Exit
  // leaves each file either untouched or completely rewritten. The new
  // contents are written beside the file and then put in its place: the old
  // file is not deleted first, so a write that fails (a full disk, a file
  // held open) leaves it as it was instead of losing it.
  platform::SetFileAttributes(path, 0);
  platform::WriteWholeFile(path, contents);
}

void ReplaceAllText(std::string& text, std::string sought, std::string replacement) {
  platform::DoEvents();
  if (sought.empty() || sought == replacement) return;

  // Built anew in one pass rather than spliced in place, so that the cost
  // stays linear in the size of the text however many occurrences it holds.
  const std::string_view source = text;
  std::string result;
  size_t searchFrom = 0;
  size_t found = source.find(sought, searchFrom);
  if (found == std::string_view::npos) return;
  result.reserve(text.size());
  while (found != std::string_view::npos) {
    result.append(source.substr(searchFrom, found - searchFrom));
    result.append(replacement);
    searchFrom = found + sought.size();
    platform::DoEvents();
    found = source.find(sought, searchFrom);
  }
  result.append(source.substr(searchFrom));
  text = std::move(result);
}

void DeleteFileQuiet(const std::string& path) {
  try {
    platform::DeleteFile(path);
  } catch (const platform::Failure&) {
    // A missing file or one held elsewhere stays as it is.
  }
}
