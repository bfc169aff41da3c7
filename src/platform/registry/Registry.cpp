// The registry calls over the hive file. An open key is a handle to a path
// of key names and the access it was opened with; each call reads the hive
// afresh, so a change made by another process is seen at once.
#include "platform/registry/Registry.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/files/MachinePlace.h"
#include "platform/registry/HiveFile.h"
#include "platform/registry/HiveModel.h"

const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002));

namespace platform {
namespace {

using registry::HiveError;
using registry::HiveFile;
using registry::RegKey;

// Windows keeps a key name to this many characters, and a key to this many
// levels below the hive's root; it refuses the rest as invalid parameters.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxKeyDepth = 512;

struct OpenKey {
  std::vector<std::string> path;  // names as the hive holds them
  REGSAM access = 0;
};

std::mutex stateMutex;
std::map<uintptr_t, OpenKey> openKeys;
uintptr_t nextHandle = 0x1000;
std::string lastError;

std::optional<OpenKey> Resolve(HKEY key) {
  if (key == HKEY_LOCAL_MACHINE) return OpenKey{{}, KEY_ALL_ACCESS};
  std::lock_guard guard(stateMutex);
  auto found = openKeys.find(reinterpret_cast<uintptr_t>(key));
  if (found == openKeys.end()) return std::nullopt;
  return found->second;
}

HKEY NewHandle(OpenKey key) {
  std::lock_guard guard(stateMutex);
  uintptr_t handle = nextHandle;
  nextHandle += 4;
  openKeys.emplace(handle, std::move(key));
  return reinterpret_cast<HKEY>(handle);
}

HiveFile Hive() { return HiveFile(MachinePlace::Current().HivePath()); }

LONG Failed(const HiveError& error) {
  std::lock_guard guard(stateMutex);
  if (lastError != error.what()) std::fprintf(stderr, "velmora: registry: %s\n", error.what());
  lastError = error.what();
  return error.Code();
}

RegKey* Find(RegKey& root, const std::vector<std::string>& path) {
  RegKey* key = &root;
  for (const auto& level : path) {
    key = key->FindSubkey(level);
    if (!key) return nullptr;
  }
  return key;
}

// A line break in a name could not be written into the hive's lines; the
// hive would no longer read.
bool HoldsLineBreak(std::string_view name) { return name.find_first_of("\r\n") != name.npos; }

// The levels of a sub-key argument below a key `baseDepth` levels deep:
// null and "" are the key itself.
std::optional<std::vector<std::string>> Levels(LPCSTR subKey, size_t baseDepth) {
  auto levels = registry::SplitKeyPath(subKey ? subKey : "");
  if (!levels || baseDepth + levels->size() > kMaxKeyDepth) return std::nullopt;
  for (const auto& level : *levels) {
    if (level.size() > kMaxKeyNameLength || HoldsLineBreak(level)) return std::nullopt;
  }
  return levels;
}

std::string_view ValueName(LPCSTR name) { return name ? name : ""; }

// Copies a name and its NUL into a buffer of *capacity characters; on
// return *capacity is the name's length.
LONG CopyName(const std::string& name, LPSTR buffer, LPDWORD capacity) {
  if (*capacity <= name.size()) {
    return ERROR_MORE_DATA;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *capacity = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Copies value data into a buffer of *size bytes (none asked for when
// `buffer` is null); on return *size is the data's size.
LONG CopyData(const std::string& data, BYTE* buffer, LPDWORD size) {
  if (!size) return ERROR_SUCCESS;
  DWORD capacity = *size;
  *size = static_cast<DWORD>(data.size());
  if (!buffer) return ERROR_SUCCESS;
  if (capacity < data.size()) return ERROR_MORE_DATA;
  std::memcpy(buffer, data.data(), data.size());
  return ERROR_SUCCESS;
}

}  // namespace

std::string LastRegistryError() {
  std::lock_guard guard(stateMutex);
  return lastError;
}

}  // namespace platform

using namespace platform;

LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR /*lpClass*/,
                     DWORD dwOptions, REGSAM samDesired, SECURITY_ATTRIBUTES* /*security*/,
                     PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  auto base = Resolve(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  // Volatile keys cannot live in a hive file; only lasting keys are made.
  if (!lpSubKey || Reserved != 0 || dwOptions != REG_OPTION_NON_VOLATILE) {
    return ERROR_INVALID_PARAMETER;
  }
  auto levels = Levels(lpSubKey, base->path.size());
  if (!levels) return ERROR_INVALID_PARAMETER;

  LONG result = ERROR_SUCCESS;
  bool createdLast = false;
  OpenKey opened{base->path, samDesired};
  try {
    Hive().Update([&](RegKey& root) {
      RegKey* key = Find(root, base->path);
      if (!key) {
        result = ERROR_KEY_DELETED;
        return false;
      }
      bool changed = false;
      for (const auto& level : *levels) {
        RegKey* next = key->FindSubkey(level);
        createdLast = next == nullptr;
        if (!next) {
          if (!(base->access & KEY_CREATE_SUB_KEY)) {
            result = ERROR_ACCESS_DENIED;
            return false;  // nothing of the path is kept
          }
          bool created = false;
          next = &key->SubkeyCreated(level, created);
          changed = true;
        }
        opened.path.push_back(next->Name());
        key = next;
      }
      return changed;
    });
  } catch (const HiveError& e) {
    return Failed(e);
  }
  if (result != ERROR_SUCCESS) return result;
  *phkResult = NewHandle(std::move(opened));
  if (lpdwDisposition) {
    *lpdwDisposition = createdLast ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  }
  return ERROR_SUCCESS;
}

LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD /*ulOptions*/, REGSAM samDesired,
                   PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  auto base = Resolve(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  auto levels = Levels(lpSubKey, base->path.size());
  if (!levels) return ERROR_INVALID_PARAMETER;
  OpenKey opened{{}, samDesired};
  try {
    auto root = Hive().Read();
    RegKey* key = Find(*root, base->path);
    if (!key) return ERROR_KEY_DELETED;
    opened.path = base->path;
    for (const auto& level : *levels) {
      key = key->FindSubkey(level);
      if (!key) return ERROR_FILE_NOT_FOUND;
      opened.path.push_back(key->Name());
    }
  } catch (const HiveError& e) {
    return Failed(e);
  }
  *phkResult = NewHandle(std::move(opened));
  return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD /*Reserved*/, DWORD dwType,
                    const BYTE* lpData, DWORD cbData) {
  auto open = Resolve(hKey);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!(open->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if ((!lpData && cbData != 0) || HoldsLineBreak(ValueName(lpValueName))) {
    return ERROR_INVALID_PARAMETER;
  }
  std::string data(reinterpret_cast<const char*>(lpData), lpData ? cbData : 0);
  LONG result = ERROR_SUCCESS;
  try {
    Hive().Update([&](RegKey& root) {
      RegKey* key = Find(root, open->path);
      if (!key) {
        result = ERROR_KEY_DELETED;
        return false;
      }
      return key->SetValue(ValueName(lpValueName), dwType, std::move(data));
    });
  } catch (const HiveError& e) {
    return Failed(e);
  }
  return result;
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                      BYTE* lpData, LPDWORD lpcbData) {
  auto open = Resolve(hKey);
  if (!open) return ERROR_INVALID_HANDLE;
  if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  if (!(open->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  try {
    auto root = Hive().Read();
    RegKey* key = Find(*root, open->path);
    if (!key) return ERROR_KEY_DELETED;
    const registry::RegValue* value = key->FindValue(ValueName(lpValueName));
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (lpType) *lpType = value->type;
    return CopyData(value->data, lpData, lpcbData);
  } catch (const HiveError& e) {
    return Failed(e);
  }
}

LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                   LPSTR lpClass, LPDWORD lpcchClass, void* /*lpftLastWriteTime*/) {
  auto open = Resolve(hKey);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!lpName || !lpcchName || lpReserved) return ERROR_INVALID_PARAMETER;
  if (!(open->access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  try {
    auto root = Hive().Read();
    RegKey* key = Find(*root, open->path);
    if (!key) return ERROR_KEY_DELETED;
    if (dwIndex >= key->Subkeys().size()) return ERROR_NO_MORE_ITEMS;
    LONG result = CopyName(key->Subkeys()[dwIndex]->Name(), lpName, lpcchName);
    // Keys of this hive have no class.
    if (result == ERROR_SUCCESS && lpClass && lpcchClass && *lpcchClass > 0) {
      lpClass[0] = '\0';
      *lpcchClass = 0;
    }
    return result;
  } catch (const HiveError& e) {
    return Failed(e);
  }
}

LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                   LPDWORD lpReserved, LPDWORD lpType, BYTE* lpData, LPDWORD lpcbData) {
  auto open = Resolve(hKey);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData)) {
    return ERROR_INVALID_PARAMETER;
  }
  if (!(open->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  try {
    auto root = Hive().Read();
    RegKey* key = Find(*root, open->path);
    if (!key) return ERROR_KEY_DELETED;
    if (dwIndex >= key->Values().size()) return ERROR_NO_MORE_ITEMS;
    const registry::RegValue& value = key->Values()[dwIndex];
    LONG result = CopyName(value.name, lpValueName, lpcchValueName);
    if (result != ERROR_SUCCESS) return result;
    if (lpType) *lpType = value.type;
    return CopyData(value.data, lpData, lpcbData);
  } catch (const HiveError& e) {
    return Failed(e);
  }
}

LONG RegCloseKey(HKEY hKey) {
  if (hKey == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  std::lock_guard guard(stateMutex);
  return openKeys.erase(reinterpret_cast<uintptr_t>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
