// Every file call of the machine takes paths up to one limit, as the
// Windows machine does: shorter than MAX_PATH characters. A path at the
// limit works in each call; one beyond fails in each, as that call fails,
// so what cannot be searched is not copied either, and a copy refused shows
// the shell's box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/files/FileIO.h"
#include "platform/files/FileSearch.h"
#include "platform/shellcopy/ShellFileOperation.h"
#include "platform/runtime/Failure.h"
#include "platform/window/scripted/ScriptedBackend.h"
#include "support/ShellCopy.h"
#include "support/TestMachine.h"

namespace {

namespace fs = std::filesystem;

const std::string kFolder = "C:\\" + std::string(200, 'f') + "\\";

// What the path of a case names before the call.
enum class Named { kNothing, kFile, kFolder };

// A Windows path of `length` characters in kFolder. A folder's path ends in
// its backslash, as the lister hands it to the search; the search pattern
// behind it is no part of a path.
std::string PathOfLength(size_t length, Named named) {
  if (named == Named::kFolder)
    return kFolder + std::string(length - kFolder.size() - 1, 'd') + "\\";
  return kFolder + std::string(length - kFolder.size(), 'n');
}

fs::path HostOf(const TestMachine& machine, std::string windowsPath) {
  std::replace(windowsPath.begin(), windowsPath.end(), '\\', '/');
  return machine.DriveC() / windowsPath.substr(3);
}

std::string Runtime(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::Failure& failure) {
    return "failure " + std::to_string(failure.Number());
  }
  return "ok";
}

platform::ScriptedBackend* screen = nullptr;  // this test's window system

std::string Shell(const std::string& from, const std::string& to) {
  const int result = ShellCopy(from, to, FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR);
  if (result == 0) return "ok";
  const auto& boxes = screen->MessageBoxes();
  return "error " + std::to_string(result) + ", box \"" + (boxes.empty() ? "" : boxes.back().text) +
         "\"";
}

struct LimitCase {
  const char* name;
  Named named;
  std::function<std::string(const std::string&)> call;
  const char* beyond;  // the outcome one character beyond the limit
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

const LimitCase kCases[] = {
    {"ReadWholeFile", Named::kFile,
     [](const std::string& p) { return Runtime([&] { platform::ReadWholeFile(p); }); },
     "failure 76"},
    {"LineReader", Named::kFile,
     [](const std::string& p) { return Runtime([&] { platform::LineReader reader(p); }); },
     "failure 76"},
    {"WriteWholeFile", Named::kNothing,
     [](const std::string& p) { return Runtime([&] { platform::WriteWholeFile(p, "x"); }); },
     "failure 76"},
    {"DeleteFile", Named::kFile,
     [](const std::string& p) { return Runtime([&] { platform::DeleteFile(p); }); },
     "failure 76"},
    {"FileLength", Named::kFile,
     [](const std::string& p) { return Runtime([&] { platform::FileLength(p); }); },
     "failure 76"},
    {"GetFileAttributes", Named::kFile,
     [](const std::string& p) { return Runtime([&] { platform::GetFileAttributes(p); }); },
     "failure 76"},
    {"SetFileAttributes", Named::kFile,
     [](const std::string& p) { return Runtime([&] { platform::SetFileAttributes(p, 0); }); },
     "failure 76"},
    {"MakeFolder", Named::kNothing,
     [](const std::string& p) { return Runtime([&] { platform::MakeFolder(p); }); },
     "failure 76"},
    {"PathExists", Named::kFile,
     [](const std::string& p) { return std::string(platform::PathExists(p) ? "ok" : "missing"); },
     "missing"},
    {"FindFirstFileA", Named::kFolder,
     [](const std::string& p) {
       WIN32_FIND_DATAA data;
       HANDLE search = FindFirstFileA((p + "*.*").c_str(), &data);
       if (search == INVALID_HANDLE_VALUE) return "error " + std::to_string(GetLastError());
       FindClose(search);
       return std::string("ok");
     },
     "error 3"},
    {"ShellCopyFrom", Named::kFile,
     [](const std::string& p) { return Shell(p, "C:\\Dest\\copy.txt"); },
     "error 3, box \"Cannot copy nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn: "
     "The system cannot find the path specified.\""},
    {"ShellCopyTo", Named::kNothing,
     [](const std::string& p) { return Shell("C:\\source.txt", p); },
     "error 3, box \"Cannot copy source.txt: The system cannot find the path specified.\""},
};

class PathLimit : public ::testing::TestWithParam<LimitCase> {
 protected:
  // Makes what the path names on the host, then calls.
  std::string CallWithPathOfLength(size_t length) {
    const LimitCase& c = GetParam();
    const std::string path = PathOfLength(length, c.named);
    fs::create_directories(HostOf(machine_, kFolder));
    if (c.named == Named::kFile) std::ofstream(HostOf(machine_, path)) << "bytes";
    if (c.named == Named::kFolder) {
      fs::create_directories(HostOf(machine_, path));
      std::ofstream(HostOf(machine_, path) / "a") << "bytes";
    }
    return c.call(path);
  }

  TestMachine machine_;
};

}  // namespace

TEST_P(PathLimit, APathShorterThanMaxPathWorksAndALongerOneFailsInEveryCall) {
  screen = &platform::ScriptedBackend::Install();
  std::ofstream(machine_.DriveC() / "source.txt") << "bytes";
  EXPECT_EQ(CallWithPathOfLength(MAX_PATH - 1), "ok");
  EXPECT_EQ(CallWithPathOfLength(MAX_PATH), GetParam().beyond);
}

INSTANTIATE_TEST_SUITE_P(FileCalls, PathLimit, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
