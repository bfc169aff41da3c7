#include "TestMachine.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

#include "descfile/RegistrationState.h"
#include "lister/SetupState.h"
#include "platform/files/Machine.h"

namespace {
std::atomic<int> counter{0};
}

TestMachine::TestMachine() {
  folder_ = std::filesystem::temp_directory_path() /
            ("velmora-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(folder_);
  platform::Machine::UseFolder(folder_);
  SetupState = SetupStateData{};
  RegistrationState = RegistrationStateData{};
}

TestMachine::~TestMachine() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}
