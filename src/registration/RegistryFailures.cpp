#include "registration/RegistryFailures.h"

#include <algorithm>
#include <vector>

#include "descfile/RegistrationState.h"
#include "platform/registry/Registry.h"
#include "platform/window/Window.h"

namespace {

constexpr char CR = '\r';
// A box taller than the screen hides its OK button: past this many keys the
// rest are counted, not named.
constexpr size_t kKeysNamed = 20;

// A key and the values of it that failed. A key that failed itself names
// no values, and the keys below it are not named: all of them are missing
// with it.
struct FailedKey {
  std::string path;
  bool itself = false;
  std::vector<std::string> values;
};

std::vector<FailedKey> ByKey(const std::vector<FailedRegistryWrite>& failures) {
  std::vector<FailedKey> keys;
  for (const FailedRegistryWrite& failure : failures) {
    auto key = std::find_if(keys.begin(), keys.end(),
                            [&](const FailedKey& k) { return k.path == failure.keyPath; });
    if (key == keys.end()) key = keys.insert(keys.end(), FailedKey{failure.keyPath, false, {}});
    if (!failure.valueName) {
      key->itself = true;
    } else if (std::find(key->values.begin(), key->values.end(), *failure.valueName) ==
               key->values.end()) {
      key->values.push_back(*failure.valueName);
    }
  }
  std::vector<FailedKey> named;
  for (const FailedKey& key : keys) {
    const bool below = std::any_of(keys.begin(), keys.end(), [&](const FailedKey& above) {
      return above.itself && key.path.starts_with(above.path + "\\");
    });
    if (!below) named.push_back(key);
  }
  return named;
}

std::string KeyLine(const FailedKey& key) {
  std::string line = "HKEY_LOCAL_MACHINE\\" + key.path;
  if (key.itself) return line;
  for (size_t i = 0; i < key.values.size(); ++i) {
    line += i == 0 ? ": \"" : ", \"";
    line += key.values[i] + "\"";
  }
  return line;
}

}  // namespace

void KeepHiveFailure(LONG result, const std::string& keyPath,
                     const std::optional<std::string>& valueName) {
  if (result != ERROR_BADDB && result != ERROR_REGISTRY_IO_FAILED) return;
  RegistrationState.failedRegistryWrites.push_back(
      {keyPath, valueName, platform::LastRegistryError()});
}

void ReportRegistryFailures() {
  const std::vector<FailedRegistryWrite>& failures = RegistrationState.failedRegistryWrites;
  if (failures.empty()) return;
  std::string text = "Setup could not write these keys and values to the registry:";
  const std::vector<FailedKey> keys = ByKey(failures);
  for (size_t i = 0; i < keys.size() && i < kKeysNamed; ++i) text += CR + KeyLine(keys[i]);
  if (keys.size() > kKeysNamed) {
    text += CR + std::string("and ") + std::to_string(keys.size() - kKeysNamed) + " more keys";
  }
  text += CR;
  std::vector<std::string> reasons;
  for (const FailedRegistryWrite& failure : failures) {
    if (std::find(reasons.begin(), reasons.end(), failure.reason) != reasons.end()) continue;
    reasons.push_back(failure.reason);
    text += CR + failure.reason;
  }
  platform::MsgBox(text, platform::MB_OK);
}
