// Times the work that grows with a product on a generated tree: the listing,
// the copy of step 7 and the server-name pass of step 13, each against what
// the host's own tools take for the same tree (cp -r, sed -i), and the text
// replacement alone on one large file with many occurrences.
//
//   bench_deploy [--qt] [folders] [files-per-folder] [kilobytes-per-file]
//
// --qt shows the main window with the Qt backend (QT_QPA_PLATFORM=offscreen
// serves), so that every status text is drawn; else the scripted backend.
// Runs on a fresh machine folder in the temporary folder and removes it.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "deploy/ServerNameReplacement.h"
#include "lister/FileLister.h"
#include "lister/SetupState.h"
#include "platform/files/Machine.h"
#include "platform/files/Paths.h"
#include "platform/window/qt/QtBackend.h"
#include "platform/window/scripted/ScriptedBackend.h"
#include "wizard/frmInstaller.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr char kPlaceholder[] = "%%SERVERNAME%%";
constexpr char kMachineName[] = "WEBSRV1";

double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs a host tool without a shell and waits for it.
void RunTool(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", args[0]);
    std::exit(1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// A page of about `bytes` bytes with the placeholder every 2 KB, CR LF ends.
std::string Page(size_t bytes) {
  std::string line = "<td><a href=\"http://" + std::string(kPlaceholder) +
                     "/sorn/query.idc?id=1\">Velmora Sorn</a></td>\r\n";
  std::string filler(2048 - line.size(), 'x');
  filler.back() = '\n';
  std::string page;
  while (page.size() < bytes) page += line + filler;
  page.resize(bytes);
  return page;
}

void GenerateTree(const fs::path& root, int folders, int filesPerFolder, size_t bytesPerFile) {
  const char* kinds[] = {".htm", ".idc", ".asx", ".gif", ".mdb", ".txt"};
  const std::string page = Page(bytesPerFile);
  std::string binary(bytesPerFile, '\0');
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 131 + 7);
  for (int f = 0; f < folders; ++f) {
    const fs::path folder = root / ("Folder" + std::to_string(f)) / "Sub";
    fs::create_directories(folder);
    for (int i = 0; i < filesPerFolder; ++i) {
      const char* kind = kinds[i % 6];
      const bool text = i % 6 < 3 || i % 6 == 5;
      std::ofstream(folder / ("file" + std::to_string(i) + kind), std::ios::binary)
          << (text ? page : binary);
    }
  }
}

// A 4 x 4 picture as a 24-bit BMP, for the window's background.
std::string SmallBitmap() {
  auto le = [](uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  const uint32_t pixels = 4 * 4 * 3;
  return "BM" + le(54 + pixels, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(4, 4) + le(4, 4) +
         le(1, 2) + le(24, 2) + le(0, 4) + le(pixels, 4) + le(2835, 4) + le(2835, 4) +
         le(0, 4) + le(0, 4) + std::string(pixels, '\x80');
}

void Report(const char* what, double seconds, double megabytes) {
  std::printf("%-44s %8.3f s  %8.1f MB/s\n", what, seconds, megabytes / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const bool qt = argc > 1 && std::string(argv[1]) == "--qt";
  const int first = qt ? 2 : 1;
  const int folders = argc > first ? std::atoi(argv[first]) : 50;
  const int filesPerFolder = argc > first + 1 ? std::atoi(argv[first + 1]) : 60;
  const size_t kilobytes =
      argc > first + 2 ? static_cast<size_t>(std::atoll(argv[first + 2])) : 32;
  const size_t files = static_cast<size_t>(folders) * static_cast<size_t>(filesPerFolder);
  const double megabytes = static_cast<double>(files * kilobytes) / 1024.0;

  const fs::path machineFolder =
      fs::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()));
  platform::Machine::UseFolder(machineFolder);
  if (qt) {
    platform::StartQtWindowSystem(argc, argv);
  } else {
    platform::ScriptedBackend::Install();
  }
  const fs::path driveC = machineFolder / "drive_c";
  GenerateTree(driveC / "Kit" / "Site", folders, filesPerFolder, kilobytes * 1024);
  for (const char* name : {"setup.cfg", "default.cfg"}) {
    std::ofstream(driveC / "Kit" / name, std::ios::binary)
        << "[appearance]\r\nsetuptitle = Velmora Sorn\r\nrecursedir = Site\r\n"
        << "descfile = setup.cfg\r\nBkgroundBitMap = back.bmp\r\n"
        << "destdrive = C:\r\ndestpath = \\VELMORA\r\n"
        << "[Server Name Replacee]\r\nreplacee = " << kPlaceholder << "\r\n";
  }
  std::ofstream(driveC / "Kit" / "back.bmp", std::ios::binary) << SmallBitmap();
  platform::SetProgramFolder("C:\\Kit");
  std::printf("tree: %zu files in %d folders, %zu KB each, %.0f MB\n", files, folders * 2,
              kilobytes, megabytes);

  frmInstaller form;
  if (qt) form.Show();
  form.DescriptionFile.SetText("C:\\Kit\\setup.cfg");
  SetupState.sDestFolder = "C:\\VELMORA";
  SetupState.sMachineName = kMachineName;

  auto start = std::chrono::steady_clock::now();
  ListFilesRecursive("C:\\Kit\\Site");
  const double listing = Seconds(start);
  std::printf("%-44s %8.3f s  %zu files\n", "listing (ListFilesRecursive)", listing,
              SetupState.colFoundFiles.size());
  SetupState.colFoundFiles.clear();

  start = std::chrono::steady_clock::now();
  form.StepFileCopy1();
  Report("copy, step 7 (listing, status, shell copy)", Seconds(start), megabytes);

  start = std::chrono::steady_clock::now();
  RunTool({"cp", "-r", (driveC / "Kit" / "Site").string(), (driveC / "CPCOPY").string()});
  Report("cp -r", Seconds(start), megabytes);

  start = std::chrono::steady_clock::now();
  form.StepServerName();
  Report("server-name pass, step 13", Seconds(start), megabytes);

  // sed on the same kinds of files of the cp copy (sed rewrites every file it
  // is given, as the step does).
  std::vector<std::string> sed = {"sed", "-i", std::string("s/") + kPlaceholder + "/" +
                                                   kMachineName + "/g"};
  for (const auto& entry : fs::recursive_directory_iterator(driveC / "CPCOPY")) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".htm" || ext == ".idc" || ext == ".asx") sed.push_back(entry.path().string());
  }
  start = std::chrono::steady_clock::now();
  RunTool(sed);
  Report("sed -i on the same files", Seconds(start), megabytes / 2);

  // The replacement alone: linear whatever the number of occurrences.
  for (size_t size : {size_t{16} << 20, size_t{64} << 20}) {
    std::string text = Page(size);
    for (size_t i = 0; i + 1 < text.size(); i += 64) text.replace(i, 14, kPlaceholder);
    start = std::chrono::steady_clock::now();
    ReplaceAllText(text, kPlaceholder, kMachineName);
    char label[64];
    std::snprintf(label, sizeof label, "ReplaceAllText, %zu MB, one per 64 bytes", size >> 20);
    Report(label, Seconds(start), static_cast<double>(size >> 20));
  }

  std::error_code ignored;
  fs::remove_all(machineFolder, ignored);
  return 0;
}
