/*
 * Fixture for wizard tests: the constructor installs the scripted window backend, copies the test
 * kit to C:\Kit on the test machine, makes it the program folder and only then creates the
 * unloaded installer form. The helpers map kit and drive-C paths to host paths, write kit files,
 * edit one machine.ini setting and run queued window actions.
 */
#include "WizardTest.h"

#include <fstream>
#include <sstream>

#include "platform/machine/Machine.h"
#include "platform/files/Paths.h"

namespace fs = std::filesystem;

WizardTest::WizardTest() : ui(platform::ScriptedBackend::Install()) {
  fs::copy(fs::path(VELMORA_TEST_DATA) / "kit", OnDriveC("Kit"), fs::copy_options::recursive);
  platform::SetProgramFolder("C:\\Kit");
  form = std::make_unique<frmInstaller>();
}

fs::path WizardTest::KitPath(const std::string& relative) const {
  return OnDriveC("Kit") / relative;
}

fs::path WizardTest::OnDriveC(const std::string& relative) const {
  return machine.DriveC() / relative;
}

void WizardTest::WriteKitFile(const std::string& relative, const std::string& text, bool lfOnly) {
  std::string bytes;
  for (char c : text) {
    // Each LF gets a CR before it, so "a\nb" is written as a, CR, LF, b.
    if (c == '\n' && !lfOnly) bytes += '\r';
    bytes += c;
  }
  fs::create_directories(KitPath(relative).parent_path());
  // Binary mode writes the bytes exactly as built, with no further line-end translation.
  std::ofstream(KitPath(relative), std::ios::binary) << bytes;
}

void WizardTest::SetMachineSetting(const std::string& section, const std::string& key,
                                   const std::string& value) {
  fs::path ini = machine.Folder() / "machine.ini";
  platform::Machine::Current();  // the folder and its machine.ini exist from here on
  std::ifstream in(ini);
  std::stringstream out;
  std::string line, current;
  while (std::getline(in, line)) {
    if (!line.empty() && line.front() == '[') current = line;
    // The key must start the line and sit in the named section, so key "Name" leaves "FullName="
    // alone; a key that is absent is not added.
    if (current == "[" + section + "]" && line.rfind(key + "=", 0) == 0) line = key + "=" + value;
    out << line << "\n";
  }
  in.close();
  std::ofstream(ini, std::ios::trunc) << out.str();
  // Reopens the machine from the rewritten file so the new value is read.
  platform::Machine::UseFolder(machine.Folder());
}

bool WizardTest::StartAndRun() {
  // Show is queued rather than called, so it runs inside the backend's Run loop with the other
  // queued actions.
  ui.QueueAction([this] { form->Show(); });
  return ui.Run();
}
