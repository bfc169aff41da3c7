/*
 * Turns entries of the registrant, alias and database sections into records of RegistrationState.
 * A registrant key "n:KEY" is split into a slot and an upper-case word, and the word picks the
 * record member through a table of member pointers; alias and database values are split at commas
 * into trimmed fields. Every position passes through Position16, so text longer than 16-bit
 * positions allow fails instead of wrapping.
 */
#include "descfile/EntryParsers.h"

#include <array>
#include <vector>

#include "platform/runtime/Numbers.h"
#include "platform/runtime/Text.h"

namespace {

// A position or count of a line: the format's lines are at most 32,767
// characters, so one that does not fit 16 bits fails with 6 "Overflow".
int16_t Position16(int64_t position) { return platform::ToInt16(static_cast<double>(position)); }

// The fields between the commas of `value`, trimmed; false unless it holds
// exactly `commas` commas.
bool SplitAtCommas(std::string_view value, int commas, std::vector<std::string>& fields) {
  // Counted in 64 bits and only then narrowed, so more than 32,767 commas fail with Overflow
  // rather than wrapping into a false match.
  int64_t count = 0;
  for (char c : value) count += (c == ',') ? 1 : 0;
  if (Position16(count) != commas) return false;

  const int16_t length = Position16(static_cast<int64_t>(value.size()));
  fields.clear();
  // Positions count from 1. For "a, b ,c" with two commas, the commas at 2 and 6 give fields 1..1,
  // 3..5 and 7..7, trimmed to "a", "b" and "c".
  int16_t start = 1;
  for (int i = 0; i < commas; ++i) {
    // The count was checked above, so each search finds a comma at or after start.
    const int16_t comma = Position16(platform::InStr(start, value, ","));
    fields.push_back(platform::Trim(MidRange(value, start, static_cast<int16_t>(comma - 1))));
    start = Position16(int64_t{comma} + 1);
  }
  fields.push_back(platform::Trim(MidRange(value, start, length)));
  return true;
}

// The slot and the key word of "n:KEY"; false when the key has no slot
// before a ":" or the slot lies outside 1..100.
bool SplitRegistrantKey(const std::string& key, int16_t& slot, std::string& word) {
  const int16_t colon = Position16(platform::InStr(key, ":"));
  // 0 means no colon, and 1 means the colon comes first with no slot before it; "3:DSN" gives
  // colon 2, slot 3 and word "DSN".
  if (colon <= 1) return false;
  slot = platform::ToInt16(platform::LeadingNumber(MidRange(key, 1, static_cast<int16_t>(colon - 1))));
  if (slot < 1 || slot > kTableSlots) return false;
  // The word is not trimmed: "1: DSN" names no key word.
  word = platform::UCase(platform::Mid(key, colon + 1));
  return true;
}

template <class Record>
struct TextField {
  const char* word;
  std::string Record::*field;
};

const std::array<TextField<ODBCSQLRegistrant>, 6> kSQLFields{{
    {"DSN", &ODBCSQLRegistrant::DSN},
    {"DRIVER", &ODBCSQLRegistrant::Driver},
    {"SERVER", &ODBCSQLRegistrant::Server},
    {"DATABASE", &ODBCSQLRegistrant::Database},
    {"OEMTOANSI", &ODBCSQLRegistrant::OEMTOANSI},
    {"USEPROCFORPREPARE", &ODBCSQLRegistrant::UseProcForPrepare},
}};

const std::array<TextField<ODBCAccessRegistrant>, 5> kAccessTextFields{{
    {"DSN", &ODBCAccessRegistrant::DSN},
    {"DRIVER", &ODBCAccessRegistrant::Driver},
    {"ENGINE", &ODBCAccessRegistrant::Engine},
    {"DBQ", &ODBCAccessRegistrant::DBQ},
    {"DEFAULTDIR", &ODBCAccessRegistrant::DefaultDir},
}};

template <class Record, size_t N>
bool StoreTextField(const std::array<TextField<Record>, N>& fields, const std::string& word,
                    Record& record, const std::string& value) {
  for (const auto& f : fields) {
    // The word arrives upper-cased from SplitRegistrantKey, so this plain compare matches the key
    // word in any case the file uses.
    if (word == f.word) {
      record.*(f.field) = value;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string MidRange(std::string_view text, int16_t start, int16_t end) {
  // MidRange(text, 3, 5) takes 3 characters; end = start - 1 gives a count of 0.
  const int16_t count = Position16(static_cast<int64_t>(end) - start + 1);
  return platform::Mid(text, start, count);
}

bool ParseSQLEntry(std::string& key, std::string& value) {
  key = platform::Trim(key);
  value = platform::Trim(value);
  int16_t slot = 0;
  std::string word;
  if (!SplitRegistrantKey(key, slot, word)) return false;
  return StoreTextField(kSQLFields, word, RegistrationState.SQLRegistrantTable[slot], value);
}

bool ParseAccessEntry(std::string& key, std::string& value) {
  key = platform::Trim(key);
  value = platform::Trim(value);
  int16_t slot = 0;
  std::string word;
  if (!SplitRegistrantKey(key, slot, word)) return false;
  ODBCAccessRegistrant& record = RegistrationState.AccessRegistrantTable[slot];
  // DRIVERID is the one numeric member, so it is read here instead of through the text table.
  if (word == "DRIVERID") {
    record.DriverID = platform::ToInt32(platform::LeadingNumber(value));
    return true;
  }
  return StoreTextField(kAccessTextFields, word, record, value);
}

bool ParseAliasEntry(std::string& key, std::string& value) {
  key = platform::Trim(key);
  value = platform::Trim(value);
  // The number itself is tested before it is rounded: 100.4 is refused
  // although it would round to 100.
  const double number = platform::LeadingNumber(key);
  if (number < 1 || number > kTableSlots) return false;
  VirtualAlias alias;
  if (!SplitAliasValue(value, alias)) return false;
  // The slot is written only after the value has split, so a refused value leaves the old record
  // in place.
  RegistrationState.VirtualAliasTable[platform::ToInt32(number)] = alias;
  return true;
}

bool SplitAliasValue(std::string_view value, VirtualAlias& result) {
  std::vector<std::string> fields;
  if (!SplitAtCommas(value, 2, fields)) return false;
  result.Alias = fields[0];
  result.Path = fields[1];
  result.Flags = fields[2];
  return true;
}

bool SplitDatabaseValue(std::string_view value, SQLDatabaseEntry& result) {
  std::vector<std::string> fields;
  if (!SplitAtCommas(value, 5, fields)) return false;
  SQLDatabaseEntry entry;
  entry.DatabaseName = fields[0];
  entry.DataDevice = fields[1];
  entry.DataSize = platform::ToInt16(platform::LeadingNumber(fields[2]));
  entry.LogDevice = fields[3];
  entry.LogSize = platform::ToInt16(platform::LeadingNumber(fields[4]));
  entry.DumpFile = fields[5];
  // Written only at the end, after every field has been read and converted.
  result = entry;
  return true;
}
