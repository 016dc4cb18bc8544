// Bit buttons and speed buttons.
#include "engine/classlib/buttons.h"

#include <algorithm>
#include <vector>

#include "engine/classlib/forms.h"

namespace tarvo::classlib {

namespace {

struct TKindFace {
  const char* Caption;
  int32_t ModalResult;
};

// The caption and modal result of each kind, bkCustom first.
constexpr TKindFace kKindFaces[] = {
    {"", mrNone},  {"OK", mrOk},   {"Cancel", mrCancel}, {"&Help", mrNone},
    {"&Yes", 6},   {"&No", 7},     {"&Close", mrNone},   {"Abort", 3},
    {"&Retry", 4}, {"&Ignore", 5}, {"&All", 8},
};

}  // namespace

// ---- glyphs ----

TGlyph::TGlyph() : fBitmap(std::make_unique<TBitmap>()) {}

void TGlyph::Apply(platform::TPeer peer) {
  if (!peer) return;
  platform::SetPeerProperty(peer, tprGlyphLayout, Layout);
  platform::SetPeerProperty(peer, tprGlyphMargin, Margin);
  platform::SetPeerProperty(peer, tprGlyphSpacing, Spacing);
  platform::SetPeerProperty(peer, tprGlyphCount, std::clamp<int32_t>(NumGlyphs, 1, 4));
  platform::SetPeerIcon(peer, fBitmap->Image());
}

// ---- speed buttons ----

TSpeedButton::TSpeedButton(TComponent* owner) : TWithGlyph<TGraphicControl>(owner) {
  fWidth = 23;
  fHeight = 22;
}

void TSpeedButton::SetAllowAllUp(bool value) {
  fAllowAllUp = value;
  if (fParent)
    for (TControl* c : fParent->ControlList())
      if (auto* other = dynamic_cast<TSpeedButton*>(c);
          other && other->fGroupIndex == fGroupIndex && fGroupIndex != 0)
        other->fAllowAllUp = value;
}

void TSpeedButton::SetGroupIndex(int32_t value) {
  fGroupIndex = value;
  if (value == 0) SetDown(false);
}

void TSpeedButton::SetDown(bool value) {
  if (fGroupIndex == 0) value = false;
  if (!value && fDown && !fAllowAllUp) return;
  if (value == fDown) return;
  fDown = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprDown, value);
  if (!value || !fParent) return;
  for (TControl* c : std::vector<TControl*>(fParent->ControlList()))
    if (auto* other = dynamic_cast<TSpeedButton*>(c);
        other && other != this && other->fGroupIndex == fGroupIndex && other->fDown) {
      other->fDown = false;
      if (other->fPeer) platform::SetPeerProperty(other->fPeer, tprDown, 0);
    }
}

void TSpeedButton::ApplyToPeer() {
  TGraphicControl::ApplyToPeer();
  platform::SetPeerProperty(fPeer, tprDown, fDown);
  fGlyph.Apply(fPeer);
}

// A click puts a grouped button down (or, with AllowAllUp, a down one up), then OnClick.
void TSpeedButton::PeerEvent(TarvoEvent& e) {
  if (e.Kind != teClick) return TGraphicControl::PeerEvent(e);
  if (fGroupIndex != 0) {
    SetDown(!fDown);
    if (fPeer) platform::SetPeerProperty(fPeer, tprDown, fDown);
  } else if (fPeer) {
    platform::SetPeerProperty(fPeer, tprDown, 0);
  }
  FireNotify(OnClick);
}

// ---- bit buttons ----

TBitBtn::TBitBtn(TComponent* owner) : TWithGlyph<TButton>(owner) {}

void TBitBtn::SetKind(TBitBtnKind value) {
  fKind = value;
  if (value == bkCustom) {
    if (fPeer) platform::SetPeerProperty(fPeer, tprStockIcon, 0);
    return;
  }
  const TKindFace& face = kKindFaces[value];
  SetText(face.Caption);
  SetModalResult(face.ModalResult);
  if (value == bkOK || value == bkYes) SetDefault(true);
  if (value == bkCancel || value == bkNo) SetCancel(true);
  if (fPeer && Glyph()->Empty()) platform::SetPeerProperty(fPeer, tprStockIcon, value);
}

void TBitBtn::Click() {
  TButton::Click();
  if (fKind != bkClose) return;
  for (TControl* c = Parent(); c != nullptr; c = c->Parent())
    if (auto* form = dynamic_cast<TForm*>(c)) return form->Close();
}

void TBitBtn::ApplyToPeer() {
  TButton::ApplyToPeer();
  if (Glyph()->Empty() && fKind != bkCustom) platform::SetPeerProperty(fPeer, tprStockIcon, fKind);
  fGlyph.Apply(fPeer);
}

}  // namespace tarvo::classlib
