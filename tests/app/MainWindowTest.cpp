/*
 * Tests the main window built from the built-in layout: where its parts sit, how hover and
 * keyboard focus swap button pictures, how activation and button clicks load the content folder,
 * and how screenshots and transparency follow the window region. Every test gets a new form whose
 * message box only captures messages and whose medium root is a fresh temporary folder. MakeMedium
 * fills that folder before any test that activates the form. Tests then compare page paths, list
 * contents and captured messages with what each step should produce.
 */
#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QTest>
#include <filesystem>

#include "TestSupport.h"
#include "app/Screenshot.h"
#include "platform/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtBridge.h"

namespace {

using app::TForm1;
using platform::CapturingMessageBox;

class Form1Test : public ::testing::Test {
 protected:
  // The box and the medium root are set before the form is built, so anything the constructor
  // shows or reads goes to the capture and the temporary folder. The application owns the box;
  // box_ only points at it.
  void SetUp() override {
    auto box = std::make_unique<CapturingMessageBox>();
    box_ = box.get();
    platform::TApplication::Instance().SetMessageBox(std::move(box));
    platform::TApplication::Instance().SetTitle(app::ApplicationTitle());
    platform::SetMediumRoot(medium_.Path());
    form_ = std::make_unique<TForm1>(app::BuiltInLayout());
  }
  // The form is destroyed first, so messages it shows while closing still reach the capturing box.
  // Installing the stderr box after that releases the captured one, and box_ then dangles.
  void TearDown() override {
    form_.reset();
    platform::TApplication::Instance().SetMessageBox(
        std::make_unique<platform::StderrMessageBox>());
  }

  // A complete content folder; `skip` names a file to leave out.
  void MakeMedium(const std::string& skip = "") {
    // A real bitmap from the source tree is used so Image7 can size itself to it. A failed ASSERT
    // here ends only MakeMedium, not the test that called it.
    const auto title = testing_support::SourceDir() / "demo/HTML/title.bmp";
    std::ifstream in(title, std::ios::binary);
    const std::string bmp{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(bmp.empty()) << "missing " << title;
    // install.dat holds one entry of three CRLF-separated lines, which become the three items of
    // ListBox1. serial.dat holds two keys. The set has no tutor.htm, so button 3 always finds its
    // page missing.
    const std::pair<std::string, std::string> files[] = {
        {"HTML/title.bmp", bmp},
        {"HTML/soft.htm", "<p>start"},
        {"HTML/internet.htm", "<p>net"},
        {"HTML/products.htm", "<p>products"},
        {"HTML/help.htm", "<p>help"},
        {"HTML/install.dat", "D:\\SETUP\r\nsetup.exe\r\n/q\r\n"},
        {"HTML/serial.dat", "KEY-1\r\nKEY-2\r\n"},
    };
    // skip is compared with the whole relative name, so it must be written like "HTML/soft.htm".
    for (const auto& [name, content] : files)
      if (name != skip) medium_.Write(name, content);
  }

  // Pages under this root are reported as D:\HTML\..., as the expected CurrentFile values show.
  testing_support::TempDir medium_;
  CapturingMessageBox* box_ = nullptr;
  std::unique_ptr<TForm1> form_;
};

TEST_F(Form1Test, WindowAndComponentsSitWhereTheLayoutSays) {
  EXPECT_EQ(form_->size(), QSize(647, 486));
  EXPECT_EQ(form_->Caption(), app::ApplicationTitle());
  EXPECT_EQ(platform::TApplication::Instance().Title(), app::ApplicationTitle());
  EXPECT_EQ(form_->BorderStyle(), platform::TFormBorderStyle::bsNone);
  EXPECT_EQ(form_->SkinForm1->geometry(), QRect(0, 0, 647, 486));
  // Two rows of three buttons, at y 60 and y 437. Each image list holds two pictures as wide as
  // its button.
  const QRect buttons[6] = {{10, 60, 201, 39},  {220, 60, 203, 39},  {432, 60, 202, 39},
                            {10, 437, 201, 39}, {220, 437, 203, 39}, {432, 437, 202, 39}};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(form_->Buttons[k]->geometry(), buttons[k]) << "Image" << k + 1;
    EXPECT_EQ(form_->ImageLists[k]->Count(), 2);
    EXPECT_EQ(form_->ImageLists[k]->Width(), buttons[k].width());
  }
  EXPECT_EQ(form_->Image7->pos(), QPoint(46, 8));
  EXPECT_EQ(form_->htmlView1->geometry(), QRect(16, 112, 611, 314));
  EXPECT_EQ(form_->htmlView1->DefBackground(), platform::clWhite);
  EXPECT_EQ(form_->htmlView1->CharSet(), 204);
  EXPECT_EQ(form_->htmlView1->BorderStyle(), viewer::htSingle);
  ASSERT_TRUE(form_->WindowRgn());
  // The window's shape is a region built from 48 rectangles.
  EXPECT_EQ(form_->WindowRgn()->RectCount(), 48);
}

TEST_F(Form1Test, HoverHighlightsOneButtonPerRow) {
  // Each step: the mouse moves over button k (0 = skin, title or page);
  // then the six flags, and how many button pictures were drawn.
  const struct {
    int k;
    const char* flags;
    int drawn;
  } steps[] = {
      {1, "100000", 1},                    // 1 lights up
      {1, "100000", 0},                    // again over a lit button: nothing is drawn
      {2, "010000", 2},                    // same row: 2 lights, 1 goes back
      {5, "010010", 1},                    // other row: 2 stays lit
      {3, "001010", 2}, {0, "000000", 2},  // the skin resets both
      {0, "000000", 0}, {6, "000001", 1}, {4, "000100", 2},
  };
  // Pictures drawn are counted as the change in the summed PictureChangeCount. For example, the
  // step {2, "010000", 2} gives button 2 its lit picture and button 1 its normal one, so the sum
  // grows by 2.
  for (const auto& step : steps) {
    int before = 0;
    for (auto* b : form_->Buttons) before += b->PictureChangeCount();
    if (step.k == 0)
      form_->SkinForm1MouseMove();
    else
      form_->ImageMouseMove(step.k);
    std::string flags;
    int after = 0;
    // The flags are read for buttons 1 to 6 in order, so the string's first character is button 1.
    for (int k = 1; k <= 6; ++k) flags += form_->Highlighted(k) ? '1' : '0';
    for (auto* b : form_->Buttons) after += b->PictureChangeCount();
    EXPECT_EQ(flags, step.flags) << "after moving over " << step.k;
    EXPECT_EQ(after - before, step.drawn) << "after moving over " << step.k;
  }
}

// Image(0) of a button's list is its highlighted picture. Moving over the skin restores exactly
// the picture the button had before.
TEST_F(Form1Test, HighlightedAndNormalPicturesAreTheListPictures) {
  const platform::Bitmap normal = form_->Buttons[1]->Picture();
  form_->ImageMouseMove(2);
  EXPECT_EQ(form_->Buttons[1]->Picture(), form_->ImageLists[1]->Image(0));
  EXPECT_FALSE(form_->Buttons[1]->Picture() == normal);
  form_->SkinForm1MouseMove();
  EXPECT_EQ(form_->Buttons[1]->Picture(), normal);
}

// Activation reads the title bitmap, the start page, install.dat and serial.dat, and no message is
// shown when all of them exist.
TEST_F(Form1Test, ActivationLoadsEverythingInOrder) {
  MakeMedium();
  form_->OnActivate();
  EXPECT_TRUE(box_->shown.empty());
  EXPECT_EQ(form_->Image7->size(), QSize(553, 47));  // auto-sized to the bitmap
  EXPECT_EQ(form_->htmlView1->CurrentFile(), "D:\\HTML\\soft.htm");
  EXPECT_EQ(form_->ListBox1, (std::vector<std::string>{"D:\\SETUP", "setup.exe", "/q"}));
  EXPECT_EQ(form_->ListBox2, (std::vector<std::string>{"KEY-1", "KEY-2"}));

  // Every activation reloads: changed files show up.
  medium_.Write("HTML/serial.dat", "KEY-3");
  form_->OnActivate();
  EXPECT_EQ(form_->ListBox2, (std::vector<std::string>{"KEY-3"}));
}

// The steps run in the order title.bmp, soft.htm, install.dat, serial.dat, and the first failure
// stops the rest. For example, with install.dat missing the page is loaded but both lists stay
// empty. Each failure gives exactly one error box titled with the application title.
TEST_F(Form1Test, FailingStepSkipsTheStepsAfterIt) {
  const struct {
    const char* missing;
    const char* message;
    bool pageLoaded;
    bool installRead;
  } cases[] = {
      {"HTML/title.bmp", "Cannot open file \\HTML\\title.bmp.", false, false},
      {"HTML/soft.htm", "Can't locate file: \\HTML\\soft.htm.", false, false},
      {"HTML/install.dat", "Cannot open file \\HTML\\install.dat.", true, false},
      {"HTML/serial.dat", "Cannot open file \\HTML\\serial.dat.", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    // Without clearing the folder, the file the previous case left out would remain and this
    // case's missing file would be written again on top.
    std::filesystem::remove_all(medium_.Path() / "HTML");
    MakeMedium(c.missing);
    // A new form is built so the page and lists loaded by the previous case cannot carry over.
    form_ = std::make_unique<TForm1>(app::BuiltInLayout());
    box_->shown.clear();
    form_->OnActivate();
    ASSERT_EQ(box_->shown.size(), 1u);
    EXPECT_EQ(box_->shown[0].text, c.message);
    EXPECT_EQ(box_->shown[0].caption, app::ApplicationTitle());
    EXPECT_EQ(box_->shown[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(!form_->htmlView1->CurrentFile().empty(), c.pageLoaded);
    EXPECT_EQ(!form_->ListBox1.empty(), c.installRead);
    EXPECT_TRUE(form_->ListBox2.empty());
  }
}

TEST_F(Form1Test, ButtonsLoadTheirPagesAndAMissingPageKeepsTheOldOne) {
  MakeMedium();
  form_->OnActivate();
  // The null entry is button 3, whose tutor.htm is not on this medium.
  const char* expected[] = {"D:\\HTML\\soft.htm", "D:\\HTML\\internet.htm", nullptr,
                            "D:\\HTML\\products.htm", "D:\\HTML\\help.htm"};
  for (int k = 1; k <= 5; ++k) {
    if (!expected[k - 1]) {  // tutor.htm is missing from this medium
      const std::string before = form_->htmlView1->CurrentFile();
      // RunHandler returns false when the click fails, and the failure is shown through the
      // message box, as the single captured message shows.
      const bool ok = platform::TApplication::Instance().RunHandler([&] { form_->ImageClick(k); });
      EXPECT_FALSE(ok);
      ASSERT_EQ(box_->shown.size(), 1u);
      EXPECT_EQ(box_->shown[0].text, "Can't locate file: \\HTML\\tutor.htm.");
      EXPECT_EQ(form_->htmlView1->CurrentFile(), before);
      continue;
    }
    form_->ImageClick(k);
    EXPECT_EQ(form_->htmlView1->CurrentFile(), expected[k - 1]);
  }
}

TEST_F(Form1Test, ExitButtonHidesTheWindowAtOnce) {
  form_->show();
  ASSERT_TRUE(form_->isVisible());
  form_->ImageClick(6);
  EXPECT_FALSE(form_->isVisible());
}

// Without a mouse: the focus starts on the page; Shift+Tab and Tab go
// through the buttons in reading order and on to the page; a focused button
// shows its highlighted picture (the mouse's flags untouched) and Space or
// Enter presses it; screen readers see push buttons named with their
// captions; Alt+F4 closes the window.
TEST_F(Form1Test, TheButtonsWorkFromTheKeyboardAndForScreenReaders) {
  MakeMedium();
  form_->show();
  form_->activateWindow();
  // Key clicks go to the focused widget, which is only meaningful once the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  EXPECT_EQ(QApplication::focusWidget(), form_->htmlView1);
  // Each press is sent to whatever widget has the focus at that moment, so a sequence of presses
  // follows the focus.
  const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
  };
  key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), form_->Buttons[5]);
  // The focused button shows its highlighted picture, yet the hover flag stays false: focus does
  // not touch the mouse's flags.
  EXPECT_EQ(form_->Buttons[5]->Picture(), form_->ImageLists[5]->Image(0));
  EXPECT_FALSE(form_->Highlighted(6));
  for (int k = 5; k >= 1; --k) {
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form_->Buttons[k - 1]) << k;
  }
  // Focus has moved on, so button 6 is back to its normal picture, Image(1).
  EXPECT_EQ(form_->Buttons[5]->Picture(), form_->ImageLists[5]->Image(1));  // lit no more
  key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form_->Buttons[1]);
  key(Qt::Key_Space);
  EXPECT_EQ(form_->htmlView1->CurrentFile(), "D:\\HTML\\internet.htm");
  // Two Tabs from button 2 reach button 4, the products button, so Return loads products.htm.
  key(Qt::Key_Tab);
  key(Qt::Key_Tab);
  key(Qt::Key_Return);
  EXPECT_EQ(form_->htmlView1->CurrentFile(), "D:\\HTML\\products.htm");
  // Tab from the last button wraps around to the page.
  form_->Buttons[5]->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form_->htmlView1);

  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), QString::fromUtf8("Мастер установки (by Quillmoor)"));
  const char* captions[] = {"Программы", "Интернет", "Обучение", "Продукты", "Справка", "Выход"};
  for (int k = 1; k <= 6; ++k) {
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(form_->Buttons[k - 1]);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button) << k;
    EXPECT_EQ(button->text(QAccessible::Name), QString::fromUtf8(captions[k - 1])) << k;
  }
  QAccessibleInterface* help = QAccessible::queryAccessibleInterface(form_->Buttons[4]);
  ASSERT_NE(help->actionInterface(), nullptr);
  help->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // Processing events lets anything the press action posted run before the page is checked.
  QApplication::processEvents();
  EXPECT_EQ(form_->htmlView1->CurrentFile(), "D:\\HTML\\help.htm");

  key(Qt::Key_F4, Qt::AltModifier);
  EXPECT_FALSE(form_->isVisible());
}

// At y 200 the region's bounding box starts at column 4, so column 3 is transparent and column 4
// is opaque. Point (300, 250) lies inside htmlView1 (x 16 to 627, y 112 to 426), where the short
// start page leaves only its white background.
TEST_F(Form1Test, ScreenshotIsTransparentOutsideTheRegion) {
  MakeMedium();
  form_->OnActivate();
  const QImage shot = app::GrabWindow(*form_, form_->WindowRgn());
  ASSERT_EQ(shot.size(), QSize(647, 486));
  EXPECT_EQ(qAlpha(shot.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(shot.pixel(3, 200)), 0);    // left of the bounding box
  EXPECT_EQ(qAlpha(shot.pixel(4, 200)), 255);  // its first column
  EXPECT_EQ(qAlpha(shot.pixel(210, 480)), 0);  // between two bottom tabs
  EXPECT_EQ(qAlpha(shot.pixel(100, 480)), 255);
  EXPECT_EQ(shot.pixel(300, 250), qRgb(255, 255, 255));  // the empty white page
}

// Where the window system keeps no shape (Wayland), the window itself is
// transparent outside its region, as the screenshot is, and keeps the
// region as its input area.
TEST_F(Form1Test, AShapeOfTransparencyPaintsNothingOutsideTheRegion) {
  MakeMedium();
  form_->OnActivate();
  form_->SetShapeByTransparency(true);
  const QImage drawn = form_->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage shot = app::GrabWindow(*form_, form_->WindowRgn());
  ASSERT_EQ(drawn.size(), shot.size());
  // Every pixel of the painted window must match the screenshot, both inside and outside the
  // region.
  int differ = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) differ += drawn.pixel(x, y) != shot.pixel(x, y);
  EXPECT_EQ(differ, 0) << "pixels unlike the screenshot";
  EXPECT_EQ(qAlpha(drawn.pixel(210, 480)), 0);  // between two bottom tabs
  // The mask keeps the region as the input area even though the shape now comes from transparency.
  EXPECT_EQ(form_->mask(), platform::ToQRegion(*form_->WindowRgn()));

  // The page goes to a surface with an alpha channel there: it is opaque.
  viewer::TPaintPanel& panel = *form_->htmlView1->PaintPanel;
  QImage surface(panel.size(), QImage::Format_ARGB32_Premultiplied);
  // The surface starts fully transparent, so an alpha of 255 at (100, 100) proves the panel
  // painted an opaque background itself.
  surface.fill(Qt::transparent);
  QPainter painter(&surface);
  panel.Paint(panel.rect(), painter);
  painter.end();
  EXPECT_EQ(qAlpha(surface.pixel(100, 100)), 255);
}

// A period is added only when the text does not already end in one. "!" therefore gains a period,
// and an empty text becomes ".".
TEST(ErrorBox, PeriodIsAppendedOnlyWhenMissing) {
  EXPECT_EQ(platform::WithFinalPeriod("Cannot open file x"), "Cannot open file x.");
  EXPECT_EQ(platform::WithFinalPeriod("Done."), "Done.");
  EXPECT_EQ(platform::WithFinalPeriod("Drop the SkinForm on a FORM!"),
            "Drop the SkinForm on a FORM!.");
  EXPECT_EQ(platform::WithFinalPeriod(""), ".");
}

}  // namespace
