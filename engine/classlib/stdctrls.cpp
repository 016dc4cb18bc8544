// The standard controls' models and what their peers report.
#include "engine/classlib/stdctrls.h"

#include <algorithm>
#include <cctype>

#include "engine/classlib/eventargs.h"
#include "engine/classlib/forms.h"
#include "platform/drawing.h"

namespace tarvo::classlib {

// ---- group boxes ----

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
  fWidth = 185;
  fHeight = 105;
}

// ---- labels ----

TCustomLabel::TCustomLabel(TComponent* owner)
    : TGraphicControl(owner), fCanvas(std::make_unique<TCanvas>()) {
  fWidth = 65;
  fHeight = 17;
}

void TCustomLabel::SetText(std::string_view value) {
  TControl::SetText(value);
  FitText();
}

void TCustomLabel::SetAlignment(TAlignment value) {
  fAlignment = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprAlignment, value);
}

void TCustomLabel::SetAutoSize(bool value) {
  fAutoSize = value;
  FitText();
}

void TCustomLabel::SetLayout(TTextLayout value) {
  fLayout = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprLayout, value);
}

void TCustomLabel::SetWordWrap(bool value) {
  fWordWrap = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprWordWrap, value);
}

void TCustomLabel::FitText() {
  if (!fPeer || !fAutoSize || fWordWrap) return;
  TarvoPaint paint{};
  TFont* font = Font();
  paint.FontName = font->Name().c_str();
  paint.FontPixels = font->Pixels();
  paint.FontStyle = static_cast<int32_t>(font->Style().Bits);
  paint.FontPitch = font->Pitch();
  const platform::TTextExtent extent = platform::TextExtent(paint, fText.empty() ? " " : fText);
  SetBounds(fLeft, fTop, fText.empty() ? 0 : extent.Width, extent.Height);
}

void TCustomLabel::ApplyToPeer() {
  TGraphicControl::ApplyToPeer();
  if (fAlignment != taLeftJustify) platform::SetPeerProperty(fPeer, tprAlignment, fAlignment);
  if (fLayout != tlTop) platform::SetPeerProperty(fPeer, tprLayout, fLayout);
  if (fWordWrap) platform::SetPeerProperty(fPeer, tprWordWrap, 1);
  FitText();
}

// ---- edits ----

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  fWidth = 121;
  fHeight = 23;
  SetTabStop(true);
}

std::string TCustomEdit::Shaped(std::string_view value) const {
  std::string text(value);
  if (fMaxLength > 0 && text.size() > static_cast<size_t>(fMaxLength)) text.resize(fMaxLength);
  if (fCharCase == ecUpperCase)
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (fCharCase == ecLowerCase)
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

void TCustomEdit::SetText(std::string_view value) {
  const std::string text = Shaped(value);
  if (text == fText) return;
  TControl::SetText(text);
  fModified = true;
  FireNotify(OnChange);
}

int32_t TCustomEdit::SelStart() {
  if (fPeer) fSelStart = platform::PeerProperty(fPeer, tprSelStart);
  return fSelStart;
}

void TCustomEdit::SetSelStart(int32_t value) {
  fSelStart = std::clamp(value, 0, GetTextLen());
  fSelLength = 0;
  if (fPeer) platform::SetPeerProperty(fPeer, tprSelStart, fSelStart);
}

int32_t TCustomEdit::SelLength() {
  if (fPeer) fSelLength = platform::PeerProperty(fPeer, tprSelLength);
  return fSelLength;
}

void TCustomEdit::SetSelLength(int32_t value) {
  fSelLength = std::clamp(value, 0, GetTextLen() - SelStart());
  if (fPeer) platform::SetPeerProperty(fPeer, tprSelLength, fSelLength);
}

std::string TCustomEdit::SelText() {
  const int32_t start = SelStart();
  return fText.substr(static_cast<size_t>(start), static_cast<size_t>(SelLength()));
}

// Replaces the selection; the caret ends after the new text.
void TCustomEdit::SetSelText(std::string_view value) {
  const int32_t start = SelStart();
  const int32_t length = SelLength();
  std::string text = fText;
  text.replace(static_cast<size_t>(start), static_cast<size_t>(length), value);
  SetText(text);
  SetSelStart(start + static_cast<int32_t>(value.size()));
}

void TCustomEdit::SelectAll() {
  SetSelStart(0);
  SetSelLength(GetTextLen());
}

void TCustomEdit::Command(int32_t command) {
  if (!fPeer) return;
  platform::SetPeerProperty(fPeer, tprCommand, command);
  TarvoEvent changed{};
  changed.Kind = teChange;
  PeerEvent(changed);
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
  fCharCase = value;
  SetText(fText);
}

void TCustomEdit::SetMaxLength(int32_t value) {
  fMaxLength = std::max(value, 0);
  if (fPeer) platform::SetPeerProperty(fPeer, tprMaxLength, fMaxLength);
  SetText(fText);
}

void TCustomEdit::SetPasswordChar(char value) {
  fPasswordChar = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprPasswordChar, static_cast<unsigned char>(value));
}

void TCustomEdit::SetReadOnly(bool value) {
  fReadOnly = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprReadOnly, value);
}

void TCustomEdit::ApplyToPeer() {
  TWinControl::ApplyToPeer();
  if (fMaxLength > 0) platform::SetPeerProperty(fPeer, tprMaxLength, fMaxLength);
  if (fPasswordChar)
    platform::SetPeerProperty(fPeer, tprPasswordChar, static_cast<unsigned char>(fPasswordChar));
  if (fReadOnly) platform::SetPeerProperty(fPeer, tprReadOnly, 1);
}

// What the person typed comes in through the peer; CharCase is kept by writing back.
void TCustomEdit::PeerEvent(TarvoEvent& e) {
  if (e.Kind != teChange) return TWinControl::PeerEvent(e);
  const std::string typed = platform::PeerText(fPeer);
  const std::string text = Shaped(typed);
  if (text != typed) platform::SetPeerText(fPeer, text);
  if (text == fText) return;
  fText = text;
  fModified = true;
  FireNotify(OnChange);
}

// ---- buttons ----

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
  fWidth = 75;
  fHeight = 25;
  SetTabStop(true);
}

void TButton::Click() {
  FireNotify(OnClick);
  if (fModalResult == mrNone) return;
  for (TControl* c = Parent(); c != nullptr; c = c->Parent())
    if (auto* form = dynamic_cast<TForm*>(c)) {
      form->SetModalResult(fModalResult);
      return;
    }
}

void TButton::SetDefault(bool value) {
  fDefault = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprDefault, value);
}

void TButton::ApplyToPeer() {
  TButtonControl::ApplyToPeer();
  if (fDefault) platform::SetPeerProperty(fPeer, tprDefault, 1);
}

void TButton::PeerEvent(TarvoEvent& e) {
  if (e.Kind == teClick) return Click();
  TButtonControl::PeerEvent(e);
}

bool TButton::AnswersKey(int32_t key) {
  if (!(key == 13 && fDefault) && !(key == 27 && fCancel)) return false;
  if (!CanFocus()) return false;
  Click();
  return true;
}

// ---- check boxes ----

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {
  fWidth = 97;
  fHeight = 19;
  SetTabStop(true);
}

// AllowGrayed rules the person's clicks; the script may set any state.
void TCustomCheckBox::SetState(TCheckBoxState value) {
  if (value == fState) return;
  fState = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprState, value);
  FireNotify(OnClick);
}

void TCustomCheckBox::SetAllowGrayed(bool value) {
  fAllowGrayed = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprAllowGrayed, value);
}

void TCustomCheckBox::ApplyToPeer() {
  TButtonControl::ApplyToPeer();
  if (fAllowGrayed) platform::SetPeerProperty(fPeer, tprAllowGrayed, 1);
  if (fState != cbUnchecked) platform::SetPeerProperty(fPeer, tprState, fState);
}

void TCustomCheckBox::PeerEvent(TarvoEvent& e) {
  if (e.Kind == teChange) {
    fState = static_cast<TCheckBoxState>(std::clamp(e.Key, 0, 2));
    return;
  }
  if (e.Kind == teClick) return FireNotify(OnClick);
  TButtonControl::PeerEvent(e);
}

// ---- radio buttons ----

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
  fWidth = 113;
  fHeight = 19;
}

void TRadioButton::SetChecked(bool value) {
  if (value == fChecked) return;
  fChecked = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprState, value);
  if (!value) return;
  if (fParent)
    for (TControl* c : std::vector<TControl*>(fParent->ControlList()))
      if (auto* other = dynamic_cast<TRadioButton*>(c); other && other != this)
        other->SetChecked(false);
  FireNotify(OnClick);
}

void TRadioButton::ApplyToPeer() {
  TButtonControl::ApplyToPeer();
  if (fChecked) platform::SetPeerProperty(fPeer, tprState, 1);
}

void TRadioButton::PeerEvent(TarvoEvent& e) {
  if (e.Kind == teChange) {
    fChecked = e.Key != 0;
    return;
  }
  if (e.Kind == teClick) return FireNotify(OnClick);
  TButtonControl::PeerEvent(e);
}

}  // namespace tarvo::classlib
