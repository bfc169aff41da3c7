#include "DescFileFixture.h"

#include "platform/files/FileIO.h"
#include "platform/window/Window.h"

DescFileFixture::DescFileFixture() : ui(platform::ScriptedBackend::Install()) {
  // The title of the program's message boxes, as the main window sets it.
  platform::App().title = "VELMORA";
}

DescFileFixture::~DescFileFixture() = default;

void DescFileFixture::UseFile(const std::string& bytes, const char* path) {
  std::string folder = path;
  folder.erase(folder.rfind('\\'));
  if (!platform::FolderExists(folder)) platform::MakeFolder(folder);
  platform::WriteWholeFile(path, bytes);
  descriptionFile = path;
}
