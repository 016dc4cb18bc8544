// Menus with their Qt peers, offscreen through the GUI module as tvRun loads it: a form's menu
// bar above its client area, the items' state in the actions, clicks and short cuts reaching
// OnClick, pop-up menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <span>

#include "engine/classlib/forms.h"
#include "engine/classlib/menus.h"
#include "engine/classlib/stdctrls.h"
#include "engine/executor/accessors.h"
#include "platform/widget_peers.h"
#include "tests/classlib/offscreen_windows.h"

namespace tarvo::classlib {
namespace {

using test::kOffscreen;
using test::Settle;

constexpr uint32_t WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205;

// Counts the calls of a handler.
struct TCounter {
  int Calls = 0;
  executor::TPSEventHandler Handler() {
    return {[](void* data, std::span<const executor::TPSValueRef>, executor::TPSValueRef) {
              ++static_cast<TCounter*>(data)->Calls;
            },
            this};
  }
};

TMenuItem* Item(TMenuItem* parent, const char* caption, TShortCut shortCut = 0) {
  auto* item = new TMenuItem();
  item->SetCaption(caption);
  item->SetShortCut(shortCut);
  parent->Add(item);
  return item;
}

QWidget* WindowOf(const TForm& form) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == QString::fromStdString(form.Caption()) && w->isVisible()) return w;
  return nullptr;
}

QAction* ActionOf(const QWidget& menu, const QString& text) {
  for (QAction* a : menu.actions())
    if (a->text() == text) return a;
  return nullptr;
}

// A form with a main menu: File (Run F5, a line, Verbose checked, Debug and Release as radio
// items) and a panel along the top of its client area.
struct TMenuForm {
  TForm Form;
  TWinControl* Panel = new TWinControl();
  TMainMenu* Menu = new TMainMenu(&Form);
  TMenuItem* File = Item(Menu->Items(), "&File");
  TMenuItem* Run = Item(File, "&Run", 0x74);
  TMenuItem* Line = Item(File, "-");
  TMenuItem* Verbose = Item(File, "&Verbose");
  TMenuItem* Debug = Item(File, "&Debug");
  TMenuItem* Release = Item(File, "R&elease");
  TCounter RunClicks, DebugClicks;

  explicit TMenuForm(const char* caption) {
    Form.SetCaption(caption);
    Form.SetBounds(0, 0, 300, 200);
    Panel->SetHeight(30);
    Panel->SetParent(&Form);
    Panel->SetAlign(alTop);
    Verbose->SetChecked(true);
    for (TMenuItem* radio : {Debug, Release}) {
      radio->SetRadioItem(true);
      radio->SetGroupIndex(1);
    }
    Release->SetChecked(true);
    Run->OnClick = RunClicks.Handler();
    Debug->OnClick = DebugClicks.Handler();
    Form.Show();
    Settle();
  }

  QMenuBar* Bar() const { return WindowOf(Form)->findChild<QMenuBar*>(); }
  QMenu* FileMenu() const { return ActionOf(*Bar(), "&File")->menu(); }
  QAction* Action(const QString& text) const { return ActionOf(*FileMenu(), text); }
};

TEST(MenuPeers, TheFormsMainMenuIsItsBarAboveTheClientArea) {
  ASSERT_TRUE(kOffscreen && platform::CanShowWindows());
  TMenuForm f("Bar");
  QWidget* window = WindowOf(f.Form);
  ASSERT_NE(window, nullptr);
  QMenuBar* bar = f.Bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  const int height = bar->height();
  ASSERT_GT(height, 0);
  // The client area keeps its size below the bar; the window grows by the bar.
  EXPECT_EQ(f.Form.ClientHeight(), 200);
  EXPECT_EQ(window->height(), 200 + height);
  EXPECT_EQ(f.Panel->Top(), 0);
  EXPECT_EQ(window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
  const TPoint client = f.Form.ClientToScreen({0, 0});
  const QPoint below = window->mapToGlobal(QPoint(0, height));
  EXPECT_EQ(client.X, below.x());
  EXPECT_EQ(client.Y, below.y());
  const TPoint panel = f.Panel->ClientToScreen({0, 0});
  EXPECT_EQ(panel.Y, client.Y);
  // A size the person gives the window reaches the form as its client size.
  window->resize(320, 250 + height);
  Settle();
  EXPECT_EQ(f.Form.ClientHeight(), 250);
  EXPECT_EQ(f.Panel->Width(), 320);
  EXPECT_EQ(bar->width(), 320);

  // Without its menu the form has no bar, and its client area starts at the window's top.
  delete f.Menu;
  Settle();
  EXPECT_EQ(window->findChild<QMenuBar*>(), nullptr);
  EXPECT_EQ(window->height(), 250);
  EXPECT_EQ(f.Panel->ClientToScreen({0, 0}).Y, window->mapToGlobal(QPoint(0, 0)).y());
}

// A window made again for the form (here after the form was inside another control for a
// while) gets the bar again.
TEST(MenuPeers, AWindowMadeAgainGetsItsBarAgain) {
  TMenuForm f("Again");
  TWinControl holder;
  f.Form.SetParent(&holder);
  f.Form.SetParent(nullptr);
  EXPECT_FALSE(f.Form.HasPeer());
  f.Form.Hide();
  f.Form.Show();
  Settle();
  ASSERT_NE(WindowOf(f.Form), nullptr);
  ASSERT_NE(f.Bar(), nullptr);
  EXPECT_TRUE(f.Bar()->isVisible());
  EXPECT_NE(f.Action("&Run"), nullptr);
}

TEST(MenuPeers, ActionsShowTheItemsAndFollowTheirChanges) {
  TMenuForm f("Items");
  QAction* run = f.Action("&Run");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_FALSE(run->isCheckable());
  const QList<QAction*> actions = f.FileMenu()->actions();
  ASSERT_EQ(actions.size(), 5);
  EXPECT_TRUE(actions[1]->isSeparator());
  QAction* verbose = f.Action("&Verbose");
  EXPECT_TRUE(verbose->isChecked());
  QAction* debug = f.Action("&Debug");
  QAction* release = f.Action("R&elease");
  ASSERT_NE(debug->actionGroup(), nullptr);
  EXPECT_EQ(debug->actionGroup(), release->actionGroup());
  EXPECT_TRUE(debug->actionGroup()->isExclusive());
  EXPECT_FALSE(debug->isChecked());
  EXPECT_TRUE(release->isChecked());

  // A click runs OnClick; the check marks stay the script's until it changes them.
  run->trigger();
  EXPECT_EQ(f.RunClicks.Calls, 1);
  debug->trigger();
  EXPECT_EQ(f.DebugClicks.Calls, 1);
  EXPECT_FALSE(debug->isChecked());
  EXPECT_TRUE(release->isChecked());
  f.Debug->SetChecked(true);
  f.Run->SetCaption("&Build");
  f.Run->SetShortCut(0x4000 | 'B');
  f.Verbose->SetEnabled(false);
  f.Line->SetVisible(false);
  Item(f.File, "&Clean");
  Settle();
  EXPECT_TRUE(f.Action("&Debug")->isChecked());
  EXPECT_FALSE(f.Action("R&elease")->isChecked());
  ASSERT_NE(f.Action("&Build"), nullptr);
  EXPECT_EQ(f.Action("&Build")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
  EXPECT_FALSE(f.Action("&Verbose")->isEnabled());
  EXPECT_FALSE(f.FileMenu()->actions()[1]->isVisible());
  EXPECT_NE(f.Action("&Clean"), nullptr);
  f.Action("&Build")->trigger();
  EXPECT_EQ(f.RunClicks.Calls, 2);
  // A disabled item's click does nothing.
  f.Run->SetEnabled(false);
  f.Action("&Build")->trigger();
  EXPECT_EQ(f.RunClicks.Calls, 2);
}

// A key goes to the focused edit first: when the edit's OnKeyDown takes it (Key := 0) no item
// is clicked; when nothing takes it the form clicks the item of that short cut, once, and
// Qt's own short cut of the action does not take the key before the edit.
TEST(MenuPeers, AShortCutClicksItsItemOnceWhenNoControlTakesTheKey) {
  TMenuForm f("Keys");
  auto* edit = new TEdit();
  edit->SetBounds(10, 40, 100, 24);
  edit->SetParent(&f.Form);
  struct TKeys {
    int Calls = 0;
    bool Swallow = true;
  } keys;
  edit->OnKeyDown = {
      [](void* data, std::span<const executor::TPSValueRef> args, executor::TPSValueRef) {
        auto& k = *static_cast<TKeys*>(data);
        // The Ctrl key itself comes first.
        if (executor::ReadInt32(args[1].Data, args[1].Type) == 17) return;
        ++k.Calls;
        if (k.Swallow) executor::WriteUInt(args[1].Data, args[1].Type, 0);
      },
      &keys};
  f.Run->SetShortCut(0x4000 | 'R');
  Settle();
  // Offscreen windows are made active by hand, as a person's click on one would.
  QWidget* window = WindowOf(f.Form);
  QApplication::setActiveWindow(window);
  edit->SetFocus();
  ASSERT_TRUE(window->isActiveWindow());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(keys.Calls, 1);
  EXPECT_EQ(f.RunClicks.Calls, 0);
  keys.Swallow = false;
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(keys.Calls, 2);
  EXPECT_EQ(f.RunClicks.Calls, 1);
  // F5 is the item's short cut no more.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
  Settle();
  EXPECT_EQ(keys.Calls, 3);
  EXPECT_EQ(f.RunClicks.Calls, 1);
}

// A right click pops up the menu of the control or of its nearest parent that has one; an
// edit without one keeps the desktop's menu of its text.
TEST(MenuPeers, ARightClickPopsUpTheControlsMenu) {
  TForm form;
  form.SetCaption("Popup");
  form.SetBounds(0, 0, 200, 100);
  auto* panel = new TWinControl();
  panel->SetBounds(20, 20, 150, 70);
  panel->SetParent(&form);
  auto* inner = new TWinControl();
  inner->SetBounds(10, 10, 30, 30);
  inner->SetParent(panel);
  auto* edit = new TEdit();
  edit->SetBounds(50, 10, 80, 24);
  edit->SetParent(panel);
  auto* popup = new TPopupMenu(&form);
  TMenuItem* copy = Item(popup->Items(), "&Copy");
  TCounter popups, copies;
  popup->OnPopup = popups.Handler();
  copy->OnClick = copies.Handler();
  panel->SetPopupMenu(popup);
  form.Show();
  Settle();
  const struct {
    TControl* Clicked;
    bool PopsUp;
  } kCases[] = {{panel, true}, {inner, true}, {edit, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Clicked == panel ? "panel" : c.Clicked == inner ? "inner" : "edit");
    const int before = popups.Calls;
    popup->SetPopupComponent(nullptr);
    c.Clicked->Perform(WM_RBUTTONDOWN, 0, 5 << 16 | 5);
    c.Clicked->Perform(WM_RBUTTONUP, 0, 5 << 16 | 5);
    Settle();
    EXPECT_EQ(popups.Calls, before + (c.PopsUp ? 1 : 0));
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!c.PopsUp) {
      EXPECT_EQ(popup->PopupComponent(), nullptr);
      EXPECT_EQ(shown, nullptr);
      continue;
    }
    EXPECT_EQ(popup->PopupComponent(), panel);
    ASSERT_NE(shown, nullptr);
    const TPoint at = c.Clicked->ClientToScreen({5, 5});
    EXPECT_EQ(shown->pos(), QPoint(at.X, at.Y));
    QAction* action = ActionOf(*shown, "&Copy");
    ASSERT_NE(action, nullptr);
    action->trigger();
    shown->hide();
  }
  EXPECT_EQ(copies.Calls, 2);
  // Without AutoPopup a right click pops nothing up.
  popup->SetAutoPopup(false);
  panel->Perform(WM_RBUTTONUP, 0, 5 << 16 | 5);
  Settle();
  EXPECT_EQ(popups.Calls, 2);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace
}  // namespace tarvo::classlib
