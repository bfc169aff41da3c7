// The shell's file operation, for one copy at a time.
#pragma once

#include <string_view>

#include "platform/win32/Types.h"

inline constexpr UINT FO_MOVE = 1;
inline constexpr UINT FO_COPY = 2;
inline constexpr UINT FO_DELETE = 3;
inline constexpr UINT FO_RENAME = 4;

inline constexpr FILEOP_FLAGS FOF_MULTIDESTFILES = 0x0001;
inline constexpr FILEOP_FLAGS FOF_SILENT = 0x0004;
inline constexpr FILEOP_FLAGS FOF_RENAMEONCOLLISION = 0x0008;
inline constexpr FILEOP_FLAGS FOF_NOCONFIRMATION = 0x0010;
inline constexpr FILEOP_FLAGS FOF_ALLOWUNDO = 0x0040;
inline constexpr FILEOP_FLAGS FOF_FILESONLY = 0x0080;
inline constexpr FILEOP_FLAGS FOF_SIMPLEPROGRESS = 0x0100;
inline constexpr FILEOP_FLAGS FOF_NOCONFIRMMKDIR = 0x0200;
inline constexpr FILEOP_FLAGS FOF_NOERRORUI = 0x0400;

// The shell's own result for a file copied onto itself.
inline constexpr int DE_SAMEFILE = 0x71;

struct SHFILEOPSTRUCTA {
  HWND hwnd;
  UINT wFunc;
  LPCSTR pFrom;   // double-NUL-terminated list
  LPCSTR pTo;     // double-NUL-terminated list
  FILEOP_FLAGS fFlags;
  BOOL fAnyOperationsAborted;
  LPVOID hNameMappings;
  LPCSTR lpszProgressTitle;
};

// FO_COPY of one file: creates missing folders, overwrites (also a read-only
// destination) under FOF_NOCONFIRMATION, keeps attributes and modification
// time, never leaves a half-written file under the final name. A file is
// never copied onto itself (DE_SAMEFILE). Non-zero on failure, after the
// shell's own error box unless FOF_NOERRORUI. The box offers OK and Cancel:
// Cancel gives ERROR_CANCELLED with fAnyOperationsAborted set, as a question
// of the shell answered No does.
int SHFileOperationA(SHFILEOPSTRUCTA* lpFileOp);

// The shell's error box for the copy of `from` that failed with `error`
// ("Cannot copy <name>: <reason>", OK and Cancel). True when the user chose
// Cancel: the copying is to stop.
bool ShowCopyError(std::string_view from, DWORD error);
