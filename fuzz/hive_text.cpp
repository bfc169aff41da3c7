// The hive's text: whatever parses is formatted, and the formatted text
// parses again into the same tree.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/registry/HiveText.h"

namespace {

using platform::registry::RegKey;
using platform::registry::RegValue;

bool SameValue(const RegValue& a, const RegValue& b) {
  return a.name == b.name && a.type == b.type && a.data == b.data && a.comments == b.comments;
}

bool SameTree(const RegKey& a, const RegKey& b) {
  if (a.Name() != b.Name() || a.Comments() != b.Comments() ||
      a.Values().size() != b.Values().size() || a.Subkeys().size() != b.Subkeys().size())
    return false;
  for (size_t i = 0; i < a.Values().size(); ++i)
    if (!SameValue(a.Values()[i], b.Values()[i])) return false;
  for (size_t i = 0; i < a.Subkeys().size(); ++i)
    if (!SameTree(*a.Subkeys()[i], *b.Subkeys()[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<RegKey> tree;
  try {
    tree = platform::registry::ParseHive(text, "fuzz.reg");
  } catch (const platform::registry::HiveFormatError&) {
    return 0;
  }
  // What the registry writes, it must read back: a failure here is a finding.
  const std::unique_ptr<RegKey> again =
      platform::registry::ParseHive(platform::registry::FormatHive(*tree), "fuzz.reg");
  if (!SameTree(*tree, *again)) __builtin_trap();
  return 0;
}
