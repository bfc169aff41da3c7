/*
 * Holds the in-memory key tree. Subkeys stay sorted by upper-case name, values keep the order they
 * were first set, and every lookup compares names without regard to case. SetValueFromSource adds
 * the parser's source lines and comments on top of SetValue.
 */
#include "platform/registry/HiveModel.h"

#include <algorithm>

#include "platform/runtime/Text.h"

namespace platform::registry {

namespace {

// Windows enumerates subkeys sorted by their upper-case names.
bool SortsBefore(std::string_view a, std::string_view b) { return UCase(a) < UCase(b); }

}  // namespace

bool SameRegistryName(std::string_view a, std::string_view b) { return SameText(a, b); }

RegKey* RegKey::FindSubkey(std::string_view name) const {
  // At most one subkey matches, because SubkeyCreated inserts only after this search finds none.
  for (const auto& key : subkeys_) {
    if (SameRegistryName(key->Name(), name)) return key.get();
  }
  return nullptr;
}

RegKey& RegKey::SubkeyCreated(std::string_view name, bool& created) {
  if (RegKey* existing = FindSubkey(name)) {
    created = false;
    return *existing;
  }
  created = true;
  // Inserts before the first subkey that sorts after the name. For example, with "Alpha" and
  // "Gamma", "beta" goes between them because "BETA" sorts before "GAMMA".
  auto place = std::find_if(subkeys_.begin(), subkeys_.end(),
                            [&](const auto& key) { return SortsBefore(name, key->Name()); });
  return **subkeys_.insert(place, std::make_unique<RegKey>(std::string(name)));
}

const RegValue* RegKey::FindValue(std::string_view name) const {
  for (const auto& value : values_) {
    if (SameRegistryName(value.name, name)) return &value;
  }
  return nullptr;
}

bool RegKey::SetValue(std::string_view name, uint32_t type, std::string data) {
  for (auto& value : values_) {
    if (!SameRegistryName(value.name, name)) continue;
    // Nothing differs, so nothing is touched; a real change drops sourceText so the writer formats
    // the value anew.
    if (value.type == type && value.data == data) return false;
    value.type = type;
    value.data = std::move(data);
    value.sourceText.reset();
    return true;
  }
  values_.push_back(RegValue{std::string(name), type, std::move(data), std::nullopt, {}});
  return true;
}

void RegKey::SetValueFromSource(std::string_view name, uint32_t type, std::string data,
                                std::optional<std::string> sourceText,
                                std::vector<std::string> comments) {
  SetValue(name, type, std::move(data));
  for (auto& value : values_) {
    if (!SameRegistryName(value.name, name)) continue;
    // The source line names the value as it was spelt there; a value named
    // earlier in another spelling keeps that one, so its line is written anew.
    value.sourceText = value.name == name ? std::move(sourceText) : std::nullopt;
    // Comments add up, so a value set twice in one file keeps the comments of both places.
    value.comments.insert(value.comments.end(), comments.begin(), comments.end());
  }
}

std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path) {
  std::vector<std::string> levels;
  if (path.empty()) return levels;
  // Only one trailing backslash goes: "A\B\" gives A and B, "A\\" leaves "A\" whose empty last
  // level gives nullopt, and "\" alone gives nullopt.
  if (path.back() == '\\') path.remove_suffix(1);
  size_t start = 0;
  while (true) {
    size_t end = path.find('\\', start);
    std::string_view level = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
    if (level.empty()) return std::nullopt;
    levels.emplace_back(level);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return levels;
}

}  // namespace platform::registry
