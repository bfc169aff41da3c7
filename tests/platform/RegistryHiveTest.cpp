// The hive file: REGEDIT4 text a person can read, values it does not know
// kept as they stand, a hand-broken file never replaced, and writers in
// several processes losing nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/BoundedWait.h"
#include "support/RegistryReadBack.h"
#include "support/RegistryWriting.h"
#include "support/TestMachine.h"
#include "platform/machine/Machine.h"
#include "platform/registry/Registry.h"

using namespace registry_test;

namespace {

// The fixture gives each test its own machine_. Create adds or opens a key under
// HKEY_LOCAL_MACHINE with all rights; the caller must close the handle it returns, which is null
// if the call failed.
class RegistryHive : public ::testing::Test {
 protected:
  HKEY Create(const char* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    return key;
  }

  TestMachine machine_;
};

// The size is taken from the string, so embedded NULs are kept and no terminator is added.
LONG SetBytes(HKEY key, const char* name, DWORD type, const std::string& bytes) {
  return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                        static_cast<DWORD>(bytes.size()));
}

TEST_F(RegistryHive, IsRegedit4TextThatAPersonCanRead) {
  HKEY key = Create("SOFTWARE\\Velmora\\Sorn");
  ASSERT_EQ(SetText(key, "Path", "C:\\Site \"main\""), ERROR_SUCCESS);
  // The 4 bytes are the little-endian value 10, which the hive writes as dword:0000000a.
  ASSERT_EQ(SetBytes(key, "Count", REG_DWORD, std::string("\x0a\0\0\0", 4)), ERROR_SUCCESS);
  // A REG_SZ value holding only its NUL is written as an empty quoted string.
  ASSERT_EQ(SetBytes(key, "Empty", REG_SZ, std::string("\0", 1)), ERROR_SUCCESS);
  ASSERT_EQ(SetBytes(key, "Raw", REG_BINARY, "\x01\xff"), ERROR_SUCCESS);
  ASSERT_EQ(SetBytes(key, "List", REG_MULTI_SZ, std::string("a\0b\0\0", 5)), ERROR_SUCCESS);
  // With no NUL and a line break, the data cannot stand as quoted text, so it is written as
  // hex(1).
  ASSERT_EQ(SetBytes(key, "Broken", REG_SZ, "two\r\nlines"), ERROR_SUCCESS);  // no NUL, a line break
  // Bytes above 0x7f stay as they are in the quoted text, both in the name and in the data.
  ASSERT_EQ(SetText(key, "Caf\xe9", "\xe9t\xe9"), ERROR_SUCCESS);               // Windows-1252
  RegCloseKey(key);

  std::string hive = HiveBytes();
  EXPECT_TRUE(hive.starts_with("REGEDIT4\r\n\r\n"));
  // SOFTWARE\Velmora holds nothing of its own: the section of Sorn makes it.
  EXPECT_NE(hive.find("\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\Sorn]\r\n"
                      "\"Path\"=\"C:\\\\Site \\\"main\\\"\"\r\n"
                      "\"Count\"=dword:0000000a\r\n"
                      "\"Empty\"=\"\"\r\n"
                      "\"Raw\"=hex:01,ff\r\n"
                      "\"List\"=hex(7):61,00,62,00,00\r\n"
                      "\"Broken\"=hex(1):74,77,6f,0d,0a,6c,69,6e,65,73\r\n"
                      "\"Caf\xe9\"=\"\xe9t\xe9\"\r\n"
                      "\r\n"),
            std::string::npos)
      << hive;
  // Each LF must follow a CR. at - 1 is always valid, because the first LF comes after
  // "REGEDIT4\r".
  for (size_t at = hive.find('\n'); at != std::string::npos; at = hive.find('\n', at + 1)) {
    ASSERT_EQ(hive[at - 1], '\r') << "a line ends in a lone LF at byte " << at;
  }
  // A key with no values of its own and with subkeys gets no section.
  EXPECT_EQ(hive.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora]"), std::string::npos) << hive;
  // Every value reads back exactly as set.
  EXPECT_EQ(QueryText("SOFTWARE\\Velmora\\Sorn", "Path"), "C:\\Site \"main\"");
  EXPECT_EQ(QueryBytes("SOFTWARE\\Velmora\\Sorn", "Broken"), "two\r\nlines");
  EXPECT_EQ(QueryBytes("SOFTWARE\\Velmora\\Sorn", "List"), std::string("a\0b\0\0", 5));
}

TEST_F(RegistryHive, LongHexValuesWrapAndReadBack) {
  HKEY key = Create("SOFTWARE\\Velmora");
  std::string bytes;
  // The 100 bytes 0 to 99 make a hex line far longer than 80 characters.
  for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i);
  ASSERT_EQ(SetBytes(key, "Blob", REG_BINARY, bytes), ERROR_SUCCESS);
  RegCloseKey(key);
  std::string hive = HiveBytes();
  size_t blob = hive.find("\"Blob\"=hex:00,01,");
  ASSERT_NE(blob, std::string::npos) << hive;
  // The slice runs from the value to the blank line that ends its section, keeping the last CRLF
  // so the loop below measures every line.
  std::string lines = hive.substr(blob, hive.find("\r\n\r\n", blob) + 2 - blob);
  // A wrapped line ends in a comma and a backslash, and the next line starts with two spaces.
  EXPECT_NE(lines.find(",\\\r\n  "), std::string::npos);
  for (size_t start = 0, end; (end = lines.find("\r\n", start)) != std::string::npos; start = end + 2) {
    EXPECT_LE(end - start, 80u);
  }
  EXPECT_EQ(QueryBytes("SOFTWARE\\Velmora", "Blob"), bytes);
}

// Only keys with values, comments or no subkeys have a section, so a deep
// key's path stands in the text once, not once per level, and every level
// still reads back.
TEST_F(RegistryHive, ADeepKeyWritesItsPathOnce) {
  std::string path = "SOFTWARE\\Deep";
  HKEY key = Create(path.c_str());
  ASSERT_EQ(SetText(key, "Top", "1"), ERROR_SUCCESS);
  RegCloseKey(key);
  std::string middle;
  // SOFTWARE is level 1 and Deep is level 2, so this adds levels 3 to 512, each 255 characters
  // long. middle keeps the path at level 256.
  for (int level = 3; level <= 512; ++level) {
    path += "\\" + std::string(255, 'k');
    if (level == 256) middle = path;
  }
  key = Create(path.c_str());
  ASSERT_EQ(SetText(key, "Bottom", "2"), ERROR_SUCCESS);
  RegCloseKey(key);
  RegCloseKey(Create("SOFTWARE\\Deep\\Empty"));

  const std::string hive = HiveBytes();
  std::vector<std::string> sections;
  for (size_t at = hive.find("\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Deep"); at != std::string::npos;
       at = hive.find("\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Deep", at + 1)) {
    // The slice runs from the '[' after the LF through the closing ']'.
    sections.push_back(hive.substr(at + 1, hive.find("]\r\n", at) - at));
  }
  EXPECT_EQ(sections,
            (std::vector<std::string>{"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Deep]",
                                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Deep\\Empty]",
                                      "[HKEY_LOCAL_MACHINE\\" + path + "]"}));
  // The path is about 130,000 bytes long. A hive shorter than twice that can hold it once, not
  // once per level.
  EXPECT_LT(hive.size(), 2 * path.size());
  EXPECT_EQ(QueryText("SOFTWARE\\Deep", "Top"), "1");
  EXPECT_EQ(QueryText(path, "Bottom"), "2");
  // Levels that have no section still exist.
  EXPECT_TRUE(KeyExists(middle));
}

// A hive laid out by hand, with comments and values of types the program
// never writes: they survive a rewrite as they stand.
TEST_F(RegistryHive, HandWrittenCommentsAndValuesOfOtherTypesSurviveARewrite) {
  // Lines end in LF alone, the hex is upper case, and a continuation is indented four spaces: the
  // rewrite turns each LF into CRLF but keeps the rest, with only Name changed.
  const std::string handMade =
      "REGEDIT4\n"
      "\n"
      "; kept by the administrator\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n"
      "\"Paths\"=hex(7):43,3a,5c,00,\\\n"
      "    44,3a,5c,00,00\n"
      "\"Expand\"=hex(2):25,00\n"
      "; the mask of the old tool\n"
      "\"Mask\"=hex:0F,A0\n"
      "\"Name\"=\"x\"\n"
      "; end\n";
  WriteHive(handMade);
  HKEY key = Create("SOFTWARE\\Other");
  ASSERT_EQ(SetText(key, "Name", "y"), ERROR_SUCCESS);
  RegCloseKey(key);

  std::string hive = HiveBytes();
  EXPECT_NE(hive.find("; kept by the administrator\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n"
                      "\"Paths\"=hex(7):43,3a,5c,00,\\\r\n    44,3a,5c,00,00\r\n"
                      "\"Expand\"=hex(2):25,00\r\n; the mask of the old tool\r\n"
                      "\"Mask\"=hex:0F,A0\r\n\"Name\"=\"y\"\r\n"),
            std::string::npos)
      << hive;
  EXPECT_TRUE(hive.ends_with("\r\n; end\r\n")) << hive;
  DWORD type = 0;
  // A hex(7) line reads back as REG_MULTI_SZ, with its bytes joined across the continuation: 9
  // bytes.
  EXPECT_EQ(QueryBytes("SOFTWARE\\Other", "Paths", &type), std::string("C:\\\0D:\\\0\0", 9));
  EXPECT_EQ(type, REG_MULTI_SZ);
  EXPECT_EQ(QueryBytes("SOFTWARE\\Other", "Mask"), "\x0f\xa0");
}

// A value named twice in a hand-made hive is one value, under the spelling it
// was first given; a rewrite keeps that spelling, also when the later line is
// in a form kept as it stands.
TEST_F(RegistryHive, AValueNamedTwiceKeepsItsFirstSpellingAcrossARewrite) {
  // The later line's data wins. The rewrite writes it again as hex:0f, in the program's own form,
  // under the first spelling.
  WriteHive("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n\"Mask\"=\"a\"\n\"MASK\"=hex:0F\n");
  HKEY key = Create("SOFTWARE\\Other");
  ASSERT_EQ(SetText(key, "Name", "y"), ERROR_SUCCESS);
  RegCloseKey(key);

  EXPECT_NE(HiveBytes().find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"Mask\"=hex:0f\r\n"
                             "\"Name\"=\"y\"\r\n"),
            std::string::npos)
      << HiveBytes();
}

// what names the case, text is the exact bytes of the hive, and line is the 1-based line that the
// error message must name.
struct BrokenHive {
  const char* what;
  const char* text;
  int line;
};

class RegistryBrokenHive : public ::testing::TestWithParam<BrokenHive> {
 protected:
  TestMachine machine_;
};

// Both a create and an open fail with ERROR_BADDB. The message names the hive's path and the line,
// and the file is left byte for byte as it was.
TEST_P(RegistryBrokenHive, FailsNamingFileAndLineAndIsNeverReplaced) {
  const BrokenHive& c = GetParam();
  WriteHive(c.text);
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\New", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_BADDB);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_ALL_ACCESS, &key), ERROR_BADDB);
  std::string message = platform::LastRegistryError();
  EXPECT_NE(message.find(platform::Machine::Current().HivePath().string()), std::string::npos)
      << message;
  EXPECT_NE(message.find(", line " + std::to_string(c.line) + ":"), std::string::npos) << message;
  EXPECT_EQ(HiveBytes(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryBrokenHive,
    ::testing::Values(
        BrokenHive{"no header", "[HKEY_LOCAL_MACHINE\\A]\r\n", 1},
        BrokenHive{"unescaped backslash",
                   "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"Path\"=\"C:\\WINNT\"\r\n", 4},
        BrokenHive{"value before any key", "REGEDIT4\r\n\"x\"=\"y\"\r\n", 2},
        BrokenHive{"other root", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n", 3},
        BrokenHive{"unclosed section", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A\r\n", 2},
        BrokenHive{"bad dword", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"n\"=dword:123456789\r\n",
                   3},
        BrokenHive{"bad hex byte",
                   "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"n\"=hex:01,\\\r\n  0g\r\n", 4},
        BrokenHive{"stray text", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\r\nname=value\r\n", 4},
        BrokenHive{"unclosed quote", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"n\"=\"open\r\n", 3}),
    [](const auto& info) {
      // Test names may not hold spaces, so each space becomes '_'.
      std::string name = info.param.what;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

// Each child writes its own values into one key as fast as it can; a writer
// that read, changed and replaced the file without the lock would drop some.
TEST_F(RegistryHive, WritersInTwoProcessesLoseNothing) {
  constexpr int kValuesPerWriter = 40;
  HKEY key = Create("SOFTWARE\\Shared");
  RegCloseKey(key);
  pid_t children[2];
  for (int writer = 0; writer < 2; ++writer) {
    // Each child writes its own names, w0_... or w1_..., into the same key, so a value lost by
    // either writer shows up below.
    children[writer] = ::fork();
    ASSERT_GE(children[writer], 0);
    if (children[writer] == 0) {
      HKEY shared = nullptr;
      int failures = 0;
      // Exit code 100 marks a failed open apart from a count of failed sets.
      if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared", 0, KEY_SET_VALUE, &shared) != 0) {
        ::_exit(100);
      }
      for (int i = 0; i < kValuesPerWriter; ++i) {
        std::string name = "w" + std::to_string(writer) + "_" + std::to_string(i);
        if (SetText(shared, name.c_str(), name) != ERROR_SUCCESS) ++failures;
      }
      ::_exit(failures);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // A status of 0 means every set in that child succeeded.
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  for (int writer = 0; writer < 2; ++writer) {
    for (int i = 0; i < kValuesPerWriter; ++i) {
      std::string name = "w" + std::to_string(writer) + "_" + std::to_string(i);
      EXPECT_EQ(QueryText("SOFTWARE\\Shared", name.c_str()), name);
    }
  }
  // No temporary hive named ".new-" may be left in the machine's folder.
  for (const auto& entry : std::filesystem::directory_iterator(machine_.Folder())) {
    EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos)
        << "left behind: " << entry.path();
  }
}

// A writer that died before its rename left its new hive beside the hive;
// the next write removes it (every writer holds the hive's lock while its
// new hive exists), and nothing else beside the hive.
TEST_F(RegistryHive, TheNextWriteRemovesNewHivesOfDeadWriters) {
  // The first write ensures the hive exists before the stray files are placed beside it.
  RegCloseKey(Create("SOFTWARE\\First"));
  const auto folder = machine_.Folder();
  // These names are the hive's name followed by ".new-", a number, '-' and a number. Even pid 1,
  // which is running, does not save its file: a writer holds the lock while its file exists, so
  // with the lock taken none can be live.
  const char* dead[] = {"HKEY_LOCAL_MACHINE.reg.new-99999-0", "HKEY_LOCAL_MACHINE.reg.new-1-12"};
  // These names have a non-numeric suffix or belong to another hive, so the cleanup must leave
  // them.
  const char* kept[] = {"HKEY_LOCAL_MACHINE.reg.new-notes", "HKEY_LOCAL_MACHINE.reg.new-1-x",
                        "OTHER.reg.new-99999-0"};
  for (const char* name : dead) std::ofstream(folder / name) << "REGEDIT4 half";
  for (const char* name : kept) std::ofstream(folder / name) << "mine";

  RegCloseKey(Create("SOFTWARE\\Second"));

  for (const char* name : dead) EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
  for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
}

// A writer killed at any moment leaves the old hive or the new one, whole.
TEST_F(RegistryHive, AWriterKilledMidwayLeavesAWholeHive) {
  HKEY key = Create("SOFTWARE\\Killed");
  RegCloseKey(key);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HKEY killed = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Killed", 0, KEY_SET_VALUE, &killed) != 0) {
      ::_exit(1);
    }
    // The child sets 200-byte values without end until it is killed; _exit(2) marks a failed set.
    for (int i = 0;; ++i) {
      if (SetText(killed, ("v" + std::to_string(i)).c_str(), std::string(200, 'x')) != 0) ::_exit(2);
    }
  }
  // Wait until the child has written a few values, then kill it mid-stream.
  HKEY reader = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Killed", 0, KEY_READ, &reader),
            ERROR_SUCCESS);
  bool stopped = false;
  const bool written = WaitUntil("the writer's 21st value", [&] {
    char name[32];
    DWORD size = sizeof name;
    // Any nonzero answer from waitpid counts as stopped, whether the child has exited or the call
    // failed.
    stopped = ::waitpid(child, nullptr, WNOHANG) != 0;
    return stopped ||
           RegEnumValueA(reader, 20, name, &size, nullptr, nullptr, nullptr, nullptr) == 0;
  }, std::chrono::seconds(20));
  // The child is killed and reaped before FAIL, so no writer outlives the test.
  if (stopped || !written) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    FAIL() << (stopped ? "the writer stopped by itself" : "the writer wrote too little");
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);

  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(reader, "v20", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  // v20 reads back whole: 200 characters plus the NUL make 201.
  EXPECT_EQ(size, 201u);
  RegCloseKey(reader);
  // The hive left by the killed writer parsed without an error.
  EXPECT_EQ(platform::LastRegistryError(), "");
}

}  // namespace
