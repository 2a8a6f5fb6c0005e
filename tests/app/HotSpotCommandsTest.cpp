// The links of the menu pages as commands: addresses, installers, keys.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "TestSupport.h"
#include "app/MainWindow.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Paths.h"
#include "platform/TextLines.h"
#include "platform/ui/Application.h"
#include "platform/ui/Shell.h"

namespace {

namespace fs = std::filesystem;
using platform::CapturingMessageBox;

// Records what the launcher asks of the shell and starts nothing.
class RecordingShell : public platform::IShell {
 public:
  // Calls are kept in a vector owned by the caller, which must outlive this shell.
  explicit RecordingShell(std::vector<std::string>& calls) : calls_(calls) {}
  bool OpenAddress(std::string_view address) override {
    calls_.push_back("open " + std::string(address));
    return true;
  }
  bool StartProgram(std::string_view file, std::string_view parameters,
                    std::string_view directory) override {
    // Each start call is recorded as "start FILE | PARAMETERS | DIRECTORY", which is the form the
    // cases compare against.
    calls_.push_back("start " + std::string(file) + " | " + std::string(parameters) + " | " +
                     std::string(directory));
    return true;
  }

 private:
  std::vector<std::string>& calls_;
};

class HotSpotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The capturing box passes to the application, and box_ keeps only a pointer for reading what
    // was shown.
    auto box = std::make_unique<CapturingMessageBox>();
    box_ = box.get();
    platform::TApplication::Instance().SetMessageBox(std::move(box));
    platform::TApplication::Instance().SetTitle(app::ApplicationTitle());
    platform::SetShell(std::make_unique<RecordingShell>(calls_));
    platform::SetMediumRoot(medium_.Path());
    // The form is created last, after the box, title, shell and medium root it uses are in place.
    form_ = std::make_unique<app::TForm1>(app::BuiltInLayout());
  }
  void TearDown() override {
    // The form goes first. Only then is the shell cleared and the capturing box replaced by one
    // that writes to stderr, which also ends the life of the box that box_ points at.
    form_.reset();
    platform::SetShell(nullptr);
    platform::TApplication::Instance().SetMessageBox(
        std::make_unique<platform::StderrMessageBox>());
  }

  testing_support::TempDir medium_;
  CapturingMessageBox* box_ = nullptr;
  std::vector<std::string> calls_;
  std::unique_ptr<app::TForm1> form_;
};

TEST_F(HotSpotTest, LinkCommands) {
  form_->ListBox1 = {"\\DIR1", "one.exe", "/a", "\\DIR2", "two.exe", "/s \"x y\""};
  // The second key is stored as 1251 bytes, the same way a key read from a file would be.
  form_->ListBox2 = {"KEY-ONE", platform::Utf8ToBytes("КЛЮЧ-2", 1251)};
  const struct {
    const char* src;
    const char* call;   // what the shell was asked, "" for nothing
    const char* error;  // the error raised, "" for none
    // handled is set true only for web and mail addresses. Everything else is left false, so the
    // viewer can treat it as a page link.
    bool handled;
  } cases[] = {
      {"install2", "start two.exe | /s \"x y\" | \\DIR2", "", false},
      {"install1", "start one.exe | /a | \\DIR1", "", false},
      {"install 2", "start two.exe | /s \"x y\" | \\DIR2", "", false},
      {"install$2", "start two.exe | /s \"x y\" | \\DIR2", "", false},
      {"install0x2", "start two.exe | /s \"x y\" | \\DIR2", "", false},
      {"install+1", "start one.exe | /a | \\DIR1", "", false},
      {"install0", "", "List index out of bounds (-3)", false},
      {"install3", "", "List index out of bounds (6)", false},
      {"install-1", "", "List index out of bounds (-6)", false},
      {"install2147483647", "", "List index out of bounds (6442450938)", false},
      {"install", "", "'' is not a valid integer value", false},
      {"install2 ", "", "'2 ' is not a valid integer value", false},
      {"install2147483648", "", "'2147483648' is not a valid integer value", false},
      {"Install1", "", "", false},
      {"http://www.example.com/page.html", "open http://www.example.com/page.html", "", true},
      {"https://forum.example.com/", "open https://forum.example.com/", "", true},
      {"mailto:support@example.com", "open mailto:support@example.com", "", true},
      {"HTTP://www.example.com/", "", "", false},
      {"serial3", "", "List index out of bounds (2)", false},
      {"serial0", "", "List index out of bounds (-1)", false},
      {"serialx", "", "'x' is not a valid integer value", false},
      {"products.htm", "", "", false},
  };
  // A leading blank, "+", "$" hex and "0x" hex are all accepted as numbers. A trailing blank, no
  // digits, or a value past the int range is refused. The index is worked out without overflow:
  // install2147483647 gives (2147483647 − 1) × 3 = 6442450938.
  for (const auto& c : cases) {
    calls_.clear();
    bool handled = false;
    std::string error;
    try {
      // Errors escape from the handler as exceptions; here they are caught so each case can
      // compare the message.
      form_->htmlView1HotSpotClick(form_->htmlView1, c.src, handled);
    } catch (const std::exception& e) {
      error = e.what();
    }
    EXPECT_EQ(calls_.empty() ? "" : calls_[0], c.call) << c.src;
    EXPECT_LE(calls_.size(), 1u) << c.src;
    EXPECT_EQ(error, c.error) << c.src;
    EXPECT_EQ(handled, c.handled) << c.src;
  }
  // None of these cases shows a message box, because serial links are tested only with indexes
  // that fail.
  EXPECT_TRUE(box_->shown.empty());
}

TEST_F(HotSpotTest, AnInstallEntryMissingItsParametersStartsNothing) {
  form_->ListBox1 = {"\\DIR1", "one.exe", "", "\\DIR2", "two.exe"};
  bool handled = false;
  // The second entry has no third line, so the bounds check throws before the shell is asked
  // anything.
  EXPECT_THROW(form_->htmlView1HotSpotClick(form_->htmlView1, "install2", handled),
               platform::EStringListError);
  EXPECT_TRUE(calls_.empty());
  // An empty parameter line is a line like any other.
  form_->htmlView1HotSpotClick(form_->htmlView1, "install1", handled);
  EXPECT_EQ(calls_, (std::vector<std::string>{"start one.exe |  | \\DIR1"}));
}

TEST_F(HotSpotTest, ASerialLinkCopiesTheKeyAndSaysSo) {
  // The key is stored as 1251 bytes in the list box.
  const std::string key = platform::Utf8ToBytes("КЛЮЧ-2026", 1251);
  form_->ListBox2 = {"FIRST", key};
  bool handled = false;
  form_->htmlView1HotSpotClick(form_->htmlView1, "serial2", handled);
  EXPECT_FALSE(handled);
  // The clipboard receives the key as text decoded from those bytes, not the raw bytes.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("КЛЮЧ-2026"));
  ASSERT_EQ(box_->shown.size(), 1u);
  EXPECT_EQ(box_->shown[0].caption, app::ApplicationTitle());
  // The notice is built as 1251 bytes, shows no icon, and carries the application title as its
  // caption.
  EXPECT_EQ(box_->shown[0].text,
            platform::Utf8ToBytes("Серийный номер : КЛЮЧ-2026 занесен в буфер обмена", 1251));
  EXPECT_EQ(box_->shown[0].icon, platform::MessageIcon::None);
}

// A click on a page's link goes through the viewer: an address opens once
// and is not looked up as a page; a bad command shows its error box.
TEST_F(HotSpotTest, ClickedLinksReachTheCommandsThroughTheViewer) {
  medium_.Write("HTML/menu.htm",
                "<a href=\"http://www.example.com/faq.html\">web</a><br>"
                "<a href=\"install0\">bad</a>");
  // The page path is relative to the medium root, with backslashes as on the medium.
  form_->htmlView1->LoadFromFile("\\HTML\\menu.htm");
  viewer::ThtmlView& view = *form_->htmlView1;
  QImage image(view.PaintPanel->size(), QImage::Format_RGB32);
  QPainter painter(&image);
  // The panel is painted once before any click; the clicks then locate their text through the
  // document.
  view.PaintPanel->Paint(view.PaintPanel->rect(), painter);
  const auto click = [&](const char* text) {
    const int p = view.Document().FindText(0, text, true);
    int x = 0, y = 0;
    ASSERT_TRUE(view.Document().PosToPoint(view.MeasureCanvas(), p, x, y));
    // The point lands 4 pixels inside the first character of the text, shifted right by the view's
    // margin.
    const QPointF at(view.MarginWidth() + x + 4, y + 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, view.PaintPanel->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view.PaintPanel->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.PaintPanel, &press);
    QCoreApplication::sendEvent(view.PaintPanel, &release);
  };
  click("web");
  EXPECT_EQ(calls_, (std::vector<std::string>{"open http://www.example.com/faq.html"}));
  // On failure, the text of the first box shown is streamed into the message.
  EXPECT_TRUE(box_->shown.empty()) << box_->shown[0].text;
  click("bad");
  ASSERT_EQ(box_->shown.size(), 1u);
  // The error reaching the box gains a final period that the exception text lacks.
  EXPECT_EQ(box_->shown[0].text, "List index out of bounds (-3).");
  EXPECT_EQ(box_->shown[0].icon, platform::MessageIcon::Error);
  // The viewer still shows the menu page, so neither click loaded another file.
  EXPECT_EQ(view.CurrentFile(), "D:\\HTML\\menu.htm");
}

// Processes whose parent is this one (running or left as zombies).
int ChildProcesses() {
  int children = 0;
  // Children are matched by comparing the parent pid field, as text, with this process's own pid.
  const std::string self = std::to_string(getpid());
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // Entries under /proc that are not processes have no readable stat file and are skipped.
    if (!std::getline(stat, line)) continue;
    // pid (name) state ppid ...: the name may hold blanks, so read after ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string state, parent;
    rest >> state >> parent;
    // Zombies count as well, because their stat entry stays until the parent reaps them.
    if (parent == self) ++children;
  }
  return children;
}

// The real shell: the demo installer that writes a file, started from an
// install entry with two quoted parameters; what it wrote shows its folder
// and that the parameters arrived as they were written, with no shell
// reading `;`, `$(...)`, backquotes or quotes on the way.
TEST(HotSpotProcess, AnInstallerStartsInItsFolderWithItsParametersUnchanged) {
  testing_support::TempDir medium, temporary;
  // The script is copied onto the medium and made executable by its owner, so it runs from the
  // medium's SETUP folder.
  const fs::path script = testing_support::SourceDir() / "demo/SETUP/write-file.sh";
  fs::create_directories(medium.Path() / "SETUP");
  fs::copy_file(script, medium.Path() / "SETUP/write-file.sh");
  fs::permissions(medium.Path() / "SETUP/write-file.sh", fs::perms::owner_all);
  // The install file uses CRLF line ends. Its parameter line holds two quoted arguments, the
  // second containing ";", "$(...)", backquotes and escaped quotes.
  medium.Write("HTML/install.dat",
               "\\SETUP\r\nwrite-file.sh\r\n"
               "\"log file.txt\" \"a;b $(touch pwned) `touch pwned` \\\"q\\\"\"\r\n");
  platform::SetMediumRoot(medium.Path());
  // With a null shell the launcher uses its own, which this test expects to start a real process.
  platform::SetShell(nullptr);
  // TMPDIR is pointed at a fresh folder so the log file the script writes can be found there.
  setenv("TMPDIR", temporary.Path().c_str(), 1);

  app::TForm1 form(app::BuiltInLayout());
  form.ListBox1 = platform::LoadLinesFromFile("\\HTML\\install.dat");
  bool handled = false;
  // The entry's directory, "\SETUP", is relative to the medium root, so the program must start in
  // the medium's SETUP folder.
  form.htmlView1HotSpotClick(form.htmlView1, "install1", handled);

  const fs::path log = temporary.Path() / "log file.txt";
  // The test waits up to 200 × 25 ms, or 5 seconds, for the log to appear, then 100 ms more so the
  // script can finish writing it.
  for (int i = 0; i < 200 && !fs::exists(log); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::ifstream in(log);
  const std::string written{std::istreambuf_iterator<char>(in), {}};
  // TMPDIR is removed again so it does not carry into later tests.
  unsetenv("TMPDIR");
  EXPECT_NE(written.find("folder: " + (medium.Path() / "SETUP").string() + "\n"), std::string::npos)
      << written;
  // Each argument is logged in brackets: the backslashed quotes arrive as plain quotes, and
  // nothing else in the text is changed.
  EXPECT_NE(written.find("argument: [log file.txt]\nargument: [a;b $(touch pwned) `touch pwned` "
                         "\"q\"]\n"),
            std::string::npos)
      << written;
  // No "pwned" file exists in either folder, so neither "$(...)" nor the backquotes were run as
  // commands.
  EXPECT_FALSE(fs::exists(medium.Path() / "SETUP/pwned"));
  EXPECT_FALSE(fs::exists(temporary.Path() / "pwned"));
  // A count of zero means the installer neither runs on nor lingers unreaped as a child of this
  // process.
  EXPECT_EQ(ChildProcesses(), 0) << "the installer stays a child of the launcher";
}

}  // namespace
