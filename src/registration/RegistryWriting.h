// The registry routines of the registration: every key lies under
// HKEY_LOCAL_MACHINE, is created or opened, written and closed within one
// call. A key that cannot be created or opened, or a value that cannot be
// written, is passed over; only a failure of the hive itself is kept, for
// the report at the end (RegistryFailures.h).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/registry/Registry.h"

// What a value holds: a text (written as REG_SZ) or a number (REG_DWORD).
using RegValueData = std::variant<std::string, int32_t>;

// The access the registration asks for when it creates or opens a key:
// query, set, create subkey, enumerate, notify, create link; no standard
// rights.
inline constexpr REGSAM kRegistrationAccess = 0x3F;

// Creates the key (every missing level of it), or opens it when it exists,
// and closes it at once. True when the key is there.
bool CreateRegKey(const std::string& keyPath);

// Opens an existing key (never creates it), writes one value through
// WriteRegValue and closes the key. valueType is 1 (REG_SZ) or 4 (REG_DWORD).
// The result of the open, or else of the write: callers that must know
// whether the key was there look at it.
LONG SetRegValue(const std::string& keyPath, const std::string& valueName, const RegValueData& data,
                 int32_t valueType);

// Writes one value into an open key: type 1 as the text's bytes and one NUL,
// type 4 as the number's 4 bytes. The result of RegSetValueExA; 0, with
// nothing written, for any other type.
LONG WriteRegValue(HKEY key, const std::string& valueName, int32_t valueType,
                   const RegValueData& data);
