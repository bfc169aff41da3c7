#include "TestMachine.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

#include "LockedEntries.h"

#include "lister/SetupState.h"
#include "platform/machine/Machine.h"
#include "registration/RegistrationState.h"

// A folder of a name no one holds: one left by a test that was killed, or
// that locked a file and ended before giving it back, is never reused.
TestMachine::TestMachine() {
  std::string name = (std::filesystem::temp_directory_path() /
                      ("velmora-test-" + std::to_string(::getpid()) + "-XXXXXX"))
                         .string();
  if (::mkdtemp(name.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
  folder_ = name;
  platform::Machine::UseFolder(folder_);
  SetupState = SetupStateData{};
  RegistrationState = RegistrationStateData{};
}

TestMachine::~TestMachine() {
  std::error_code failed;
  std::filesystem::remove_all(folder_, failed);
  if (!failed) return;
  UnlockEverythingIn(folder_);
  std::filesystem::remove_all(folder_, failed);
}
