// Shared by the tests that check the registry: reading values back and the hive's
// bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files/Machine.h"
#include "platform/registry/Registry.h"
#include "support/HostFiles.h"

namespace registry_test {

inline std::string HiveBytes() { return ReadHostFile(platform::Machine::Current().HivePath()); }

inline void WriteHive(const std::string& bytes) {
  std::ofstream(platform::Machine::Current().HivePath(), std::ios::binary) << bytes;
}

inline LONG SetText(HKEY key, const char* name, const std::string& text) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1));
}

// The data of a value of HKEY_LOCAL_MACHINE\keyPath, as stored; `type`
// receives its type. Fails the test when the value cannot be read.
inline std::string QueryBytes(const std::string& keyPath, const char* name, DWORD* type = nullptr) {
  HKEY key = nullptr;
  LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key);
  if (opened != ERROR_SUCCESS) return "<open failed: " + std::to_string(opened) + ">";
  DWORD size = 0;
  DWORD valueType = 0;
  LONG result = RegQueryValueExA(key, name, nullptr, &valueType, nullptr, &size);
  std::string data(size, '\0');
  if (result == ERROR_SUCCESS) {
    result = RegQueryValueExA(key, name, nullptr, &valueType, reinterpret_cast<BYTE*>(data.data()),
                              &size);
  }
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return "<query failed: " + std::to_string(result) + ">";
  if (type) *type = valueType;
  return data;
}

// A REG_SZ value without its NUL, or a marker of what it was instead.
inline std::string QueryText(const std::string& keyPath, const char* name) {
  DWORD type = 0;
  std::string data = QueryBytes(keyPath, name, &type);
  if (data.starts_with("<")) return data;
  if (type != REG_SZ || data.empty() || data.back() != '\0') return "<not a REG_SZ>";
  data.pop_back();
  return data;
}

inline bool KeyExists(const std::string& keyPath) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

}  // namespace registry_test
