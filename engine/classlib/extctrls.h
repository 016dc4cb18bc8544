// The extra controls' host classes: shapes, images, paint boxes, bevels and panels, painted
// through the canvas code on an image of their size that their peer shows; the timer, notebooks
// and radio groups. A timer fires while an event loop runs (a modal form,
// Application.ProcessMessages, HandleMessage, Run, a dialog); without a display it never fires,
// as no loop waits.
#pragma once
#include <cstdint>
#include <memory>

#include <vector>

#include "engine/classlib/controls.h"
#include "engine/classlib/stdctrls.h"

namespace tarvo::classlib {

extern const executor::TPSClassInfo kShapeClass;
extern const executor::TPSClassInfo kImageClass;
extern const executor::TPSClassInfo kPaintBoxClass;
extern const executor::TPSClassInfo kBevelClass;
extern const executor::TPSClassInfo kTimerClass;
extern const executor::TPSClassInfo kCustomPanelClass;
extern const executor::TPSClassInfo kPanelClass;
extern const executor::TPSClassInfo kPageClass;
extern const executor::TPSClassInfo kNotebookClass;
extern const executor::TPSClassInfo kCustomRadioGroupClass;
extern const executor::TPSClassInfo kRadioGroupClass;

enum TPanelBevel : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
enum TShapeType : uint8_t {
  stRectangle,
  stSquare,
  stRoundRect,
  stRoundSquare,
  stEllipse,
  stCircle
};
enum TBevelStyle : uint8_t { bsLowered, bsRaised };
enum TBevelShape : uint8_t {
  bsBox,
  bsFrame,
  bsTopLine,
  bsBottomLine,
  bsLeftLine,
  bsRightLine,
  bsSpacer
};

// What paints itself with a canvas on an image of its size, which its control's peer shows; it
// paints again when it changes, is resized or gets its peer. Painting and showing wait for the
// next pass of an event loop, so many changes in a row paint once.
class TSelfPainting {
 public:
  TSelfPainting(const TSelfPainting&) = delete;
  TSelfPainting& operator=(const TSelfPainting&) = delete;
  // A loop pass: paints and shows what waits for it.
  static void ShowPending();
  // Whether [painting] is still there (compared only).
  static bool Exists(const TSelfPainting* painting);

 protected:
  explicit TSelfPainting(TControl& control);
  virtual ~TSelfPainting();
  // Paints again and shows the result at the next loop pass.
  void PaintLater();
  // The surface as it is, to the peer at the next loop pass.
  void ShowLater();
  // Draws the control on Surface().
  virtual void Paint() = 0;
  TBitmap& Surface() { return *fSurface; }
  // The surface at the control's size, all in [color]; clNone leaves it see-through, so that
  // what lies behind the control shows where it draws nothing.
  void Clear(TColor color);

 private:
  void ShowSurface();

  TControl& fControl;
  std::unique_ptr<TBitmap> fSurface;
  bool fNeedsPaint = false;
};

// A graphic control that paints itself; see-through where it draws nothing.
class TPaintedControl : public TGraphicControl, public TSelfPainting {
 public:
  explicit TPaintedControl(TComponent* owner = nullptr);
  void Invalidate() override { PaintLater(); }

 protected:
  TarvoPeerKind PeerKind() const override { return tpImage; }
  void ApplyToPeer() override;
  void ApplyColorAndFont() override { PaintLater(); }
  void Resized() override;
  // A hook for the pens, brushes and pictures the control draws with.
  static void RepaintHook(void* self) { static_cast<TPaintedControl*>(self)->PaintLater(); }
};

// A rectangle, square, rounded one, ellipse or circle, drawn with Pen and filled with Brush.
class TShape final : public TPaintedControl {
 public:
  explicit TShape(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kShapeClass; }
  TBrush* Brush() const { return fBrush.get(); }
  TPen* Pen() const { return fPen.get(); }
  TShapeType Shape() const { return fShape; }
  void SetShape(TShapeType value);
  void StyleChanged(TObject* /*sender*/) { Invalidate(); }

 protected:
  void Paint() override;

 private:
  std::unique_ptr<TBrush> fBrush;
  std::unique_ptr<TPen> fPen;
  TShapeType fShape = stRectangle;
};

// Lines in the desktop's shadow and highlight colours: a box, a frame or one edge.
class TBevel final : public TPaintedControl {
 public:
  explicit TBevel(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kBevelClass; }
  TBevelShape Shape() const { return fShape; }
  void SetShape(TBevelShape value);
  TBevelStyle Style() const { return fStyle; }
  void SetStyle(TBevelStyle value);

 protected:
  void Paint() override;

 private:
  TBevelShape fShape = bsBox;
  TBevelStyle fStyle = bsLowered;
};

// Shows its picture at its top left, centred or stretched to its size; drawing on Canvas draws
// into the picture and shows too.
class TImage final : public TPaintedControl {
 public:
  explicit TImage(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kImageClass; }
  TPicture* Picture() const { return fPicture.get(); }
  TCanvas* Canvas() const { return fPicture->Bitmap()->Canvas(); }
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool value);
  bool Center() const { return fCenter; }
  void SetCenter(bool value);
  bool Stretch() const { return fStretch; }
  void SetStretch(bool value);

 protected:
  void Paint() override;

 private:
  static void PictureChanged(void* self);
  std::unique_ptr<TPicture> fPicture;
  bool fAutoSize = false;
  bool fCenter = false;
  bool fStretch = false;
};

// An area the script paints in OnPaint, called whenever the box is painted afresh (shown,
// resized, Invalidate, a new Color); its Canvas draws on the box's own image, which keeps what
// was drawn, in OnPaint or outside it, and which the peer shows. A new Color starts the image
// afresh in that colour. The Canvas takes the box's Font whenever that changes.
class TPaintBox final : public TPaintedControl {
 public:
  explicit TPaintBox(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kPaintBoxClass; }
  TCanvas* Canvas();
  executor::TPSEventHandler OnPaint;

 protected:
  void Paint() override;
  void FontChanged() override;

 private:
  // The colour the image was started in: its Color or that of its parent.
  TColor Background() const;
  void Fit();
  bool fPainting = false;
  // The Color the image was last started in.
  TColor fStartedWith = clDefault;
};
// An area that holds controls, painted with a canvas: its colour, its bevels (the outer one,
// BorderWidth of its colour, the inner one, each line BevelWidth wide; a line around it all
// with bsSingle) and its caption in its font, in the middle or at the side Alignment gives.
class TCustomPanel : public TCustomControl, public TSelfPainting {
 public:
  explicit TCustomPanel(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kCustomPanelClass; }
  void Invalidate() override { PaintLater(); }
  void SetText(std::string_view value) override;

  uint8_t Alignment() const { return fAlignment; }
  void SetAlignment(uint8_t value);
  TPanelBevel BevelInner() const { return fBevelInner; }
  void SetBevelInner(TPanelBevel value);
  TPanelBevel BevelOuter() const { return fBevelOuter; }
  void SetBevelOuter(TPanelBevel value);
  int32_t BevelWidth() const { return fBevelWidth; }
  void SetBevelWidth(int32_t value);
  int32_t BorderWidth() const { return fBorderWidth; }
  void SetBorderWidth(int32_t value);
  uint8_t BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(uint8_t value);

 protected:
  TarvoPeerKind PeerKind() const override { return tpImage; }
  void ApplyToPeer() override;
  void ApplyColorAndFont() override { PaintLater(); }
  void Resized() override;
  void Paint() override;
  // Aligned controls keep inside the bevels and the border.
  TRect AlignArea() const override;

 private:
  // How far the frame reaches in from each edge.
  int32_t FrameWidth() const;
  // Paints again, and aligned controls take the room the frame leaves.
  void FrameChanged();

  uint8_t fAlignment = 2;  // taCenter
  TPanelBevel fBevelInner = bvNone;
  TPanelBevel fBevelOuter = bvRaised;
  int32_t fBevelWidth = 1;
  int32_t fBorderWidth = 0;
  uint8_t fBorderStyle = 0;  // bsNone
};

class TPanel final : public TCustomPanel {
 public:
  using TCustomPanel::TCustomPanel;
  const executor::TPSClassInfo& ClassInfo() const override { return kPanelClass; }
};

// One page of a notebook: an area for controls that shows while it is the current page.
class TPage final : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  const executor::TPSClassInfo& ClassInfo() const override { return kPageClass; }
};

// Pages on top of each other, one shown at a time: Pages names them (adding a string adds a
// page, deleting one deletes its page with its controls; Objects holds the pages) and
// PageIndex is the one shown. A new notebook has one page, "Default".
class TNotebook final : public TCustomControl {
 public:
  explicit TNotebook(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kNotebookClass; }

  TStrings* Pages() { return &fPages; }
  int32_t PageIndex() const { return fPageIndex; }
  // A value outside the pages is ignored.
  void SetPageIndex(int32_t value);
  void ItemsChanged() override;

 private:
  void Prune();
  void ShowCurrent();

  TControlStrings fPages{*this};
  std::vector<TPage*> fPageControls;
  int32_t fPageIndex = 0;
  bool fSyncing = false;
};

class TTimer final : public TComponent, public TPeerClient {
 public:
  explicit TTimer(TComponent* owner = nullptr);
  ~TTimer() override;
  const executor::TPSClassInfo& ClassInfo() const override { return kTimerClass; }

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool value);
  uint32_t Interval() const { return fInterval; }
  void SetInterval(uint32_t value);
  executor::TPSEventHandler GetOnTimer() const { return OnTimer; }
  void SetOnTimer(executor::TPSEventHandler value);
  executor::TPSEventHandler OnTimer;

  void PeerEvent(TarvoEvent& event) override;
  // Loops start the timers that are due when they begin to wait: no timer loads the GUI
  // module before a loop needs it.
  static void StartDueTimers();
  // The end of a run: every timer goes.
  static void FreeAll();

 private:
  bool Due() const { return fEnabled && fInterval > 0 && OnTimer; }
  void Restart();
  void Stop();

  bool fEnabled = true;
  uint32_t fInterval = 1000;
  void* fTimer = nullptr;
};

// A group box of radio buttons, one for each of its Items, laid out in Columns; ItemIndex is
// the checked one. A change of ItemIndex, by a click or by the script, fires OnClick.
class TCustomRadioGroup : public TCustomGroupBox {
 public:
  explicit TCustomRadioGroup(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kCustomRadioGroupClass; }

  TStrings* Items() { return &fItems; }
  int32_t ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int32_t value);
  int32_t Columns() const { return fColumns; }
  void SetColumns(int32_t value);
  void ItemsChanged() override;

 protected:
  void Resized() override;

 private:
  static void ButtonClicked(void* data, std::span<const executor::TPSValueRef> args,
                            executor::TPSValueRef result);
  void Arrange();

  TControlStrings fItems{*this};
  std::vector<TRadioButton*> fButtons;
  int32_t fItemIndex = -1;
  int32_t fColumns = 1;
  bool fChoosing = false;
};

class TRadioGroup final : public TCustomRadioGroup {
 public:
  using TCustomRadioGroup::TCustomRadioGroup;
  const executor::TPSClassInfo& ClassInfo() const override { return kRadioGroupClass; }
};

// The extra controls' types and classes in their registration order.
void CompileExtCtrlsLibrary(compiler::TPSPascalCompiler& comp);
void ExecExtCtrlsLibrary(executor::TPSRuntimeClassImporter& ri);

}  // namespace tarvo::classlib
