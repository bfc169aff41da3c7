// Times the registration of one SQL Server data source whose DSN is a deep
// key path, and prints the size of the hive it leaves and the peak memory.
//
//   bench_registry [levels] [characters-per-level]
//
// Runs on a fresh machine folder in the temporary folder and removes it.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "lister/SetupState.h"
#include "platform/machine/Machine.h"
#include "platform/registry/Registry.h"
#include "platform/window/scripted/ScriptedBackend.h"
#include "registration/OdbcDataSources.h"
#include "registration/RegistrationState.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const int levels = argc > 1 ? std::atoi(argv[1]) : 512;
  const size_t width = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 8;

  const fs::path folder = fs::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  platform::Machine::UseFolder(folder);
  platform::ScriptedBackend::Install();
  for (int slot = 1; slot <= kTableSlots; ++slot) {
    RegistrationState.SQLRegistrantTable[slot].DSN = kNotInUse;
  }
  SetupState.sDestFolder = "C:\\SITE";

  // "SOFTWARE\ODBC\ODBC.INI\" holds three levels; the DSN makes the rest.
  std::string dsn;
  for (int level = 4; level <= levels; ++level) {
    if (!dsn.empty()) dsn += '\\';
    dsn += std::string(width, 'k');
  }
  RegistrationState.SQLRegistrantTable[1] = {dsn, "sqldrv.dll", "WEBSRV", "1", "sorn", "No"};

  const auto start = std::chrono::steady_clock::now();
  RegisterSQLDataSources();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  HKEY key = nullptr;
  const std::string keyPath = "SOFTWARE\\ODBC\\ODBC.INI\\" + dsn;
  const bool registered =
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
  if (registered) RegCloseKey(key);

  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto hiveBytes = fs::exists(platform::Machine::Current().HivePath())
                             ? fs::file_size(platform::Machine::Current().HivePath())
                             : 0;
  std::printf("levels %d of %zu characters (DSN %zu bytes): %s, %.2f s, hive %ju bytes, "
              "peak memory %ld MB\n",
              levels, width, dsn.size(), registered ? "registered" : "refused", seconds,
              static_cast<uintmax_t>(hiveBytes), usage.ru_maxrss / 1024);
  fs::remove_all(folder);
  return 0;
}
