// Forms and controls with their widget peers, on Qt's offscreen platform through the GUI
// module as tvRun loads it: what the peers show, and the events they send back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/classlib/buttons.h"
#include "engine/classlib/controls.h"
#include "engine/classlib/extctrls.h"
#include "engine/classlib/forms.h"
#include "engine/executor/accessors.h"
#include "host/runtime.h"
#include "platform/widget_peers.h"
#include "tests/classlib/offscreen_windows.h"

namespace tarvo::classlib {
namespace {

using test::kOffscreen;
using test::Settle;

constexpr uint32_t WM_CLOSE = 0x0010, WM_KEYDOWN = 0x0100, WM_CHAR = 0x0102,
                   WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_RBUTTONDOWN = 0x0204;

int32_t At(int32_t x, int32_t y) {
  return y << 16 | x;
}

// Sets as their bits, characters as their codes, the rest as integers.
int64_t ValueOf(const executor::TPSValueRef& v) {
  if (v.Type->BaseType == executor::TPSBaseType::Set) {
    uint32_t bits = 0;
    const auto& set = static_cast<const executor::TPSTypeRec_Set&>(*v.Type);
    std::memcpy(&bits, v.Data, std::min<size_t>(sizeof bits, set.SetByteSize()));
    return bits;
  }
  if (v.Type->BaseType == executor::TPSBaseType::Char) return *static_cast<unsigned char*>(v.Data);
  return executor::ReadInt32(v.Data, v.Type);
}

// What a handler was called with: each argument as an integer (objects left out).
struct TRecorder {
  std::vector<std::vector<int64_t>> Calls;
  // Written into the first var parameter when set.
  int32_t Replace = -1;

  executor::TPSEventHandler Handler() {
    return {[](void* data, std::span<const executor::TPSValueRef> args, executor::TPSValueRef) {
              auto& self = *static_cast<TRecorder*>(data);
              std::vector<int64_t> values;
              for (size_t i = 1; i < args.size(); ++i)
                values.push_back(ValueOf(args[i]));
              self.Calls.push_back(values);
              if (self.Replace >= 0 && args.size() > 1)
                executor::WriteUInt(args[1].Data, args[1].Type,
                                    static_cast<uint32_t>(self.Replace));
            },
            this};
  }
};

uint32_t PixelAt(const platform::TDecodedImage& image, int32_t x, int32_t y) {
  return image.Pixels[static_cast<size_t>(y) * image.Width + x] & 0xFFFFFF;
}

TEST(FormPeers, ShowsChildrenAtTheirGeometry) {
  ASSERT_TRUE(kOffscreen && platform::CanShowWindows());
  TForm form;
  form.SetBounds(0, 0, 200, 100);
  form.Brush()->SetColor(0xFFFFFF);
  auto* panel = new TWinControl();
  panel->SetBounds(10, 20, 50, 30);
  panel->Brush()->SetColor(0x0000FF);  // red, in colour-value order
  panel->SetParent(&form);
  auto* inner = new TWinControl();
  inner->SetBounds(5, 5, 10, 10);
  inner->Brush()->SetColor(0xFF0000);  // blue
  inner->SetParent(panel);
  auto* bottom = new TWinControl();
  bottom->SetHeight(15);
  bottom->Brush()->SetColor(0x00FF00);
  bottom->SetParent(&form);
  bottom->SetAlign(alBottom);
  EXPECT_FALSE(form.HasPeer());
  form.Show();
  Settle();
  ASSERT_TRUE(inner->HasPeer());
  platform::TDecodedImage shot = platform::GrabPeer(form.Peer());
  ASSERT_EQ(shot.Width, 200);
  ASSERT_EQ(shot.Height, 100);
  EXPECT_EQ(PixelAt(shot, 12, 22), 0xFF0000u);
  EXPECT_EQ(PixelAt(shot, 16, 26), 0x0000FFu);
  EXPECT_EQ(PixelAt(shot, 150, 50), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(shot, 150, 90), 0x00FF00u);
  // A colour changed later reaches the peer; a window resized by the person realigns.
  panel->Brush()->SetColor(0x000000);
  platform::SetPeerGeometry(form.Peer(), 0, 0, 240, 120);
  Settle();
  EXPECT_EQ(form.Width(), 240);
  EXPECT_EQ(bottom->Top(), 105);
  EXPECT_EQ(bottom->Width(), 240);
  shot = platform::GrabPeer(form.Peer());
  EXPECT_EQ(PixelAt(shot, 12, 22), 0x000000u);
  EXPECT_EQ(PixelAt(shot, 230, 110), 0x00FF00u);
}

TEST(FormPeers, MouseEventsComeRelativeToTheControl) {
  TForm form;
  form.SetBounds(0, 0, 200, 100);
  auto* panel = new TWinControl();
  panel->SetBounds(40, 30, 60, 40);
  panel->SetParent(&form);
  TRecorder down, clicks;
  panel->OnMouseDown = down.Handler();
  panel->OnClick = clicks.Handler();
  panel->Perform(WM_RBUTTONDOWN, 0, At(3, 4));
  panel->Perform(WM_LBUTTONDOWN, 0, At(7, 9));
  panel->Perform(WM_LBUTTONUP, 0, At(7, 9));
  ASSERT_EQ(down.Calls.size(), 2u);
  const int64_t right = 1 << ssRight, left = 1 << ssLeft;
  EXPECT_EQ(down.Calls[0], (std::vector<int64_t>{mbRight, right, 3, 4}));
  EXPECT_EQ(down.Calls[1], (std::vector<int64_t>{mbLeft, left, 7, 9}));
  EXPECT_EQ(clicks.Calls.size(), 1u);
  // A release outside the control is no click.
  panel->Perform(WM_LBUTTONDOWN, 0, At(7, 9));
  panel->Perform(WM_LBUTTONUP, 0, At(70, 9));
  EXPECT_EQ(clicks.Calls.size(), 1u);
}

TEST(FormPeers, KeysArriveAsVirtualKeysThatHandlersMaySwallow) {
  TForm form;
  auto* panel = new TWinControl();
  panel->SetParent(&form);
  TRecorder down, press;
  panel->OnKeyDown = down.Handler();
  panel->OnKeyPress = press.Handler();
  const std::vector<int64_t> keys{13, 27, 'A', '7', 112, 37, 40, 46};
  for (int64_t key : keys)
    panel->Perform(WM_KEYDOWN, static_cast<int32_t>(key), 0);
  std::vector<int64_t> seen;
  for (const auto& call : down.Calls)
    seen.push_back(call[0]);
  EXPECT_EQ(seen, keys);
  panel->Perform(WM_CHAR, 'x', 0);
  ASSERT_FALSE(press.Calls.empty());
  EXPECT_EQ(press.Calls.back()[0], 'x');
  // Key := 0 in OnKeyDown keeps the character from coming.
  const size_t pressed = press.Calls.size();
  down.Replace = 0;
  panel->Perform(WM_KEYDOWN, 'B', 0);
  EXPECT_EQ(press.Calls.size(), pressed);
}

TEST(FormPeers, AHandlerErrorComesBackAfterTheWindowCall) {
  TForm form;
  int calls = 0;
  form.OnClick = {[](void* data, std::span<const executor::TPSValueRef>, executor::TPSValueRef) {
                    ++*static_cast<int*>(data);
                    throw std::runtime_error("handler failed");
                  },
                  &calls};
  form.Perform(WM_LBUTTONDOWN, 0, At(1, 1));
  EXPECT_THROW(form.Perform(WM_LBUTTONUP, 0, At(1, 1)), std::runtime_error);
  EXPECT_EQ(calls, 1);
  // Nothing is left pending: the next call goes through.
  form.OnClick = {};
  EXPECT_NO_THROW(form.Perform(WM_LBUTTONUP, 0, At(1, 1)));
}

// The close button of a form that is not modal asks OnCloseQuery, then OnClose; caHide hides.
TEST(FormPeers, TheCloseButtonAsksTheForm) {
  TForm form;
  TRecorder query, close;
  form.OnCloseQuery = query.Handler();
  form.OnClose = close.Handler();
  form.Show();
  query.Replace = 0;  // CanClose := False
  form.Perform(WM_CLOSE, 0, 0);
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(close.Calls.empty());
  query.Replace = 1;
  form.Perform(WM_CLOSE, 0, 0);
  EXPECT_FALSE(form.Visible());
  ASSERT_EQ(close.Calls.size(), 1u);
  EXPECT_EQ(close.Calls[0][0], caHide);
}

// A panel paints its colour inside its bevel, which the desktop draws as the panel's frame;
// without a bevel the colour reaches the edge.
TEST(FormPeers, PanelsPaintTheirBevels) {
  TForm form;
  form.SetBounds(0, 0, 100, 60);
  auto* panel = new TPanel();
  panel->SetBounds(10, 10, 60, 30);
  panel->SetColor(0x0000FF);  // red
  panel->SetBevelWidth(2);
  panel->SetParent(&form);
  form.Show();
  Settle();
  platform::TDecodedImage shot = platform::GrabPeer(form.Peer());
  EXPECT_EQ(PixelAt(shot, 14, 14), 0xFF0000u);
  EXPECT_NE(PixelAt(shot, 10, 10), 0xFF0000u);
  EXPECT_NE(PixelAt(shot, 69, 39), 0xFF0000u);
  panel->SetBevelOuter(bvNone);
  Settle();
  shot = platform::GrabPeer(form.Peer());
  EXPECT_EQ(PixelAt(shot, 10, 10), 0xFF0000u);
  EXPECT_EQ(PixelAt(shot, 69, 39), 0xFF0000u);
}

// The painted controls on a white form: a shape's pen inside its bounds and its brush within,
// the square kinds centred; a bevel's shadow and highlight sides; an image's picture and what
// is drawn on its canvas later; a paint box's OnPaint and drawing outside it.
TEST(FormPeers, PaintedControlsShowWhatTheyDraw) {
  TForm form;
  form.SetBounds(0, 0, 200, 120);
  form.Brush()->SetColor(clWhite);
  auto* shape = new TShape();
  shape->SetBounds(10, 10, 40, 20);
  shape->Brush()->SetColor(0x0000FF);  // red
  shape->Pen()->SetWidth(2);
  shape->SetParent(&form);
  auto* bevel = new TBevel();
  bevel->SetBounds(60, 10, 20, 20);
  bevel->SetParent(&form);
  auto* image = new TImage();
  image->SetBounds(90, 10, 30, 30);
  image->Picture()->Bitmap()->SetSize(10, 10);
  image->Canvas()->Brush()->SetColor(0x00FF00);  // lime
  image->Canvas()->FillRect({0, 0, 10, 10});
  image->SetParent(&form);
  auto* box = new TPaintBox();
  box->SetBounds(130, 10, 40, 40);
  box->SetParent(&form);
  struct TPainter {
    TPaintBox* Box;
    int Calls = 0;
  } painter{box};
  box->OnPaint = {[](void* data, std::span<const executor::TPSValueRef>, executor::TPSValueRef) {
                    auto& p = *static_cast<TPainter*>(data);
                    ++p.Calls;
                    p.Box->Canvas()->Brush()->SetColor(0xFF0000);  // blue
                    p.Box->Canvas()->FillRect({0, 0, 10, 10});
                  },
                  &painter};
  form.Show();
  Settle();
  platform::TDecodedImage shot = platform::GrabPeer(form.Peer());
  EXPECT_EQ(PixelAt(shot, 10, 10), 0x000000u);  // a pen of 2 within the bounds
  EXPECT_EQ(PixelAt(shot, 11, 11), 0x000000u);
  EXPECT_EQ(PixelAt(shot, 12, 12), 0xFF0000u);  // the brush
  EXPECT_EQ(PixelAt(shot, 30, 20), 0xFF0000u);
  EXPECT_EQ(PixelAt(shot, 49, 29), 0x000000u);
  const uint32_t shadow = PixelAt(shot, 60, 10), light = PixelAt(shot, 79, 29);
  EXPECT_NE(shadow, light);
  EXPECT_EQ(PixelAt(shot, 60, 20), shadow);
  EXPECT_EQ(PixelAt(shot, 70, 29), light);
  EXPECT_EQ(PixelAt(shot, 70, 20), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(shot, 95, 15), 0x00FF00u);
  EXPECT_EQ(PixelAt(shot, 105, 25), 0xFFFFFFu);
  EXPECT_EQ(painter.Calls, 1);
  EXPECT_EQ(PixelAt(shot, 135, 15), 0x0000FFu);
  EXPECT_EQ(PixelAt(shot, 145, 25), 0xFFFFFFu);

  shape->SetShape(stSquare);  // 20 by 20, centred: x 20 to 39
  bevel->SetStyle(bsRaised);
  image->SetStretch(true);
  image->Canvas()->SetPixel(9, 9, clBlack);
  box->Canvas()->Brush()->SetColor(0x00FFFF);  // yellow, outside OnPaint
  box->Canvas()->FillRect({20, 20, 30, 30});
  Settle();
  shot = platform::GrabPeer(form.Peer());
  EXPECT_EQ(PixelAt(shot, 15, 20), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(shot, 20, 20), 0x000000u);
  EXPECT_EQ(PixelAt(shot, 22, 22), 0xFF0000u);
  EXPECT_EQ(PixelAt(shot, 39, 29), 0x000000u);
  EXPECT_EQ(PixelAt(shot, 45, 20), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(shot, 60, 10), light);
  EXPECT_EQ(PixelAt(shot, 79, 29), shadow);
  EXPECT_EQ(PixelAt(shot, 105, 25), 0x00FF00u);
  EXPECT_EQ(PixelAt(shot, 118, 38), 0x000000u);
  EXPECT_EQ(PixelAt(shot, 155, 35), 0xFFFF00u);
  EXPECT_EQ(PixelAt(shot, 135, 15), 0x0000FFu);

  box->SetBounds(130, 10, 60, 60);  // painted afresh, what was drawn kept
  Settle();
  shot = platform::GrabPeer(form.Peer());
  EXPECT_EQ(painter.Calls, 2);
  EXPECT_EQ(PixelAt(shot, 155, 35), 0xFFFF00u);
  EXPECT_EQ(PixelAt(shot, 180, 60), 0xFFFFFFu);
}

// A bit button's glyph stands before its caption, or after it with blGlyphRight.
TEST(FormPeers, BitButtonGlyphsFollowTheLayout) {
  TForm form;
  form.SetBounds(0, 0, 200, 60);
  auto* button = new TBitBtn();
  button->SetBounds(10, 10, 160, 30);
  button->SetText("Deploy");
  button->Glyph()->SetSize(8, 8);
  button->Glyph()->Canvas()->Brush()->SetColor(0x0000FF);  // red
  button->Glyph()->Canvas()->FillRect({0, 0, 8, 8});
  button->SetParent(&form);
  form.Show();
  Settle();
  // The columns of the button that have red in them.
  const auto redColumns = [&form] {
    platform::TDecodedImage shot = platform::GrabPeer(form.Peer());
    std::vector<int32_t> columns;
    for (int32_t x = 10; x < 170; ++x)
      for (int32_t y = 10; y < 40; ++y)
        if (PixelAt(shot, x, y) == 0xFF0000u) {
          columns.push_back(x);
          break;
        }
    return columns;
  };
  std::vector<int32_t> red = redColumns();
  ASSERT_FALSE(red.empty());
  EXPECT_LT(red.back(), 90);
  button->SetLayout(blGlyphRight);
  Settle();
  red = redColumns();
  ASSERT_FALSE(red.empty());
  EXPECT_GT(red.front(), 90);
}

// The forms a script shows outlive nothing of its run: they go at its end with their windows,
// and the application's handlers, which point into the run, are cleared.
TEST(FormPeers, ARunLeavesNoFormsOrHandlersBehind) {
  {
    host::TfrmRuntime host;
    host.RunSource({"var F: TForm;", "procedure Clicked(Sender: TObject);",
                    "begin WriteLn('late'); end;",
                    "procedure Idle(Sender: TObject; var Done: Boolean);", "begin end;", "begin",
                    "  F := TForm.CreateNew(nil);", "  F.OnClick := @Clicked;", "  F.Show;",
                    "  Application.OnIdle := @Idle;", "end."});
    ASSERT_TRUE(host.HasRun) << host.MessageText;
    EXPECT_EQ(Application().FormCount(), 1u);  // the host
    EXPECT_FALSE(Application().OnIdle);
  }
  EXPECT_EQ(Application().FormCount(), 0u);
  Application().ProcessMessages();
}

}  // namespace
}  // namespace tarvo::classlib
