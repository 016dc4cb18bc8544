// The standard controls' host classes: group boxes, labels, edits, buttons, check boxes and
// radio buttons. Each keeps its state in the model; its peer (a Qt widget of the kind) shows
// it and reports what a person changes. Changes made by the script fire the events the
// person's would (OnChange of an edit, OnClick of a check box or radio button).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/classlib/controls.h"

namespace tarvo::classlib {

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };
enum TEditCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };
enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

extern const executor::TPSClassInfo kCustomGroupBoxClass;
extern const executor::TPSClassInfo kGroupBoxClass;
extern const executor::TPSClassInfo kCustomLabelClass;
extern const executor::TPSClassInfo kLabelClass;
extern const executor::TPSClassInfo kCustomEditClass;
extern const executor::TPSClassInfo kEditClass;
extern const executor::TPSClassInfo kButtonControlClass;
extern const executor::TPSClassInfo kButtonClass;
extern const executor::TPSClassInfo kCustomCheckBoxClass;
extern const executor::TPSClassInfo kCheckBoxClass;
extern const executor::TPSClassInfo kRadioButtonClass;

class TCustomGroupBox : public TCustomControl {
 public:
  explicit TCustomGroupBox(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kCustomGroupBoxClass; }

 protected:
  TarvoPeerKind PeerKind() const override { return tpGroupBox; }
};

class TGroupBox final : public TCustomGroupBox {
 public:
  using TCustomGroupBox::TCustomGroupBox;
  const executor::TPSClassInfo& ClassInfo() const override { return kGroupBoxClass; }
};

class TCustomLabel : public TGraphicControl {
 public:
  explicit TCustomLabel(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kCustomLabelClass; }
  // A canvas for measuring texts; what is drawn on it is not shown.
  TCanvas* Canvas() const { return fCanvas.get(); }

  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment value);
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool value);
  TTextLayout Layout() const { return fLayout; }
  void SetLayout(TTextLayout value);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool value);
  TWinControl* FocusControl() const { return fFocusControl; }
  void SetFocusControl(TWinControl* value) { fFocusControl = value; }
  bool ShowAccelChar() const { return fShowAccelChar; }
  void SetShowAccelChar(bool value) { fShowAccelChar = value; }
  bool Transparent() const { return fTransparent; }
  void SetTransparent(bool value) { fTransparent = value; }
  void SetText(std::string_view value) override;

 protected:
  TarvoPeerKind PeerKind() const override { return tpLabel; }
  void ApplyToPeer() override;

 private:
  // With a peer and AutoSize, the label takes the size of its text.
  void FitText();

  std::unique_ptr<TCanvas> fCanvas;
  TAlignment fAlignment = taLeftJustify;
  bool fAutoSize = true;
  TTextLayout fLayout = tlTop;
  bool fWordWrap = false;
  TWinControl* fFocusControl = nullptr;
  bool fShowAccelChar = true;
  bool fTransparent = false;
};

class TLabel final : public TCustomLabel {
 public:
  using TCustomLabel::TCustomLabel;
  const executor::TPSClassInfo& ClassInfo() const override { return kLabelClass; }
};

class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kCustomEditClass; }

  // The text after CharCase, cut to MaxLength; a change fires OnChange and sets Modified.
  void SetText(std::string_view value) override;
  bool Modified() const { return fModified; }
  void SetModified(bool value) { fModified = value; }
  int32_t SelStart();
  void SetSelStart(int32_t value);
  int32_t SelLength();
  void SetSelLength(int32_t value);
  std::string SelText();
  void SetSelText(std::string_view value);
  void Clear() { SetText(""); }
  void ClearSelection() { SetSelText(""); }
  void SelectAll();
  void CopyToClipboard() { Command(0); }
  void CutToClipboard() { Command(1); }
  void PasteFromClipboard() { Command(2); }

  bool AutoSelect() const { return fAutoSelect; }
  void SetAutoSelect(bool value) { fAutoSelect = value; }
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool value) { fAutoSize = value; }
  uint8_t BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(uint8_t value) { fBorderStyle = value; }
  TEditCharCase CharCase() const { return fCharCase; }
  void SetCharCase(TEditCharCase value);
  bool HideSelection() const { return fHideSelection; }
  void SetHideSelection(bool value) { fHideSelection = value; }
  int32_t MaxLength() const { return fMaxLength; }
  void SetMaxLength(int32_t value);
  char PasswordChar() const { return fPasswordChar; }
  void SetPasswordChar(char value);
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool value);

  void PeerEvent(TarvoEvent& event) override;

 protected:
  TarvoPeerKind PeerKind() const override { return tpEdit; }
  void ApplyToPeer() override;

 private:
  std::string Shaped(std::string_view value) const;
  void Command(int32_t command);

  bool fModified = false;
  int32_t fSelStart = 0;
  int32_t fSelLength = 0;
  bool fAutoSelect = true;
  bool fAutoSize = true;
  uint8_t fBorderStyle = 1;  // bsSingle
  TEditCharCase fCharCase = ecNormal;
  bool fHideSelection = true;
  int32_t fMaxLength = 0;
  char fPasswordChar = '\0';
  bool fReadOnly = false;
};

class TEdit final : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
  const executor::TPSClassInfo& ClassInfo() const override { return kEditClass; }
};

class TButtonControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const executor::TPSClassInfo& ClassInfo() const override { return kButtonControlClass; }
};

class TButton final : public TButtonControl {
 public:
  explicit TButton(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kButtonClass; }

  // OnClick, then the modal result (if any) goes to the form the button is on.
  void Click();
  bool Cancel() const { return fCancel; }
  void SetCancel(bool value) { fCancel = value; }
  bool Default() const { return fDefault; }
  void SetDefault(bool value);
  int32_t ModalResult() const { return fModalResult; }
  void SetModalResult(int32_t value) { fModalResult = value; }

  void PeerEvent(TarvoEvent& event) override;
  bool AnswersKey(int32_t key) override;

 protected:
  TarvoPeerKind PeerKind() const override { return tpButton; }
  void ApplyToPeer() override;

 private:
  bool fCancel = false;
  bool fDefault = false;
  int32_t fModalResult = 0;
};

// Check boxes and radio buttons: a state the person or the script changes; a change by the
// script fires OnClick, as a click would.
class TCustomCheckBox : public TButtonControl {
 public:
  explicit TCustomCheckBox(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kCustomCheckBoxClass; }

  TCheckBoxState State() const { return fState; }
  void SetState(TCheckBoxState value);
  bool Checked() const { return fState == cbChecked; }
  void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
  bool AllowGrayed() const { return fAllowGrayed; }
  void SetAllowGrayed(bool value);
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment value) { fAlignment = value; }

  void PeerEvent(TarvoEvent& event) override;

 protected:
  TarvoPeerKind PeerKind() const override { return tpCheckBox; }
  void ApplyToPeer() override;

 private:
  TCheckBoxState fState = cbUnchecked;
  bool fAllowGrayed = false;
  TAlignment fAlignment = taRightJustify;
};

class TCheckBox final : public TCustomCheckBox {
 public:
  using TCustomCheckBox::TCustomCheckBox;
  const executor::TPSClassInfo& ClassInfo() const override { return kCheckBoxClass; }
};

// Radio buttons of one parent form a group: checking one unchecks the others.
class TRadioButton final : public TButtonControl {
 public:
  explicit TRadioButton(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kRadioButtonClass; }

  bool Checked() const { return fChecked; }
  void SetChecked(bool value);
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment value) { fAlignment = value; }

  void PeerEvent(TarvoEvent& event) override;

 protected:
  TarvoPeerKind PeerKind() const override { return tpRadioButton; }
  void ApplyToPeer() override;

 private:
  bool fChecked = false;
  TAlignment fAlignment = taRightJustify;
};

// The standard controls' types and the classes above, in their registration order.
void CompileStdCtrlsLibrary(compiler::TPSPascalCompiler& comp);
void ExecStdCtrlsLibrary(executor::TPSRuntimeClassImporter& ri);

}  // namespace tarvo::classlib
