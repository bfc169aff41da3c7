/*
 * Keeps the one current machine in a static slot, filled by a registered opener when Current first
 * finds it empty.
 */
#include "platform/files/MachinePlace.h"

#include <memory>
#include <stdexcept>

namespace platform {
namespace {

std::unique_ptr<MachinePlace>& CurrentSlot() {
  static std::unique_ptr<MachinePlace> current;
  return current;
}

void (*machineOpener)() = nullptr;

}  // namespace

const MachinePlace& MachinePlace::Current() {
  // Only an opener that calls Open fills the slot; otherwise Current throws.
  if (!CurrentSlot() && machineOpener != nullptr) machineOpener();
  if (!CurrentSlot())
    throw std::logic_error("no machine is open: the program opens one when it starts");
  return *CurrentSlot();
}

void MachinePlace::Open(MachinePlace place) {
  CurrentSlot() = std::make_unique<MachinePlace>(std::move(place));
}

void MachinePlace::SetOpener(void (*opener)()) { machineOpener = opener; }

}  // namespace platform
