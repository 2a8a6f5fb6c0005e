// The page as screen readers see it through the desktop's accessibility:
// a document whose text is the page's characters (offsets are document
// positions, so the caret and the selection are the viewer's own), whose
// children are its links, map areas and image controls, each with a jump
// action, and the form controls' own widgets, in the order of the page.
#include <QAccessibleWidget>
#include <QPointer>
#include <map>

#include "layout/PageText.h"
#include "platform/CodePage.h"
#include "viewer/HtmlView.h"

namespace viewer {

namespace {

// The name of the action offered beside the set-focus action; doAction follows the target for it
// just as for the standard press action.
const QString kJumpAction = QStringLiteral("jump");

// The page's 8-bit characters as Unicode; pictures and controls are the
// object replacement character, as in any accessible text.
QString PageUnicode(std::string_view bytes, uint8_t charset) {
  const int codePage = platform::CharsetToCodePage(charset);
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  // Each byte becomes exactly one UTF-16 unit through the code page picked once from the charset,
  // so an offset into the result equals a byte position of the page text: 40 bytes give 40
  // characters.
  for (const char c : bytes) {
    if (c == layout::kImageByte || c == layout::kControlByte)
      text += QChar(0xFFFC);
    else
      text +=
          QChar(static_cast<char16_t>(platform::ByteToUnicode(static_cast<uint8_t>(c), codePage)));
  }
  return text;
}

// One link, map area or image control of the page; gone with the page.
class TTargetAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // The generation is taken when the object is made; once the view's target generation moves on,
  // isValid turns false and every query answers empty.
  TTargetAccessible(ThtmlView* view, int index)
      : view_(view), index_(index), generation_(view->TargetsGeneration()) {}

  // Three checks: the QPointer still holds the view, its targets are the same generation, and the
  // index still lies inside the current list.
  bool isValid() const override {
    return view_ && view_->TargetsGeneration() == generation_ &&
           index_ < static_cast<int>(view_->FocusTargets().size());
  }
  // No QObject stands behind a target, so window and parent are found through the view instead.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::Link; }

  // The name is the target's own words, and both the description and the value are its link URL,
  // each converted through the page's charset.
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    const layout::TFocusTarget& target = Target();
    if (t == QAccessible::Name)
      return PageUnicode(layout::TargetName(target), view_->Document().CharSet);
    if (t == QAccessible::Description || t == QAccessible::Value)
      return PageUnicode(target.Link.Url, view_->Document().CharSet);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  // The union of the target's boxes, moved from document rows to panel rows by subtracting YOffset
  // and clamped to -1 .. INT32_MAX/2 so a far document position still fits an int: a box at row
  // 5000 with YOffset 4800 lands at 200.
  QRect rect() const override {
    if (!isValid()) return {};
    const layout::TFocusTarget& target = Target();
    QRect area;
    const int64_t y = view_->Document().YOffset;
    for (const platform::TRect& box : layout::TargetBoxes(target))
      area |= QRect(box.left, static_cast<int>(std::clamp<int64_t>(box.top - y, -1, INT32_MAX / 2)),
                    box.right - box.left, box.bottom - box.top);
    // Without boxes the target is shown as a strip the panel's width across its rows, at least one
    // pixel high.
    if (area.isEmpty()) {
      base::TExtent top = 0, bottom = 0;
      layout::TargetRows(target, top, bottom);
      area =
          QRect(0, static_cast<int>(std::clamp<int64_t>(top - y, -1, INT32_MAX / 2)),
                view_->PaintPanel->width(), static_cast<int>(std::max<int64_t>(1, bottom - top)));
    }
    // Screen readers expect global coordinates, so the panel-relative area is mapped to the
    // screen.
    return QRect(view_->PaintPanel->mapToGlobal(area.topLeft()), area.size());
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    s.focusable = true;
    s.linked = true;
    // A stale object still reports focusable and linked, with invalid added, and nothing is taken
    // from the view.
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.focused = view_->hasFocus() && view_->FocusedTarget() == index_;
    const QRect shown(view_->PaintPanel->mapToGlobal(QPoint(0, 0)), view_->PaintPanel->size());
    // Both rectangles are global here, so offscreen means the target lies wholly outside the
    // panel's visible area.
    s.offscreen = !shown.intersects(rect());
    s.invisible = !view_->isVisible();
    return s;
  }

  // Only the action interface is offered; any other type gets nullptr.
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override { return {kJumpAction, setFocusAction()}; }
  QString localizedActionName(const QString& name) const override {
    return name == kJumpAction ? QStringLiteral("Jump")
                               : QAccessibleActionInterface::localizedActionName(name);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  void doAction(const QString& name) override {
    if (!isValid()) return;
    if (name == setFocusAction()) {
      view_->FocusTarget(index_);
      return;
    }
    if (name != kJumpAction && name != pressAction()) return;
    // After the call that asked for it: following a link replaces the page
    // and with it this object.
    QPointer<ThtmlView> view = view_;
    const int index = index_;
    const uint64_t generation = generation_;
    QMetaObject::invokeMethod(
        view.data(),
        [view, index, generation] {
          if (view && view->TargetsGeneration() == generation) view->ActivateTarget(index);
        },
        Qt::QueuedConnection);
  }

 private:
  // Precondition: isValid() is true, which every caller checks first.
  const layout::TFocusTarget& Target() const {
    return view_->FocusTargets()[static_cast<size_t>(index_)];
  }

  QPointer<ThtmlView> view_;
  int index_;
  uint64_t generation_;
};

// The viewer: a document with the page's text and its targets as children.
class TPageAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TPageAccessible(ThtmlView* view) : QAccessibleWidget(view, QAccessible::Document) {}
  // Deletes the target interfaces this page registered, through Forget.
  ~TPageAccessible() override { Forget(); }

  ThtmlView& View() const { return *static_cast<ThtmlView*>(widget()); }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return PageUnicode(View().PageName(), View().Document().CharSet);
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.selectableText = true;
    s.multiLine = true;
    return s;
  }

  // ---- Children: the page's targets, each control as its widget when it
  // has one.
  int childCount() const override { return static_cast<int>(Children().size()); }
  // Control children answer with their widget's own interface; for any other target an interface
  // is made on first request, registered, and its id kept in targets_ so later calls return the
  // same object.
  QAccessibleInterface* child(int index) const override {
    const auto& children = Children();
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    const Child& c = children[static_cast<size_t>(index)];
    if (c.widget) return QAccessible::queryAccessibleInterface(c.widget);
    auto it = targets_.find(c.target);
    if (it == targets_.end()) {
      auto* target = new TTargetAccessible(&View(), c.target);
      it = targets_.emplace(c.target, QAccessible::registerAccessibleInterface(target)).first;
    }
    return QAccessible::accessibleInterface(it->second);
  }
  // Compares pointers by walking every child; on the way it creates interfaces for targets not yet
  // asked for.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < childCount(); ++i)
      if (this->child(i) == child) return i;
    return -1;
  }
  QAccessibleInterface* focusChild() const override {
    const int focused = View().FocusedTarget();
    // When the view lacks focus or no target is focused, the widget's default focus child is used;
    // a control without a widget maps to -1, for which child() returns nullptr.
    if (!View().hasFocus() || focused < 0) return QAccessibleWidget::focusChild();
    return child(ChildOfTarget(focused));
  }

  // The child index of a target, -1 when it is none (a control without a
  // widget).
  int ChildOfTarget(int target) const {
    const auto& children = Children();
    for (size_t i = 0; i < children.size(); ++i)
      if (children[i].target == target) return static_cast<int>(i);
    return -1;
  }

  // ---- Text: document positions.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    const layout::TSectionList& document = View().Document();
    // Only selection 0 exists; an empty or reversed selection reports offsets 0 and 0, and
    // selectionCount then gives 0.
    if (selectionIndex != 0 || document.SelEnd <= document.SelStart) return;
    *startOffset = document.SelStart;
    *endOffset = document.SelEnd;
  }
  int selectionCount() const override {
    const layout::TSectionList& document = View().Document();
    return document.SelEnd > document.SelStart ? 1 : 0;
  }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  // Collapsing the selection to 0..0 is what makes selectionCount report none afterwards.
  void removeSelection(int) override { setSelection(0, 0, 0); }
  // The selection index is ignored; the offsets are ordered and clamped to the text, so (50, 10)
  // on 30 characters selects 10..30, and the panel repaints to show it. A view with NoSelect keeps
  // its selection.
  void setSelection(int, int startOffset, int endOffset) override {
    if (View().NoSelect()) return;
    layout::TSectionList& document = View().Document();
    const int count = characterCount();
    document.SelStart = std::clamp(std::min(startOffset, endOffset), 0, count);
    document.SelEnd = std::clamp(std::max(startOffset, endOffset), 0, count);
    View().PaintPanel->update();
  }
  int cursorPosition() const override { return View().Caret(); }
  // The caret is reported but cannot be moved from here.
  void setCursorPosition(int) override {}
  // Offsets are clamped and the end is never before the start: (-5, 3) gives the first three
  // characters, (8, 4) on ten characters gives nothing.
  QString text(int startOffset, int endOffset) const override {
    const QString all = Text();
    startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    endOffset = std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Text().size()); }
  // Character geometry, hit testing, scrolling and attributes are not supported; attributes
  // returns an empty range at the offset.
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

 private:
  // target indexes FocusTargets; widget is set only for controls, and a child is never made for a
  // control without one.
  struct Child {
    int target = -1;
    QWidget* widget = nullptr;
  };

  // Made again when the page, its layout or the controls' widgets change.
  const std::vector<Child>& Children() const {
    // Any change of generation, layout count, number of panel child widgets or target count
    // rebuilds the list. Controls without a widget are left out, so child and target indexes can
    // differ: link, widgetless control, link give children for targets 0 and 2.
    ThtmlView& view = View();
    const auto& targets = view.FocusTargets();
    const Stamp stamp{view.TargetsGeneration(), view.LayoutCount(),
                      view.PaintPanel->children().size(), targets.size()};
    if (stamp == childrenStamp_) return children_;
    // The cached interfaces are keyed by target index, which names other targets on a new page, so
    // they are deleted; the new page's controls are then named.
    if (stamp.generation != childrenStamp_.generation) {
      Forget();
      view.NameFields();
    }
    childrenStamp_ = stamp;
    children_.clear();
    for (size_t i = 0; i < targets.size(); ++i) {
      Child c;
      c.target = static_cast<int>(i);
      if (targets[i].Kind == layout::TFocusTarget::tkControl) {
        c.widget = view.ControlWidget(*targets[i].Control);
        if (!c.widget) continue;
      }
      children_.push_back(c);
    }
    return children_;
  }

  // The page's text, made again for a new page or layout.
  const QString& Text() const {
    // Rebuilt only when the target generation or the layout count differs from the one cached.
    ThtmlView& view = View();
    const std::pair<uint64_t, int> stamp{view.TargetsGeneration(), view.LayoutCount()};
    if (stamp != textStamp_) {
      text_ = PageUnicode(layout::DocumentText(view.Document()), view.Document().CharSet);
      textStamp_ = stamp;
    }
    return text_;
  }

  // The links of an older page are gone for good.
  void Forget() const {
    // Const because the const Children may call it; targets_ is mutable.
    for (const auto& [target, id] : targets_) QAccessible::deleteAccessibleInterface(id);
    targets_.clear();
  }

  struct Stamp {
    uint64_t generation = ~uint64_t{0};
    int layout = -1;
    // A size is never -1, so the first stamp of any view differs and the first call always builds
    // the list.
    qsizetype widgets = -1;
    size_t targets = 0;
    bool operator==(const Stamp&) const = default;
  };
  mutable Stamp childrenStamp_;
  mutable std::vector<Child> children_;
  mutable std::map<int, QAccessible::Id> targets_;
  mutable std::pair<uint64_t, int> textStamp_{~uint64_t{0}, -1};
  mutable QString text_;
};

// Only ThtmlView gets the page interface; for other objects nullptr lets Qt look elsewhere.
QAccessibleInterface* PageFactory(const QString&, QObject* object) {
  auto* view = dynamic_cast<ThtmlView*>(object);
  return view ? new TPageAccessible(view) : nullptr;
}

}  // namespace

void InstallPageAccessibility() {
  // A static local is initialised once, so however often this is called the factory is installed a
  // single time.
  static const bool installed = [] {
    QAccessible::installFactory(PageFactory);
    return true;
  }();
  (void)installed;
}

std::string ThtmlView::PageName() {
  // An empty title falls back to the page's first heading.
  return title_.empty() ? layout::FirstHeading(*document_) : title_;
}

void ThtmlView::AnnounceFocusedTarget() {
  // Nothing is sent when no assistive tool listens or no target is focused.
  if (!QAccessible::isActive() || focusedTarget_ < 0) return;
  auto* page = dynamic_cast<TPageAccessible*>(QAccessible::queryAccessibleInterface(this));
  const int child = page ? page->ChildOfTarget(focusedTarget_) : -1;
  // A target with no child, such as a control without a widget, is not announced.
  if (child < 0) return;
  QAccessibleEvent event(this, QAccessible::Focus);
  event.setChild(child);
  QAccessible::updateAccessibility(&event);
}

// Each non-button control widget is named by its target's words, converted to UTF-8 through the
// page's code page.
void ThtmlView::NameFields() {
  // By the words beside them, for when they take the focus; a button shows
  // its own words.
  for (const layout::TFocusTarget& target : FocusTargets())
    if (target.Kind == layout::TFocusTarget::tkControl &&
        std::string_view(target.Control->Kind()) != "button")
      if (platform::TWinControl* control = target.Control->GetControl())
        control->SetAccessibleName(platform::BytesToUtf8(
            layout::TargetName(target), platform::CharsetToCodePage(document_->CharSet)));
}

void ThtmlView::AnnouncePage() {
  if (!QAccessible::isActive()) return;
  // Fields are named before the events, so a reader asking after them already finds the names.
  NameFields();
  QAccessibleEvent named(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
  QAccessibleEvent changed(this, QAccessible::DocumentContentChanged);
  QAccessible::updateAccessibility(&changed);
  if (hasFocus()) {
    QAccessibleEvent focus(this, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
}

}  // namespace viewer
