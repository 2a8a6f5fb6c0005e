// The viewer on a screen with a fractional scale factor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QRegion>
#include <cstdlib>

#include "ViewerFixture.h"

namespace {

using viewer_testing::TallPage;
using viewer_testing::ViewerTest;

// The regions the panel is asked to paint.
class PaintRecorder : public QObject {
 public:
  QRegion painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

// The page is drawn at the screen's pixels and copied to it as it is: with
// the test face's solid boxes on white, every device pixel is one of the
// two colours (a picture resampled by the window system would have mixed
// ones at each box's edge), and the boxes have the device size.
TEST_F(ViewerTest, ThePageIsPaintedAtTheScreensPixels) {
  ASSERT_DOUBLE_EQ(view_->PaintPanel->devicePixelRatioF(), 1.5);
  Page("page.htm", "<BODY TEXT=black BGCOLOR=white><P>Text in boxes<HR NOSHADE SIZE=1>");
  view_->LoadFromFile("page.htm");
  QCoreApplication::processEvents();
  const QImage shot = view_->PaintPanel->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.width(), (view_->PaintPanel->width() * 3 + 1) / 2);
  int black = 0, mixed = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb pixel = shot.pixel(x, y) & 0xFFFFFF;
      if (pixel == 0) ++black;
      if (pixel != 0 && pixel != 0xFFFFFF && pixel != 0x808080) ++mixed;
    }
  EXPECT_GT(black, 500);
  EXPECT_EQ(mixed, 0);
}

// A scroll step copies what stays in sight and paints only the strip that
// comes in, as at scale 1: scrolling costs the same per logical pixel. (A
// step whose device shift is not whole, as 7 pixels at 1.5, repaints the
// panel: rows would move by different device amounts, which no copy gives.)
TEST_F(ViewerTest, AScrollStepPaintsOnlyTheStripThatComesIn) {
  Page("tall.htm", TallPage(400));
  view_->LoadFromFile("tall.htm");
  QCoreApplication::processEvents();
  PaintRecorder recorder;
  view_->PaintPanel->installEventFilter(&recorder);
  for (int step = 0; step < 5; ++step) {
    recorder.painted = QRegion();
    view_->VScroll(platform::SB_LINEDOWN);
    QCoreApplication::processEvents();
    const QRect bounds = recorder.painted.boundingRect();
    EXPECT_FALSE(bounds.isEmpty()) << step;
    EXPECT_LE(bounds.height(), viewer::ThtmlView::kVerticalStep + 2) << step;
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_SCALE_FACTOR", "1.5", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
