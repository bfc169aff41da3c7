// The drive, directory and file list boxes: what they list and which folder
// they stand in, on the machine's drives. Kept apart from Window.cpp so that
// forms without such lists do not pull in the machine's files.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "platform/files/FileSearch.h"
#include "platform/files/HostErrors.h"
#include "platform/files/MachinePlace.h"
#include "platform/files/Paths.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Text.h"
#include "platform/window/Window.h"

namespace platform {

namespace {

constexpr int32_t kDeviceUnavailable = 68;

[[noreturn]] void RaiseDeviceUnavailable() {
  throw Failure(kDeviceUnavailable, ApplicationTitle(), "Device unavailable");
}

// The drive letter (upper case) that a list entry or a path begins with;
// '\0' for a text that names no drive.
char DriveLetterOf(std::string_view text) {
  std::string trimmed = Trim(text);
  if (trimmed.empty() || !std::isalpha(static_cast<unsigned char>(trimmed[0]))) return '\0';
  if (trimmed.size() > 1 && trimmed[1] != ':') return '\0';
  return static_cast<char>(std::toupper(static_cast<unsigned char>(trimmed[0])));
}

const std::filesystem::path* DriveRoot(char letter) {
  const auto& drives = MachinePlace::Current().Settings().drives;
  auto found = drives.find(letter);
  return found == drives.end() ? nullptr : &found->second;
}

std::string EntryOfDrive(char letter, const std::filesystem::path& root) {
  std::string entry{static_cast<char>(std::tolower(static_cast<unsigned char>(letter))), ':'};
  // Drive C: is the machine's own disk; the others are host folders lent to
  // it, shown as a network drive shows its share.
  if (letter != 'C') entry += " [" + FromUtf8(root.string()) + "]";
  return entry;
}

bool LessWithoutCase(const std::string& a, const std::string& b) { return LCase(a) < LCase(b); }

// Opens a folder as the directory and file lists do: "x:" or "x: [..]" is the
// root of drive x, anything else a full Windows path. Returns the folder's
// Windows form with the case of the names on disk, "X:\" at a root.
std::string OpenFolder(std::string_view path) {
  char letter = DriveLetterOf(path);
  if (letter == '\0') RaiseRuntimeFailure(kPathNotFound);
  const std::filesystem::path* root = DriveRoot(letter);
  std::error_code error;
  if (root == nullptr || !std::filesystem::is_directory(*root, error)) RaiseDeviceUnavailable();

  std::string trimmed = Trim(path);
  bool driveOnly = trimmed.size() == 2 || (trimmed.size() > 2 && trimmed[2] == ' ');
  std::string windowsPath = driveOnly ? trimmed.substr(0, 2) + "\\" : trimmed;

  std::filesystem::path host = HostPath(windowsPath).lexically_normal();
  std::filesystem::path rootHost = root->lexically_normal();
  // A folder the person may not enter is refused as Windows refuses it, not
  // reported missing.
  const bool folder = std::filesystem::is_directory(host, error);
  if (error && hosterrors::IsRefusedAccess(error.value())) hosterrors::RaiseAccessDenied();
  if (!folder) RaiseRuntimeFailure(kPathNotFound);
  std::filesystem::directory_iterator readable(host, error);
  if (error && hosterrors::IsRefusedAccess(error.value())) hosterrors::RaiseAccessDenied();
  if (error) RaiseRuntimeFailure(kPathNotFound);

  std::string opened{letter, ':', '\\'};
  std::filesystem::path relative = host.lexically_relative(rootHost);
  bool first = true;
  for (const auto& part : relative) {
    std::string name = part.string();
    if (name.empty() || name == ".") continue;
    if (name == "..") return opened;  // above the drive's root: its root
    if (!first) opened += '\\';
    opened += FromUtf8(name);
    first = false;
  }
  return opened;
}

std::string WithBackslash(const std::string& folder) {
  return !folder.empty() && folder.back() == '\\' ? folder : folder + "\\";
}

// Entries of `folder` that match `pattern`, through the machine's file search.
template <class Keep>
std::vector<std::string> Search(const std::string& folder, const std::string& pattern, Keep keep) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA((WithBackslash(folder) + pattern).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = data.cFileName;
    if (name != "." && name != ".." && keep(data.dwFileAttributes)) names.push_back(name);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return names;
}

}  // namespace

std::vector<std::string> DriveListBox::List() const {
  std::vector<std::string> entries;
  for (const auto& [letter, root] : MachinePlace::Current().Settings().drives) {
    entries.push_back(EntryOfDrive(letter, root));
  }
  return entries;
}

void DriveListBox::SetDrive(std::string drive) {
  char letter = DriveLetterOf(drive);
  const std::filesystem::path* root = letter == '\0' ? nullptr : DriveRoot(letter);
  if (root == nullptr) RaiseDeviceUnavailable();
  std::string entry = EntryOfDrive(letter, *root);
  if (entry == drive_) return;
  drive_ = entry;
  Changed();
  RaiseChange();
}

void DirListBox::SetPath(std::string path) {
  std::string opened = OpenFolder(path);
  if (opened == path_) return;
  path_ = opened;
  Changed();
  RaiseChange();
}

void DirListBox::OpenedByUser(std::string path) {
  try {
    SetPath(path);
  } catch (const Failure& failure) {
    // Only the opening itself: a failure of a Change handler has ended the
    // program in that handler's own guard. The box names the folder, as
    // the desktop's own does, since the list still shows the one it had.
    MsgBox(path + " is not accessible.\r\r" + failure.Description(), MB_OK, App().title);
  }
}

std::vector<std::string> DirListBox::Subfolders() const {
  auto folders = Search(path_, "*", [](DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  });
  std::sort(folders.begin(), folders.end(), LessWithoutCase);
  return folders;
}

void FileListBox::SetPath(std::string path) {
  std::string opened = OpenFolder(path);
  if (opened == path_) return;
  path_ = opened;
  ClearChoice();
}

void FileListBox::SetPattern(std::string pattern) {
  if (pattern == pattern_) return;
  pattern_ = std::move(pattern);
  ClearChoice();
}

void FileListBox::ClearChoice() {
  const bool chosen = !fileName_.empty();
  fileName_.clear();
  Changed();
  if (chosen) RaiseChange();
}

std::vector<std::string> FileListBox::List() const {
  std::vector<std::string> files;
  std::set<std::string> seen;  // lower case: one entry per file over all patterns
  size_t start = 0;
  while (start <= pattern_.size()) {
    size_t end = pattern_.find(';', start);
    if (end == std::string::npos) end = pattern_.size();
    std::string one = Trim(std::string_view(pattern_).substr(start, end - start));
    start = end + 1;
    if (one.empty()) continue;
    auto found = Search(path_, one, [](DWORD attributes) {
      return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                            FILE_ATTRIBUTE_SYSTEM)) == 0;
    });
    for (auto& name : found) {
      if (seen.insert(LCase(name)).second) files.push_back(std::move(name));
    }
  }
  std::sort(files.begin(), files.end(), LessWithoutCase);
  return files;
}

void FileListBox::SetFileName(std::string name) {
  if (name == fileName_) return;
  fileName_ = std::move(name);
  Changed();
  RaiseChange();
}

}  // namespace platform
