// Parsers of the entries of the description file's registrant, alias and
// database sections. The registrant and alias parsers check an entry's form
// and store it into its slot of RegistrationState; they never check that a
// record is complete (the registration does that when the section ends).
//
// Positions, lengths and comma counts are 16-bit, as the file format allows
// lines of at most 32,767 characters: beyond that, a position that does not
// fit fails with 6 "Overflow" instead of being misread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "registration/RegistrationState.h"

// One [SQL Databases] value, split.
struct SQLDatabaseEntry {
  std::string DatabaseName;
  std::string DataDevice;
  int16_t DataSize = 0;
  std::string LogDevice;
  int16_t LogSize = 0;  // 0 or less: the database gets no log clause
  std::string DumpFile;
};

// "n:KEY = value" of [ODBC SQL Registrants] / [ODBC Access Registrants].
// Both texts are trimmed in place. False for a malformed key, a slot outside
// 1..100 or an unknown key word; a slot number beyond the 16-bit range (or a
// DRIVERID beyond the 32-bit range) fails with 6 "Overflow".
bool ParseSQLEntry(std::string& key, std::string& value);
bool ParseAccessEntry(std::string& key, std::string& value);

// "n = alias, path, flags" of [Virtual Aliases]. Both texts are trimmed in
// place. Replaces the whole record of slot n.
bool ParseAliasEntry(std::string& key, std::string& value);

// "alias, path, flags": exactly two commas, each field trimmed.
bool SplitAliasValue(std::string_view value, VirtualAlias& result);

// "name, data device, data size, log device, log size, dump file": exactly
// five commas, each field trimmed, the sizes read by their leading numbers.
// A size beyond the 16-bit range fails with 6 "Overflow".
bool SplitDatabaseValue(std::string_view value, SQLDatabaseEntry& result);

// The characters from position `start` to position `end` (from 1, both
// included); empty when end is start - 1 or start lies beyond the text.
std::string MidRange(std::string_view text, int16_t start, int16_t end);
