/*
 * Parses the screen log line by line into records. Each line holds tab-separated fields with
 * backslash escapes. Box and answered lines build the box list; screen, window, control and end
 * lines build one snapshot of the visible windows, which is kept only once its end line arrives.
 */
#include "support/ScreenLogReader.h"

#include <sstream>

#include "support/HostFiles.h"

namespace {

std::vector<std::string> Fields(const std::string& line) {
  // Starts with one empty field, so f[0] exists even for an empty line.
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      char next = line[++i];
      // Only \t, \r and \n are translated; any other escaped character stands for itself, so a
      // doubled backslash gives one. A trailing lone backslash is kept as it is.
      fields.back() += next == 't' ? '\t' : next == 'r' ? '\r' : next == 'n' ? '\n' : next;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

}  // namespace

const LoggedControl* LoggedWindow::Find(const std::string& controlName) const {
  for (const LoggedControl& control : controls) {
    if (control.name == controlName) return &control;
  }
  return nullptr;
}

ScreenLogRecords ReadScreenLog(const std::filesystem::path& file) {
  ScreenLogRecords records;
  std::string bytes = ReadHostFile(file);
  // Only whole lines: the last one may still be being written.
  bytes.erase(bytes.rfind('\n') == std::string::npos ? 0 : bytes.rfind('\n') + 1);
  LoggedScreen screen;
  bool inScreen = false;
  for (const std::string& line : Split(bytes, '\n')) {
    std::vector<std::string> f = Fields(line);
    const std::string& kind = f[0];
    // Every line overwrites this, so only the last whole line decides it.
    records.idle = kind == "idle";
    if (kind == "box" && f.size() == 6) {
      // Buttons arrive joined by '|'; std::stoi throws when the default button is not a number.
      records.boxes.push_back({f[1], f[2], f[3], Split(f[4], '|'), std::stoi(f[5]), ""});
    } else if (kind == "answered" && f.size() == 3) {
      // Boxes are modal: the one answered is the latest still up.
      for (auto box = records.boxes.rbegin(); box != records.boxes.rend(); ++box) {
        if (box->answer.empty() && box->title == f[1]) {
          // An empty caption becomes "(closed)", so the box no longer counts as up and is never
          // matched again.
          box->answer = f[2].empty() ? "(closed)" : f[2];
          break;
        }
      }
    } else if (kind == "screen") {
      // A screen still open when another starts, or when the file ends, is dropped.
      screen = {};
      inScreen = true;
    } else if (kind == "window" && inScreen && f.size() == 3) {
      screen.windows.push_back({f[1], f[2], {}});
    } else if (kind == "control" && inScreen && f.size() == 7 && !screen.windows.empty()) {
      screen.windows.back().controls.push_back(
          {f[1], std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]), f[6]});
    } else if (kind == "end" && inScreen) {
      records.screens.push_back(std::move(screen));
      inScreen = false;
    }
  }
  return records;
}
