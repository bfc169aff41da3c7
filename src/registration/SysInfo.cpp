#include "registration/SysInfo.h"

#include <array>

#include "platform/machine/SystemInfo.h"

namespace {
constexpr UINT kWinDirBufferSize = 150;
}

SysInfo::SysInfo() {
  std::array<char, kWinDirBufferSize> buffer{};
  UINT length = GetWindowsDirectoryA(buffer.data(), kWinDirBufferSize);
  // A directory that does not fit leaves the buffer empty; never read past it.
  if (length >= kWinDirBufferSize) return;
  winDir_.assign(buffer.data());
}

SysInfo* SysInfoRef::operator->() {
  if (!object_) object_ = std::make_unique<SysInfo>();
  return object_.get();
}
