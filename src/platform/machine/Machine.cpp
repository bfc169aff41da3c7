#include "platform/machine/Machine.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/machine/ComputerName.h"
#include "platform/files/FileSizeLimit.h"
#include "platform/files/HostNames.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Text.h"

namespace platform {
namespace {

std::unique_ptr<Machine>& CurrentSlot() {
  static std::unique_ptr<Machine> current;
  return current;
}

// A master device of 25 MB, kept sparse so that it costs no space.
constexpr off_t kMasterDeviceBytes = 25 * 1024 * 1024;

const char kDefaultIni[] =
    "; The settings of this machine. Every setting has a default that serves.\n"
    "\n"
    "[machine]\n"
    "; Empty: the host name (first label, upper case, at most 15 characters).\n"
    "; Else at most 15 letters, digits and hyphens.\n"
    "computer_name=\n"
    "windows_directory=C:\\WINNT\n"
    "\n"
    "[sqlserver]\n"
    "data_directory=C:\\MSSQL\\DATA\n"
    "; no: the service is stopped and connections fail.\n"
    "running=yes\n"
    "\n"
    "[batch]\n"
    "interpreter=/bin/sh\n"
    "\n"
    "[drives]\n"
    "; Letter=host folder; a relative folder lies in the machine folder.\n"
    "C=drive_c\n"
    "Z=/\n";

std::filesystem::path DefaultFolder() {
  if (const char* env = std::getenv("VELMORA_MACHINE"); env != nullptr && *env != '\0')
    return env;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    if (passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
  }
  if (home == nullptr) home = "/tmp";
  return std::filesystem::path(home) / ".local/share/velmora/machine";
}

[[noreturn]] void RaiseMachineFailure(const std::string& hostText) {
  throw Failure(kPathFileAccessError, ApplicationTitle(), hostnames::AnsiName(hostText));
}

// Makes `folder` and its missing parents with `mode`, less what the umask
// takes away; with `exactly`, with `mode` whatever the umask.
void MakeFolders(const std::filesystem::path& folder, mode_t mode, bool exactly) {
  std::filesystem::path level;
  for (const std::filesystem::path& part : folder.lexically_normal()) {
    level /= part;
    if (part.empty() || level == level.root_path()) continue;
    if (::mkdir(level.c_str(), mode) == 0) {
      if (exactly) ::chmod(level.c_str(), mode);
      continue;
    }
    struct stat st;
    if (errno == EEXIST && ::stat(level.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    const int error = errno == EEXIST ? ENOTDIR : errno;
    RaiseMachineFailure("The machine folder " + folder.string() + " cannot be created: " +
                        std::generic_category().message(error));
  }
}

// The machine folder holds machine.ini, which names the program that runs
// every batch, so it is its owner's alone whatever the umask, and so is
// every folder above it that the machine makes (write in one of those, and
// the machine folder can be renamed away and another put in its place).
// What the machine makes inside it no other user may write even where the
// umask would let them.
constexpr mode_t kMachineFolderMode = 0700;
constexpr mode_t kDriveFolderMode = 0755;
constexpr mode_t kMachineFileMode = 0644;

void WriteDefaultIni(const std::filesystem::path& ini) {
  const int fd = ::open(ini.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kMachineFileMode);
  bool written = fd >= 0;
  const std::string_view text = kDefaultIni;
  size_t done = 0;
  while (written && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  if (fd >= 0 && ::close(fd) != 0) written = false;
  if (!written) {
    if (fd >= 0) ::unlink(ini.c_str());
    RaiseMachineFailure("The machine settings " + ini.string() + " cannot be written.");
  }
}

bool ReadYesNo(const std::string& value, bool& out) {
  std::string v = LCase(value);
  if (v == "yes" || v == "true" || v == "1") { out = true; return true; }
  if (v == "no" || v == "false" || v == "0") { out = false; return true; }
  return false;
}

}  // namespace

// Every fault names the file and the line, so the person who edited it can
// mend it.
void ReadMachineSettings(const std::filesystem::path& folder, const std::filesystem::path& ini,
                  MachineSettings& settings) {
  std::ifstream in(ini, std::ios::binary);
  if (!in) RaiseMachineFailure("The machine settings " + ini.string() + " cannot be read.");
  std::string section;
  std::string raw;
  int lineNumber = 0;
  int windowsLine = 0;  // where the two folders were set, for a fault found later
  int dataLine = 0;
  auto fault = [&](const std::string& why) {
    RaiseMachineFailure(ini.string() + ", line " + std::to_string(lineNumber) + ": " + why);
  };
  while (std::getline(in, raw)) {
    ++lineNumber;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line = Trim(raw);
    while (!line.empty() && line.front() == '\t') line = Trim(line.substr(1));
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') fault("a section name must end with ']'.");
      section = LCase(Trim(line.substr(1, line.size() - 2)));
      if (section != "machine" && section != "sqlserver" && section != "batch" &&
          section != "drives")
        fault("unknown section [" + section + "].");
      continue;
    }
    size_t equals = line.find('=');
    if (equals == std::string::npos) fault("expected key=value.");
    std::string key = LCase(Trim(line.substr(0, equals)));
    std::string value = Trim(line.substr(equals + 1));
    if (section.empty()) fault("a setting before the first section.");
    if (section == "machine" && key == "computer_name") {
      // Refused here, not cut or mended later: the name is written into
      // batch files that run, and a name the user did not mean must not
      // reach them.
      if (!value.empty() && !IsComputerName(value))
        fault("computer_name must be at most 15 letters A to Z, digits and hyphens, neither "
              "beginning nor ending with a hyphen nor digits alone (empty: the host name).");
      settings.computerName = value;
    } else if (section == "machine" && key == "windows_directory") {
      if (value.size() < 3 || value[1] != ':') fault("windows_directory must be like C:\\WINNT.");
      settings.windowsDirectory = value;
      windowsLine = lineNumber;
    } else if (section == "sqlserver" && key == "data_directory") {
      if (value.size() < 3 || value[1] != ':') fault("data_directory must be like C:\\MSSQL\\DATA.");
      settings.sqlDataDirectory = value;
      dataLine = lineNumber;
    } else if (section == "sqlserver" && key == "running") {
      if (!ReadYesNo(value, settings.sqlServerRunning)) fault("running must be yes or no.");
    } else if (section == "batch" && key == "interpreter") {
      if (value.empty()) fault("interpreter must name a program.");
      settings.batchInterpreter = value;
    } else if (section == "drives") {
      std::string letter = UCase(key);
      if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z')
        fault("a drive must be a letter A to Z.");
      if (value.empty()) fault("drive " + letter + " needs a host folder.");
      std::filesystem::path root = value;
      if (root.is_relative()) root = folder / root;
      settings.drives[letter[0]] = root.lexically_normal();
    } else {
      fault("unknown setting " + key + " in [" + section + "].");
    }
  }
  // The drives are known only at the end of the file.
  const std::pair<const std::string*, int> folders[] = {{&settings.windowsDirectory, windowsLine},
                                                        {&settings.sqlDataDirectory, dataLine}};
  for (const auto& [folderSetting, line] : folders) {
    if (settings.drives.count(UCase(folderSetting->substr(0, 1))[0]) == 0) {
      lineNumber = line;
      fault("the folder " + *folderSetting + " lies on a drive the machine does not have.");
    }
  }
}

Machine::Machine(std::filesystem::path folder) : folder_(std::move(folder)) {
  filesizelimit::IgnoreLimitSignal();
  MakeFolders(folder_, kMachineFolderMode, true);
  const std::filesystem::path ini = folder_ / "machine.ini";
  if (!std::filesystem::exists(ini)) WriteDefaultIni(ini);
  settings_.drives['C'] = folder_ / "drive_c";
  settings_.drives['Z'] = "/";
  ReadMachineSettings(folder_, ini, settings_);

  // The folders every Windows server has, and the SQL Server's master device.
  MakeFolders(settings_.drives.count('C') ? settings_.drives['C'] : folder_ / "drive_c",
              kDriveFolderMode, false);
  MakeFolders(hostnames::Resolve(settings_.drives, settings_.windowsDirectory + "\\System32"),
              kDriveFolderMode, false);
  const std::filesystem::path dataFolder =
      hostnames::Resolve(settings_.drives, settings_.sqlDataDirectory);
  MakeFolders(dataFolder, kDriveFolderMode, false);
  const std::filesystem::path master = hostnames::FindEntry(dataFolder, "MASTER.DAT");
  if (!std::filesystem::exists(master)) {
    int fd = ::open(master.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kMachineFileMode);
    if (fd < 0 || ::ftruncate(fd, kMasterDeviceBytes) != 0) {
      if (fd >= 0) ::close(fd);
      RaiseMachineFailure("The master device " + master.string() + " cannot be created.");
    }
    ::close(fd);
  }
}

// The rooms below read the machine from its place; machine.ini's name was
// checked when it was read, and a host name is made into one, so the name
// always fits the rule.
static void Publish(const Machine& machine) {
  std::string name = machine.Settings().computerName;
  if (name.empty()) {
    char host[256] = {};
    name = ::gethostname(host, sizeof host - 1) == 0 ? ComputerNameFromHostName(host) : "LOCALHOST";
  }
  MachinePlace::Open(MachinePlace(machine.Folder(), machine.Settings(), name));
}

Machine& Machine::Current() {
  std::unique_ptr<Machine>& current = CurrentSlot();
  if (!current) {
    current = std::make_unique<Machine>(DefaultFolder());
    Publish(*current);
    CompleteMachineState();
  }
  return *current;
}

void Machine::UseFolder(const std::filesystem::path& folder) {
  CurrentSlot() = std::make_unique<Machine>(folder);
  Publish(*CurrentSlot());
  CompleteMachineState();
}

void Machine::OpenOnFirstUse() {
  MachinePlace::SetOpener([] { Machine::Current(); });
}

}  // namespace platform
