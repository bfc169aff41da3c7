#include "registration/RegistryFailures.h"

#include <algorithm>
#include <vector>

#include "lister/FailuresShown.h"
#include "platform/registry/Registry.h"
#include "platform/window/Window.h"
#include "registration/RegistrationState.h"

namespace {

constexpr char CR = '\r';

// The box must fit a 1024x768 screen with its OK button: a message box there
// wraps its lines at blanks at about 500 pixels, some 60 characters of a
// path. A word longer than that (a path has no blank) would widen the box to
// the screen and spill out of it, so such words are broken into rows here.
// Lines are counted in rows; past a budget the rest are counted, not
// named, and a line longer than a few rows is cut in its middle.
constexpr size_t kCharsPerRow = 60;
constexpr size_t kRowsPerLine = 3;
constexpr size_t kKeysNamed = 20;
constexpr size_t kKeyRows = 24;
constexpr size_t kValuesNamed = 4;
constexpr size_t kReasonRows = 6;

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

// The rows a line takes in the box: its own, and a line wrapped at its
// blanks where a row is too short for it.
size_t Rows(const std::string& line) {
  size_t rows = 0;
  for (size_t start = 0;;) {
    const size_t end = std::min(line.find(CR, start), line.size());
    rows += std::max<size_t>(1, (end - start + kCharsPerRow - 1) / kCharsPerRow);
    if (end == line.size()) return rows;
    start = end + 1;
  }
}

// The line with every word (a run without a blank) longer than a row
// broken into rows: after its last backslash or slash within the row, so
// that a path (the registry's, or the host's in a reason) breaks between
// its names, else at the row's end. The box wraps the rest at blanks.
std::string Broken(const std::string& line) {
  std::string broken;
  size_t word = 0;
  for (size_t at = 0; at <= line.size(); ++at) {
    if (at < line.size() && line[at] != ' ') continue;
    while (at - word > kCharsPerRow) {
      size_t end = word + kCharsPerRow;
      const size_t name = line.find_last_of("\\/", end - 1);
      if (name != std::string::npos && name >= word) end = name + 1;
      broken += line.substr(word, end - word) + CR;
      word = end;
    }
    broken += line.substr(word, at - word);
    if (at < line.size()) broken += ' ';
    word = at + 1;
  }
  return broken;
}

// A line of at most a few rows: a longer one keeps its beginning and its
// end, which name the key and the cause.
std::string Fitted(const std::string& line) {
  constexpr size_t kMost = kRowsPerLine * kCharsPerRow;
  if (line.size() <= kMost) return Broken(line);
  constexpr size_t kKept = kMost - 3;
  return Broken(line.substr(0, kKept / 2) + "..." + line.substr(line.size() - (kKept - kKept / 2)));
}

std::string KeyLine(const FailedKey& key) {
  std::string line = "HKEY_LOCAL_MACHINE\\" + key.path;
  if (key.itself) return Fitted(line);
  for (size_t i = 0; i < key.values.size() && i < kValuesNamed; ++i) {
    line += i == 0 ? ": \"" : ", \"";
    line += key.values[i] + "\"";
  }
  if (key.values.size() > kValuesNamed) {
    line += " and " + std::to_string(key.values.size() - kValuesNamed) + " more values";
  }
  return Fitted(line);
}

// Appends the lines while they fit `rows` (and `most` of them), then counts
// the rest as "and N more <what>".
void AppendWithin(std::string& text, const std::vector<std::string>& lines, size_t most,
                  size_t rows, const char* what) {
  size_t named = 0;
  size_t used = 0;
  for (const std::string& line : lines) {
    if (named == most || used + Rows(line) > rows) break;
    text += CR + line;
    used += Rows(line);
    ++named;
  }
  if (named < lines.size()) {
    text += CR + std::string("and ") + std::to_string(lines.size() - named) + " more " + what;
  }
}

}  // namespace

void KeepHiveFailure(LONG result, const std::string& keyPath,
                     const std::optional<std::string>& valueName) {
  if (result != ERROR_BADDB && result != ERROR_REGISTRY_IO_FAILED) return;
  RegistrationState.failedRegistryWrites.push_back(
      {keyPath, valueName, platform::LastRegistryError()});
}

void KeepMissingRegBase(const std::string& regBase, const std::string& valueName) {
  RegistrationState.failedRegistryWrites.push_back(
      {regBase, valueName,
       "REGBASE names a key that does not exist: HKEY_LOCAL_MACHINE\\" + regBase});
}

void ReportRegistryFailures() {
  // Taken, so that they are told once, also where a failure that ends the
  // program follows the report at the end.
  const std::vector<FailedRegistryWrite> failures =
      std::move(RegistrationState.failedRegistryWrites);
  RegistrationState.failedRegistryWrites.clear();
  if (failures.empty()) return;
  std::vector<std::string> keyLines;
  for (const FailedKey& key : ByKey(failures)) keyLines.push_back(KeyLine(key));
  std::vector<std::string> reasons;
  for (const FailedRegistryWrite& failure : failures) {
    const std::string reason = Fitted(failure.reason);
    if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) {
      reasons.push_back(reason);
    }
  }
  std::string text = "Setup could not write these keys and values to the registry:";
  AppendWithin(text, keyLines, kKeysNamed, kKeyRows, "keys");
  text += CR;
  AppendWithin(text, reasons, reasons.size(), kReasonRows, "reasons");
  platform::MsgBox(text, platform::MB_OK);
  NoteFailureShown(FailureShown::kRegistry);
}
