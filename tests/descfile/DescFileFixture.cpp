#include "DescFileFixture.h"

#include <cstring>

#include "platform/files/FileIO.h"
#include "platform/registry/Registry.h"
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

bool DescFileFixture::RunEnds(const std::function<void()>& action) {
  try {
    platform::RunGuarded(action);
  } catch (const platform::ProgramEnd&) {
    return true;
  }
  return false;
}

std::vector<std::string> DescFileFixture::Boxes() const {
  std::vector<std::string> texts;
  for (const auto& box : ui.MessageBoxes()) texts.push_back(box.text);
  return texts;
}

std::optional<std::string> DescFileFixture::HiveValue(const std::string& key,
                                                      const std::string& name) {
  HKEY hKey = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  std::optional<std::string> result;
  if (RegQueryValueExA(hKey, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::string data(size, '\0');
    if (RegQueryValueExA(hKey, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) == ERROR_SUCCESS) {
      data.resize(size);
      if (type == REG_DWORD && size == 4) {
        uint32_t number = 0;
        std::memcpy(&number, data.data(), 4);
        result = std::to_string(number);
      } else {
        while (!data.empty() && data.back() == '\0') data.pop_back();
        result = data;
      }
    }
  }
  RegCloseKey(hKey);
  return result;
}
