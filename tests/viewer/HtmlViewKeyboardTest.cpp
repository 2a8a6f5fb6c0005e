// The page without a mouse: what Tab reaches and in which order, the focus
// mark, Enter on a link, and the page as screen readers see it.
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "ViewerFixture.h"
#include "layout/FocusTargets.h"
#include "platform/ui/QtBridge.h"

namespace {

using layout::TFocusTarget;
using viewer_testing::TallPage;
using viewer_testing::ViewerTest;

class KeyboardTest : public ViewerTest {
 protected:
  // The page in the active window, the keyboard on the viewer; links are
  // recorded, not followed.
  void Load(const std::string& html) {
    Page("k.htm", html);
    view_->LoadFromFile("\\k.htm");
    view_->OnHotSpotClick = [this](viewer::ThtmlView*, const std::string& src, bool& handled) {
      followed_.push_back(src);
      handled = true;
    };
    view_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view_.get()));
    view_->setFocus(Qt::MouseFocusReason);
    Paint();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    Paint();
  }
  // The name of a target as UTF-8.
  std::string Name(const TFocusTarget& target) {
    return platform::BytesToUtf8(layout::TargetName(target), 1251);
  }
  std::vector<std::string> followed_;
};

// Links, a linked picture, a map's areas with links, the links of a table
// (its caption on top first), window controls and an image control: each
// once, in the order of the page, named as a reader would name them.
TEST_F(KeyboardTest, TargetsComeInPageOrderWithTheirNames) {
  Load(
      "<MAP NAME=m><AREA COORDS='0,0,9,9' HREF=left.htm ALT='Слева'><AREA NOHREF "
      "COORDS='10,0,19,9'>"
      "<AREA COORDS='20,0,29,9' HREF=right.htm></MAP>"
      "<P>Text <A HREF=a.htm>первая <B>ссылка</B></A> and "
      "<A HREF=b.htm><IMG SRC=none.bmp ALT='Картинка' WIDTH=20 HEIGHT=20></A>"
      "<IMG SRC=none.bmp USEMAP='#m' WIDTH=30 HEIGHT=10>"
      "<TABLE><TR><TD><A HREF=cell.htm>cell</A></TD></TR>"
      "<CAPTION><A HREF=cap.htm>cap</A></CAPTION></TABLE>"
      "<FORM>Имя: <INPUT NAME=n> <INPUT TYPE=checkbox NAME=c> remember me<BR>"
      "<INPUT TYPE=hidden NAME=h><INPUT TYPE=image SRC=go.bmp ALT='Go'></FORM>");
  struct Expected {
    TFocusTarget::TKind kind;
    const char* name;
    const char* url;
  };
  const Expected expected[] = {
      {TFocusTarget::tkLink, "первая ссылка", "a.htm"},
      {TFocusTarget::tkLink, "Картинка", "b.htm"},
      {TFocusTarget::tkMapArea, "Слева", "left.htm"},
      {TFocusTarget::tkMapArea, "right.htm", "right.htm"},
      {TFocusTarget::tkLink, "cap", "cap.htm"},
      {TFocusTarget::tkLink, "cell", "cell.htm"},
      {TFocusTarget::tkControl, "Имя:", ""},
      {TFocusTarget::tkControl, "remember me", ""},
      {TFocusTarget::tkImageControl, "Go", ""},
  };
  const auto& targets = view_->FocusTargets();
  ASSERT_EQ(targets.size(), std::size(expected));
  for (size_t i = 0; i < targets.size(); ++i) {
    EXPECT_EQ(targets[i].Kind, expected[i].kind) << i;
    EXPECT_EQ(Name(targets[i]), expected[i].name) << i;
    EXPECT_EQ(targets[i].Link.Url, expected[i].url) << i;
  }
  // A map's area is followed as a click on it is.
  view_->ActivateTarget(3);
  EXPECT_EQ(followed_, std::vector<std::string>{"right.htm"});
}

// Tab goes from link to link, scrolls the one it reaches into sight and
// marks it; past the last it comes round to the first (the viewer is the
// window's only stop here); Shift+Tab goes back; Enter follows the link.
TEST_F(KeyboardTest, TabMovesThroughTheLinksAndEnterFollowsOne) {
  Load("<A HREF=one.htm>one</A> text <A HREF=two.htm>two</A>" + TallPage(100) +
       "<A HREF=far.htm>far</A>");
  const QImage unmarked = Paint();
  Key(Qt::Key_Tab);
  EXPECT_EQ(view_->FocusedTarget(), 0);
  // The mark frames the link's text and nothing else.
  const QImage marked = Paint();
  const auto boxes = layout::TargetBoxes(view_->FocusTargets()[0]);
  ASSERT_EQ(boxes.size(), 1u);
  const QRect around(boxes[0].left - 1, boxes[0].top - 1, boxes[0].right - boxes[0].left + 2,
                     boxes[0].bottom - boxes[0].top + 2);
  int changed = 0;
  for (int y = 0; y < marked.height(); ++y)
    for (int x = 0; x < marked.width(); ++x)
      if (marked.pixel(x, y) != unmarked.pixel(x, y)) {
        ++changed;
        EXPECT_TRUE(around.contains(x, y) && !around.adjusted(1, 1, -1, -1).contains(x, y))
            << x << "," << y;
      }
  EXPECT_GT(changed, around.width());

  Key(Qt::Key_Tab);
  EXPECT_EQ(view_->FocusedTarget(), 1);
  EXPECT_EQ(view_->Document().YOffset, 0);
  Key(Qt::Key_Tab);
  EXPECT_EQ(view_->FocusedTarget(), 2);
  base::TExtent top = 0, bottom = 0;
  layout::TargetRows(view_->FocusTargets()[2], top, bottom);
  EXPECT_GE(top, view_->Document().YOffset);
  EXPECT_LE(bottom, view_->Document().YOffset + view_->PaintPanel->height());
  Key(Qt::Key_Tab);
  EXPECT_EQ(view_->FocusedTarget(), 0);
  EXPECT_EQ(view_->Document().YOffset, 0);
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(view_->FocusedTarget(), 2);
  Key(Qt::Key_Return);
  EXPECT_EQ(followed_, std::vector<std::string>{"far.htm"});
  // A click takes the mark away; Enter then follows nothing.
  QTest::mouseClick(view_->PaintPanel, Qt::LeftButton, {}, QPoint(300, 100));
  EXPECT_EQ(view_->FocusedTarget(), -1);
  Key(Qt::Key_Return);
  EXPECT_EQ(followed_.size(), 1u);
}

// A link that wraps is marked on each of its lines.
TEST_F(KeyboardTest, AWrappedLinkIsMarkedOnEachLine) {
  Load("<P>" + std::string(40, 'x') + " <A HREF=w.htm>" + std::string(20, 'y') + " " +
       std::string(30, 'z') + "</A>");
  ASSERT_EQ(view_->FocusTargets().size(), 1u);
  const auto boxes = layout::TargetBoxes(view_->FocusTargets()[0]);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_GT(boxes[1].top, boxes[0].top);
  EXPECT_EQ(boxes[0].right - boxes[0].left, 20 * 8);  // the line's trailing blank is no part
  EXPECT_EQ(boxes[1].right - boxes[1].left, 30 * 8);
}

// Fields take their turn between the links, and Tab from a field goes on to
// the link after it.
TEST_F(KeyboardTest, FieldsTakeTheirTurnBetweenTheLinks) {
  Load("<A HREF=a.htm>a</A><FORM><INPUT NAME=f VALUE=text></FORM><A HREF=b.htm>b</A>");
  Key(Qt::Key_Tab);
  EXPECT_EQ(view_->FocusedTarget(), 0);
  Key(Qt::Key_Tab);
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->selectedText(), "text");  // Tab selects a field's text
  Key(Qt::Key_Tab);
  EXPECT_TRUE(view_->hasFocus());
  EXPECT_EQ(view_->FocusedTarget(), 2);
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_TRUE(view_->hasFocus());
  EXPECT_EQ(view_->FocusedTarget(), 0);
}

// Screen readers see a document named by its title (else its first
// heading) whose text is the page's, with links as children that a jump
// action follows.
TEST_F(KeyboardTest, ScreenReadersSeeThePageItsTextAndItsLinks) {
  Load("<H2>Добро пожаловать</H2><P>Привет, <A HREF=next.htm>дальше</A>.");
  QAccessibleInterface* page = QAccessible::queryAccessibleInterface(view_.get());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->role(), QAccessible::Document);
  EXPECT_EQ(page->text(QAccessible::Name), QString::fromUtf8("Добро пожаловать"));
  QAccessibleTextInterface* text = page->textInterface();
  ASSERT_NE(text, nullptr);
  const QString all = text->text(0, text->characterCount());
  EXPECT_TRUE(all.contains(QString::fromUtf8("Добро пожаловать"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QString::fromUtf8("Привет, дальше."))) << all.toStdString();
  // The selection is the viewer's own, in the same offsets.
  view_->SelectAll();
  int start = -1, end = -1;
  text->selection(0, &start, &end);
  EXPECT_EQ(text->text(start, end), all.left(end).mid(start));

  ASSERT_EQ(page->childCount(), 1);
  QAccessibleInterface* link = page->child(0);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->role(), QAccessible::Link);
  EXPECT_EQ(link->text(QAccessible::Name), QString::fromUtf8("дальше"));
  EXPECT_EQ(link->parent(), page);
  EXPECT_EQ(page->indexOfChild(link), 0);
  ASSERT_NE(link->actionInterface(), nullptr);
  EXPECT_TRUE(link->actionInterface()->actionNames().contains("jump"));
  link->actionInterface()->doAction("jump");
  QApplication::processEvents();
  EXPECT_EQ(followed_, std::vector<std::string>{"next.htm"});

  // A field is named by the words beside it, a button keeps its own, once
  // a screen reader has read the page.
  Load("<FORM>Имя: <INPUT NAME=n> <INPUT TYPE=submit VALUE=Send></FORM>");
  EXPECT_EQ(page->childCount(), 2);
  Key(Qt::Key_Tab);
  ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QString::fromUtf8("Имя:"));
  Key(Qt::Key_Tab);
  EXPECT_EQ(
      QAccessible::queryAccessibleInterface(QApplication::focusWidget())->text(QAccessible::Name),
      "Send");

  // A page with a title is named by it; the old page's link is gone.
  Page("t.htm", "<TITLE>Установка</TITLE><H1>heading</H1>");
  view_->LoadFromFile("\\t.htm");
  EXPECT_EQ(page->text(QAccessible::Name), QString::fromUtf8("Установка"));
  EXPECT_EQ(page->childCount(), 0);
}

}  // namespace
