/*
 * Gives one fuzzing process a machine of its own. The constructor makes a folder named after the
 * process id, points the platform machine at it, keeps the bytes of its new hive, makes the kit
 * folder and installs the scripted window system. Each input's description file goes to the same
 * fixed path in the kit folder, and RestoreHive writes the kept hive back. InputParts splits an
 * input at NUL bytes into the parts a target reads.
 */
#include "FuzzMachine.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/files/FileIO.h"
#include "platform/machine/Machine.h"
#include "platform/window/scripted/ScriptedBackend.h"

namespace {

constexpr const char* kKitFolder = "C:\\kit";
constexpr const char* kDescriptionFile = "C:\\kit\\setup.cfg";

std::string HostBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

FuzzMachine::FuzzMachine()
    : folder_(std::filesystem::temp_directory_path() /
              ("velmora-fuzz-" + std::to_string(::getpid()))) {
  // Clears what an earlier process with the same id may have left.
  std::filesystem::remove_all(folder_);
  // No target connects to the SQL Server, and a new catalogue hashes the sa
  // password, which takes seconds under the sanitizers: an empty catalogue
  // file stands in for it.
  std::filesystem::create_directories(folder_);
  std::ofstream(platform::Machine(folder_).CataloguePath());
  platform::Machine::UseFolder(folder_);
  // Read right after UseFolder, before any input has registered anything.
  newHive_ = HostBytes(platform::Machine::Current().HivePath());
  platform::MakeFolder(kKitFolder);
  FreshWindowSystem();
}

FuzzMachine::~FuzzMachine() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string FuzzMachine::WriteDescriptionFile(std::string_view bytes) const {
  platform::WriteWholeFile(kDescriptionFile, bytes);
  return kDescriptionFile;
}

void FuzzMachine::RestoreHive() const {
  // Truncated, so a hive grown larger by an input leaves no old tail behind the kept bytes.
  std::ofstream out(platform::Machine::Current().HivePath(), std::ios::binary | std::ios::trunc);
  out << newHive_;
}

void FuzzMachine::FreshWindowSystem() { platform::ScriptedBackend::Install(); }

std::vector<std::string_view> InputParts(const uint8_t* data, size_t size, size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  // Once the NULs run out, rest is empty and every later part is empty: with count 3, "a\0b" gives
  // "a", "b" and "".
  while (parts.size() + 1 < count) {
    const size_t nul = rest.find('\0');
    parts.push_back(rest.substr(0, nul));
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  }
  parts.push_back(rest);
  return parts;
}
