// The menu peers: a bar is a QMenuBar child of the window, placed above the client area (the
// window's other children move down by its height and the window grows by it); a pop-up is a
// QMenu of its own. Items carry the state the script gave them: a check mark Qt sets on a
// click is put back, since only the script checks items.
#include "platform/gui/menus.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "platform/gui/peers.h"

namespace tarvo::platform {
namespace {

// The bar height the window's children are moved down by, kept on the window.
constexpr const char* kBarHeight = "tarvoMenuBarHeight";
// The check mark the script gave an action.
constexpr const char* kChecked = "tarvoChecked";

QMenuBar* BarOf(const QWidget* window) {
  return window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

QKeySequence KeySequenceOf(int32_t shortCut) {
  const int key = QtKeyOf(shortCut & 0xFF);
  if (key == 0) return {};
  Qt::KeyboardModifiers modifiers;
  if (shortCut & 0x2000) modifiers |= Qt::ShiftModifier;
  if (shortCut & 0x4000) modifiers |= Qt::ControlModifier;
  if (shortCut & 0x8000) modifiers |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

// Sizes the bar to what its items need (nothing when none is shown) and moves the window's
// client area below it.
void PlaceMenuBar(QWidget* window, QMenuBar* bar) {
  const bool shown =
      bar && std::any_of(bar->actions().cbegin(), bar->actions().cend(),
                         [](const QAction* a) { return a->isVisible() && !a->isSeparator(); });
  if (bar) bar->setVisible(shown);
  int height = 0;
  if (shown) {
    height = bar->heightForWidth(window->width());
    if (height <= 0) height = bar->sizeHint().height();
    bar->setGeometry(0, 0, window->width(), height);
  }
  const int before = window->property(kBarHeight).toInt();
  if (height == before) return;
  window->setProperty(kBarHeight, height);
  for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (child != bar && !child->isWindow()) child->move(child->x(), child->y() + height - before);
  const QSize size(window->width(), window->height() + height - before);
  if (window->minimumSize() == window->maximumSize()) window->setFixedSize(size);
  window->resize(size);
}

class TMenuPeer final : public QObject {
 public:
  TMenuPeer(int kind, QWidget* window, void* context) : fContext(context), fWindow(window) {
    if (kind == tmBar && window) {
      fBar = new QMenuBar(window);
      fBar->setNativeMenuBar(false);
      fBar->setAttribute(Qt::WA_DontShowOnScreen, window->testAttribute(Qt::WA_DontShowOnScreen));
      fBar->hide();
    } else {
      fPopup = new QMenu;
      fPopup->setAttribute(Qt::WA_DontShowOnScreen, QGuiApplication::platformName() == "offscreen");
    }
  }

  ~TMenuPeer() override { delete fPopup; }

  void Detach() { fContext = nullptr; }

  // The bar leaves its window at once; its widgets go once no handler runs.
  void Destroy() {
    Detach();
    ClearItems();
    if (fBar) {
      fBar->hide();
      fBar->setParent(nullptr);
      if (fWindow) PlaceMenuBar(fWindow, nullptr);
      fBar->deleteLater();
    }
    if (fPopup) fPopup->hide();
    deleteLater();
  }

  void SetItems(const TarvoMenuItem* items, int count) {
    ClearItems();
    QWidget* top = fBar ? static_cast<QWidget*>(fBar.data()) : fPopup.data();
    if (!top) return;
    int next = 0;
    Add(top, {items, static_cast<size_t>(count < 0 ? 0 : count)}, next, count);
    if (fBar && fWindow) PlaceMenuBar(fWindow, fBar);
  }

  void Popup(int32_t x, int32_t y, int alignment) {
    if (!fPopup) return;
    QPoint at(x, y);
    const int width = fPopup->sizeHint().width();
    if (alignment == 1) at.rx() -= width;
    if (alignment == 2) at.rx() -= width / 2;
    fPopup->popup(at);
  }

 private:
  // Adds [count] items from items[next] on, each with its sub-items, to [to]. Actions belong
  // to the peer, not to the widget, whose clear() would delete them at once, perhaps while
  // one of them is being triggered.
  void Add(QWidget* to, std::span<const TarvoMenuItem> items, int& next, int count) {
    std::map<int32_t, QActionGroup*> groups;
    for (int i = 0; i < count && next < static_cast<int>(items.size()); ++i) {
      const TarvoMenuItem& item = items[next++];
      const QString caption = QString::fromUtf8(item.Caption ? item.Caption : "");
      QAction* action = nullptr;
      if (caption == "-") {
        action = new QAction(this);
        action->setSeparator(true);
      } else if (item.Count > 0) {
        auto* menu = new QMenu(caption, to);
        menu->setAttribute(Qt::WA_DontShowOnScreen, QGuiApplication::platformName() == "offscreen");
        fBuilt.emplace_back(menu);
        Add(menu, items, next, item.Count);
        action = menu->menuAction();
      } else {
        action = new QAction(caption, this);
        Fill(*action, item, groups);
      }
      if (action->parent() == this) fBuilt.emplace_back(action);
      action->setEnabled(item.Flags & tmfEnabled);
      action->setVisible(item.Flags & tmfVisible);
      if (item.Flags & tmfDefault) {
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
      }
      to->addAction(action);
    }
  }

  // A command's check mark, radio group, short cut and click. The short cut is shown, and
  // taken by Qt only while the menu itself has the focus: elsewhere the key reaches the form,
  // which clicks the item, so that a key clicks it once.
  void Fill(QAction& action, const TarvoMenuItem& item, std::map<int32_t, QActionGroup*>& groups) {
    const bool checked = item.Flags & tmfChecked;
    if (item.Flags & tmfRadio) {
      QActionGroup*& group = groups[item.GroupIndex];
      if (!group) {
        group = new QActionGroup(this);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        fBuilt.emplace_back(group);
      }
      action.setActionGroup(group);
    }
    action.setCheckable(checked || (item.Flags & tmfRadio));
    action.setChecked(checked);
    action.setProperty(kChecked, checked);
    action.setShortcut(KeySequenceOf(item.ShortCut));
    action.setShortcutContext(Qt::WidgetShortcut);
    const int32_t id = item.Id;
    QObject::connect(&action, &QAction::triggered, this, [this, &action, id] {
      KeepCheckMarks(action);
      if (!fContext) return;
      TarvoEvent click{};
      click.Kind = teClick;
      click.Key = id;
      SendToSink(fContext, click);
    });
  }

  // Puts back the check marks of the action and of its group as the script set them.
  static void KeepCheckMarks(QAction& action) {
    const QList<QAction*> group =
        action.actionGroup() ? action.actionGroup()->actions() : QList<QAction*>{&action};
    for (bool on : {false, true})
      for (QAction* a : group)
        if (a->isCheckable() && a->property(kChecked).toBool() == on) a->setChecked(on);
  }

  void ClearItems() {
    if (fBar) fBar->clear();
    if (fPopup) fPopup->clear();
    for (const QPointer<QObject>& built : fBuilt)
      if (built) built->deleteLater();
    fBuilt.clear();
  }

  void* fContext;
  QPointer<QWidget> fWindow;
  QPointer<QMenuBar> fBar;
  QPointer<QMenu> fPopup;
  std::vector<QPointer<QObject>> fBuilt;
};

TMenuPeer* MenuOf(void* menu) {
  return static_cast<TMenuPeer*>(menu);
}

}  // namespace

void* CreateMenuPeer(int kind, void* window, void* context) {
  return new TMenuPeer(kind, window ? PeerWidget(window) : nullptr, context);
}

void SetMenuPeerItems(void* menu, const TarvoMenuItem* items, int count) {
  MenuOf(menu)->SetItems(items, count);
}

void PopupMenuPeer(void* menu, int32_t x, int32_t y, int alignment) {
  MenuOf(menu)->Popup(x, y, alignment);
}

void DestroyMenuPeer(void* menu) {
  MenuOf(menu)->Destroy();
}

int32_t MenuBarHeight(const QWidget* window) {
  return window->property(kBarHeight).toInt();
}

void FitMenuBar(QWidget* window) {
  if (QMenuBar* bar = BarOf(window); bar && MenuBarHeight(window) > 0)
    bar->resize(window->width(), MenuBarHeight(window));
}

}  // namespace tarvo::platform
