// The registry as it lies in memory between reading the hive file and
// writing it back: a tree of keys, each with its values. Names keep the case
// they were first given and match without regard to case.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

struct RegValue {
  std::string name;  // "" is the key's default value
  uint32_t type = 0;
  std::string data;  // the value's bytes, exactly as set
  // The value's lines as read from the hive, for a value that is written back
  // unchanged in a form a person may have laid out by hand (hex values).
  std::optional<std::string> sourceText;
  // Comment lines (";...") a person wrote above the value, kept with it.
  std::vector<std::string> comments;
};

class RegKey {
 public:
  explicit RegKey(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }

  // Comment lines (";...") a person wrote above the key's [section] line; on
  // the root, those below the last value of the file.
  std::vector<std::string>& Comments() { return comments_; }
  const std::vector<std::string>& Comments() const { return comments_; }

  // Subkeys in the order Windows enumerates them: alphabetical, without
  // regard to case.
  const std::vector<std::unique_ptr<RegKey>>& Subkeys() const { return subkeys_; }
  RegKey* FindSubkey(std::string_view name) const;
  // The subkey of that name, made when missing; `created` tells which.
  RegKey& SubkeyCreated(std::string_view name, bool& created);

  // Values in the order they were first set.
  const std::vector<RegValue>& Values() const { return values_; }
  const RegValue* FindValue(std::string_view name) const;
  // Sets a value; a value of that name keeps its place and the case of its
  // name. True when anything changed.
  bool SetValue(std::string_view name, uint32_t type, std::string data);
  // Used by the reader: sets a value together with its source lines.
  void SetValueFromSource(std::string_view name, uint32_t type, std::string data,
                          std::optional<std::string> sourceText, std::vector<std::string> comments);

 private:
  std::string name_;
  std::vector<std::string> comments_;
  std::vector<std::unique_ptr<RegKey>> subkeys_;
  std::vector<RegValue> values_;
};

// Key and value names compare as Windows compares them: without regard to
// case.
bool SameRegistryName(std::string_view a, std::string_view b);

// A key path split at its backslashes. A single trailing backslash is
// allowed; an empty level (a leading or doubled backslash) makes the path
// invalid (nullopt). The empty path is the key itself (no levels).
std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path);

}  // namespace platform::registry
