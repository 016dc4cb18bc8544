// The peer widget: it hands every input, focus, size and window event to the sink and acts on
// what the sink left in the event (a key swallowed), and keeps the window open when a person
// asks to close it, since the script's side decides that.
#include "platform/gui/peers.h"

#include "platform/gui/item_delegate.h"
#include "platform/gui/menus.h"
#include "platform/gui/painted_peers.h"
#include "platform/gui/painting.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <type_traits>
#include <utility>

namespace tarvo::platform {
namespace {

// Joins Qt widgets to one event sink. TPeer turns a widget's events into TarvoEvent records, and
// TPeerLink::Send hands them to gSink; the widget's own handling of input goes on only if the peer
// survived and the sink didn't swallow a key. The exported functions work the other way: they take
// the handle CreatePeerWidget returned, a TPeerLink pointer and not a widget pointer, and act by
// the widget's actual class. Peers and timers are deleted later, not at once, and
// ProcessPeerEvents flushes those deletions while gDispatching is zero.
TarvoEventSink gSink = nullptr;
// Sink calls under way: peers are deleted only when none is, so that no widget goes while
// one of its handlers still runs.
int gDispatching = 0;

// Windows message numbers that PerformOnPeer turns into Qt calls and events; other messages return
// 0 there without effect.
constexpr uint32_t WM_CLOSE = 0x0010, WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102,
                   WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202,
                   WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205;

// Packs modifiers and held buttons into bits: Shift 1, Alt 2, Ctrl 4, left 8, right 16, middle 32.
// Ctrl with the left button held gives 12. Mouse adds 64 for a double click.
int32_t ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  int32_t shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= 1 << 0;
  if (modifiers & Qt::AltModifier) shift |= 1 << 1;
  if (modifiers & Qt::ControlModifier) shift |= 1 << 2;
  if (buttons & Qt::LeftButton) shift |= 1 << 3;
  if (buttons & Qt::RightButton) shift |= 1 << 4;
  if (buttons & Qt::MiddleButton) shift |= 1 << 5;
  return shift;
}

// 0 means the left button but also no button, so a plain move reports 0 too; which buttons are
// held is in the shift bits.
int32_t ButtonOf(Qt::MouseButton button) {
  if (button == Qt::RightButton) return 1;
  if (button == Qt::MiddleButton) return 2;
  return 0;
}

// The list's items top to bottom in the columns its "tarvoColumns" asks for, each a fraction of
// the list's inner width, wrapping to the next column; no columns: one column of items as wide
// as the list.
void FitColumns(QListWidget& list) {
  // A list that was never given the property reads as 0 and takes the one-column path.
  const int columns = list.property("tarvoColumns").toInt();
  list.setWrapping(columns > 0);
  if (columns <= 0) {
    // An invalid grid size turns the grid off, so rows go back to their own size hints.
    list.setGridSize(QSize());
    return;
  }
  list.setFlow(QListView::TopToBottom);
  // An empty list has no row to measure, so the font's height stands in until SetPeerItems fits
  // the columns again.
  const int row = list.count() > 0 ? list.sizeHintForRow(0) : list.fontMetrics().height();
  // Rounding down lets the columns fit: an inner width of 200 with 3 columns gives cells of 66.
  // The lower bound of 1 keeps the grid size valid in a list that has no width yet.
  list.setGridSize(QSize(std::max(list.contentsRect().width() / columns, 1), std::max(row, 1)));
}

// What every peer shares: the context, the sink and the check that the peer survived a call.
class TPeerLink {
 public:
  explicit TPeerLink(void* context) : fContext(context) {}
  virtual ~TPeerLink() = default;
  // After this Send answers false and the sink hears nothing more from the peer, though the widget
  // lives on until its deferred deletion.
  void Detach() { fContext = nullptr; }
  virtual QWidget* Widget() = 0;

  // False when the peer went away or was detached during the call.
  bool Send(TarvoEvent& e) {
    // No context or no sink reads the same as a peer that went away, so the input handlers then
    // skip the base class.
    if (!fContext || !gSink) return false;
    QPointer<QWidget> alive(Widget());
    // A count and not a flag, since a handler may process events and so start further sink calls
    // inside this one.
    ++gDispatching;
    gSink(fContext, &e);
    --gDispatching;
    // The order matters: fContext belongs to this object and may be read only once the guarded
    // pointer shows that the widget still exists.
    return alive && fContext;
  }
  // Takes the event by value, so whatever the sink writes into it is lost. Use Send where the
  // answer counts, as for keys and scrolling.
  bool Post(TarvoEvent e) { return Send(e); }

  // Fields the caller doesn't set are zero, so the sink gets no leftover values.
  static TarvoEvent Event(TarvoEventKind kind) {
    TarvoEvent e{};
    e.Kind = kind;
    return e;
  }

 private:
  void* fContext;
};

// A widget of class [Base] that reports its events. Buttons report clicks through their
// signal (so the keyboard clicks too), other widgets a press and release inside them.
template <class Base>
class TPeer final : public Base, public TPeerLink {
 public:
  // fClickBySignal is settled by the base class: buttons, list boxes and combo boxes get teClick
  // from the signals connected in CreatePeerWidget. Without the flag mouseReleaseEvent would
  // report their clicks a second time.
  TPeer(QWidget* parent, void* context, bool window)
      : Base(parent),
        TPeerLink(context),
        fClickBySignal(std::is_base_of_v<QAbstractButton, Base> ||
                       std::is_same_v<Base, QListWidget> || std::is_base_of_v<QComboBox, Base>) {
    if (window) this->setWindowFlags(Qt::Window);
    // Without tracking Qt reports moves only while a button is held.
    this->setMouseTracking(true);
    // Plain widgets and group boxes take no focus by default; this policy lets them get keys and
    // report teEnter and teExit.
    if constexpr (std::is_same_v<Base, QWidget> || std::is_same_v<Base, QGroupBox>)
      this->setFocusPolicy(Qt::StrongFocus);
  }

  QWidget* Widget() override { return this; }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (Mouse(teMouseDown, e)) Base::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!Mouse(teMouseUp, e)) return;
    // The base class may emit signals whose handlers reach the sink, so the widget is checked
    // again before its members are read. teMouseUp has already gone out by then, ahead of the
    // click.
    QPointer<QWidget> alive(this);
    Base::mouseReleaseEvent(e);
    if (!alive || fClickBySignal) return;
    // A press dragged off the widget and released outside is no click, nor is a release of another
    // button.
    if (e->button() == Qt::LeftButton && this->rect().contains(e->position().toPoint()))
      Post(Event(teClick));
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    // The second press is reported as teMouseDown with the double-click bit before teDblClick, and
    // each step needs the peer to have survived the one before.
    if (Mouse(teMouseDown, e) && Post(Event(teDblClick))) Base::mouseDoubleClickEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (Mouse(teMouseMove, e)) Base::mouseMoveEvent(e);
  }

  // A handler may swallow a key (0) or replace a character, which then reaches the widget.
  void keyPressEvent(QKeyEvent* e) override {
    TarvoEvent down = Event(teKeyDown);
    down.Key = VirtualKeyOf(e->key());
    down.Shift = ShiftOf(e->modifiers(), Qt::NoButton);
    // A key without a virtual code skips teKeyDown but may still send its character: '(' has no
    // entry in VirtualKeyOf, yet goes on to teKeyPress as 40.
    if (down.Key != 0 && (!Send(down) || down.Key == 0)) return;
    const QByteArray text = e->text().toLatin1();
    // Control codes below 8, such as Ctrl+A's 1, send no teKeyPress, while Backspace (8) and Enter
    // (13) do. The cast keeps letters above 127 positive: é is 233.
    if (text.size() == 1 && static_cast<unsigned char>(text[0]) >= 8) {
      TarvoEvent press = Event(teKeyPress);
      press.Key = static_cast<unsigned char>(text[0]);
      if (!Send(press) || press.Key == 0) return;
      if (press.Key != static_cast<unsigned char>(text[0])) {
        const QString replaced(QChar(static_cast<unsigned char>(press.Key)));
        // The replacement carries key 0, so the widget acts on the new text and not on the key
        // that was pressed. The original event goes no further.
        QKeyEvent other(e->type(), 0, e->modifiers(), replaced);
        Base::keyPressEvent(&other);
        return;
      }
    }
    Base::keyPressEvent(e);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    TarvoEvent up = Event(teKeyUp);
    up.Key = VirtualKeyOf(e->key());
    up.Shift = ShiftOf(e->modifiers(), Qt::NoButton);
    // The sink swallows a release as it does a press, by setting Key to 0.
    if (up.Key != 0 && (!Send(up) || up.Key == 0)) return;
    Base::keyReleaseEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    // The base class goes first, so a handler that asks for the focus or the selection finds the
    // widget's new state.
    Base::focusInEvent(e);
    Post(Event(teEnter));
  }
  void focusOutEvent(QFocusEvent* e) override {
    Base::focusOutEvent(e);
    Post(Event(teExit));
  }
  void resizeEvent(QResizeEvent* e) override {
    Base::resizeEvent(e);
    if constexpr (std::is_same_v<Base, QListWidget>) FitColumns(*this);
    TarvoEvent r = Event(teResize);
    r.Width = e->size().width();
    r.Height = e->size().height();
    // The sink counts a window's height below its menu bar: 300 with a bar of 22 is reported as
    // 278. SetPeerGeometry adds the bar back, so the two must change together.
    if (this->isWindow()) {
      FitMenuBar(this);
      r.Height -= MenuBarHeight(this);
    }
    Send(r);
  }
  void moveEvent(QMoveEvent* e) override {
    Base::moveEvent(e);
    TarvoEvent m = Event(teMove);
    m.X = e->pos().x();
    m.Y = e->pos().y();
    Send(m);
  }
  void showEvent(QShowEvent* e) override {
    Base::showEvent(e);
    Post(Event(teShow));
  }
  void hideEvent(QHideEvent* e) override {
    Base::hideEvent(e);
    Post(Event(teHide));
  }
  void closeEvent(QCloseEvent* e) override {
    // Refused before the sink is asked, so the window stays whatever the handler does.
    // PerformOnPeer's WM_CLOSE arrives here too and is likewise just a request.
    e->ignore();
    Post(Event(teClose));
  }
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::ActivationChange)
      Post(Event(this->isActiveWindow() ? teActivate : teDeactivate));
    Base::changeEvent(e);
  }

 private:
  bool Mouse(TarvoEventKind kind, QMouseEvent* e) {
    TarvoEvent m = Event(kind);
    m.Button = ButtonOf(e->button());
    // On a release Qt no longer counts the button among those held, so it is added back: letting
    // go of the left button with Ctrl down gives 12, as its press did.
    m.Shift = ShiftOf(e->modifiers(), e->buttons() | e->button());
    if (e->type() == QEvent::MouseButtonDblClick) m.Shift |= 1 << 6;
    m.X = static_cast<int32_t>(e->position().x());
    m.Y = static_cast<int32_t>(e->position().y());
    // Takes off what SendMouse adds, so a position a script sends to a window comes back to its
    // handlers unchanged.
    if (this->isWindow()) m.Y -= MenuBarHeight(this);
    return Send(m);
  }

  bool fClickBySignal;
};

// A combo box whose face shows its current item owner-drawn when its items are.
class TOwnerDrawCombo : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  void paintEvent(QPaintEvent* event) override {
    auto* items = dynamic_cast<TItemDelegate*>(itemDelegate());
    // An editable combo shows its line edit and one without a current item has nothing to draw, so
    // both keep Qt's own painting.
    if (!items || isEditable() || currentIndex() < 0) return QComboBox::paintEvent(event);
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Copied before text and icon are cleared: the fallback label below needs them if DrawItem
    // declines.
    const QStyleOptionComboBox plain = option;
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // In the closed box the selected look stands for the focus, so the style's own flag is dropped
    // and set again from hasFocus.
    QStyle::State state = option.state & ~QStyle::State_Selected;
    if (hasFocus()) state |= QStyle::State_Selected;
    if (!items->DrawItem(painter, field, currentIndex(), OwnerDrawState(state)))
      painter.drawControl(QStyle::CE_ComboBoxLabel, plain);
  }
};

// Items measured and drawn by the script's side ([mode] 1 of one height, 2 of their own), or
// by the view's own delegate (0), which is kept for that.
void SetOwnerDraw(void* peer, QAbstractItemView& view, QWidget& widget, int32_t mode) {
  const char* const kPlain = "tarvoPlainDelegate";
  // Stored on the first call, before a replacement is set. Storing it again later would record the
  // owner-drawing delegate as the plain one, and mode 0 could not go back.
  if (!widget.property(kPlain).isValid())
    widget.setProperty(kPlain, QVariant::fromValue<QObject*>(view.itemDelegate()));
  QAbstractItemDelegate* delegate = view.itemDelegate();
  if (mode == 0) {
    delegate = qobject_cast<QAbstractItemDelegate*>(widget.property(kPlain).value<QObject*>());
  } else if (!dynamic_cast<TItemDelegate*>(delegate)) {
    // The widget is the delegate's parent and so deletes it. Going between modes 1 and 2 keeps the
    // delegate that is already there.
    delegate = new TItemDelegate(peer, &widget);
  }
  if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
    if (combo->itemDelegate() != delegate) combo->setItemDelegate(delegate);
  } else if (view.itemDelegate() != delegate) {
    view.setItemDelegate(delegate);
  }
  // In mode 1 the view may measure one item and use that size for the rest; in mode 2 it has to
  // ask for each. The new layout below drops sizes measured under the former mode.
  if (auto* list = qobject_cast<QListView*>(&view)) list->setUniformItemSizes(mode == 1);
  view.doItemsLayout();
  view.viewport()->update();
  widget.update();
}

// Peers are kept as their link; the widget is reached through it.
TPeerLink* Link(void* peer) {
  // Right only for handles made from a TPeerLink pointer, as CreatePeerWidget returns them. The
  // link is a second base of TPeer and lies at another address than the widget, so a QWidget
  // pointer passed as void* would be misread.
  return static_cast<TPeerLink*>(peer);
}

QWidget* Peer(void* peer) {
  return Link(peer)->Widget();
}

template <class Base>
TPeer<Base>* Make(QWidget* parent, void* context, bool window = false) {
  return new TPeer<Base>(parent, context, window);
}

// A button that reports its clicks through its signal, so that the keyboard clicks it too.
template <class Button>
TPeer<Button>* MakeButton(QWidget* parent, void* context) {
  auto* button = Make<Button>(parent, context);
  // Naming the button as the context object ends the connection with it, so the captured pointer
  // is not used after its deletion.
  QObject::connect(button, &QAbstractButton::clicked, button,
                   [button] { button->Post(TPeerLink::Event(teClick)); });
  return button;
}

// Key carries what changed: a check state, the chosen index of a combo, -2 for text typed into
// one, or 0 where the sink has to ask for the new value.
TarvoEvent Changed(int32_t state) {
  TarvoEvent e = TPeerLink::Event(teChange);
  e.Key = state;
  return e;
}

Qt::CursorShape CursorShapeOf(int32_t cursor) {
  // 0 doesn't come here from SetPeerCursor, which unsets the cursor for it. Unlisted numbers, -2
  // among them, give the arrow.
  switch (cursor) {
    case -1:
      return Qt::BlankCursor;
    case -3:
      return Qt::CrossCursor;
    case -4:
      return Qt::IBeamCursor;
    case -6:
      return Qt::SizeBDiagCursor;
    case -7:
      return Qt::SizeVerCursor;
    case -8:
      return Qt::SizeFDiagCursor;
    case -9:
      return Qt::SizeHorCursor;
    case -10:
      return Qt::UpArrowCursor;
    case -11:
      return Qt::WaitCursor;
    case -12:
      return Qt::DragMoveCursor;
    case -13:
    case -18:
      return Qt::ForbiddenCursor;
    case -14:
      return Qt::SplitHCursor;
    case -15:
      return Qt::SplitVCursor;
    case -16:
      return Qt::DragCopyCursor;
    case -17:
    case -19:
      return Qt::BusyCursor;
    case -20:
      return Qt::WhatsThisCursor;
    case -21:
      return Qt::PointingHandCursor;
    default:
      return Qt::ArrowCursor;
  }
}

// Scroll areas (memos, list boxes) take the mouse in their viewport.
void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, int32_t lparam) {
  // The low half holds x and the high half y, both signed so that points left of or above the
  // widget work: 0xFFFB000A is x 10, y -5.
  QPointF at(static_cast<int16_t>(lparam & 0xFFFF), static_cast<int16_t>(lparam >> 16));
  if (w->isWindow()) at.ry() += MenuBarHeight(w);
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
    at = area->viewport()->mapFrom(w, at.toPoint());
    w = area->viewport();
  }
  // Qt's list of held buttons leaves out one just released, so a release passes none; a press or
  // double click passes its own button.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                    ? Qt::MouseButtons()
                                    : Qt::MouseButtons(button);
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
  // Delivered at once and not queued, so the handlers have run when this returns and the event may
  // live on the stack.
  QCoreApplication::sendEvent(w, &e);
}

void SendKey(QWidget* w, QEvent::Type type, int32_t virtualKey, const QString& text) {
  // WM_KEYDOWN comes with a key and no text, so keyPressEvent sends just teKeyDown. WM_CHAR comes
  // with key 0 and a text, so it sends just teKeyPress. Both report no modifiers.
  QKeyEvent e(type, QtKeyOf(virtualKey), Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &e);
}

}  // namespace

void SetPeerEventSink(TarvoEventSink sink) {
  // One sink serves peers and timers alike. With null nothing is delivered and Send answers false.
  gSink = sink;
}

void* CreatePeerWidget(int kind, void* parent, void* context) {
  // A window has no Qt parent even when one is passed, so deleting another peer doesn't take it
  // along.
  QWidget* owner = kind == tpWindow || !parent ? nullptr : Peer(parent);
  TPeerLink* link = nullptr;
  switch (kind) {
    case tpWindow:
      link = Make<QWidget>(nullptr, context, true);
      break;
    case tpLabel:
      link = Make<QLabel>(owner, context);
      break;
    case tpEdit: {
      auto* edit = Make<QLineEdit>(owner, context);
      // textEdited comes from typing and not from setText, which is why SetPeerText needs no
      // signal blocker for edits.
      QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { edit->Post(Changed(0)); });
      link = edit;
      break;
    }
    case tpButton:
      link = MakeButton<QPushButton>(owner, context);
      break;
    case tpBitButton:
      link = MakeButton<TGlyphPushButton>(owner, context);
      break;
    case tpCheckBox: {
      auto* box = Make<QCheckBox>(owner, context);
      // clicked comes from the person and not from setCheckState, so a state the script sets is
      // not echoed. The new state goes first, and the click follows if the peer survived that
      // handler.
      QObject::connect(box, &QCheckBox::clicked, box, [box] {
        if (box->Post(Changed(box->checkState() == Qt::PartiallyChecked ? 2
                              : box->isChecked()                        ? 1
                                                                        : 0)))
          box->Post(TPeerLink::Event(teClick));
      });
      link = box;
      break;
    }
    case tpRadioButton: {
      auto* radio = Make<QRadioButton>(owner, context);
      // Checking one button unchecks the others of its parent: each tells its control.
      QObject::connect(radio, &QRadioButton::toggled, radio,
                       [radio](bool on) { radio->Post(Changed(on ? 1 : 0)); });
      QObject::connect(radio, &QRadioButton::clicked, radio,
                       [radio] { radio->Post(TPeerLink::Event(teClick)); });
      link = radio;
      break;
    }
    case tpGroupBox:
      link = Make<QGroupBox>(owner, context);
      break;
    case tpMemo: {
      // Changes the script makes are set with the signals blocked: only the person's come.
      auto* memo = Make<QPlainTextEdit>(owner, context);
      QObject::connect(memo, &QPlainTextEdit::textChanged, memo,
                       [memo] { memo->Post(Changed(0)); });
      link = memo;
      break;
    }
    case tpComboBox: {
      auto* combo = Make<TOwnerDrawCombo>(owner, context);
      // Combos start out editable; tprComboStyle with 2 makes them choose-only, and their line
      // edit is then gone.
      combo->setEditable(true);
      QObject::connect(combo, &QComboBox::activated, combo, [combo](int index) {
        if (combo->Post(Changed(index))) combo->Post(TPeerLink::Event(teClick));
      });
      QObject::connect(combo, &QComboBox::editTextChanged, combo, [combo] {
        // Qt also changes the edit text when an item is chosen or the script sets it, but the
        // modified flag is set by typing alone. -2 tells typed text from a chosen index.
        if (combo->lineEdit() && combo->lineEdit()->isModified()) combo->Post(Changed(-2));
      });
      link = combo;
      break;
    }
    case tpSpeedButton: {
      auto* button = MakeButton<TGlyphToolButton>(owner, context);
      button->setAutoRaise(true);
      link = button;
      break;
    }
    case tpImage:
      link = Make<TImageArea>(owner, context);
      break;
    case tpScrollBar: {
      // The handler may move the new position elsewhere before the bar takes it.
      auto* bar = Make<QScrollBar>(owner, context);
      QObject::connect(bar, &QScrollBar::actionTriggered, bar, [bar](int action) {
        // Indexed by Qt's slider action and giving Windows scroll codes: a single step forward (1)
        // gives 1, back (2) gives 0, to the minimum (5) gives 6. Entry 0 is a filler the test
        // below keeps out.
        static constexpr int32_t kCodes[] = {-1, 1, 0, 3, 2, 6, 7, 5};
        if (action <= 0 || action > 7) return;
        TarvoEvent scroll = TPeerLink::Event(teScroll);
        scroll.Key = kCodes[action];
        // During this signal sliderPosition already holds the proposed place while the bar's value
        // is still the old one. What is set here is what the bar then takes, bounded by its range.
        scroll.X = bar->sliderPosition();
        if (bar->Send(scroll)) bar->setSliderPosition(scroll.X);
      });
      link = bar;
      break;
    }
    case tpListBox: {
      auto* list = Make<QListWidget>(owner, context);
      QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                       [list] { list->Post(Changed(0)); });
      QObject::connect(list, &QListWidget::itemClicked, list,
                       [list] { list->Post(TPeerLink::Event(teClick)); });
      QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                       [list] { list->Post(TPeerLink::Event(teDblClick)); });
      link = list;
      break;
    }
    default:
      link = Make<QWidget>(owner, context);
      break;
  }
  QWidget* widget = link->Widget();
  // On the offscreen platform widgets count as shown, with their show and resize events, but are
  // not put on a screen.
  widget->setAttribute(Qt::WA_DontShowOnScreen, QGuiApplication::platformName() == "offscreen");
  // The mouse reaches the control under it alone: a click an edit ignores is not its parent's.
  widget->setAttribute(Qt::WA_NoMousePropagation);
  return link;
}

void DestroyPeerWidget(void* peer) {
  // Detached before hiding, or the sink would get teHide for a peer being destroyed. Deletion is
  // deferred because this may be called from one of the peer's own handlers, which still has to
  // return through the widget.
  Link(peer)->Detach();
  Peer(peer)->hide();
  Peer(peer)->deleteLater();
}

// A window of a fixed border keeps the size the script gives it. A window's size and its
// children's places count from its client area, below its menu bar.
void SetPeerGeometry(void* peer, int32_t x, int32_t y, int32_t width, int32_t height) {
  QWidget* w = Peer(peer);
  width = width < 0 ? 0 : width;
  height = height < 0 ? 0 : height;
  if (w->isWindow()) {
    // A client height of 200 under a menu bar of 22 makes a widget 222 high. Children of a window
    // move down by the same 22 instead.
    height += MenuBarHeight(w);
  } else if (w->parentWidget() && w->parentWidget()->isWindow()) {
    y += MenuBarHeight(w->parentWidget());
  }
  // Equal limits mark a window that SetPeerWindowStyle fixed. The limits have to move first, or
  // setGeometry would be held to the old size.
  if (w->isWindow() && w->minimumSize() == w->maximumSize()) w->setFixedSize(width, height);
  w->setGeometry(x, y, width, height);
}

void SetPeerText(void* peer, const QString& text) {
  QWidget* w = Peer(peer);
  if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(text);
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    // Setting equal text again would move the cursor and drop the selection, which hurts when a
    // handler writes back what was just typed.
    if (edit->text() != text) edit->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(text);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
    if (memo->toPlainText() != text) {
      // setPlainText emits textChanged, which would reach the sink as if the person had typed.
      const QSignalBlocker quiet(memo);
      memo->setPlainText(text);
    }
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    const QSignalBlocker quiet(combo);
    if (combo->isEditable()) {
      combo->setEditText(text);
    } else {
      // A choose-only combo can show just its own items; text that matches none gives -1 and
      // leaves it with no current item.
      combo->setCurrentIndex(combo->findText(text));
    }
  } else {
    w->setWindowTitle(text);
  }
}

QString PeerText(void* peer) {
  QWidget* w = Peer(peer);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText();
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
  // A list's text is the rows selected in it, counted from 0 and joined by commas: the first and
  // third give "0,2".
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->isSelected()) rows << QString::number(i);
    return rows.join(',');
  }
  return w->windowTitle();
}

void SetPeerItems(void* peer, const QString& lines) {
  QStringList items = lines.split('\n');
  // Splitting an empty string yields one empty item, so no items has to be told apart here.
  if (lines.isEmpty()) items.clear();
  QWidget* w = Peer(peer);
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    const QSignalBlocker quiet(combo);
    const QString text = combo->currentText();
    const int index = combo->currentIndex();
    combo->clear();
    combo->addItems(items);
    // Refilling keeps the index if it still exists: 4 among three new items becomes -1. The typed
    // text goes back afterwards, since choosing an index overwrites it.
    combo->setCurrentIndex(index < combo->count() ? index : -1);
    if (combo->isEditable()) combo->setEditText(text);
  } else if (auto* list = qobject_cast<QListWidget*>(w)) {
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(items);
    FitColumns(*list);
  }
}

void SetPeerProperty(void* peer, int property, int32_t value) {
  QWidget* w = Peer(peer);
  auto* combo = qobject_cast<QComboBox*>(w);
  auto* list = qobject_cast<QListWidget*>(w);
  auto* memo = qobject_cast<QPlainTextEdit*>(w);
  // A combo's line edit takes the edit properties as a plain edit does. It is null for a
  // choose-only combo, hence the checks below.
  auto* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(w);
  auto* label = qobject_cast<QLabel*>(w);
  // These cases return. What is left goes to the memo block if the peer is a memo, which ends
  // there, and otherwise to the second switch.
  switch (property) {
    case tprItemIndex:
      if (combo) {
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(value);
      }
      if (list) {
        const QSignalBlocker quiet(list);
        list->setCurrentRow(value);
        // In the multiple selection modes the current row and the selection are separate, so
        // having no index must also clear what is selected.
        if (value < 0) list->clearSelection();
      }
      return;
    case tprMin:
    case tprMax:
    case tprPosition:
    case tprVertical:
    case tprLargeChange:
    case tprSmallChange:
      if (auto* bar = qobject_cast<QScrollBar*>(w)) {
        // The bar bounds a position by the range it has at that moment: 150 with a maximum of 100
        // becomes 100. A new range must therefore be set before a position that needs it.
        const QSignalBlocker quiet(bar);
        if (property == tprMin) bar->setMinimum(value);
        if (property == tprMax) bar->setMaximum(value);
        if (property == tprPosition) bar->setValue(value);
        if (property == tprVertical) bar->setOrientation(value ? Qt::Vertical : Qt::Horizontal);
        if (property == tprLargeChange) bar->setPageStep(value);
        if (property == tprSmallChange) bar->setSingleStep(value);
      }
      return;
    case tprStockIcon:
      if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        static constexpr QStyle::StandardPixmap kIcons[] = {
            QStyle::SP_CustomBase,           QStyle::SP_DialogOkButton,
            QStyle::SP_DialogCancelButton,   QStyle::SP_DialogHelpButton,
            QStyle::SP_DialogYesButton,      QStyle::SP_DialogNoButton,
            QStyle::SP_DialogCloseButton,    QStyle::SP_DialogAbortButton,
            QStyle::SP_DialogRetryButton,    QStyle::SP_DialogIgnoreButton,
            QStyle::SP_DialogYesToAllButton,
        };
        button->setIcon(value > 0 && value <= 10 ? w->style()->standardIcon(kIcons[value])
                                                 : QIcon());
      }
      return;
    case tprDown:
      if (auto* tool = qobject_cast<QToolButton*>(w)) {
        // A button that isn't checkable ignores setChecked, so this comes first. TGlyphToolButton
        // reads the checked state to pick its down image.
        tool->setCheckable(true);
        const QSignalBlocker quiet(tool);
        tool->setChecked(value != 0);
      }
      return;
    case tprGlyphLayout:
    case tprGlyphMargin:
    case tprGlyphSpacing:
    case tprGlyphCount:
      // TGlyphFace is no QObject, so qobject_cast can't find it. The values take effect in the
      // next paint, hence the update.
      if (auto* face = dynamic_cast<TGlyphFace*>(w)) {
        if (property == tprGlyphLayout) face->Layout = value;
        if (property == tprGlyphMargin) face->Margin = value;
        if (property == tprGlyphSpacing) face->Spacing = value;
        if (property == tprGlyphCount) face->Count = value;
        w->update();
      }
      return;
    case tprComboStyle:
      if (combo) combo->setEditable(value != 2);
      return;
    case tprColumns:
      if (list) {
        list->setProperty("tarvoColumns", value);
        FitColumns(*list);
      }
      return;
    case tprDropDownCount:
      if (combo) combo->setMaxVisibleItems(std::max(value, 1));
      return;
    case tprOwnerDraw:
      // A combo's items live in its popup view while the combo itself keeps the plain delegate; a
      // list is both at once.
      if (combo) SetOwnerDraw(peer, *combo->view(), *combo, value);
      if (list) SetOwnerDraw(peer, *list, *list, value);
      return;
    case tprOwnMenu: {
      // With the menu prevented, the right button's events still reach the peer as mouse events. A
      // scroll area takes its input in the viewport, which needs the same policy.
      const Qt::ContextMenuPolicy policy = value ? Qt::PreventContextMenu : Qt::DefaultContextMenu;
      w->setContextMenuPolicy(policy);
      if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        area->viewport()->setContextMenuPolicy(policy);
      return;
    }
    case tprMultiSelect:
      if (list)
        list->setSelectionMode(value == 2   ? QAbstractItemView::ExtendedSelection
                               : value == 1 ? QAbstractItemView::MultiSelection
                                            : QAbstractItemView::SingleSelection);
      return;
    case tprTopIndex:
      if (list && value >= 0 && value < list->count())
        list->scrollToItem(list->item(value), QAbstractItemView::PositionAtTop);
      return;
    case tprSelect:
      // The value packs a row and a flag as row * 2 + selected: 7 selects row 3, 6 deselects it.
      if (list && value / 2 < list->count()) {
        const QSignalBlocker quiet(list);
        list->item(value / 2)->setSelected(value % 2 != 0);
      }
      return;
    case tprDroppedDown:
      if (combo) {
        if (value) {
          combo->showPopup();
        } else {
          combo->hidePopup();
        }
      }
      return;
    case tprScrollBars:
      if (memo) {
        memo->setHorizontalScrollBarPolicy(value & 1 ? Qt::ScrollBarAlwaysOn
                                                     : Qt::ScrollBarAsNeeded);
        memo->setVerticalScrollBarPolicy(value & 2 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
      }
      return;
    case tprWantTabs:
      // The property asks whether Tab goes into the text, Qt's setting whether it leaves the memo,
      // so the value is turned round.
      if (memo) memo->setTabChangesFocus(value == 0);
      return;
    default:
      break;
  }
  if (memo) {
    if (property == tprReadOnly) memo->setReadOnly(value != 0);
    if (property == tprWordWrap)
      memo->setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    if (property == tprCommand) {
      if (value == 0) memo->copy();
      if (value == 1) memo->cut();
      if (value == 2) memo->paste();
      if (value == 3) memo->selectAll();
      if (value == 4) memo->textCursor().removeSelectedText();
    }
    return;
  }
  switch (property) {
    case tprMaxLength:
      // 0 or less means no limit of its own and restores Qt's default. A smaller limit cuts text
      // that is already longer.
      if (edit) edit->setMaxLength(value > 0 ? value : 32767);
      break;
    case tprPasswordChar:
      // The value only switches masking on; which character shows is up to the style.
      if (edit) edit->setEchoMode(value ? QLineEdit::Password : QLineEdit::Normal);
      break;
    case tprReadOnly:
      if (edit) edit->setReadOnly(value != 0);
      break;
    case tprState:
      if (auto* box = qobject_cast<QCheckBox*>(w)) {
        // Setting the partial state also turns on the box's third state, even if tprAllowGrayed
        // was 0.
        box->setCheckState(value == 2 ? Qt::PartiallyChecked : value ? Qt::Checked : Qt::Unchecked);
      } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        // Unlike a check box, this emits toggled, so the sink gets teChange for this button and
        // for the one it unchecks.
        radio->setChecked(value != 0);
      }
      break;
    case tprAllowGrayed:
      if (auto* box = qobject_cast<QCheckBox*>(w)) box->setTristate(value != 0);
      break;
    case tprAlignment:
    case tprLayout:
      if (label) {
        // One axis is replaced and the other kept. The codes differ between them: 1 is right for
        // the alignment but centred for the layout, and 2 is centred for the alignment but bottom
        // for the layout.
        Qt::Alignment a = label->alignment();
        if (property == tprAlignment) {
          a &= ~Qt::AlignHorizontal_Mask;
          a |= value == 1 ? Qt::AlignRight : value == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        } else {
          a &= ~Qt::AlignVertical_Mask;
          a |= value == 1 ? Qt::AlignVCenter : value == 2 ? Qt::AlignBottom : Qt::AlignTop;
        }
        label->setAlignment(a);
      }
      break;
    case tprWordWrap:
      if (label) label->setWordWrap(value != 0);
      break;
    case tprSelStart:
      if (edit) edit->setSelection(value, edit->selectionLength());
      break;
    case tprSelLength:
      if (edit) {
        // Without a selection the length counts from the cursor, the same start PeerProperty
        // reports for tprSelStart.
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        edit->setSelection(start, value);
      }
      break;
    case tprCommand:
      if (edit) {
        if (value == 0) edit->copy();
        if (value == 1) edit->cut();
        if (value == 2) edit->paste();
        if (value == 3) edit->selectAll();
        if (value == 4) edit->del();
      }
      break;
    case tprDefault:
      if (auto* button = qobject_cast<QPushButton*>(w)) button->setDefault(value != 0);
      break;
    default:
      break;
  }
}

int32_t PeerProperty(void* peer, int property) {
  QWidget* w = Peer(peer);
  auto* combo = qobject_cast<QComboBox*>(w);
  auto* list = qobject_cast<QListWidget*>(w);
  if (property == tprItemIndex) {
    if (combo) return combo->currentIndex();
    if (list)
      return list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
  }
  if (property == tprTopIndex && list) {
    // The item at the viewport's top left corner is the first one visible; with no item there the
    // answer is 0.
    const QListWidgetItem* top = list->itemAt(0, 0);
    return top ? list->row(top) : 0;
  }
  if (property == tprDroppedDown && combo) return combo->view()->isVisible() ? 1 : 0;
  if (property == tprDropDownCount && combo) return combo->maxVisibleItems();
  if (auto* bar = qobject_cast<QScrollBar*>(w); bar && property == tprPosition) return bar->value();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
    const QTextCursor cursor = memo->textCursor();
    if (property == tprSelStart) return cursor.selectionStart();
    if (property == tprSelLength) return cursor.selectionEnd() - cursor.selectionStart();
    return 0;
  }
  auto* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(w);
  if (!edit) return 0;
  if (property == tprSelStart)
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  if (property == tprSelLength) return edit->selectionLength();
  return 0;
}

void SetPeerFont(void* peer, const TarvoPaint& paint) {
  QWidget* w = Peer(peer);
  w->setFont(FontOf(paint));
  QPalette palette = w->palette();
  // Widgets draw their text in different palette roles, so the colour goes into the three set
  // below whatever the peer's class.
  const QColor color = ColorOf(paint.FontColor);
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::ButtonText, color);
  palette.setColor(QPalette::Text, color);
  w->setPalette(palette);
}

void SetPeerVisible(void* peer, bool visible) {
  Peer(peer)->setVisible(visible);
}

void SetPeerEnabled(void* peer, bool enabled) {
  Peer(peer)->setEnabled(enabled);
}

void SetPeerHint(void* peer, const QString& hint, bool show) {
  Peer(peer)->setToolTip(show ? hint : QString());
}

void SetPeerCursor(void* peer, int32_t cursor) {
  if (cursor == 0) {
    // Unset, the peer shows its parent's cursor, which is not the same as asking for an arrow.
    Peer(peer)->unsetCursor();
  } else {
    Peer(peer)->setCursor(CursorShapeOf(cursor));
  }
}

void SetPeerBackground(void* peer, uint32_t rgb) {
  QPalette palette = Peer(peer)->palette();
  // Here red is in the high byte of the three, unlike in ColorOf: 0xFF0000 is red here and blue
  // there.
  palette.setColor(QPalette::Window, QColor::fromRgb(rgb));
  Peer(peer)->setPalette(palette);
  // A child widget otherwise lets its parent's background through, and the colour would not show.
  Peer(peer)->setAutoFillBackground(true);
}

void SetPeerWindowStyle(void* peer, const TarvoWindowStyle& style) {
  QWidget* w = Peer(peer);
  Qt::WindowFlags flags = Qt::Window;
  switch (style.BorderStyle) {
    case 0:
      flags |= Qt::FramelessWindowHint;
      break;
    case 3:
      flags = Qt::Dialog;
      break;
    case 4:
    case 5:
      flags = Qt::Tool;
      break;
    default:
      break;
  }
  // Tool windows get no task bar entry. Styles 4 and 5 are tool windows already.
  if (!style.InTaskBar && style.BorderStyle < 4) flags = (flags & ~Qt::Window) | Qt::Tool;
  if (style.BorderStyle != 0) {
    // CustomizeWindowHint drops Qt's default title bar buttons, so just those whose bits are set
    // appear: 3 gives the system menu, close and minimize.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style.BorderIcons & 1) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style.BorderIcons & 2) flags |= Qt::WindowMinimizeButtonHint;
    if (style.BorderIcons & 4) flags |= Qt::WindowMaximizeButtonHint;
    if (style.BorderIcons & 8) flags |= Qt::WindowContextHelpButtonHint;
  }
  if (style.StayOnTop) flags |= Qt::WindowStaysOnTopHint;
  // Changing the flags hides a visible window, so its state is remembered here and the window
  // shown again at the end. Equal flags are skipped to spare it that.
  const bool shown = w->isVisible();
  if (w->windowFlags() != flags) w->setWindowFlags(flags);
  w->setWindowModality(style.Modal ? Qt::ApplicationModal : Qt::NonModal);
  const bool fixed = style.BorderStyle == 1 || style.BorderStyle == 3 || style.BorderStyle == 4;
  // A fixed window is held at its present size, which SetPeerGeometry recognises by the equal
  // limits. QWIDGETSIZE_MAX is Qt's way of lifting such a limit.
  w->setFixedSize(fixed ? w->size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  if (!fixed) w->setMinimumSize(0, 0);
  if (style.Position >= 4 && style.Position <= 7) {
    if (const QScreen* screen = w->screen()) {
      // The frame is what gets centred, in the part of the screen free of task bars, and move
      // takes the frame's top left corner.
      QRect area = w->frameGeometry();
      area.moveCenter(screen->availableGeometry().center());
      w->move(area.topLeft());
    }
  }
  const Qt::WindowStates states[] = {Qt::WindowNoState, Qt::WindowMinimized, Qt::WindowMaximized};
  if (style.WindowState >= 0 && style.WindowState <= 2)
    w->setWindowState(states[style.WindowState]);
  if (shown && !w->isVisible()) w->show();
}

void RaisePeer(void* peer, bool toFront) {
  if (toFront) {
    Peer(peer)->raise();
  } else {
    Peer(peer)->lower();
  }
}

void FocusPeer(void* peer) {
  Peer(peer)->setFocus(Qt::OtherFocusReason);
  // The focus inside a window works only while that window is active, so a window peer is
  // activated too.
  if (Peer(peer)->isWindow()) Peer(peer)->activateWindow();
}

bool PeerHasFocus(void* peer) {
  return Peer(peer)->hasFocus();
}

void MapPeerToScreen(void* peer, int32_t& x, int32_t& y) {
  QWidget* w = Peer(peer);
  // A window's points count from below its menu bar, so the bar's height is added before Qt maps
  // the point.
  const QPoint at = w->mapToGlobal(QPoint(x, y + (w->isWindow() ? MenuBarHeight(w) : 0)));
  x = at.x();
  y = at.y();
}

int32_t PerformOnPeer(void* peer, uint32_t msg, int32_t wparam, int32_t lparam) {
  QWidget* w = Peer(peer);
  switch (msg) {
    case WM_CLOSE:
      w->close();
      return 0;
    case WM_KEYDOWN:
      SendKey(w, QEvent::KeyPress, wparam, {});
      return 0;
    case WM_KEYUP:
      SendKey(w, QEvent::KeyRelease, wparam, {});
      return 0;
    case WM_CHAR:
      SendKey(w, QEvent::KeyPress, 0, QString(QChar(static_cast<unsigned char>(wparam))));
      return 0;
    case WM_MOUSEMOVE:
      SendMouse(w, QEvent::MouseMove, Qt::NoButton, lparam);
      return 0;
    case WM_LBUTTONDOWN:
      SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, lparam);
      return 0;
    case WM_LBUTTONUP:
      SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, lparam);
      return 0;
    case WM_LBUTTONDBLCLK:
      SendMouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, lparam);
      return 0;
    case WM_RBUTTONDOWN:
      SendMouse(w, QEvent::MouseButtonPress, Qt::RightButton, lparam);
      return 0;
    case WM_RBUTTONUP:
      SendMouse(w, QEvent::MouseButtonRelease, Qt::RightButton, lparam);
      return 0;
    default:
      return 0;
  }
}

void ProcessPeerEvents(int waitMs) {
  // Called from inside a handler this does nothing, and the deletions wait for a call made while
  // no sink call is running.
  if (gDispatching == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (waitMs > 0) {
    // WaitForMoreEvents sleeps until something arrives; the timer is that something if nothing
    // else comes, so the wait lasts about waitMs at most. The pass below then handles what is
    // queued without waiting.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(waitMs);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Glyph buttons keep the image as their glyph, other buttons as their icon.
void SetPeerIcon(void* peer, const TarvoImage* image) {
  QWidget* w = Peer(peer);
  const bool empty = !image || !image->Pixels || image->Width <= 0 || image->Height <= 0;
  // The QImage built over the caller's pixels shares them, so it is copied before being kept; the
  // caller may then free or reuse its buffer. Rows are taken as packed, 64 bytes for a width of
  // 16.
  const QImage picture = empty ? QImage()
                               : QImage(reinterpret_cast<const uchar*>(image->Pixels), image->Width,
                                        image->Height, image->Width * 4, QImage::Format_ARGB32)
                                     .copy();
  if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
    // Item views keep no picture themselves: it goes to the owner-drawing delegate, and without
    // one it is dropped.
    if (auto* items = dynamic_cast<TItemDelegate*>(view->itemDelegate())) items->TakeImage(picture);
    return;
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (auto* items = dynamic_cast<TItemDelegate*>(combo->itemDelegate()))
      items->TakeImage(picture);
    return;
  }
  if (auto* area = dynamic_cast<TImageArea*>(w)) return area->SetImage(picture);
  // Tested before the plain button, since glyph buttons are buttons too and would otherwise get
  // the whole strip as their icon.
  if (auto* face = dynamic_cast<TGlyphFace*>(w)) {
    face->SetStrip(picture);
    return w->update();
  }
  auto* button = qobject_cast<QAbstractButton*>(w);
  if (!button) return;
  button->setIcon(empty ? QIcon() : QIcon(QPixmap::fromImage(picture)));
  // Sized to the picture, so that the style doesn't shrink it to its default icon size.
  if (!empty) button->setIconSize(picture.size());
}

// A timer stopped from its own handler goes only once the handler has returned.
class TPeerTimer final : public QTimer {
 public:
  explicit TPeerTimer(void* context) : fContext(context) {
    QObject::connect(this, &QTimer::timeout, this, [this] {
      if (!fContext || !gSink) return;
      TarvoEvent e = TPeerLink::Event(teTimer);
      // Counted like a peer's event, so peers destroyed by a timer handler also wait until it has
      // returned.
      ++gDispatching;
      gSink(fContext, &e);
      --gDispatching;
    });
  }
  void Detach() { fContext = nullptr; }

 private:
  void* fContext;
};

void* StartPeerTimer(int intervalMs, void* context) {
  // The timer has no parent and repeats until StopPeerTimer is called with this handle, which is
  // also what frees it.
  auto* timer = new TPeerTimer(context);
  timer->start(intervalMs);
  return timer;
}

void StopPeerTimer(void* timer) {
  auto* t = static_cast<TPeerTimer*>(timer);
  // Detached first, so that no tick reaches the sink between here and the deferred deletion.
  t->Detach();
  t->stop();
  t->deleteLater();
}

QImage GrabPeer(void* peer) {
  // Converted so that callers can rely on four bytes a pixel without transparency.
  return Peer(peer)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QWidget* PeerWidget(void* peer) {
  return Peer(peer);
}

bool SendPeerEvent(void* peer, TarvoEvent& event) {
  // The sink may change the event, which the caller sees. False means that the peer is gone or
  // detached and must not be used further.
  return Link(peer)->Send(event);
}

void SendToSink(void* context, TarvoEvent& event) {
  // For events whose context has no peer here. The caller is not told whether anything survived
  // the call.
  if (!context || !gSink) return;
  ++gDispatching;
  gSink(context, &event);
  --gDispatching;
}

int32_t VirtualKeyOf(int qtKey) {
  // Qt gives capital letters and digits the same numbers as Windows does. Function keys need just
  // a shift: F1 is 112, F12 is 123.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  static constexpr std::pair<int, int32_t> kKeys[] = {
      {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9},    {Qt::Key_Return, 13},
      {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},    {Qt::Key_Control, 17},   {Qt::Key_Alt, 18},
      {Qt::Key_Pause, 19},    {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},    {Qt::Key_Space, 32},
      {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},       {Qt::Key_Home, 36},
      {Qt::Key_Left, 37},     {Qt::Key_Up, 38},       {Qt::Key_Right, 39},     {Qt::Key_Down, 40},
      {Qt::Key_Insert, 45},   {Qt::Key_Delete, 46},   {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},
      {Qt::Key_Minus, 109},   {Qt::Key_Comma, 188},   {Qt::Key_Period, 190},   {Qt::Key_Slash, 191},
  };
  // Several Qt keys share a code: Tab and Backtab both give 9, Return and Enter 13. A key that
  // isn't found gives 0, which the key handlers take as having no code.
  for (const auto& [qt, vk] : kKeys)
    if (qt == qtKey) return vk;
  return 0;
}

int QtKeyOf(int32_t virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
    return virtualKey;
  if (virtualKey >= 112 && virtualKey < 112 + 24) return Qt::Key_F1 + (virtualKey - 112);
  // Searches through VirtualKeyOf, so the codes stand in one table. Backtab and Enter are left
  // out, which makes 9 come back as Tab and 13 as Return; a new key has to be added to both lists.
  for (int qt :
       {Qt::Key_Backspace, Qt::Key_Tab,      Qt::Key_Return,   Qt::Key_Shift,  Qt::Key_Control,
        Qt::Key_Alt,       Qt::Key_Pause,    Qt::Key_CapsLock, Qt::Key_Escape, Qt::Key_Space,
        Qt::Key_PageUp,    Qt::Key_PageDown, Qt::Key_End,      Qt::Key_Home,   Qt::Key_Left,
        Qt::Key_Up,        Qt::Key_Right,    Qt::Key_Down,     Qt::Key_Insert, Qt::Key_Delete,
        Qt::Key_Asterisk,  Qt::Key_Plus,     Qt::Key_Minus,    Qt::Key_Comma,  Qt::Key_Period,
        Qt::Key_Slash})
    if (VirtualKeyOf(qt) == virtualKey) return qt;
  return 0;
}

}  // namespace tarvo::platform
