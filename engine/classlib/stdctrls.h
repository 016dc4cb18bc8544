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
#include "engine/classlib/strings.h"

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
extern const executor::TPSClassInfo kCustomMemoClass;
extern const executor::TPSClassInfo kMemoClass;
extern const executor::TPSClassInfo kCustomComboBoxClass;
extern const executor::TPSClassInfo kComboBoxClass;
extern const executor::TPSClassInfo kCustomListBoxClass;
extern const executor::TPSClassInfo kListBoxClass;
extern const executor::TPSClassInfo kScrollBarClass;

// The lines of a memo and the items of a combo box or list box: a string list that tells its
// control of every change (once for a BeginUpdate .. EndUpdate batch). Sorted keeps it in
// order.
class TControlStrings final : public TStrings {
 public:
  explicit TControlStrings(TControl& owner) : fOwner(owner) {}
  int32_t Count() const override { return static_cast<int32_t>(fItems.size()); }
  std::string Get(int32_t index) const override;
  void Put(int32_t index, std::string_view s) override;
  TObject* Objects(int32_t index) const override;
  void PutObject(int32_t index, TObject* object) override;
  void Insert(int32_t index, std::string_view s) override;
  int32_t Add(std::string_view s) override;
  void Delete(int32_t index) override;
  void Clear() override;
  bool Sorted() const { return fSorted; }
  void SetSorted(bool value);
  // The lines as the control's peer takes them, and a quiet load from the peer.
  std::string Joined() const;
  void Take(std::string_view text, char separator);

 protected:
  void SetUpdateState(bool updating) override;

 private:
  void Check(int32_t index) const;
  void Changed();

  TControl& fOwner;
  std::vector<std::string> fItems;
  std::vector<TObject*> fObjects;
  bool fSorted = false;
  bool fQuiet = false;
};

// The selection in the text of an edit or a combo box: kept here, and read from and given to
// the peer while there is one.
struct TTextSelection {
  int32_t Start = 0;
  int32_t Length = 0;
  int32_t StartOf(platform::TPeer peer);
  void SetStart(platform::TPeer peer, int32_t value, int32_t textLength);
  int32_t LengthOf(platform::TPeer peer);
  // [room]: the characters after the start.
  void SetLength(platform::TPeer peer, int32_t value, int32_t room);
};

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
  TTextSelection fSelection;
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

class TButton : public TButtonControl {
 public:
  explicit TButton(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kButtonClass; }

  // OnClick, then the modal result (if any) goes to the form the button is on.
  virtual void Click();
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

// A memo: its text is its Lines.
class TCustomMemo : public TCustomEdit {
 public:
  explicit TCustomMemo(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kCustomMemoClass; }
  TStrings* Lines() { return &fLines; }
  void SetText(std::string_view value) override;
  void ItemsChanged() override;

  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment value) { fAlignment = value; }
  uint8_t ScrollBars() const { return fScrollBars; }
  void SetScrollBars(uint8_t value);
  bool WantReturns() const { return fWantReturns; }
  void SetWantReturns(bool value) { fWantReturns = value; }
  bool WantTabs() const { return fWantTabs; }
  void SetWantTabs(bool value);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool value);

  void PeerEvent(TarvoEvent& event) override;

 protected:
  TarvoPeerKind PeerKind() const override { return tpMemo; }
  void ApplyToPeer() override;

 private:
  TControlStrings fLines{*this};
  TAlignment fAlignment = taLeftJustify;
  uint8_t fScrollBars = 0;
  bool fWantReturns = true;
  bool fWantTabs = false;
  bool fWordWrap = true;
};

class TMemo final : public TCustomMemo {
 public:
  using TCustomMemo::TCustomMemo;
  const executor::TPSClassInfo& ClassInfo() const override { return kMemoClass; }
};

// What owner-drawn list and combo boxes share: the canvas, which draws on the item being drawn
// while OnDrawItem runs and nowhere else, and the answers to the peer's questions.
class TItemDrawing {
 public:
  // The handlers are the control's own.
  TItemDrawing(const executor::TPSEventHandler& onDrawItem,
               const executor::TPSEventHandler& onMeasureItem);
  TCanvas* Canvas() const { return fCanvas.get(); }
  // [style] 0 items drawn by the widget, 1 of ItemHeight, 2 of heights OnMeasureItem gives.
  int32_t Style() const { return fStyle; }
  void SetStyle(TWinControl& control, int32_t style);
  int32_t ItemHeight() const { return fItemHeight; }
  void SetItemHeight(TWinControl& control, int32_t value);
  // Draws and measures anew.
  void Invalidate(TWinControl& control);
  // Item [index]'s height: ItemHeight, or with style 2 what OnMeasureItem makes of it.
  int32_t HeightOf(TWinControl& control, int32_t index);
  // Answers teMeasureItem and teDrawItem; false for other events.
  bool Answer(TWinControl& control, const TStrings& items, TarvoEvent& event);
  void ApplyToPeer(TWinControl& control);

 private:
  void Draw(TWinControl& control, const TStrings& items, TarvoEvent& event);

  const executor::TPSEventHandler& fOnDrawItem;
  const executor::TPSEventHandler& fOnMeasureItem;
  std::unique_ptr<TCanvas> fCanvas;
  TBitmap fSurface;
  int32_t fStyle = 0;
  int32_t fItemHeight = 16;
};

// Combo boxes: Items, the chosen ItemIndex and the text of the edit part.
class TCustomComboBox : public TWinControl {
 public:
  explicit TCustomComboBox(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kCustomComboBoxClass; }
  TStrings* Items() { return &fItems; }
  int32_t ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int32_t value);
  bool DroppedDown();
  void SetDroppedDown(bool value);
  TCanvas* Canvas() const { return fDrawing.Canvas(); }
  int32_t SelStart();
  void SetSelStart(int32_t value);
  int32_t SelLength();
  void SetSelLength(int32_t value);
  std::string SelText();
  void SetSelText(std::string_view value);
  void Clear();
  void SelectAll();
  // A csDropDownList box shows only its items' texts.
  void SetText(std::string_view value) override;
  void ItemsChanged() override;

  uint8_t Style() const { return fStyle; }
  void SetStyle(uint8_t value);
  int32_t DropDownCount() const { return fDropDownCount; }
  void SetDropDownCount(int32_t value);
  int32_t MaxLength() const { return fMaxLength; }
  void SetMaxLength(int32_t value);
  bool Sorted() const { return fItems.Sorted(); }
  void SetSorted(bool value) { fItems.SetSorted(value); }
  int32_t ItemHeight() const { return fDrawing.ItemHeight(); }
  void SetItemHeight(int32_t value) { fDrawing.SetItemHeight(*this, value); }
  void Invalidate() override { fDrawing.Invalidate(*this); }
  executor::TPSEventHandler OnDropDown, OnDrawItem, OnMeasureItem;

  void PeerEvent(TarvoEvent& event) override;

 protected:
  TarvoPeerKind PeerKind() const override { return tpComboBox; }
  void ApplyToPeer() override;

 private:
  // Owner-drawn boxes are drop-down lists, as csDropDownList.
  bool Editable() const { return fStyle <= 1; }
  int32_t PeerStyle() const { return fStyle == 1 ? 1 : Editable() ? 0 : 2; }

  TControlStrings fItems{*this};
  TItemDrawing fDrawing{OnDrawItem, OnMeasureItem};
  int32_t fItemIndex = -1;
  uint8_t fStyle = 0;  // csDropDown
  int32_t fDropDownCount = 8;
  int32_t fMaxLength = 0;
  TTextSelection fSelection;
};

class TComboBox final : public TCustomComboBox {
 public:
  using TCustomComboBox::TCustomComboBox;
  const executor::TPSClassInfo& ClassInfo() const override { return kComboBoxClass; }
};

// List boxes: Items, the current ItemIndex and, with MultiSelect, any number selected.
class TCustomListBox : public TWinControl {
 public:
  explicit TCustomListBox(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kCustomListBoxClass; }
  TStrings* Items() { return &fItems; }
  int32_t ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int32_t value);
  int32_t SelCount() const;
  bool Selected(int32_t index) const;
  void SetSelected(int32_t index, bool value);
  TCanvas* Canvas() const { return fDrawing.Canvas(); }
  int32_t TopIndex();
  void SetTopIndex(int32_t value);
  void Clear() { fItems.Clear(); }
  // By the items' heights, from the top item shown: the item at [pos], or -1 (or Count when
  // not [existing]) below the last.
  int32_t ItemAtPos(TPoint pos, bool existing);
  TRect ItemRect(int32_t index);
  void ItemsChanged() override;

  uint8_t BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(uint8_t value) { fBorderStyle = value; }
  bool MultiSelect() const { return fMultiSelect; }
  void SetMultiSelect(bool value);
  bool ExtendedSelect() const { return fExtendedSelect; }
  void SetExtendedSelect(bool value);
  bool Sorted() const { return fItems.Sorted(); }
  void SetSorted(bool value) { fItems.SetSorted(value); }
  uint8_t Style() const { return static_cast<uint8_t>(fDrawing.Style()); }
  void SetStyle(uint8_t value) { fDrawing.SetStyle(*this, value); }
  int32_t Columns() const { return fColumns; }
  void SetColumns(int32_t value);
  bool IntegralHeight() const { return fIntegralHeight; }
  void SetIntegralHeight(bool value) { fIntegralHeight = value; }
  int32_t ItemHeight() const { return fDrawing.ItemHeight(); }
  void SetItemHeight(int32_t value) {
    if (value > 0) fDrawing.SetItemHeight(*this, value);
  }
  void Invalidate() override { fDrawing.Invalidate(*this); }
  executor::TPSEventHandler OnDrawItem, OnMeasureItem;

  void PeerEvent(TarvoEvent& event) override;

 protected:
  TarvoPeerKind PeerKind() const override { return tpListBox; }
  void ApplyToPeer() override;

 private:
  int32_t SelectionMode() const { return fMultiSelect ? (fExtendedSelect ? 2 : 1) : 0; }

  TControlStrings fItems{*this};
  std::vector<bool> fSelected;
  TItemDrawing fDrawing{OnDrawItem, OnMeasureItem};
  int32_t fItemIndex = -1;
  int32_t fTopIndex = 0;
  uint8_t fBorderStyle = 1;
  bool fMultiSelect = false;
  bool fExtendedSelect = true;
  int32_t fColumns = 0;
  bool fIntegralHeight = false;
};

class TListBox final : public TCustomListBox {
 public:
  using TCustomListBox::TCustomListBox;
  const executor::TPSClassInfo& ClassInfo() const override { return kListBoxClass; }
};

// A scroll bar: Position within Min .. Max; the person's moves come through OnScroll (which
// may change where the bar goes), and every change of Position fires OnChange.
class TScrollBar final : public TWinControl {
 public:
  explicit TScrollBar(TComponent* owner = nullptr);
  const executor::TPSClassInfo& ClassInfo() const override { return kScrollBarClass; }

  void SetParams(int32_t position, int32_t min, int32_t max);
  uint8_t Kind() const { return fKind; }
  void SetKind(uint8_t value);
  int32_t Max() const { return fMax; }
  void SetMax(int32_t value) { SetParams(fPosition, fMin, value); }
  int32_t Min() const { return fMin; }
  void SetMin(int32_t value) { SetParams(fPosition, value, fMax); }
  int32_t Position() const { return fPosition; }
  void SetPosition(int32_t value) { SetParams(value, fMin, fMax); }
  int16_t LargeChange() const { return fLargeChange; }
  void SetLargeChange(int16_t value);
  int16_t SmallChange() const { return fSmallChange; }
  void SetSmallChange(int16_t value);
  executor::TPSEventHandler OnScroll;

  void PeerEvent(TarvoEvent& event) override;

 protected:
  TarvoPeerKind PeerKind() const override { return tpScrollBar; }
  void ApplyToPeer() override;

 private:
  uint8_t fKind = 0;  // sbHorizontal
  int32_t fMin = 0;
  int32_t fMax = 100;
  int32_t fPosition = 0;
  int16_t fLargeChange = 1;
  int16_t fSmallChange = 1;
};

// The standard controls' types and the classes above, in their registration order.
void CompileStdCtrlsLibrary(compiler::TPSPascalCompiler& comp);
void ExecStdCtrlsLibrary(executor::TPSRuntimeClassImporter& ri);

}  // namespace tarvo::classlib
