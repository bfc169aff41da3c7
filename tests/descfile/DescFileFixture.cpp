#include "DescFileFixture.h"

#include <cstring>

#include "platform/files/FileIO.h"
#include "platform/runtime/Failure.h"

DescFileFixture::DescFileFixture()
    : ui(platform::ScriptedBackend::Install()), form(std::make_unique<frmInstaller>()) {
  form->DescriptionFile.onChange = nullptr;
}

DescFileFixture::~DescFileFixture() = default;

void DescFileFixture::UseFile(const std::string& bytes, const char* path) {
  std::string folder = path;
  folder.erase(folder.rfind('\\'));
  if (!platform::FolderExists(folder)) platform::MakeFolder(folder);
  platform::WriteWholeFile(path, bytes);
  form->DescriptionFile.SetText(path);
}

