/*
 * Prepares each deploy test: the scripted backend, C:\Kit made the program's folder, and a fresh
 * main window, which TearDown destroys. The file helpers map host-style paths such as
 * "Kit/Site/a.htm" onto drive C: of the test machine. WriteInstalled also records the file in
 * SetupState.colInstalledFiles, as step 7 would. Status texts come from the captions posted to
 * Label8. MarkStatus notes how many there are, so that StatusTexts returns only the later ones.
 */
#include "DeployTestSupport.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "lister/SetupState.h"
#include "platform/files/Paths.h"

namespace fs = std::filesystem;

void DeployTest::SetUp() {
  backend_ = &platform::ScriptedBackend::Install();
  fs::create_directories(machine_.DriveC() / "Kit");
  platform::SetProgramFolder("C:\\Kit");
  form_ = std::make_unique<frmInstaller>();
}

void DeployTest::TearDown() { form_.reset(); }

void DeployTest::UseDescription(const std::string& bytes) {
  Write("Kit/setup.cfg", bytes);
  // The description file is written before its path goes into the box, so the file is already
  // there once the box changes.
  form_->DescriptionFile.SetText("C:\\Kit\\setup.cfg");
}

void DeployTest::Write(const std::string& relative, const std::string& bytes) {
  const fs::path host = Host(relative);
  fs::create_directories(host.parent_path());
  std::ofstream(host, std::ios::binary) << bytes;
}

void DeployTest::WriteInstalled(const std::string& relative, const std::string& bytes) {
  Write("VELMORA/" + relative, bytes);
  std::string windows = relative;
  // The list of installed files holds Windows-style paths, so "Sub/a.htm" is recorded as
  // "Sub\a.htm".
  std::replace(windows.begin(), windows.end(), '/', '\\');
  SetupState.colInstalledFiles.push_back(windows);
}

std::string DeployTest::Read(const std::string& relative) const {
  std::ifstream in(Host(relative), std::ios::binary);
  // Reads the bytes unchanged; a missing file reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool DeployTest::Exists(const std::string& relative) const { return fs::exists(Host(relative)); }

fs::path DeployTest::Host(const std::string& relative) const {
  return machine_.DriveC() / relative;
}

void DeployTest::MarkStatus() { statusMark_ = CaptionsOf("Label8").size(); }

std::vector<std::string> DeployTest::StatusTexts() const {
  const std::vector<std::string> all = CaptionsOf("Label8");
  // Assumes that captions only accumulate, so the mark never lies past the current count.
  return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(statusMark_), all.end());
}

std::vector<std::string> DeployTest::CaptionsOf(const std::string& control) const {
  return backend_->CaptionsOf(control);
}
