/*
 * Builds the last page's text from the kinds of failure shown during the run, one line for each
 * kind in the order given, joined by carriage returns.
 */
#include "wizard/CompletionText.h"

namespace {

constexpr char CR = '\r';

const char* LineFor(FailureShown kind) {
  switch (kind) {
    case FailureShown::kCopy:
      return "Some files were not copied.";
    case FailureShown::kSQLServer:
      return "Some SQL Server devices or databases were not created or loaded.";
    case FailureShown::kRegistry:
      return "Some registry keys or values were not written.";
    case FailureShown::kBatches:
      return "Some batch files were not run.";
  }
  // This is reached only for a value outside the four cases, and it adds an empty line.
  return "";
}

}  // namespace

std::string CompletionText(const std::vector<FailureShown>& shown) {
  std::string text;
  if (shown.empty()) {
    text = "Setup Completed Successfully!  IIS Services should now be re-started.";
  } else {
    text = "Setup Completed with Errors!";
    // A kind listed twice gets its line twice.
    for (FailureShown kind : shown) text += CR + std::string(LineFor(kind));
  }
  return text + CR + CR + "Click on Finish to Exit Setup.";
}
