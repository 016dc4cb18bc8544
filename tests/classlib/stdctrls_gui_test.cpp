// Owner-drawn items of list and combo boxes, offscreen through the GUI module as tvRun loads
// it: the handlers' pictures in the item rows, the states and heights they are given.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/classlib/forms.h"
#include "engine/classlib/stdctrls.h"
#include "engine/executor/accessors.h"
#include "platform/widget_peers.h"
#include "tests/classlib/offscreen_windows.h"

namespace tarvo::classlib {
namespace {

using executor::LoadAs;
using executor::StoreAs;
using executor::TPSValueRef;
using test::kOffscreen;
using test::Settle;

// Item colours by index, as script colours (red in the low byte) and as grabbed pixels.
constexpr TColor kColours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
constexpr uint32_t kPixels[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

// What OnDrawItem was given for an item the last time it was drawn.
struct TDrawn {
  TRect Rect;
  uint8_t State;
};

// OnDrawItem fills each item's rectangle with its index's colour on the box's canvas;
// OnMeasureItem makes item i 10 + 5 i high.
struct TItemPainter {
  TCanvas* Canvas = nullptr;
  std::map<int32_t, TDrawn> Drawn;
  std::vector<int32_t> Measured;

  executor::TPSEventHandler Draw() {
    return {[](void* data, std::span<const TPSValueRef> args, TPSValueRef) {
              auto& self = *static_cast<TItemPainter*>(data);
              const int32_t index = LoadAs<int32_t>(args[1].Data);
              const auto& type = static_cast<const executor::TPSTypeRec_Record&>(*args[2].Type);
              int32_t r[4];
              for (size_t i = 0; i < 4; ++i)
                r[i] = LoadAs<int32_t>(static_cast<char*>(args[2].Data) + type.NativeOffsets[i]);
              const TRect rect{r[0], r[1], r[2], r[3]};
              self.Drawn[index] = {rect, LoadAs<uint8_t>(args[3].Data)};
              self.Canvas->Brush()->SetColor(kColours[index % 4]);
              self.Canvas->FillRect(rect);
            },
            this};
  }
  executor::TPSEventHandler Measure() {
    return {[](void* data, std::span<const TPSValueRef> args, TPSValueRef) {
              const int32_t index = LoadAs<int32_t>(args[1].Data);
              static_cast<TItemPainter*>(data)->Measured.push_back(index);
              StoreAs<int32_t>(args[2].Data, 10 + 5 * index);
            },
            this};
  }
};

template <class W>
W* WidgetIn(const TForm& form) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == QString::fromStdString(form.Caption()) && w->isVisible())
      return w->findChild<W*>();
  return nullptr;
}

uint32_t PixelAt(const QImage& image, QPoint at) {
  return image.pixel(at) & 0xFFFFFF;
}

QPoint Middle(const TRect& r) {
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// A box of [style] on a form of its own (by caption) at 10, 10, [height] high.
template <class Box>
Box* BoxOnForm(TForm& form, const std::string& caption, uint8_t style, int32_t height) {
  form.SetCaption(caption);
  form.SetBounds(0, 0, 300, 200);
  auto* box = new Box(&form);
  box->SetParent(&form);
  box->SetBounds(10, 10, 150, height);
  box->SetStyle(style);
  return box;
}

// Four items a .. d, the third selected.
template <class Box>
void FourItems(Box& box) {
  for (const char* text : {"a", "b", "c", "d"})
    box.Items()->Add(text);
  box.SetItemIndex(2);
}

TEST(OwnerDrawnItems, ListRowsShowTheHandlersPicturesAtTheirHeights) {
  ASSERT_TRUE(kOffscreen && platform::CanShowWindows());
  struct TCase {
    uint8_t Style;
    std::vector<int32_t> Heights;
  };
  const TCase cases[] = {{1, {20, 20, 20, 20}}, {2, {10, 15, 20, 25}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int{c.Style});
    TForm form;
    auto* list = BoxOnForm<TListBox>(form, "list" + std::to_string(c.Style), c.Style, 150);
    list->SetItemHeight(20);
    TItemPainter painter;
    painter.Canvas = list->Canvas();
    list->OnDrawItem = painter.Draw();
    list->OnMeasureItem = painter.Measure();
    FourItems(*list);
    form.Show();
    Settle();
    auto* widget = WidgetIn<QListWidget>(form);
    ASSERT_NE(widget, nullptr);
    const QImage shot = widget->viewport()->grab().toImage();

    ASSERT_EQ(painter.Drawn.size(), 4u);
    int32_t top = 0;
    for (int32_t i = 0; i < 4; ++i) {
      const TDrawn& d = painter.Drawn[i];
      EXPECT_EQ(d.Rect.Top, top) << i;
      EXPECT_EQ(d.Rect.Bottom - d.Rect.Top, c.Heights[static_cast<size_t>(i)]) << i;
      EXPECT_EQ(PixelAt(shot, Middle(d.Rect)), kPixels[i]) << i;
      EXPECT_EQ(d.State & 1, i == 2 ? 1 : 0) << i;
      EXPECT_EQ(list->ItemRect(i).Top, top) << i;
      top = d.Rect.Bottom;
    }
    EXPECT_EQ(list->ItemAtPos({5, top - 1}, true), 3);
    EXPECT_NE(PixelAt(shot, {20, top + 3}), kPixels[3]);
    // Variable heights are asked of OnMeasureItem alone.
    EXPECT_EQ(painter.Measured.empty(), c.Style == 1);

    // Outside OnDrawItem the canvas draws on nothing.
    list->Canvas()->FillRect({0, 0, 10, 10});
    EXPECT_EQ(list->Canvas()->Pixel(1, 1), -1);
  }
}

// Without OnDrawItem an owner-drawn item is its rectangle filled and its text at its left:
// the selected one in the highlight colour.
TEST(OwnerDrawnItems, WithoutAHandlerItemsAreFilledAndLabelled) {
  ASSERT_TRUE(kOffscreen && platform::CanShowWindows());
  TForm form;
  auto* list = BoxOnForm<TListBox>(form, "plain", 1, 150);
  list->SetItemHeight(20);
  list->Items()->Add("MMMM");
  list->Items()->Add("MMMM");
  list->SetItemIndex(0);
  form.Show();
  Settle();
  auto* widget = WidgetIn<QListWidget>(form);
  ASSERT_NE(widget, nullptr);
  const QImage shot = widget->viewport()->grab().toImage();
  const uint32_t window = platform::ResolveColor(static_cast<uint32_t>(clWindow)) & 0xFFFFFF;
  const uint32_t highlight = platform::ResolveColor(0x8000000D) & 0xFFFFFF;
  EXPECT_EQ(PixelAt(shot, {140, 10}), highlight);
  EXPECT_EQ(PixelAt(shot, {140, 30}), window);
  int inked = 0;
  for (int x = 2; x < 40; ++x)
    for (int y = 20; y < 40; ++y)
      if (PixelAt(shot, {x, y}) != window) ++inked;
  EXPECT_GT(inked, 10);
}

TEST(OwnerDrawnItems, AComboBoxDrawsItsListAndFaceOwnerDrawn) {
  ASSERT_TRUE(kOffscreen && platform::CanShowWindows());
  TForm form;
  auto* combo = BoxOnForm<TComboBox>(form, "combo", 3, 25);
  combo->SetItemHeight(18);
  TItemPainter painter;
  painter.Canvas = combo->Canvas();
  combo->OnDrawItem = painter.Draw();
  FourItems(*combo);
  form.Show();
  Settle();
  auto* widget = WidgetIn<QComboBox>(form);
  ASSERT_NE(widget, nullptr);
  EXPECT_FALSE(widget->isEditable());

  const QImage face = widget->grab().toImage();
  ASSERT_EQ(painter.Drawn.count(2), 1u);
  EXPECT_EQ(PixelAt(face, Middle(painter.Drawn[2].Rect)), kPixels[2]);

  combo->SetDroppedDown(true);
  Settle();
  painter.Drawn.clear();
  const QImage list = widget->view()->viewport()->grab().toImage();
  ASSERT_EQ(painter.Drawn.size(), 4u);
  for (int32_t i = 0; i < 4; ++i) {
    const TDrawn& d = painter.Drawn[i];
    EXPECT_EQ(d.Rect.Bottom - d.Rect.Top, 18) << i;
    EXPECT_EQ(PixelAt(list, Middle(d.Rect)), kPixels[i]) << i;
  }
  EXPECT_EQ(painter.Drawn[2].State & 1, 1);
  combo->SetDroppedDown(false);
}

// DropDownCount is how many items the open list shows before it scrolls, set before the box
// has a peer or after.
TEST(ComboBoxes, DropDownCountIsHowManyItemsTheOpenListShows) {
  TForm form;
  auto* combo = BoxOnForm<TComboBox>(form, "drop-down count", 0, 25);
  for (int i = 0; i < 20; ++i)
    combo->Items()->Add(std::to_string(i));
  combo->SetDropDownCount(3);
  form.Show();
  Settle();
  auto* widget = WidgetIn<QComboBox>(form);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(platform::PeerProperty(combo->Peer(), tprDropDownCount), 3);
  combo->SetDroppedDown(true);
  Settle();
  const int row = widget->view()->sizeHintForRow(0);
  ASSERT_GT(row, 0);
  EXPECT_LT(widget->view()->height(), 5 * row);
  combo->SetDroppedDown(false);
  combo->SetDropDownCount(12);
  EXPECT_EQ(platform::PeerProperty(combo->Peer(), tprDropDownCount), 12);
  EXPECT_EQ(widget->maxVisibleItems(), 12);
}

// With Columns the items run top to bottom and wrap into the next column, each a share of the
// list's inner width; no Columns gives one column again.
TEST(ListBoxes, ColumnsLayItemsOutTopToBottomInShares) {
  TForm form;
  auto* list = BoxOnForm<TListBox>(form, "columns", 0, 80);
  list->SetWidth(240);
  for (int i = 0; i < 12; ++i)
    list->Items()->Add(std::to_string(i));
  list->SetColumns(3);
  form.Show();
  Settle();
  auto* widget = WidgetIn<QListWidget>(form);
  ASSERT_NE(widget, nullptr);
  const auto at = [widget](int i) { return widget->visualItemRect(widget->item(i)).topLeft(); };
  int perColumn = 1;
  while (perColumn < 12 && at(perColumn).x() == at(0).x()) {
    EXPECT_GT(at(perColumn).y(), at(perColumn - 1).y());
    ++perColumn;
  }
  ASSERT_LT(perColumn, 12);
  const int share = widget->contentsRect().width() / 3;
  EXPECT_EQ(at(perColumn), QPoint(at(0).x() + share, at(0).y()));
  EXPECT_EQ(at(2 * perColumn), QPoint(at(0).x() + 2 * share, at(0).y()));
  list->SetColumns(0);
  Settle();
  EXPECT_EQ(at(11).x(), at(0).x());
  EXPECT_GT(at(11).y(), at(10).y());
}

}  // namespace
}  // namespace tarvo::classlib
