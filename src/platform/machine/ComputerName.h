// The rule for a computer name on this machine, and the name a host name
// gives when machine.ini sets none.
//
// The name reaches places that act on it: it is written into the installed
// .bat, .htm and .idc files, it names the SQL Server to connect to, and
// GetComputerNameA must hold it in a small buffer. So a name is at most 15
// characters (the NetBIOS length), of letters A to Z and a to z, digits and
// hyphens only (the DNS-safe set that Windows recommends for a server),
// neither beginning nor ending with a hyphen, and not digits alone (which
// Windows refuses, as such a name reads as a number). Every character
// that could change what a batch file or a page does ($ % ( ) & ^ ! ...)
// and every byte outside ASCII is outside this set.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr size_t kMaxComputerNameLength = 15;

bool IsComputerName(std::string_view name);

// The computer name a host name gives: its first label in upper case, every
// character outside the set a hyphen, at most 15 characters, hyphens at both
// ends removed; "LOCALHOST" when nothing usable is left.
std::string ComputerNameFromHostName(std::string_view hostName);

}  // namespace platform
