// One copy through the shell's file operation, as the deployment passes it:
// single paths in double-NUL lists.
#pragma once

#include <ostream>
#include <string>

#include "platform/shellcopy/ShellFileOperation.h"

// Every output of the call: what it returned, and the two fields of the
// structure it may write. Before the call they hold sentinels, so a field the
// call leaves alone shows as such.
struct ShellCopyOutcome {
  int returned = 0;
  BOOL anyOperationsAborted = 0;
  LPVOID nameMappings = nullptr;
  bool operator==(const ShellCopyOutcome&) const = default;
};

inline const BOOL kAbortedUnset = static_cast<BOOL>(0xbdbdbdbd);
inline LPVOID const kMappingsUnset = reinterpret_cast<LPVOID>(0xdeadbeef);

inline void PrintTo(const ShellCopyOutcome& o, std::ostream* os) {
  *os << "{returned " << o.returned << ", fAnyOperationsAborted " << o.anyOperationsAborted
      << ", hNameMappings " << o.nameMappings << "}";
}

inline ShellCopyOutcome ShellCopyWithOutputs(const std::string& from, const std::string& to,
                                             FILEOP_FLAGS flags) {
  const std::string fromList = from + std::string(2, '\0');
  const std::string toList = to + std::string(2, '\0');
  SHFILEOPSTRUCTA op{};
  op.wFunc = FO_COPY;
  op.pFrom = fromList.c_str();
  op.pTo = toList.c_str();
  op.fFlags = flags;
  op.fAnyOperationsAborted = kAbortedUnset;
  op.hNameMappings = kMappingsUnset;
  ShellCopyOutcome outcome;
  outcome.returned = SHFileOperationA(&op);
  outcome.anyOperationsAborted = op.fAnyOperationsAborted;
  outcome.nameMappings = op.hNameMappings;
  return outcome;
}

inline int ShellCopy(const std::string& from, const std::string& to, FILEOP_FLAGS flags) {
  return ShellCopyWithOutputs(from, to, flags).returned;
}
