#include "dialogs/DriveRoot.h"

#include <filesystem>

#include "platform/files/Paths.h"
#include "platform/runtime/Text.h"

std::string DriveRoot(std::string_view driveListEntry) {
  return platform::Left(driveListEntry, 2) + "\\";
}

std::string DriveOfPath(std::string_view windowsPath) {
  return platform::LCase(platform::Left(windowsPath, 2));
}

std::string ProcessCurrentFolder() {
  return platform::WindowsPath(std::filesystem::current_path());
}
