// Reading the registry back, for the tests that check what was written: values,
// keys and the hive's bytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "platform/registry/Registry.h"
#include "support/HostFiles.h"
#include "support/Sentinel.h"

namespace registry_test {

inline std::string HiveBytes() { return ReadHostFile(platform::Machine::Current().HivePath()); }

// The data of a value of HKEY_LOCAL_MACHINE\keyPath, as stored; `type`
// receives its type. Fails the test when the value cannot be read, and when
// the query writes past the size it reports.
inline std::string QueryBytes(const std::string& keyPath, const char* name, DWORD* type = nullptr) {
  HKEY key = nullptr;
  LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key);
  if (opened != ERROR_SUCCESS) return "<open failed: " + std::to_string(opened) + ">";
  DWORD size = 0;
  DWORD valueType = 0;
  LONG result = RegQueryValueExA(key, name, nullptr, &valueType, nullptr, &size);
  constexpr DWORD kSpare = 16;
  std::string data(size + kSpare, '\0');
  if (result == ERROR_SUCCESS) {
    FillWithSentinel(data.data(), data.size());
    DWORD written = static_cast<DWORD>(data.size());
    result = RegQueryValueExA(key, name, nullptr, &valueType, reinterpret_cast<BYTE*>(data.data()),
                              &written);
    EXPECT_EQ(written, size) << keyPath << ": " << (name ? name : "(default)");
    EXPECT_TRUE(SentinelFrom(data.data(), written, data.size()))
        << keyPath << ": " << (name ? name : "(default)") << " written past its size";
    data.resize(std::min<size_t>(written, data.size()));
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

// Whether HKEY_LOCAL_MACHINE\keyPath holds a value of this name.
inline bool ValueExists(const std::string& keyPath, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD size = 0;
  const bool found = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return found;
}

// The values of HKEY_LOCAL_MACHINE\keyPath in their order, as name=text
// (REG_SZ without its NUL) or name=dword:n. Fails the test when the
// enumeration writes past the sizes it reports.
inline std::vector<std::string> ValuesOf(const std::string& keyPath) {
  std::vector<std::string> values;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return {"<no key>"};
  }
  for (DWORD i = 0;; ++i) {
    char name[256];
    BYTE data[512];
    FillWithSentinel(name, sizeof name);
    FillWithSentinel(data, sizeof data);
    DWORD nameSize = sizeof name;
    DWORD dataSize = sizeof data;
    DWORD type = 0;
    if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) {
      break;
    }
    // The name's length leaves out its NUL, which follows it.
    EXPECT_LT(nameSize, sizeof name);
    EXPECT_EQ(nameSize, std::strlen(name)) << keyPath << " value " << i;
    EXPECT_TRUE(SentinelFrom(name, nameSize + 1, sizeof name)) << keyPath << " value " << i;
    EXPECT_TRUE(SentinelFrom(data, dataSize, sizeof data)) << keyPath << " value " << i;
    std::string text(reinterpret_cast<char*>(data), std::min<size_t>(dataSize, sizeof data));
    if (type == REG_SZ && !text.empty() && text.back() == '\0') {
      text.pop_back();
      values.push_back(std::string(name) + "=" + text);
    } else if (type == REG_DWORD && dataSize == 4) {
      uint32_t n = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
      values.push_back(std::string(name) + "=dword:" + std::to_string(n));
    } else {
      values.push_back(std::string(name) + "=<type " + std::to_string(type) + ">");
    }
  }
  RegCloseKey(key);
  return values;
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
