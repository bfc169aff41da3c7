// The real program on a real X display: velmora-setup under Xvfb, with a
// window manager, driven by xdotool as a person would drive it, on the demo
// kit placed beside the program by the build. One driver walks a table of
// roads. On each road it knows every message box it will meet (title and
// text); any other box fails the road with what it says. What the windows
// draw comes from the program's screen log, so the password pages are
// checked by what they show: masks only, never a letter of the password.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/CloseRequest.h"
#include "support/HostFiles.h"
#include "support/ScreenLogReader.h"
#include "support/XSession.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kPassword = "Secret42";  // the sa password of the machine
const std::string kWrongPassword = "Wrong123";
const std::string kMasks = "********";  // either password, as drawn

// The program's double-click time on the session's display (Qt's default:
// the program reads no desktop settings there), and a margin.
constexpr auto kDoubleClickTime = 400ms + 100ms;

// One action of a person, or one thing a person waits to see.
// A control is named alone, or as "form.control" where two shown windows
// have a control of that name.
enum class Do {
  Click,     // the control `target`
  DoubleClick,  // the control `target`, two presses 50 ms apart
  Type,      // `text` into the focused control
  Key,       // the keys `text` (xdotool's names, blanks between) to the form `target`
  Answer,    // the box titled `target` saying `text`, with the button `button`
  AnswerStart,  // as Answer, the box's text beginning with `text`
  DestroyBox,  // the X window of that box destroyed from outside; it counts as `button`
  Close,     // a close request (Alt+F4 through the window manager) to the form `target`
  CloseBehindBox,  // once a box is up, the close request of the form `target`'s close button
  Destroy,   // the X window of the form `target` destroyed from outside, unasked
  See,       // the control `target` shows exactly `text`
  SeeStart,  // the control `target` shows a text that begins with `text`
};

struct Act {
  Do what;
  std::string target;
  std::string text;
  std::string button;
};

Act Click(const std::string& control) { return {Do::Click, control, "", ""}; }
Act DoubleClick(const std::string& control) { return {Do::DoubleClick, control, "", ""}; }
Act Type(const std::string& text) { return {Do::Type, "", text, ""}; }
Act See(const std::string& control, const std::string& text) {
  return {Do::See, control, text, ""};
}
Act Keys(const std::string& form, const std::string& keys) { return {Do::Key, form, keys, ""}; }
Act Close(const std::string& form) { return {Do::Close, form, "", ""}; }
Act Destroy(const std::string& form) { return {Do::Destroy, form, "", ""}; }
Act SeeStart(const std::string& control, const std::string& start) {
  return {Do::SeeStart, control, start, ""};
}
Act Answer(const std::string& title, const std::string& text, const std::string& button) {
  return {Do::Answer, title, text, button};
}
Act AnswerStart(const std::string& title, const std::string& start, const std::string& button) {
  return {Do::AnswerStart, title, start, button};
}
Act CloseBehindBox(const std::string& form) { return {Do::CloseBehindBox, form, "", ""}; }
Act DestroyBox(const std::string& title, const std::string& text, const std::string& countsAs) {
  return {Do::DestroyBox, title, text, countsAs};
}

std::vector<Act> Then(std::initializer_list<std::vector<Act>> parts) {
  std::vector<Act> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// What the machine holds when the program has ended.
enum class Left {
  Nothing,     // no destination folder
  CopyOnly,    // the copied site, placeholder and all, and nothing registered
  Everything,  // the whole installation, batch files run
};

struct Road {
  std::string name;
  std::vector<Act> acts;  // the program must have ended after the last one
  int exitCode;
  Left left;
  // A line added to [Batches] in a copy of the kit's description file,
  // kFailingKit in the road's start folder, for the road to choose; empty:
  // no copy is made.
  std::string batchLineAdded = "";
};

std::ostream& operator<<(std::ostream& out, const Road& road) { return out << road.name; }

// The pages, as they read on the screen.
const std::string kFirstPage =
    "Setup will install Velmora Sorn in the following destination folder.";
const std::string kPrerequisites =
    "Please ensure that you've installed SQL Server, and IIS in accordance with the printed "
    "installation instructions.\n\nClick on the'Next' button if this has been done, otherwise "
    "you should 'Exit' setup.";
const std::string kLoginPrompt =
    "SQL Login Name\n\nPlease enter your SQL system administrator (SA) login name for machine ";
const std::string kLoginSA =
    "The login name is :\n\nSA\n\n  If this is not correct, please select 'Back' button.";
const std::string kPasswordPrompt =
    "SQL Password\n\nPlease enter your SQL system administrator (SA) password for machine ";
const std::string kPasswordConfirmed =
    "The password is :\n\n" + kMasks +
    "\n\n  If this is not correct, please select the 'Back' button.";
const std::string kStopIIS = "Stop IIS\n\n";
const std::string kCompleted =
    "Setup Completed Successfully!  IIS Services should now be re-started.\n\nClick on Finish to "
    "Exit Setup.";
const std::string kCompletedWithBatchErrors =
    "Setup Completed with Errors!\nSome batch files were not run.\n\nClick on Finish to Exit "
    "Setup.";
// A copy of the kit's description file that a road chooses on the first page.
const std::string kFailingKit = "{start folder}\\failing.cfg";
const std::string kInstructions =
    "This setup program will install Velmora Sorn on your server using the drive, path, and "
    "desription file you choose.\n\nINSTRUCTIONS:\n\n1:   Select a Description File (.cfg) to use "
    "for this installation or use the default shown.\n\n2:   Select a Destination Drive and Folder "
    "to install this application in.\n\nClick on the 'Next' button to contiune with setup when "
    "ready.";
const std::string kButtonsNote =
    "Setup is gathering information and performing setup operations. You may use the 'Back' "
    "Button, 'Exit' Button, \n'Next' button, or let the installation continue.";

// Pieces of roads.
const std::vector<Act> kToPasswordPage = {
    Click("NextBtn"),
    See("Label1", kPrerequisites),
    Click("NextBtn"),
    SeeStart("Label1", kLoginPrompt),
    See("InstallFolder", "SA"),
    Click("NextBtn"),
    See("Label1", kLoginSA),
    Click("NextBtn"),
    SeeStart("Label1", kPasswordPrompt),
    See("InstallFolder", ""),
};
std::vector<Act> TypePassword(const std::string& password) {
  return {Click("InstallFolder"), Type(password), See("InstallFolder", kMasks)};
}
const std::vector<Act> kConfirmAndInstall = {
    Click("NextBtn"), See("Label1", kPasswordConfirmed),
    Click("NextBtn"), SeeStart("Label1", kStopIIS),
    Click("NextBtn"),
};
const std::vector<Act> kFinish = {
    See("ExitBtn", "&Finish"),
    See("Label1", kCompleted),
    Click("ExitBtn"),
};
const Act kNoToExit = Answer("Exit Setup?", "Do you want to exit setup?", "&No");
const Act kYesToExit = Answer("Exit Setup?", "Do you want to exit setup?", "&Yes");
const std::vector<Act> kExitYes = {Click("ExitBtn"), kYesToExit};
const std::vector<Act> kConnectionFails = {
    Answer("Velmora Sorn Server Setup Program", "Could not connect to SQL Server. Please try again",
           "OK"),
    SeeStart("frmInstaller.Label1", "Could not connect to SQL Server.\n\nIf SQL Server is stopped"),
};
std::vector<Act> RetryWith(const std::string& password) {
  return {
      Click("frmInstaller.NextBtn"),
      SeeStart("frmGetPassword.Label1", "Please enter your SQL system administrator (SA) password"),
      Click("frmGetPassword.Text1"),
      Type(password),
      See("frmGetPassword.Text1", kMasks),
      Click("frmGetPassword.Command1")};
}

const Road kRoads[] = {
    {"InstallsFromTheFirstPageToFinish",
     Then({kToPasswordPage, TypePassword(kPassword), kConfirmAndInstall, kFinish}), 0,
     Left::Everything},
    {"AFailedConnectionTriedAgainWithTheCorrectPassword",
     Then({kToPasswordPage, TypePassword(kWrongPassword), kConfirmAndInstall, kConnectionFails,
           RetryWith(kPassword), kFinish}),
     0, Left::Everything},
    {"AFailedConnectionThenExit",
     Then({kToPasswordPage, TypePassword(kWrongPassword), kConfirmAndInstall, kConnectionFails,
           kExitYes}),
     0, Left::CopyOnly},
    // Tab in the order of the screen to Next, then Enter on every page, in
    // the boxes too; the password prompt of the retry takes Enter as OK.
    {"InstallsAtTheKeyboardAfterAFailedConnection",
     Then({{Keys("frmInstaller", "Tab Tab Tab Tab Tab Tab Return"), See("Label1", kPrerequisites),
            Keys("frmInstaller", "Return"), SeeStart("Label1", kLoginPrompt),
            See("InstallFolder", "SA"), Keys("frmInstaller", "Return"), See("Label1", kLoginSA),
            Keys("frmInstaller", "Return"), SeeStart("Label1", kPasswordPrompt),
            Type(kWrongPassword), See("InstallFolder", kMasks), Keys("frmInstaller", "Return"),
            See("Label1", kPasswordConfirmed), Keys("frmInstaller", "Return"),
            SeeStart("Label1", kStopIIS), Keys("frmInstaller", "Return")},
           kConnectionFails,
           {Keys("frmInstaller", "Return"),
            SeeStart("frmGetPassword.Label1",
                     "Please enter your SQL system administrator (SA) password"),
            Type(kPassword), See("frmGetPassword.Text1", kMasks), Keys("frmGetPassword", "Return"),
            See("ExitBtn", "&Finish"), See("Label1", kCompleted), Keys("frmInstaller", "Return")}}),
     0, Left::Everything},
    {"HelpShowsTheInstructionsThenTheNoteOnTheButtons",
     Then({{Click("HelpBtn"), Answer("Setup Help", kInstructions, "OK"), Click("NextBtn"),
            See("Label1", kPrerequisites), Click("HelpBtn"),
            Answer("Setup Help", kButtonsNote, "OK")},
           kExitYes}),
     0, Left::Nothing},
    {"BackFromThePasswordPageConfirmsTheLoginSA",
     Then({kToPasswordPage,
           TypePassword("abcdefgh"),
           {Click("BackBtn"), See("Label1", kLoginSA)},
           kExitYes}),
     0, Left::Nothing},
    {"ACloseRequestAnsweredNoThenYes",
     {Close("frmInstaller"), kNoToExit, See("Label1", kFirstPage), Close("frmInstaller"),
      kYesToExit},
     0,
     Left::Nothing},
    {"TheMainWindowDestroyedFromOutsideEndsTheProgram",
     {Destroy("frmInstaller")},
     0,
     Left::Nothing},
    // The main window goes on after each: an OK box counts as OK, a box
    // without a close button as its default answer, No to the exit question.
    {"MessageBoxesDestroyedFromOutsideCountAsTheirCloseButton",
     Then({{Click("HelpBtn"), DestroyBox("Setup Help", kInstructions, "OK"), Click("NextBtn"),
            See("Label1", kPrerequisites), Click("ExitBtn"),
            DestroyBox("Exit Setup?", "Do you want to exit setup?", "&No"), Click("BackBtn"),
            See("Label1", kFirstPage)},
           kExitYes}),
     0, Left::Nothing},
    // A double click on Next goes on one page: it passes over neither the
    // prerequisites nor the stop-IIS notice.
    {"ADoubleClickOnNextGoesOnOnePage",
     Then({{DoubleClick("NextBtn"), See("Label1", kPrerequisites), Click("NextBtn"),
            SeeStart("Label1", kLoginPrompt), Click("NextBtn"), See("Label1", kLoginSA),
            Click("NextBtn"), SeeStart("Label1", kPasswordPrompt)},
           TypePassword(kPassword),
           {Click("NextBtn"), See("Label1", kPasswordConfirmed), DoubleClick("NextBtn"),
            SeeStart("Label1", kStopIIS)},
           kExitYes}),
     0, Left::Nothing},
    // The window's close button, clicked while a copy's error box is up
    // (the destination cannot be made: the copy's one box), is answered once
    // the box is gone, with the exit question, before setup goes on.
    {"ACloseRequestBehindACopyBoxIsAnsweredOnceTheBoxIsGone",
     Then({{Click("InstallFolder"), Keys("frmInstaller", "ctrl+a"), Type("Z:\\proc\\sorn"),
            See("InstallFolder", "Z:\\proc\\sorn")},
           kToPasswordPage,
           TypePassword(kPassword),
           kConfirmAndInstall,
           {CloseBehindBox("frmInstaller"), AnswerStart("Error Copying File", "Cannot copy ", "OK"),
            kYesToExit}}),
     0, Left::Nothing},
    // The kit names a batch file it does not hold: everything else installs,
    // the last page says what failed, and Finish tells a script so too.
    {"ABatchFileThatCannotRunEndsWithStatusOne",
     Then({{Click("DescriptionFile"), Keys("frmInstaller", "ctrl+a"), Type(kFailingKit),
            See("DescriptionFile", kFailingKit)},
           kToPasswordPage,
           TypePassword(kPassword),
           kConfirmAndInstall,
           {Answer("VELMORA",
                   "The batch file C:\\VelmoraSorn\\Scripts\\missing.bat referred to in the "
                   "following line was not able to be executed:\n\nScripts\\missing.bat, 0",
                   "OK"),
            See("ExitBtn", "&Finish"), See("Label1", kCompletedWithBatchErrors),
            Click("ExitBtn")}}),
     1, Left::Everything, "Scripts\\missing.bat, 0"},
    {"BrowseForTheDestinationWithOK",
     Then({{Click("BrowseBtn1"),
            See("frmBrowse.Label1",
                "Select a Drive and Folder to install Velmora Sorn in, then click OK."),
            Click("frmBrowse.cmdOK"), See("frmInstaller.InstallFolder", "{start folder}")},
           kExitYes}),
     0, Left::Nothing},
};

// A folder's entry whatever the case of its name, as the machine resolves it.
fs::path EntryWithoutCase(const fs::path& folder, const std::string& lowerName) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == lowerName) return entry.path();
  }
  return folder / lowerName;
}

// The Windows form of a host folder on drive Z:, which the machine maps to /.
std::string OnDriveZ(const fs::path& folder) {
  std::string text = "Z:";
  for (char c : folder.string()) text += c == '/' ? '\\' : c;
  return text;
}

// An xdotool pattern that matches `text` exactly.
std::string Exactly(const std::string& text) {
  std::string pattern = "^";
  for (char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

std::string Describe(const LoggedScreen& screen) {
  std::string text;
  for (const LoggedWindow& window : screen.windows) {
    text += "[" + window.caption + "]\n";
    for (const LoggedControl& control : window.controls) {
      text += "  " + control.name + ": \"" + control.text + "\"\n";
    }
  }
  return text;
}

// What an act is, in a failure's words.
std::string Told(const Act& act) {
  std::string told;
  switch (act.what) {
    case Do::Click: told = "Click"; break;
    case Do::DoubleClick: told = "DoubleClick"; break;
    case Do::Type: told = "Type"; break;
    case Do::Key: told = "Keys"; break;
    case Do::Answer: told = "Answer"; break;
    case Do::AnswerStart: told = "AnswerStart"; break;
    case Do::DestroyBox: told = "DestroyBox"; break;
    case Do::Close: told = "Close"; break;
    case Do::CloseBehindBox: told = "CloseBehindBox"; break;
    case Do::Destroy: told = "Destroy"; break;
    case Do::See: told = "See"; break;
    case Do::SeeStart: told = "SeeStart"; break;
  }
  if (!act.target.empty()) told += " " + act.target;
  // What is typed may be a password: only its length is told.
  if (act.what == Do::Type)
    told += " " + std::to_string(act.text.size()) + " characters";
  else if (!act.text.empty())
    told += " \"" + act.text.substr(0, 80) + "\"";
  if (!act.button.empty()) told += " " + act.button;
  return told;
}

// The last `count` lines of a file, each cut to a readable length.
std::string LastLines(const fs::path& file, size_t count) {
  std::istringstream in(ReadHostFile(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, 300));
  std::string last;
  for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
    last += "  " + lines[i] + "\n";
  return last.empty() ? "  (nothing)\n" : last;
}

class RealProgram : public testing::TestWithParam<Road> {
 protected:
  // The time a whole road may take, from the program's start to its end and
  // the last look at what it left. The longest road takes 7 s on an 8-core
  // machine at a load of 20, and 10 s with 16 busy loops beside it: 120 s
  // is ten times that, and with the X session's start (bounded by
  // XSession::kPatience) and the program's kill still ends well before
  // ctest's 600 s. Each wait is bounded by XSession::kPatience too, but the
  // waits of a hung road would add up; past the road's own time every wait
  // ends at once and the road fails saying at which step it stood.
  static constexpr std::chrono::seconds kRoadBound{120};

  static void SetUpTestSuite() { session_ = std::make_unique<XSession>(); }
  static void TearDownTestSuite() { session_.reset(); }

  void SetUp() override {
    // The test program lies in build/tests, the program and its kit in build/.
    fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    setup_ = build / "velmora-setup";
    if (!fs::exists(setup_) || !fs::exists(build / "default.cfg")) {
      GTEST_SKIP() << "velmora-setup and its demo kit are not built";
    }
    ASSERT_EQ(session_->Problem(), "");
    folder_ = fs::temp_directory_path() /
              ("velmora-xvfb-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The program's own machine, made by the program at its start.
    machine_ = folder_ / "machine";
    screenLog_ = folder_ / "screen.log";
    output_ = folder_ / "output.log";
    std::map<std::string, std::string> environment = session_->Environment();
    environment["QT_QPA_PLATFORM"] = "xcb";
    // No desktop's settings (a longer double-click time) reach the program.
    environment["QT_QPA_PLATFORMTHEME"] = "generic";
    environment["VELMORA_MACHINE"] = machine_.string();
    environment["VELMORA_SA_PASSWORD"] = kPassword;
    environment["VELMORA_SCREEN_LOG"] = screenLog_.string();
    if (!GetParam().batchLineAdded.empty()) {
      WriteFailingKit(build, GetParam().batchLineAdded);
      if (HasFatalFailure()) return;
    }
    roadEnds_ = std::chrono::steady_clock::now() + kRoadBound;
    step_ = "the program's start";
    program_ = std::make_unique<ChildProcess>(std::vector<std::string>{setup_.string()},
                                              environment, folder_, output_);
    ASSERT_TRUE(program_->Started());
  }

  // The kit's description file with one more [Batches] line, its last
  // section, at kFailingKit.
  void WriteFailingKit(const fs::path& build, const std::string& batchLine) {
    std::string cfg = ReadHostFile(build / "sorn.cfg");
    ASSERT_TRUE(cfg.ends_with("\r\n")) << "sorn.cfg does not end with its last line";
    const size_t batches = cfg.rfind("[Batches]");
    ASSERT_NE(batches, std::string::npos) << "sorn.cfg has no [Batches]";
    ASSERT_EQ(cfg.find('[', batches + 1), std::string::npos) << "[Batches] is not its last section";
    std::ofstream(folder_ / "failing.cfg", std::ios::binary) << cfg << batchLine << "\r\n";
  }

  void TearDown() override {
    if (std::chrono::steady_clock::now() >= roadEnds_) {
      ADD_FAILURE() << "the road ran out of its " << kRoadBound.count() << " s at " << step_
                    << "; the screen log's last lines:\n"
                    << LastLines(screenLog_, 12);
    }
    program_.reset();  // killed if it still runs
    std::error_code ignored;
    if (!HasFailure()) {
      fs::remove_all(folder_, ignored);
      return;
    }
    // Kept for reading: the machine, what the program drew and printed.
    std::cout << "The road's folder is kept: " << folder_.string() << "\n"
              << "What the program printed (" << output_.string() << "):\n"
              << ReadHostFile(output_) << "The screen log: " << screenLog_.string() << "\n";
  }

  // Runs `xdotool` with these arguments on the session's display and
  // returns what it printed.
  std::string Xdotool(std::vector<std::string> arguments, int* exitCode = nullptr) {
    arguments.insert(arguments.begin(), "xdotool");
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        WaitEnds() - std::chrono::steady_clock::now());
    return OutputOf(arguments, session_->Environment(), std::max(left, 1ms), exitCode);
  }

  // When a wait begun now gives up: after XSession::kPatience, or at the end
  // of the road's own time, whichever comes first.
  std::chrono::steady_clock::time_point WaitEnds() const {
    return std::min(std::chrono::steady_clock::now() + XSession::kPatience, roadEnds_);
  }

  // Runs an xdotool command that acts on the display; false (and the road
  // fails) when it did not, rather than going on as if it had.
  bool XdotoolDoes(const std::vector<std::string>& arguments) {
    int code = -1;
    Xdotool(arguments, &code);
    if (code == 0) return true;
    std::string command = "xdotool";
    for (const std::string& argument : arguments) command += " " + argument;
    ADD_FAILURE() << command << " failed (exit code " << code << ", -1: out of time)";
    return false;
  }

  // Waits until the window manager, too, holds the window `id` for the one
  // with the focus: it closes the window it holds so at Alt+F4, and a key
  // sent while it has not yet taken in the focus given is lost (seen once
  // on a loaded machine: the exit question never came).
  bool WindowManagerFocuses(const std::string& id) {
    for (auto deadline = WaitEnds();
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
      std::string active = Xdotool({"getactivewindow"});
      if (active.substr(0, active.find('\n')) == id) return true;
    }
    ADD_FAILURE() << "the window manager never took window " << id << " for the active one";
    return false;
  }

  // The program's visible X window with this caption, waited for.
  std::string WindowTitled(const std::string& caption) {
    for (auto deadline = WaitEnds();
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
      std::string found = Xdotool({"search", "--all", "--onlyvisible", "--pid",
                                   std::to_string(program_->Pid()), "--name", Exactly(caption)});
      if (!found.empty()) return found.substr(0, found.find('\n'));
    }
    ADD_FAILURE() << "no window titled \"" << caption << "\" appeared";
    return "";
  }

  // Reads the log; false (and the road fails) when a box came up that the
  // road does not expect here.
  bool Look() {
    seen_ = ReadScreenLog(screenLog_);
    if (seen_.boxes.size() > boxesAnswered_ && !answering_) {
      const LoggedBox& box = seen_.boxes[boxesAnswered_];
      ADD_FAILURE() << "a message box the road does not expect: \"" << box.title << "\": \""
                    << box.text << "\"";
      return false;
    }
    return true;
  }

  const LoggedScreen* Screen() const {
    return seen_.screens.empty() ? nullptr : &seen_.screens.back();
  }

  // The window that shows `control` ("name" or "form.name") now, and the control.
  bool FindControl(const std::string& control, const LoggedWindow*& window,
                   const LoggedControl*& found) {
    size_t dot = control.find('.');
    std::string form = dot == std::string::npos ? "" : control.substr(0, dot);
    std::string name = dot == std::string::npos ? control : control.substr(dot + 1);
    if (const LoggedScreen* screen = Screen()) {
      for (const LoggedWindow& w : screen->windows) {
        if (!form.empty() && w.name != form) continue;
        if (const LoggedControl* c = w.Find(name)) {
          window = &w;
          found = c;
          return true;
        }
      }
    }
    return false;
  }

  // The text with a leading "{start folder}" made the road's start folder.
  std::string Expected(const std::string& text) const {
    const std::string start = "{start folder}";
    return text.starts_with(start) ? OnDriveZ(folder_) + text.substr(start.size()) : text;
  }

  // Waits, bounded, until the control shows the text (all of it, or its
  // start) and the program waits for input with it shown: a click or key
  // sent while a long action still runs its passes of pending events would
  // be taken by one of them, and the wizard drops those on its buttons.
  bool WaitToSee(const Act& act) {
    std::string expected = Expected(act.text);
    bool shown = false;
    for (auto deadline = WaitEnds();
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
      if (!Look()) return false;
      const LoggedWindow* window = nullptr;
      const LoggedControl* control = nullptr;
      shown = false;
      if (FindControl(act.target, window, control)) {
        shown =
            act.what == Do::See ? control->text == expected : control->text.starts_with(expected);
        if (shown && seen_.idle) return true;
      }
      int code = 0;
      if (program_->Ended(code)) break;
    }
    ADD_FAILURE() << act.target << (shown ? " showed \"" : " never showed \"") << expected
                  << (shown ? "\" but the program never waited for input" : "\"")
                  << "; the screen:\n"
                  << (Screen() ? Describe(*Screen()) : "(nothing)");
    return false;
  }

  // A person's clicks: two clicks within the double-click time are a double
  // click, whose second press a button takes for no click, and nobody reads
  // a page that fast. So each click waits until that time has gone by since
  // the last, and a double click is followed by that wait too, so that what
  // the road sees next is what both presses did.
  bool ClickControl(const std::string& name, bool twice = false) {
    const LoggedWindow* window = nullptr;
    const LoggedControl* control = nullptr;
    if (!Look() || !FindControl(name, window, control)) {
      ADD_FAILURE() << "no visible " << name << " to click";
      return false;
    }
    std::string id = WindowTitled(window->caption);
    if (id.empty()) return false;
    std::this_thread::sleep_until(lastClick_ + kDoubleClickTime);
    std::vector<std::string> arguments = {"mousemove", "--window", id,
                                          std::to_string(control->left + control->width / 2),
                                          std::to_string(control->top + control->height / 2),
                                          "click"};
    if (twice) arguments.insert(arguments.end(), {"--repeat", "2", "--delay", "50"});
    arguments.push_back("1");
    bool done = XdotoolDoes(arguments);
    lastClick_ = std::chrono::steady_clock::now();
    if (twice) std::this_thread::sleep_until(lastClick_ + kDoubleClickTime);
    return done;
  }

  bool AnswerBox(const Act& act) {
    answering_ = true;
    auto deadline = WaitEnds();
    while (Look() && seen_.boxes.size() <= boxesAnswered_ &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
    }
    answering_ = false;
    if (seen_.boxes.size() <= boxesAnswered_) {
      ADD_FAILURE() << "the box \"" << act.target << "\" never came";
      return false;
    }
    const LoggedBox box = seen_.boxes[boxesAnswered_];
    const bool textFits =
        act.what == Do::AnswerStart ? box.text.starts_with(act.text) : box.text == act.text;
    if (box.title != act.target || !textFits) {
      ADD_FAILURE() << "a message box the road does not expect: \"" << box.title << "\": \""
                    << box.text << "\"; expected \"" << act.target << "\": \"" << act.text << "\"";
      return false;
    }
    std::string id = WindowTitled(box.title);
    if (id.empty()) return false;
    if (act.what == Do::DestroyBox) {
      if (!XdotoolDoes({"windowclose", id})) return false;
    } else if (!PressButton(box, act.button, id)) {
      return false;
    }
    ++boxesAnswered_;
    // Answered once the program says which button it took.
    for (deadline = WaitEnds();
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
      seen_ = ReadScreenLog(screenLog_);
      const std::string& answer = seen_.boxes[boxesAnswered_ - 1].answer;
      if (!answer.empty()) {
        EXPECT_EQ(answer, act.button) << "the box \"" << box.title << "\" took another button";
        return answer == act.button;
      }
      int code = 0;
      if (program_->Ended(code)) return true;  // Yes to Exit ends at once
    }
    ADD_FAILURE() << "the box \"" << box.title << "\" did not go";
    return false;
  }

  // Presses a button of the box in its window `id`: the default button
  // answers to Enter; another to the letter of its access key, as on a
  // message box of the window system.
  bool PressButton(const LoggedBox& box, const std::string& button, const std::string& id) {
    std::string key;
    for (size_t i = 0; i < box.buttons.size(); ++i) {
      if (box.buttons[i] != button) continue;
      size_t amp = box.buttons[i].find('&');
      if (static_cast<int>(i) == box.defaultButton)
        key = "Return";
      else if (amp != std::string::npos && amp + 1 < box.buttons[i].size())
        key = std::string(1, static_cast<char>(std::tolower(box.buttons[i][amp + 1])));
    }
    if (key.empty()) {
      ADD_FAILURE() << "the box \"" << box.title << "\" has no button " << button;
      return false;
    }
    return XdotoolDoes({"windowfocus", "--sync", id}) && XdotoolDoes({"key", key});
  }

  // Waits for a box to come up, then sends the form's window the request
  // its close button sends: the window manager's keys would reach the box.
  bool CloseBehindABox(const std::string& form) {
    answering_ = true;
    for (auto deadline = WaitEnds(); Look() && seen_.boxes.size() <= boxesAnswered_ &&
         std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(50ms)) {
    }
    const bool boxUp = seen_.boxes.size() > boxesAnswered_;
    const std::string id = boxUp ? FormWindow(form) : "";
    answering_ = false;
    if (!boxUp) ADD_FAILURE() << "no box came up to close " << form << " behind";
    if (id.empty()) return false;
    if (SendCloseRequest(session_->Environment().at("DISPLAY"), id)) return true;
    ADD_FAILURE() << "the close request for " << form << " did not reach the display";
    return false;
  }

  // The X window of a shown form.
  std::string FormWindow(const std::string& form) {
    std::string caption;
    if (!Look()) return "";
    if (const LoggedScreen* screen = Screen()) {
      for (const LoggedWindow& window : screen->windows) {
        if (window.name == form) caption = window.caption;
      }
    }
    if (caption.empty()) {
      ADD_FAILURE() << "no visible " << form;
      return "";
    }
    return WindowTitled(caption);
  }

  bool Perform(const Act& act) {
    switch (act.what) {
      case Do::Click:
        return ClickControl(act.target);
      case Do::DoubleClick:
        return ClickControl(act.target, true);
      case Do::Type:
        // What it typed is checked by the next act.
        return XdotoolDoes({"type", "--delay", "30", Expected(act.text)});
      case Do::Key: {
        std::string id = FormWindow(act.target);
        if (id.empty()) return false;
        std::vector<std::string> keys = {"key", "--delay", "30"};
        std::istringstream names(act.text);
        for (std::string name; names >> name;) keys.push_back(name);
        return XdotoolDoes({"windowfocus", "--sync", id}) && XdotoolDoes(keys);
      }
      case Do::Answer:
      case Do::AnswerStart:
      case Do::DestroyBox:
        return AnswerBox(act);
      case Do::CloseBehindBox:
        return CloseBehindABox(act.target);
      case Do::See:
      case Do::SeeStart:
        return WaitToSee(act);
      case Do::Close: {  // the window manager's key for it
        std::string id = FormWindow(act.target);
        if (id.empty()) return false;
        return XdotoolDoes({"windowfocus", "--sync", id}) && WindowManagerFocuses(id) &&
               XdotoolDoes({"key", "alt+F4"});
      }
      case Do::Destroy: {
        std::string id = FormWindow(act.target);
        if (id.empty()) return false;
        return XdotoolDoes({"windowclose", id});
      }
    }
    return false;
  }

  static std::unique_ptr<XSession> session_;
  std::chrono::steady_clock::time_point roadEnds_ = std::chrono::steady_clock::time_point::max();
  std::string step_;  // where the road stands, for a road that runs out of time
  fs::path setup_, folder_, machine_, screenLog_, output_;
  std::unique_ptr<ChildProcess> program_;
  ScreenLogRecords seen_;
  size_t boxesAnswered_ = 0;
  bool answering_ = false;
  std::chrono::steady_clock::time_point lastClick_;
};

std::unique_ptr<XSession> RealProgram::session_;

TEST_P(RealProgram, WalksTheRoad) {
  const Road& road = GetParam();
  step_ = "the first page";
  ASSERT_TRUE(WindowTitled("Velmora Sorn Installation") != "");
  ASSERT_TRUE(WaitToSee(See("Label1", kFirstPage)));
  for (size_t i = 0; i < road.acts.size(); ++i) {
    step_ = "act " + std::to_string(i + 1) + " of " + std::to_string(road.acts.size()) + " (" +
            Told(road.acts[i]) + ")";
    ASSERT_TRUE(Perform(road.acts[i])) << "at " << step_;
  }
  step_ = "the program's end";
  int code = -1;
  bool ended = false;
  for (auto deadline = WaitEnds();
       !ended && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
    ASSERT_TRUE(Look());
    ended = program_->Ended(code);
  }
  ASSERT_TRUE(ended) << "the program did not end";
  EXPECT_EQ(code, road.exitCode);
  ASSERT_TRUE(Look());  // no box came up after the last answer

  // Nothing drawn, shown in a box or printed ever held a password in clear.
  std::string output = ReadHostFile(output_);
  for (const std::string& secret : {kPassword, kWrongPassword}) {
    EXPECT_EQ(output.find(secret), std::string::npos) << "the program printed a password";
    for (const LoggedBox& box : seen_.boxes) {
      EXPECT_EQ(box.text.find(secret), std::string::npos) << "a box showed a password";
    }
    for (const LoggedScreen& screen : seen_.screens) {
      EXPECT_EQ(Describe(screen).find(secret), std::string::npos)
          << "a window showed a password in clear:\n"
          << Describe(screen);
    }
  }

  // What the road leaves on the machine, as a person would look.
  if (road.left == Left::Nothing) {
    fs::path destination = EntryWithoutCase(machine_ / "drive_c", "velmorasorn");
    EXPECT_FALSE(fs::exists(destination)) << destination;
    return;
  }
  // The destination as recorded, in upper case: the folder the README names.
  fs::path destination = machine_ / "drive_c" / "VELMORASORN";
  std::string page = ReadHostFile(destination / "default.htm");
  EXPECT_NE(page.find("<html"), std::string::npos) << "the site was not copied";
  std::string batches = ReadHostFile(destination / "Scripts" / "batches.log");
  std::string hive = ReadHostFile(machine_ / "HKEY_LOCAL_MACHINE.reg");
  const std::string dsnKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBC.INI\\SornSQL]";
  if (road.left == Left::CopyOnly) {
    EXPECT_NE(page.find("SORNSERVER"), std::string::npos) << "the names were replaced";
    EXPECT_EQ(batches, "") << "the batch files ran";
    EXPECT_EQ(hive.find(dsnKey), std::string::npos) << "the data source was registered";
    return;
  }
  EXPECT_EQ(page.find("SORNSERVER"), std::string::npos) << "the placeholder is still there";
  EXPECT_NE(batches.find("login:         SA"), std::string::npos) << batches;
  EXPECT_NE(batches.find("password:      8 characters"), std::string::npos) << batches;
  EXPECT_NE(batches.find("cleanup.bat"), std::string::npos) << batches;
  EXPECT_NE(hive.find(dsnKey), std::string::npos);
  EXPECT_NE(hive.find("\"/Sorn,\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Roads, RealProgram, testing::ValuesIn(kRoads),
                         [](const testing::TestParamInfo<Road>& info) { return info.param.name; });

}  // namespace
