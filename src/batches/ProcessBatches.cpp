// The [Batches] reader: finds its own header, checks each line, builds the
// command line of its batch file and runs it.
#include <memory>
#include <string>

#include "batches/BatchRunner.h"
#include "descfile/KeyLookup.h"
#include "lister/FailuresShown.h"
#include "platform/files/FileIO.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Text.h"
#include "platform/window/Window.h"

namespace {

constexpr char CR = '\r';
// Every message of the runner tells of a batch file, or of the whole
// section, that did not run; the last page says so again.
void ShowBatchesFailure(const std::string& text) {
  platform::MsgBox(text, platform::MB_OK | platform::MB_ICONEXCLAMATION);
  NoteFailureShown(FailureShown::kBatches);
}

void ShowLineRejected(const std::string& line) {
  ShowBatchesFailure(std::string("The following line in the [Batches] section cannot be "
                                 "processed because it doesn't have required sections:") +
                     CR + CR + line);
}

void ShowNotExecuted(const std::string& shownBatchText, const std::string& line) {
  ShowBatchesFailure("The batch file " + shownBatchText +
                     " referred to in the following line was not able to be executed:" + CR +
                     CR + line);
}

// Opens the description file, or tells why not. A missing file and a missing
// folder both mean that the file does not exist.
std::unique_ptr<platform::LineReader> OpenDescription(const std::string& strDescFile) {
  try {
    return std::make_unique<platform::LineReader>(strDescFile, kDescriptionLineEnds);
  } catch (const platform::Failure& failure) {
    const std::string heading = std::string("[Batches] Section not processed!") + CR + CR;
    if (failure.Number() == platform::kFileNotFound ||
        failure.Number() == platform::kPathNotFound) {
      ShowBatchesFailure(heading + "Configuration file " + strDescFile + " not found.");
    } else {
      ShowBatchesFailure(heading + "A \"" + failure.Description() +
                         "\" error occured while opening " + strDescFile + ".");
    }
    return nullptr;
  }
}

}  // namespace

bool ProcessBatches(std::string strDescFile, std::string strSourceFolder,
                    std::string strInstallFolder, std::string strLogin,
                    std::string strPassword) {
  // The batch files expect the password as an argument, an empty one as "";
  // messages show it masked.
  const std::string shownPassword =
      strPassword.empty() ? std::string("\"\"") : std::string(strPassword.size(), '*');
  if (strPassword.empty()) strPassword = "\"\"";

  std::unique_ptr<platform::LineReader> file = OpenDescription(strDescFile);
  if (!file) return false;

  std::string line;
  bool headerFound = false;
  while (file->ReadLine(line)) {
    if (platform::SameText(platform::Trim(line), "[batches]")) {
      headerFound = true;
      break;
    }
  }
  if (!headerFound) {
    file->Close();
    ShowBatchesFailure("[Batches] Section not found in configuration file " + strDescFile + ".");
    return false;
  }

  while (file->ReadLine(line)) {
    line = platform::Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') break;

    int16_t firstComma = 0;
    int16_t secondComma = 0;
    const int16_t commas = FindCommas(line, firstComma, secondComma);
    if (commas != 1 && commas != 2) {
      ShowLineRejected(line);
      continue;
    }
    const int16_t length = static_cast<int16_t>(line.size());
    const std::string batchFile = platform::Trim(MidText(line, 1, firstComma - 1));
    std::string flag;
    std::string arguments;
    if (commas == 1) {
      flag = platform::Trim(MidText(line, firstComma + 1, length));
    } else {
      flag = platform::Trim(MidText(line, firstComma + 1, secondComma - 1));
      arguments = platform::Trim(MidText(line, secondComma + 1, length));
    }
    if (flag != "0" && flag != "1") {
      ShowLineRejected(line);
      continue;
    }

    std::string batchText = platform::Trim(strInstallFolder) + "\\" + batchFile;
    std::string shownBatchText = batchText;
    if (flag == "1") {
      const std::string values = " " + strSourceFolder + " " + strInstallFolder + " " + strLogin;
      batchText += values + " " + strPassword;
      shownBatchText += values + " " + shownPassword;
    }
    const std::string commandLine = batchText + " " + arguments;
    if (!RunBatchAndWait(commandLine)) ShowNotExecuted(shownBatchText, line);
  }
  file->Close();
  return true;
}
