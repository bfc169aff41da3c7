// Times the work that grows with a product on a generated tree, each side by
// side with what the host's own tools take for the same tree in the same
// run, and prints the ratios: the copy of step 7 against cp -r, cp -a,
// rsync -a --whole-file and tar c | tar x, the server-name pass of step 13
// against sed -i and perl -pi on the same files, the text replacement alone
// on the Qt backend against the scripted one, and the peak memory of the
// server-name pass on a file of the largest size read. The pieces of a
// round run one after another, each after a sync, in an order that turns
// by one each round; the median of the per-round ratios counts, printed with
// their spread and the ratio of the bests. Beside them, what each piece
// takes a file: its time, the processor time of all its threads and
// processes, and for a step that of the window's thread alone (in the
// program and in the kernel), which shows on any disk what the step costs
// a file besides the kernel's copying. A tool that is not installed is
// left out, and said to be. Clicks' waits on the Qt backend are printed
// round by round beside the machine's load average.
//
//   bench_deploy [--qt] [--rounds N] [--tree small|large]
//                [--folders 50x1] [--files 60] [--kb 32] [--web 1/2] [--every 2]
//
// --qt     shows the main window with the Qt backend (QT_QPA_PLATFORM=offscreen
//          serves), so that every status text is drawn; else the scripted one
// --rounds how many times each piece of work runs
// --tree   small: 3,000 files in 100 folders, 94 MB (the default)
//          large: 10,000 files in 310 nested folders, 195 MB, a third of them
//          web files with the placeholder three times each
// --folders the folders at each level below the source folder: "10x5x4" is
//          ten folders of five folders of four; files lie in the last level
// --files  files in each folder of the last level
// --kb     kilobytes a file
// --web    the share of web files (.htm, .idc, .asx) that hold the placeholder;
//          the others are .gif, .mdb and .txt files
// --every  kilobytes between two placeholders of a web file
//
// Runs on a fresh machine folder in the temporary folder and removes it.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "deploy/ServerNameReplacement.h"
#include "lister/FileLister.h"
#include "lister/SetupState.h"
#include "platform/machine/Machine.h"
#include "platform/files/Paths.h"
#include "platform/window/qt/QtBackend.h"
#include "platform/testprobe/QtProbe.h"
#include "platform/window/scripted/ScriptedBackend.h"
#include "wizard/frmInstaller.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr char kPlaceholder[] = "%%SERVERNAME%%";
constexpr char kMachineName[] = "WEBSRV1";

struct Shape {
  std::vector<int> folders = {50, 1};
  int files = 60;
  size_t kilobytes = 32;
  int webShare = 1, webOf = 2;  // web files: webShare of every webOf
  size_t everyKilobytes = 2;
};

struct Options {
  bool qt = false;
  int rounds = 3;
  Shape shape;
};

double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double SecondsOf(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Processor time so far, in the program and in the kernel: of this process
// (all its threads) and of the children it waited for, or of the calling
// thread alone.
struct CpuTime {
  double user = 0;
  double kernel = 0;
  double Total() const { return user + kernel; }
  CpuTime operator-(const CpuTime& o) const { return {user - o.user, kernel - o.kernel}; }
};
CpuTime CpuOf(int who) {
  rusage use{};
  ::getrusage(who, &use);
  return {SecondsOf(use.ru_utime), SecondsOf(use.ru_stime)};
}
CpuTime ProcessesCpu() {
  const CpuTime self = CpuOf(RUSAGE_SELF), children = CpuOf(RUSAGE_CHILDREN);
  return {self.user + children.user, self.kernel + children.kernel};
}

// One run of a piece: its time, the processor time of all that ran for it,
// and that of the thread that ran it (the window's, for a step).
struct Timing {
  double seconds = 0;
  double cpu = 0;
  CpuTime thread;
};

// Each piece starts with nothing left to write back: the dirty pages of the
// piece before would otherwise be written while this one runs.
Timing Time(const std::function<void()>& work) {
  ::sync();
  const CpuTime processes = ProcessesCpu(), thread = CpuOf(RUSAGE_THREAD);
  const auto start = std::chrono::steady_clock::now();
  work();
  const double seconds = Seconds(start);
  return {seconds, (ProcessesCpu() - processes).Total(), CpuOf(RUSAGE_THREAD) - thread};
}

// Runs a program without a shell and waits for it.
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

// A page of `bytes` bytes with the placeholder every `every` bytes, CR LF ends.
std::string Page(size_t bytes, size_t every) {
  std::string line = "<td><a href=\"http://" + std::string(kPlaceholder) +
                     "/sorn/query.idc?id=1\">Velmora Sorn</a></td>\r\n";
  std::string filler(every - line.size(), 'x');
  filler.back() = '\n';
  std::string page;
  while (page.size() < bytes) page += line + filler;
  page.resize(bytes);
  return page;
}

bool IsWebKind(const fs::path& file) {
  const std::string ext = file.extension().string();
  return ext == ".htm" || ext == ".idc" || ext == ".asx";
}

// Fills `folder` with the folders of the shape's levels from `level` on, and
// the files in the last; returns how many folders it made below `folder`.
size_t GenerateFolder(const fs::path& folder, const Shape& shape, size_t level,
                      const std::string& page, const std::string& binary, size_t& fileNumber) {
  fs::create_directories(folder);
  if (level == shape.folders.size()) {
    const char* web[] = {".htm", ".idc", ".asx"};
    const char* other[] = {".gif", ".txt", ".mdb"};
    const auto of = static_cast<size_t>(shape.webOf);
    for (int i = 0; i < shape.files; ++i, ++fileNumber) {
      const bool isWeb = fileNumber % of < static_cast<size_t>(shape.webShare);
      const std::string kind = (isWeb ? web : other)[fileNumber / of % 3];
      std::ofstream(folder / ("file" + std::to_string(i) + kind), std::ios::binary)
          << (isWeb || kind == ".txt" ? page : binary);
    }
    return 0;
  }
  size_t made = 0;
  for (int f = 0; f < shape.folders[level]; ++f) {
    const std::string name = shape.folders[level] == 1 ? "Sub" : "Folder" + std::to_string(f);
    made += 1 + GenerateFolder(folder / name, shape, level + 1, page, binary, fileNumber);
  }
  return made;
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

// The kit in the program's folder C:\Kit: description files and picture.
void WriteKit(const fs::path& kit) {
  fs::create_directories(kit);
  for (const char* name : {"setup.cfg", "default.cfg"}) {
    std::ofstream(kit / name, std::ios::binary)
        << "[appearance]\r\nsetuptitle = Velmora Sorn\r\nrecursedir = Site\r\n"
        << "descfile = setup.cfg\r\nBkgroundBitMap = back.bmp\r\n"
        << "destdrive = C:\r\ndestpath = \\VELMORA\r\n"
        << "[Server Name Replacee]\r\nreplacee = " << kPlaceholder << "\r\n";
  }
  std::ofstream(kit / "back.bmp", std::ios::binary) << SmallBitmap();
}

void StartBackend(const Options& options, int& argc, char** argv) {
  if (options.qt) {
    platform::StartQtWindowSystem(argc, argv);
  } else {
    platform::ScriptedBackend::Install();
  }
}

// The machine's load average over the last minute, five and fifteen, as
// /proc/loadavg gives it: the waits and ratios stand beside it.
std::string LoadAverage() {
  std::ifstream file("/proc/loadavg");
  double one = 0, five = 0, fifteen = 0;
  file >> one >> five >> fifteen;
  char text[64];
  std::snprintf(text, sizeof text, "load %.2f %.2f %.2f", one, five, fifteen);
  return text;
}

// The best of the rounds, and the ratio of two bests.
struct Best {
  double seconds = 1e300;
  void Add(double s) { seconds = std::min(seconds, s); }
  void Add(const Timing& t) { Add(t.seconds); }
};

void Row(const char* work, const Best& program, const char* tool, const Best& host) {
  std::printf("%-28s %8.3f s   %-26s %8.3f s   ratio %5.2f\n", work, program.seconds, tool,
              host.seconds, program.seconds / host.seconds);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One piece of work timed once a round: the program's step or a host tool.
struct Piece {
  Piece(std::string n, std::function<Timing()> r) : name(std::move(n)), run(std::move(r)) {}
  std::string name;
  std::function<Timing()> run;
  std::vector<double> seconds;  // by round
  std::vector<Timing> timings;  // by round
};

// Whether `program` is found on the PATH.
bool Installed(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t at = 0;
  while (at <= dirs.size()) {
    size_t colon = dirs.find(':', at);
    if (colon == std::string::npos) colon = dirs.size();
    const std::string candidate = dirs.substr(at, colon - at) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    at = colon + 1;
  }
  return false;
}

// The program's piece (the first) against each tool's: the median of the
// per-round ratios, their spread, and the ratio of the two bests.
void Ratios(const char* work, const std::vector<Piece>& pieces) {
  const Piece& program = pieces.front();
  std::printf("%-28s median %7.3f s   best %7.3f s\n", work, Median(program.seconds),
              *std::min_element(program.seconds.begin(), program.seconds.end()));
  for (size_t p = 1; p < pieces.size(); ++p) {
    const Piece& tool = pieces[p];
    std::vector<double> ratios;
    for (size_t r = 0; r < program.seconds.size(); ++r)
      ratios.push_back(program.seconds[r] / tool.seconds[r]);
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("  / %-24s median %5.2f  (%.2f to %.2f)   best %5.2f   %s %.3f s median\n",
                tool.name.c_str(), Median(ratios), *low, *high,
                *std::min_element(program.seconds.begin(), program.seconds.end()) /
                    *std::min_element(tool.seconds.begin(), tool.seconds.end()),
                tool.name.c_str(), Median(tool.seconds));
  }
}

// What each piece took a file, medians of the rounds: time and processor
// time; for the step (the first), the window's thread's own processor time,
// in the program and in the kernel.
void PerFile(const std::vector<Piece>& pieces, size_t files) {
  auto us = [files](double seconds) { return seconds * 1e6 / static_cast<double>(files); };
  for (const Piece& piece : pieces) {
    std::vector<double> cpu, user, kernel;
    for (const Timing& t : piece.timings) {
      cpu.push_back(t.cpu);
      user.push_back(t.thread.user);
      kernel.push_back(t.thread.kernel);
    }
    std::printf("  %-26s %6.1f us a file, processor %6.1f us", piece.name.c_str(),
                us(Median(piece.seconds)), us(Median(cpu)));
    if (&piece == &pieces.front())
      std::printf(", window's thread %.1f us (program %.1f, kernel %.1f)",
                  us(Median(user) + Median(kernel)), us(Median(user)), us(Median(kernel)));
    std::printf("\n");
  }
}

// Runs each piece once, starting with the piece `first` and taking the
// others in turn, so that no piece always runs first or after the same one.
void RunRotated(std::vector<Piece>& pieces, size_t first) {
  for (size_t i = 0; i < pieces.size(); ++i) {
    Piece& piece = pieces[(first + i) % pieces.size()];
    piece.timings.push_back(piece.run());
    piece.seconds.push_back(piece.timings.back().seconds);
  }
}

// How long clicks waited during a step on the Qt backend, round by round:
// for 99 clicks in a hundred and for the longest, with the load average at
// the end of each round's step.
struct ClickWaits {
  std::vector<double> share99Ms;
  std::vector<double> longestMs;
  std::vector<std::string> loads;

  void Print(const char* step) const {
    if (share99Ms.empty()) return;
    const auto [low, high] = std::minmax_element(share99Ms.begin(), share99Ms.end());
    std::printf("clicks during %-14s 99%% waited within %.1f ms median (%.1f to %.1f), "
                "longest %.1f ms\n", step, Median(share99Ms), *low, *high,
                *std::max_element(longestMs.begin(), longestMs.end()));
    for (size_t r = 0; r < share99Ms.size(); ++r)
      std::printf("    round %zu: 99%% within %6.1f ms, longest %6.1f ms, %s\n", r + 1,
                  share99Ms[r], longestMs[r], loads[r].c_str());
  }
};

// Times `work`; on the Qt backend also measures how long clicks wait.
Timing Work(const Options& options, const std::function<void()>& work, ClickWaits& clicks) {
  if (!options.qt) return Time(work);
  ::sync();
  platform::qt::EventWaits waits(std::chrono::microseconds(2900));
  const Timing seconds = Time(work);
  waits.Stop();
  auto ms = [](std::chrono::microseconds us) { return static_cast<double>(us.count()) / 1000.0; };
  clicks.share99Ms.push_back(ms(waits.WaitOfShare(0.99)));
  clicks.longestMs.push_back(ms(waits.LongestWait()));
  clicks.loads.push_back(LoadAverage());
  return seconds;
}

// The waits of clicks on this machine at its present load with no file
// work at all: a loop that asks for the pending events to run, as the steps
// do, between pieces of pure computation of about a file's copy. What the
// steps' waits exceed this by comes from their file work (the program's or
// the disk's), not from the machine's scheduling.
void IdleLoop(const Options& options, double seconds, ClickWaits& clicks) {
  Work(options, [&] {
    const auto start = std::chrono::steady_clock::now();
    volatile uint64_t sink = 0;
    while (Seconds(start) < seconds) {
      platform::DoEvents();
      for (int i = 0; i < 20000; ++i) sink = sink + static_cast<uint64_t>(i) * 31;
    }
  }, clicks);
}

int RunTrees(const Options& options, int argc, char** argv) {
  const Shape& shape = options.shape;
  const fs::path machineFolder =
      fs::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()));
  platform::Machine::UseFolder(machineFolder);
  StartBackend(options, argc, argv);
  const fs::path driveC = machineFolder / "drive_c";
  const fs::path source = driveC / "Kit" / "Site";
  const fs::path installed = driveC / "VELMORA";
  WriteKit(driveC / "Kit");
  size_t fileNumber = 0;
  const std::string page = Page(shape.kilobytes * 1024, shape.everyKilobytes * 1024);
  std::string binary(shape.kilobytes * 1024, '\0');
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 131 + 7);
  const size_t folders = GenerateFolder(source, shape, 0, page, binary, fileNumber);
  const double megabytes = static_cast<double>(fileNumber * shape.kilobytes) / 1024.0;
  platform::SetProgramFolder("C:\\Kit");
  std::printf("tree: %zu files in %zu folders, %zu KB each, %.0f MB, %d/%d web files; "
              "%s backend; %d rounds; %s\n",
              fileNumber, folders, shape.kilobytes, megabytes, shape.webShare, shape.webOf,
              options.qt ? "Qt" : "scripted", options.rounds, LoadAverage().c_str());

  frmInstaller form;
  if (options.qt) form.Show();
  form.DescriptionFile.SetText("C:\\Kit\\setup.cfg");
  SetupState.sDestFolder = "C:\\VELMORA";
  SetupState.sMachineName = kMachineName;

  // Each tool copies into a folder of its own; sed and perl then rewrite
  // the copies of cp -r and cp -a, as the step rewrites the program's.
  const std::string src = source.string();
  auto copyOf = [&](const char* name) { return (driveC / name).string(); };
  auto tool = [](std::vector<std::string> argv) {
    return [argv] { return Time([&] { RunTool(argv); }); };
  };
  ClickWaits clicks7, clicks13, clicksIdle;
  std::vector<Piece> copies = {
      {"step 7", [&] { return Work(options, [&] { form.StepFileCopy1(); }, clicks7); }},
      {"cp -r", tool({"cp", "-r", src, copyOf("CP_R")})},
      {"cp -a", tool({"cp", "-a", src, copyOf("CP_A")})},
      {"rsync -a --whole-file",
       tool({"rsync", "-a", "--whole-file", src + "/", copyOf("RSYNC") + "/"})},
      {"tar c | tar x",
       tool({"sh", "-c", "mkdir \"$2\" && tar -C \"$1\" -cf - . | tar -C \"$2\" -xf -", "sh", src,
             copyOf("TAR")})},
  };
  std::vector<Piece> passes = {
      {"step 13", [&] { return Work(options, [&] { form.StepServerName(); }, clicks13); }},
      {"sed -i", nullptr},
      {"perl -pi", nullptr},
  };
  for (auto* pieces : {&copies, &passes}) {
    std::erase_if(*pieces, [](const Piece& piece) {
      if (piece.name.starts_with("step")) return false;
      const std::string program = piece.name.substr(0, piece.name.find(' '));
      if (Installed(program)) return false;
      std::printf("%s is not installed: not compared\n", program.c_str());
      return true;
    });
  }

  Best listing;
  for (int round = 0; round < options.rounds; ++round) {
    std::error_code ignored;
    fs::remove_all(installed, ignored);
    for (const char* name : {"CP_R", "CP_A", "RSYNC", "TAR"}) fs::remove_all(driveC / name, ignored);
    listing.Add(Time([&] { ListFilesRecursive("C:\\Kit\\Site"); }));
    SetupState.colFoundFiles.clear();
    RunRotated(copies, static_cast<size_t>(round));

    // sed and perl each rewrite the web files of a copy, every file they
    // are given, as the step does.
    const std::string replace = std::string("s/") + kPlaceholder + "/" + kMachineName + "/g";
    for (Piece& piece : passes) {
      const char* copy = piece.name == "sed -i" ? "CP_R" : piece.name == "perl -pi" ? "CP_A" : "";
      if (*copy == '\0') continue;
      std::vector<std::string> command = piece.name == "sed -i"
                                             ? std::vector<std::string>{"sed", "-i", replace}
                                             : std::vector<std::string>{"perl", "-pi", "-e", replace};
      if (!fs::exists(driveC / copy)) RunTool({"cp", "-a", src, copyOf(copy)});
      for (const auto& entry : fs::recursive_directory_iterator(driveC / copy)) {
        if (IsWebKind(entry.path())) command.push_back(entry.path().string());
      }
      piece.run = tool(command);
    }
    RunRotated(passes, static_cast<size_t>(round));
    if (options.qt) IdleLoop(options, std::min(1.0, copies.front().seconds.back()), clicksIdle);
  }
  std::printf("%-28s %8.3f s best\n", "listing (ListFilesRecursive)", listing.seconds);
  Ratios("copy, step 7", copies);
  PerFile(copies, fileNumber);
  Ratios("server-name pass, step 13", passes);
  if (options.qt) {
    std::printf("an event handed on every 2.9 ms during the steps:\n");
    clicks7.Print("step 7");
    clicks13.Print("step 13");
    clicksIdle.Print("no file work");
  }
  std::printf("%s at the end\n", LoadAverage().c_str());
  std::error_code ignored;
  fs::remove_all(machineFolder, ignored);
  return 0;
}

// The replacement alone, on the backend of the options and on the scripted
// one, taking turns: linear whatever the number of occurrences, and the
// pending events it lets run per occurrence cost next to nothing.
void RunReplaceAllText(const Options& options, int argc, char** argv) {
  const size_t size = size_t{64} << 20;
  std::string text = Page(size, 2048);
  for (size_t i = 0; i + 1 < text.size(); i += 64) text.replace(i, 14, kPlaceholder);
  Best chosen, scripted;
  for (int round = 0; round < options.rounds; ++round) {
    StartBackend(options, argc, argv);
    std::string work = text;
    chosen.Add(Time([&] { ReplaceAllText(work, kPlaceholder, kMachineName); }));
    platform::ScriptedBackend::Install();
    work = text;
    scripted.Add(Time([&] { ReplaceAllText(work, kPlaceholder, kMachineName); }));
  }
  char label[64];
  std::snprintf(label, sizeof label, "ReplaceAllText, %s", options.qt ? "Qt" : "scripted");
  Row(label, chosen, "the same, scripted", scripted);
  std::printf("%-28s 64 MB, one placeholder per 64 bytes\n", "");
}

// A line of /proc/self/status ("VmHWM:", the peak resident memory), in KB.
double KilobytesOf(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + field.size());
  }
  return 0;
}

// In a process of its own, so that nothing else counts: the peak memory of
// the server-name pass over one web file of 256 MB, the largest that is
// read whole.
int RunPeakMemory(const Options& options, int argc, char** argv) {
  const fs::path machineFolder =
      fs::temp_directory_path() / ("velmora-bench-memory-" + std::to_string(::getpid()));
  platform::Machine::UseFolder(machineFolder);
  StartBackend(options, argc, argv);
  const fs::path driveC = machineFolder / "drive_c";
  WriteKit(driveC / "Kit");
  fs::create_directories(driveC / "VELMORA");
  const size_t size = size_t{256} << 20;
  {
    const std::string chunk = Page(size_t{1} << 20, 2048);
    std::ofstream file(driveC / "VELMORA" / "big.htm", std::ios::binary);
    for (size_t written = 0; written < size; written += chunk.size()) file << chunk;
  }
  platform::SetProgramFolder("C:\\Kit");
  frmInstaller form;
  if (options.qt) form.Show();
  form.DescriptionFile.SetText("C:\\Kit\\setup.cfg");
  SetupState.sDestFolder = "C:\\VELMORA";
  SetupState.sMachineName = kMachineName;
  SetupState.colInstalledFiles = {"big.htm"};  // as step 7 would have installed it
  // The peak of this process's memory since the start of the pass: "5" to
  // clear_refs sets the peak to what is resident now.
  std::ofstream("/proc/self/clear_refs") << "5";
  const double before = KilobytesOf("VmRSS:");
  form.StepServerName();
  const double grown = (KilobytesOf("VmHWM:") - before) * 1024.0;
  std::printf("%-28s %8.0f MB   for a file of %zu MB       ratio %5.2f\n",
              "peak memory, step 13", grown / (1 << 20), size >> 20,
              grown / static_cast<double>(size));
  std::error_code ignored;
  fs::remove_all(machineFolder, ignored);
  return 0;
}

bool ParseShape(const std::string& text, std::vector<int>& folders) {
  folders.clear();
  size_t at = 0;
  while (at <= text.size()) {
    size_t x = text.find('x', at);
    if (x == std::string::npos) x = text.size();
    const int n = std::atoi(text.substr(at, x - at).c_str());
    if (n <= 0) return false;
    folders.push_back(n);
    at = x + 1;
  }
  return !folders.empty();
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Options options;
  bool peakMemory = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string value = i + 1 < argc ? argv[i + 1] : "";
    bool ok = true;
    if (arg == "--qt") {
      options.qt = true;
      continue;
    }
    if (arg == "--peak-memory") {  // the child that measures the peak memory
      peakMemory = true;
      continue;
    }
    ++i;
    if (arg == "--rounds") {
      options.rounds = std::max(1, std::atoi(value.c_str()));
    } else if (arg == "--tree" && value == "small") {
      options.shape = Shape{};
    } else if (arg == "--tree" && value == "large") {
      options.shape = Shape{{10, 5, 5}, 40, 20, 1, 3, 8};
    } else if (arg == "--folders") {
      ok = ParseShape(value, options.shape.folders);
    } else if (arg == "--files") {
      options.shape.files = std::atoi(value.c_str());
    } else if (arg == "--kb") {
      options.shape.kilobytes = static_cast<size_t>(std::atoll(value.c_str()));
    } else if (arg == "--web") {
      ok = std::sscanf(value.c_str(), "%d/%d", &options.shape.webShare, &options.shape.webOf) == 2 &&
           options.shape.webOf > 0;
    } else if (arg == "--every") {
      options.shape.everyKilobytes = static_cast<size_t>(std::atoll(value.c_str()));
    } else {
      ok = false;
    }
    if (!ok || options.shape.files <= 0 || options.shape.kilobytes == 0 ||
        options.shape.everyKilobytes == 0) {
      std::fprintf(stderr, "usage: %s [--qt] [--rounds N] [--tree small|large] [--folders 50x1] "
                           "[--files 60] [--kb 32] [--web 1/2] [--every 2]\n", argv[0]);
      return 2;
    }
  }
  if (peakMemory) return RunPeakMemory(options, argc, argv);

  RunTrees(options, argc, argv);
  RunReplaceAllText(options, argc, argv);
  // The peak memory in a fresh process of its own.
  std::vector<std::string> child = {"/proc/self/exe", "--peak-memory"};
  if (options.qt) child.push_back("--qt");
  RunTool(child);
  return 0;
}
