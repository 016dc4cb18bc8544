// The buttons library's host classes: bit buttons (a button whose Kind gives its caption,
// icon and modal result) and speed buttons (flat buttons that may stay down, alone or as one of
// a group of their parent).
#pragma once
#include <cstdint>
#include <memory>

#include "engine/classlib/graphics.h"
#include "engine/classlib/stdctrls.h"

namespace tarvo::classlib {

enum TBitBtnKind : uint8_t {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};
enum TButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

extern const executor::TPSClassInfo kSpeedButtonClass;
extern const executor::TPSClassInfo kBitBtnClass;

// What glyph buttons share: the glyph (a bitmap shown once it has pixels, holding NumGlyphs
// images side by side: up, disabled, pressed, and for speed buttons down), where it stands by
// the caption (Layout), its distance from the button's edge (Margin, -1 to centre glyph and
// caption together) and from the caption (Spacing, -1 to centre the caption in the room past
// the glyph). A change of the glyph's pixels shows; its own OnChange is the script's.
class TGlyph {
 public:
  TGlyph();
  TBitmap* Bitmap() const { return fBitmap.get(); }
  void Apply(platform::TPeer peer);
  TButtonLayout Layout = blGlyphLeft;
  int32_t Margin = -1;
  uint8_t NumGlyphs = 1;
  int32_t Spacing = 4;

 private:
  std::unique_ptr<TBitmap> fBitmap;
};

// A control of class [Base] with a glyph.
template <class Base>
class TWithGlyph : public Base {
 public:
  explicit TWithGlyph(TComponent* owner) : Base(owner) {
    fGlyph.Bitmap()->SetChangeHook(
        [](void* data) {
          auto* self = static_cast<TWithGlyph*>(data);
          self->fGlyph.Apply(self->fPeer);
        },
        this);
  }
  TBitmap* Glyph() const { return fGlyph.Bitmap(); }
  TButtonLayout Layout() const { return fGlyph.Layout; }
  void SetLayout(TButtonLayout value) { Set(fGlyph.Layout, value); }
  int32_t Margin() const { return fGlyph.Margin; }
  void SetMargin(int32_t value) { Set(fGlyph.Margin, value); }
  uint8_t NumGlyphs() const { return fGlyph.NumGlyphs; }
  void SetNumGlyphs(uint8_t value) { Set(fGlyph.NumGlyphs, value); }
  int32_t Spacing() const { return fGlyph.Spacing; }
  void SetSpacing(int32_t value) { Set(fGlyph.Spacing, value); }

 protected:
  TGlyph fGlyph;

 private:
  template <class T>
  void Set(T& field, T value) {
    field = value;
    fGlyph.Apply(this->fPeer);
  }
};

class TSpeedButton final : public TWithGlyph<TGraphicControl> {
 public:
  explicit TSpeedButton(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kSpeedButtonClass; }

  bool AllowAllUp() const { return fAllowAllUp; }
  void SetAllowAllUp(bool value);
  int32_t GroupIndex() const { return fGroupIndex; }
  void SetGroupIndex(int32_t value);
  bool Down() const { return fDown; }
  // In a group, a button going down takes the others of the group up; the last one down
  // stays down unless AllowAllUp.
  void SetDown(bool value);

  void PeerEvent(TarvoEvent& event) override;

 protected:
  TarvoPeerKind PeerKind() const override { return tpSpeedButton; }
  void ApplyToPeer() override;

 private:
  bool fAllowAllUp = false;
  int32_t fGroupIndex = 0;
  bool fDown = false;
};

class TBitBtn final : public TWithGlyph<TButton> {
 public:
  explicit TBitBtn(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kBitBtnClass; }

  TBitBtnKind Kind() const { return fKind; }
  // Gives the kind's caption, modal result, icon and Default or Cancel.
  void SetKind(TBitBtnKind value);
  // A bkClose button closes its form.
  void Click() override;

 protected:
  TarvoPeerKind PeerKind() const override { return tpBitButton; }
  void ApplyToPeer() override;

 private:
  TBitBtnKind fKind = bkCustom;
};

void CompileButtonsLibrary(compiler::TPSPascalCompiler& comp);
void ExecButtonsLibrary(executor::TPSRuntimeClassImporter& ri);

}  // namespace tarvo::classlib
