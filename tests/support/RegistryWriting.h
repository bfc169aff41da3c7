// Writing the registry behind the program's back: a value through the
// registry calls, or the hive file's bytes as they stand.
#pragma once

#include <fstream>
#include <string>

#include "platform/machine/Machine.h"
#include "platform/registry/Registry.h"

namespace registry_test {

inline void WriteHive(const std::string& bytes) {
  std::ofstream(platform::Machine::Current().HivePath(), std::ios::binary) << bytes;
}

inline LONG SetText(HKEY key, const char* name, const std::string& text) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1));
}

}  // namespace registry_test
