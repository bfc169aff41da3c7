/*
 * Wraps the registry calls of the registration. CreateRegKey and SetRegValue each open a key under
 * HKEY_LOCAL_MACHINE with kRegistrationAccess, act on it and close it, then hand their result to
 * KeepHiveFailure for the report at the end. SetRegValue writes only through WriteRegValue, which
 * turns a RegValueData into the bytes of the registry type asked for, converting text to number or
 * number to text when the variant holds the other kind.
 */
#include "registration/RegistryWriting.h"

#include <array>

#include "platform/runtime/Numbers.h"
#include "registration/RegistryFailures.h"

bool CreateRegKey(const std::string& keyPath) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  const LONG result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr,
                                      REG_OPTION_NON_VOLATILE, kRegistrationAccess, nullptr, &key,
                                      &disposition);
  RegCloseKey(key);
  // KeepHiveFailure is handed every result, success included, and keeps only the ones it counts as
  // hive failures.
  KeepHiveFailure(result, keyPath, std::nullopt);
  return result == ERROR_SUCCESS;
}

LONG SetRegValue(const std::string& keyPath, const std::string& valueName, const RegValueData& data,
                 int32_t valueType) {
  HKEY key = nullptr;
  LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, kRegistrationAccess, &key);
  if (result == ERROR_SUCCESS) {
    result = WriteRegValue(key, valueName, valueType, data);
    RegCloseKey(key);
  }
  // A failed open skips the write, so the result passed on and returned is the open's.
  KeepHiveFailure(result, keyPath, valueName);
  return result;
}

namespace {

std::string AsText(const RegValueData& data) {
  if (const auto* text = std::get_if<std::string>(&data)) return *text;
  return platform::DecimalText(std::get<int32_t>(data));
}

int32_t AsNumber(const RegValueData& data) {
  if (const auto* number = std::get_if<int32_t>(&data)) return *number;
  return platform::Int32OfText(std::get<std::string>(data));
}

}  // namespace

LONG WriteRegValue(HKEY key, const std::string& valueName, int32_t valueType,
                   const RegValueData& data) {
  if (valueType == static_cast<int32_t>(REG_SZ)) {
    // The texts are already in the ANSI code page; the NUL goes with them.
    std::string text = AsText(data);
    // The size counts the closing NUL, so "abc" is written as 4 bytes.
    return RegSetValueExA(key, valueName.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
  }
  if (valueType == static_cast<int32_t>(REG_DWORD)) {
    // Two's complement, least significant byte first.
    uint32_t number = static_cast<uint32_t>(AsNumber(data));
    std::array<BYTE, 4> bytes{};
    // 0x12345678 gives the bytes 78 56 34 12, and -1 gives FF FF FF FF.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(number >> (8 * i));
    return RegSetValueExA(key, valueName.c_str(), 0, REG_DWORD, bytes.data(), 4);
  }
  return ERROR_SUCCESS;
}
