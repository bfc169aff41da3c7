// SysInfo: supplies the Windows directory, looked up when the object is made.
#pragma once

#include <memory>
#include <string>

class SysInfo {
 public:
  SysInfo();  // looks the Windows directory up (GetWindowsDirectoryA)

  const std::string& WinDir() const { return winDir_; }
  void SetWinDir(std::string winDir) { winDir_ = std::move(winDir); }
  void INIT() {}

 private:
  std::string winDir_;
};

// A reference that creates its SysInfo on first use (any member access) and
// can be emptied, so the next use makes a fresh object.
class SysInfoRef {
 public:
  SysInfo* operator->();
  SysInfo& operator*() { return *operator->(); }
  bool HoldsObject() const { return object_ != nullptr; }
  void Release() { object_.reset(); }  // the next use makes a new SysInfo

 private:
  std::unique_ptr<SysInfo> object_;
};
