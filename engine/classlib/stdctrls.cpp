// The standard controls' models and what their peers report.
#include "engine/classlib/stdctrls.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/classlib/errors.h"
#include "engine/classlib/eventargs.h"
#include "engine/classlib/forms.h"
#include "platform/drawing.h"

namespace tarvo::classlib {

// ---- selections ----

int32_t TTextSelection::StartOf(platform::TPeer peer) {
  // With a peer the selection is read live, since the person may have moved it; without one the
  // last known value serves.
  if (peer) Start = platform::PeerProperty(peer, tprSelStart);
  return Start;
}

void TTextSelection::SetStart(platform::TPeer peer, int32_t value, int32_t textLength) {
  Start = std::clamp(value, 0, textLength);
  // Moving the start drops the selection, so a caller that wants both must set the start first and
  // the length after it.
  Length = 0;
  if (peer) platform::SetPeerProperty(peer, tprSelStart, Start);
}

int32_t TTextSelection::LengthOf(platform::TPeer peer) {
  if (peer) Length = platform::PeerProperty(peer, tprSelLength);
  return Length;
}

void TTextSelection::SetLength(platform::TPeer peer, int32_t value, int32_t room) {
  // Room is the text left after the start: 5 characters with the start at 3 leave 2. A negative
  // room becomes 0, because clamp needs an upper bound not below the lower one.
  Length = std::clamp(value, 0, std::max(room, 0));
  if (peer) platform::SetPeerProperty(peer, tprSelLength, Length);
}

namespace {

template <class C>
std::string SelectedText(C& control) {
  const int32_t start = control.SelStart();
  return control.Text().substr(static_cast<size_t>(start),
                               static_cast<size_t>(control.SelLength()));
}

// Replaces the selection; the caret ends after the new text.
template <class C>
void ReplaceSelection(C& control, std::string_view value) {
  // Read before the text changes, as the peer may move the caret when it gets a new text.
  const int32_t start = control.SelStart();
  std::string text = control.Text();
  text.replace(static_cast<size_t>(start), static_cast<size_t>(control.SelLength()), value);
  control.SetText(text);
  // Replacing 3 characters at 2 in "abcdef" with "X" gives "abXf" and the caret at 3. SetSelStart
  // clamps the place if SetText shortened the text.
  control.SetSelStart(start + static_cast<int32_t>(value.size()));
}

}  // namespace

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
  // A new text may need another size; FitText decides whether the label follows it.
  FitText();
}

// The setters here share one pattern: the field is stored in any case and the peer told only if
// there is one. What is set earlier reaches the peer through ApplyToPeer.
void TCustomLabel::SetAlignment(TAlignment value) {
  fAlignment = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprAlignment, value);
}

void TCustomLabel::SetAutoSize(bool value) {
  fAutoSize = value;
  // Switching it on fits the label at once; switching it off leaves the size as it is.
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
  // Without a peer nothing is measured; ApplyToPeer calls this again once there is one. A wrapped
  // text keeps the width it was given.
  if (!fPeer || !fAutoSize || fWordWrap) return;
  TarvoPaint paint{};
  TFont* font = Font();
  paint.FontName = font->Name().c_str();
  paint.FontPixels = font->Pixels();
  paint.FontStyle = static_cast<int32_t>(font->Style().Bits);
  paint.FontPitch = font->Pitch();
  // An empty text is measured as a space, so the label keeps the height of a line while its width
  // goes to 0.
  const platform::TTextExtent extent = platform::TextExtent(paint, fText.empty() ? " " : fText);
  SetBounds(fLeft, fTop, fText.empty() ? 0 : extent.Width, extent.Height);
}

void TCustomLabel::ApplyToPeer() {
  TGraphicControl::ApplyToPeer();
  // Only values other than the initial ones are sent, so a change of a default must be made here
  // too.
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
  // A MaxLength of 0 means no limit.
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
  // Compared after shaping: with upper case set, giving "abc" to an edit that holds "ABC" is no
  // change and fires nothing.
  if (text == fText) return;
  TControl::SetText(text);
  fModified = true;
  FireNotify(OnChange);
}

int32_t TCustomEdit::SelStart() {
  return fSelection.StartOf(fPeer);
}

void TCustomEdit::SetSelStart(int32_t value) {
  fSelection.SetStart(fPeer, value, GetTextLen());
}

int32_t TCustomEdit::SelLength() {
  return fSelection.LengthOf(fPeer);
}

void TCustomEdit::SetSelLength(int32_t value) {
  // The length may reach at most from the start to the end of the text.
  fSelection.SetLength(fPeer, value, GetTextLen() - SelStart());
}

std::string TCustomEdit::SelText() {
  return SelectedText(*this);
}

void TCustomEdit::SetSelText(std::string_view value) {
  ReplaceSelection(*this, value);
}

void TCustomEdit::SelectAll() {
  // The start goes first, because setting it resets the length to 0.
  SetSelStart(0);
  SetSelLength(GetTextLen());
}

void TCustomEdit::Command(int32_t command) {
  if (!fPeer) return;
  platform::SetPeerProperty(fPeer, tprCommand, command);
  // The peer has carried out the command; this made-up change event reads its text back. PeerEvent
  // returns early if the text is the same, so a command that changes nothing fires no OnChange.
  TarvoEvent changed{};
  changed.Kind = teChange;
  PeerEvent(changed);
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
  fCharCase = value;
  // Sends the present text through Shaped again, which may alter it and fire OnChange. Going back
  // to normal case does not restore the letters.
  SetText(fText);
}

void TCustomEdit::SetMaxLength(int32_t value) {
  // A negative value counts as 0, no limit. The text is then set again so that one already too
  // long is cut.
  fMaxLength = std::max(value, 0);
  if (fPeer) platform::SetPeerProperty(fPeer, tprMaxLength, fMaxLength);
  SetText(fText);
}

void TCustomEdit::SetPasswordChar(char value) {
  fPasswordChar = value;
  // Passed as an unsigned char, so a character above 127 does not arrive as a negative number.
  if (fPeer) platform::SetPeerProperty(fPeer, tprPasswordChar, static_cast<unsigned char>(value));
}

void TCustomEdit::SetReadOnly(bool value) {
  fReadOnly = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprReadOnly, value);
}

void TCustomEdit::ApplyToPeer() {
  // The base part goes first; the edit's own properties are sent on top, and only those that were
  // set.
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
  // Written back only when shaping changed something.
  if (text != typed) platform::SetPeerText(fPeer, text);
  if (text == fText) return;
  // Stored directly rather than through SetText, as the peer shows this text already.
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
  // The handler runs before the modal result is looked at, so it can set ModalResult or reset it
  // to mrNone to keep the dialog open.
  FireNotify(OnClick);
  if (fModalResult == mrNone) return;
  // The nearest form up the chain of parents gets the result; with no form above, nothing happens.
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
  // 13 is Enter, for the default button, and 27 is Escape, for the cancel button.
  if (!(key == 13 && fDefault) && !(key == 27 && fCancel)) return false;
  // A button that cannot take the focus leaves the key to others; true tells the caller that the
  // key is used up.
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
  // Setting the present state again fires nothing; a real change fires OnClick even when it comes
  // from the script.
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
  // A change only records the state, without an event; OnClick follows from teClick. The clamp
  // keeps the cast within the states 0 to 2.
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
  // Unchecking ends here, without OnClick. The calls below for the other buttons therefore go one
  // level deep and cannot come back to this one.
  if (!value) return;
  // The radio buttons with the same parent form a group of which one at most is checked. The loop
  // runs over a copy of the parent's list, so a change to the list cannot disturb it.
  if (fParent)
    for (TControl* c : std::vector<TControl*>(fParent->ControlList()))
      if (auto* other = dynamic_cast<TRadioButton*>(c); other && other != this)
        other->SetChecked(false);
  // Fired last, when the rest of the group is already unchecked, so the handler sees the final
  // state.
  FireNotify(OnClick);
}

void TRadioButton::ApplyToPeer() {
  TButtonControl::ApplyToPeer();
  if (fChecked) platform::SetPeerProperty(fPeer, tprState, 1);
}

void TRadioButton::PeerEvent(TarvoEvent& e) {
  if (e.Kind == teChange) {
    // Only this button's flag is set here; the others in the group are not touched.
    fChecked = e.Key != 0;
    return;
  }
  if (e.Kind == teClick) return FireNotify(OnClick);
  TButtonControl::PeerEvent(e);
}

// ---- the lines and items of controls ----

void TControlStrings::Check(int32_t index) const {
  if (index < 0 || index >= Count()) throw EStringListError("List index out of bounds");
}

void TControlStrings::Changed() {
  // Silent while Take fills the list and while an update is open.
  if (!fQuiet && UpdateCount() == 0) fOwner.ItemsChanged();
}

void TControlStrings::SetUpdateState(bool updating) {
  // The end of an update reports its changes to the owner in one go.
  if (!updating) Changed();
}

std::string TControlStrings::Get(int32_t index) const {
  Check(index);
  return fItems[static_cast<size_t>(index)];
}

void TControlStrings::Put(int32_t index, std::string_view s) {
  Check(index);
  if (fSorted) {
    // Kept before Delete drops it. In a sorted list the string must move to its place, so it is
    // removed and added again: putting d at 0 in a, c, e gives c, d, e, and the index may differ
    // afterwards.
    TObject* object = fObjects[static_cast<size_t>(index)];
    // Keeps the owner from seeing the list without the item in between.
    BeginUpdate();
    Delete(index);
    AddObject(s, object);
    EndUpdate();
    return;
  }
  fItems[static_cast<size_t>(index)] = s;
  Changed();
}

TObject* TControlStrings::Objects(int32_t index) const {
  Check(index);
  return fObjects[static_cast<size_t>(index)];
}

void TControlStrings::PutObject(int32_t index, TObject* object) {
  Check(index);
  // No Changed here: the peer is given strings only, so a new object alters nothing on screen.
  fObjects[static_cast<size_t>(index)] = object;
}

void TControlStrings::Insert(int32_t index, std::string_view s) {
  // An index equal to Count is allowed and appends.
  if (index < 0 || index > Count()) throw EStringListError("List index out of bounds");
  fItems.insert(fItems.begin() + index, std::string(s));
  // fItems and fObjects must stay the same length, one object slot per string; whatever changes
  // one has to change the other.
  fObjects.insert(fObjects.begin() + index, nullptr);
  Changed();
}

int32_t TControlStrings::Add(std::string_view s) {
  int32_t index = Count();
  if (fSorted) {
    index = 0;
    // Goes past equal strings as well, so they keep the order in which they were added: adding b
    // to a, b, b, c returns 3.
    while (index < Count() && CompareStrings(fItems[static_cast<size_t>(index)], s) <= 0)
      ++index;
  }
  Insert(index, s);
  return index;
}

void TControlStrings::Delete(int32_t index) {
  Check(index);
  fItems.erase(fItems.begin() + index);
  fObjects.erase(fObjects.begin() + index);
  Changed();
}

void TControlStrings::Clear() {
  // Clearing an empty list is no change and is not reported.
  if (fItems.empty()) return;
  fItems.clear();
  fObjects.clear();
  Changed();
}

void TControlStrings::SetSorted(bool value) {
  fSorted = value;
  // Switching sorting off leaves the items in their present order.
  if (!value) return;
  std::vector<size_t> order(fItems.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  // Sorts positions rather than strings, so that the objects can follow their items: c, a, b gives
  // the order 1, 2, 0. Being stable, it keeps equal strings as they were.
  std::stable_sort(order.begin(), order.end(),
                   [this](size_t a, size_t b) { return CompareStrings(fItems[a], fItems[b]) < 0; });
  std::vector<std::string> items;
  std::vector<TObject*> objects;
  for (size_t i : order) {
    items.push_back(fItems[i]);
    objects.push_back(fObjects[i]);
  }
  fItems = std::move(items);
  fObjects = std::move(objects);
  Changed();
}

std::string TControlStrings::Joined() const {
  std::string text;
  for (size_t i = 0; i < fItems.size(); ++i) {
    // A break stands between items and none after the last. An empty list and a list of one empty
    // string therefore both give an empty text.
    if (i > 0) text += '\n';
    text += fItems[i];
  }
  return text;
}

// Fills the list straight from a text the owner already has, so the owner is not called back. All
// objects are reset to null.
void TControlStrings::Take(std::string_view text, char separator) {
  fQuiet = true;
  fItems.clear();
  fObjects.clear();
  size_t start = 0;
  // The test allows start == size, so "a\n" gives the two lines "a" and "". An empty text gives no
  // line at all.
  while (start <= text.size() && !text.empty()) {
    const size_t end = text.find(separator, start);
    fItems.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    fObjects.push_back(nullptr);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  fQuiet = false;
}

// ---- memos ----

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner) {
  fWidth = 185;
  fHeight = 89;
}

// The text and the lines are one: a line break ends every line but the last.
void TCustomMemo::SetText(std::string_view value) {
  std::string text(value);
  // Removes the carriage return of each pair, so the text compares equal to the joined lines,
  // which use a bare line feed.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
    text.erase(at, 1);
  if (text == fText) return;
  // The lines are brought up to date before the text is set and OnChange fires, so a handler finds
  // both in agreement.
  fLines.Take(text, '\n');
  TControl::SetText(text);
  SetModified(true);
  FireNotify(OnChange);
}

// The way back from the lines to the text, after the script edited Lines. The lines are right
// already, so only the text is rebuilt; if it comes out the same, nothing fires.
void TCustomMemo::ItemsChanged() {
  const std::string text = fLines.Joined();
  if (text == fText) return;
  TControl::SetText(text);
  SetModified(true);
  FireNotify(OnChange);
}

void TCustomMemo::SetScrollBars(uint8_t value) {
  fScrollBars = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprScrollBars, value);
}

void TCustomMemo::SetWantTabs(bool value) {
  fWantTabs = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprWantTabs, value);
}

void TCustomMemo::SetWordWrap(bool value) {
  fWordWrap = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprWordWrap, value);
}

void TCustomMemo::ApplyToPeer() {
  TCustomEdit::ApplyToPeer();
  platform::SetPeerText(fPeer, fText);
  // Sent whatever its value, unlike the two properties below, which go only when set.
  platform::SetPeerProperty(fPeer, tprWordWrap, fWordWrap);
  if (fScrollBars) platform::SetPeerProperty(fPeer, tprScrollBars, fScrollBars);
  if (fWantTabs) platform::SetPeerProperty(fPeer, tprWantTabs, 1);
}

// Without WantReturns, Enter is left to the form (its default button).
void TCustomMemo::PeerEvent(TarvoEvent& e) {
  if (e.Kind == teKeyDown && e.Key == 13 && !fWantReturns) {
    TWinControl::PeerEvent(e);
    // The key first goes through the usual handling, which may use it up by setting Key to 0. If
    // it is still there, the forms above get it in turn until one of them does so.
    for (TControl* c = Parent(); c != nullptr && e.Key != 0; c = c->Parent())
      if (auto* form = dynamic_cast<TForm*>(c)) form->PeerEvent(e);
    // Cleared in any case, so that the Enter does not count as a key for the memo afterwards.
    e.Key = 0;
    return;
  }
  if (e.Kind != teChange) return TCustomEdit::PeerEvent(e);
  const std::string text = platform::PeerText(fPeer);
  if (text == fText) return;
  // The lines follow the typed text, and fText is stored directly because the peer has it already.
  fLines.Take(text, '\n');
  fText = text;
  SetModified(true);
  FireNotify(OnChange);
}

// ---- owner-drawn items ----

namespace {

constexpr TColor kHighlight = static_cast<TColor>(0x8000000D);
constexpr TColor kHighlightText = static_cast<TColor>(0x8000000E);
constexpr int32_t kSelected = 1;

}  // namespace

TItemDrawing::TItemDrawing(const executor::TPSEventHandler& onDrawItem,
                           const executor::TPSEventHandler& onMeasureItem)
    : fOnDrawItem(onDrawItem),
      fOnMeasureItem(onMeasureItem),
      fCanvas(std::make_unique<TCanvas>()) {}

void TItemDrawing::SetStyle(TWinControl& control, int32_t style) {
  fStyle = style;
  ApplyToPeer(control);
}

void TItemDrawing::SetItemHeight(TWinControl& control, int32_t value) {
  fItemHeight = value;
  Invalidate(control);
}

void TItemDrawing::Invalidate(TWinControl& control) {
  // Sending the style again is how the peer learns that the items need drawing anew; with style 0
  // it draws them itself.
  if (fStyle != 0) ApplyToPeer(control);
}

void TItemDrawing::ApplyToPeer(TWinControl& control) {
  if (control.HasPeer()) platform::SetPeerProperty(control.Peer(), tprOwnerDraw, fStyle);
}

int32_t TItemDrawing::HeightOf(TWinControl& control, int32_t index) {
  int32_t height = fItemHeight;
  // Only style 2 has items of different heights. The handler gets the fixed height as a var
  // parameter and may change it.
  if (fStyle == 2 && fOnMeasureItem)
    TEventArgs().Object(&control).Int(index).VarInt(height).Fire(fOnMeasureItem);
  // At least 1, whatever the property or the handler gives.
  return std::max(height, 1);
}

// Combo boxes and list boxes call this first in their PeerEvent. True means the event was about an
// item and is dealt with; a measured height goes back in e.Height.
bool TItemDrawing::Answer(TWinControl& control, const TStrings& items, TarvoEvent& e) {
  if (e.Kind == teMeasureItem) {
    e.Height = HeightOf(control, e.Key);
    return true;
  }
  if (e.Kind != teDrawItem) return false;
  Draw(control, items, e);
  return true;
}

// The canvas draws on an image of the list's client area down to the item, with the box's
// font and colour (the highlight ones for a selected item) and the item's rectangle filled;
// without OnDrawItem the item's text follows at its left. The rectangle goes to the peer.
void TItemDrawing::Draw(TWinControl& control, const TStrings& items, TarvoEvent& e) {
  const TRect rect{e.X, e.Y, e.X + e.Width, e.Y + e.Height};
  // Nothing is drawn for an empty rectangle, one wholly above or left of the area, or an index the
  // list no longer has.
  if (e.Width <= 0 || e.Height <= 0 || rect.Right <= 0 || rect.Bottom <= 0 || e.Key < 0 ||
      e.Key >= items.Count())
    return;
  // The image reaches from 0,0 to the item's lower right corner, so the handler can draw in the
  // list's own coordinates. An item of 100 by 20 at Y 40 needs an image of 100 by 60.
  fSurface.SetSize(rect.Right, rect.Bottom);
  TCanvas& canvas = *fCanvas;
  canvas.SetTarget(&fSurface);
  // Detaches the canvas from the surface on every way out, also on the early return below or when
  // the handler throws.
  struct TDetach {
    TCanvas& Canvas;
    ~TDetach() { Canvas.SetTarget(nullptr); }
  } detach{canvas};
  // Font and brush are set anew for each item, so what a handler changed for one does not show in
  // the next.
  canvas.Font()->Assign(control.Font());
  canvas.Brush()->SetStyle(bsSolid);
  canvas.Brush()->SetColor(control.Color() == clDefault ? clWindow : control.Color());
  const uint8_t state = static_cast<uint8_t>(e.Shift);
  if (state & kSelected) {
    canvas.Brush()->SetColor(kHighlight);
    canvas.Font()->SetColor(kHighlightText);
  }
  canvas.FillRect(rect);
  if (fOnDrawItem) {
    TEventArgs().Object(&control).Int(e.Key).Rect(rect).Enum(state).Fire(fOnDrawItem);
    // The handler may have freed the control, in which case there is nothing left to send the
    // picture to.
    if (control.Freed()) return;
  } else {
    canvas.TextOut(rect.Left + 2, rect.Top, items.Get(e.Key));
  }
  // The rows of the item, those above the image's top left as the box's colour.
  std::vector<uint32_t> pixels(static_cast<size_t>(e.Width) * e.Height, 0xFFFFFFFFu);
  const std::vector<uint32_t>& all = fSurface.Pixels();
  // Cuts the item out of the larger image, whose rows are rect.Right wide. With Top at -5 and a
  // height of 20, the image rows 0 to 14 go to the item rows 5 to 19.
  for (int32_t y = std::max(rect.Top, 0); y < rect.Bottom; ++y)
    for (int32_t x = std::max(rect.Left, 0); x < rect.Right; ++x)
      pixels[static_cast<size_t>(y - rect.Top) * e.Width + (x - rect.Left)] =
          all[static_cast<size_t>(y) * rect.Right + x];
  if (control.HasPeer())
    platform::SetPeerIcon(control.Peer(), TarvoImage{pixels.data(), e.Width, e.Height});
}

// ---- combo boxes ----

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner) {
  fWidth = 145;
  fHeight = 25;
  SetTabStop(true);
}

void TCustomComboBox::SetItemIndex(int32_t value) {
  // An index outside the list means no item, and the text is emptied; no error is raised.
  if (value < -1 || value >= fItems.Count()) value = -1;
  if (value == fItemIndex) return;
  fItemIndex = value;
  // Calls the base version, because this class's SetText would look the index up again and fire
  // OnChange.
  TControl::SetText(value >= 0 ? fItems.Get(value) : std::string());
  if (fPeer) platform::SetPeerProperty(fPeer, tprItemIndex, value);
}

void TCustomComboBox::SetText(std::string_view value) {
  const int32_t index = fItems.IndexOf(value);
  // A box that cannot be edited takes only the text of one of its items; anything else is ignored.
  if (!Editable() && index < 0) return;
  std::string text(value);
  if (fMaxLength > 0 && text.size() > static_cast<size_t>(fMaxLength)) text.resize(fMaxLength);
  // The index is set even when the text turns out to be the same, so the two agree before OnChange
  // fires.
  fItemIndex = index;
  if (fPeer) platform::SetPeerProperty(fPeer, tprItemIndex, index);
  if (text == fText) return;
  TControl::SetText(text);
  FireNotify(OnChange);
}

void TCustomComboBox::ItemsChanged() {
  // The index stays on its number, not on its string, and is dropped only when the list became too
  // short. It is sent after the items because the peer counts in them.
  if (fItemIndex >= fItems.Count()) fItemIndex = -1;
  if (fPeer) {
    platform::SetPeerItems(fPeer, fItems.Joined());
    platform::SetPeerProperty(fPeer, tprItemIndex, fItemIndex);
  }
}

bool TCustomComboBox::DroppedDown() {
  // Only the peer knows whether the list is open; without one it counts as closed.
  return fPeer && platform::PeerProperty(fPeer, tprDroppedDown) != 0;
}

void TCustomComboBox::SetDroppedDown(bool value) {
  // Fired before the list opens, so the handler can still fill in the items.
  if (value && PeerNeeded()) FireNotify(OnDropDown);
  if (fPeer) platform::SetPeerProperty(fPeer, tprDroppedDown, value);
}

int32_t TCustomComboBox::SelStart() {
  return fSelection.StartOf(fPeer);
}

void TCustomComboBox::SetSelStart(int32_t value) {
  fSelection.SetStart(fPeer, value, GetTextLen());
}

int32_t TCustomComboBox::SelLength() {
  return fSelection.LengthOf(fPeer);
}

void TCustomComboBox::SetSelLength(int32_t value) {
  fSelection.SetLength(fPeer, value, GetTextLen() - SelStart());
}

std::string TCustomComboBox::SelText() {
  return SelectedText(*this);
}

void TCustomComboBox::SetSelText(std::string_view value) {
  ReplaceSelection(*this, value);
}

void TCustomComboBox::Clear() {
  fItems.Clear();
  fItemIndex = -1;
  SetText("");
}

void TCustomComboBox::SelectAll() {
  SetSelStart(0);
  SetSelLength(GetTextLen());
}

void TCustomComboBox::SetStyle(uint8_t value) {
  fStyle = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprComboStyle, PeerStyle());
  // Styles 3 and 4 are the owner-drawn ones and become 1 and 2 for the drawing, fixed and varying
  // height; the lower ones become 0.
  fDrawing.SetStyle(*this, value >= 3 ? value - 2 : 0);
}

void TCustomComboBox::SetDropDownCount(int32_t value) {
  fDropDownCount = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprDropDownCount, fDropDownCount);
}

void TCustomComboBox::SetMaxLength(int32_t value) {
  fMaxLength = std::max(value, 0);
  if (fPeer) platform::SetPeerProperty(fPeer, tprMaxLength, fMaxLength);
}

void TCustomComboBox::ApplyToPeer() {
  TWinControl::ApplyToPeer();
  platform::SetPeerProperty(fPeer, tprComboStyle, PeerStyle());
  platform::SetPeerProperty(fPeer, tprDropDownCount, fDropDownCount);
  if (fDrawing.Style() != 0) fDrawing.ApplyToPeer(*this);
  // The items must be there before the index that points into them. An editable box gets its text
  // after both, so that a text matching no item is kept.
  platform::SetPeerItems(fPeer, fItems.Joined());
  platform::SetPeerProperty(fPeer, tprItemIndex, fItemIndex);
  if (Editable()) platform::SetPeerText(fPeer, fText);
  if (fMaxLength > 0) platform::SetPeerProperty(fPeer, tprMaxLength, fMaxLength);
}

// A choice from the list (its item) or typing (its text) changes the box: OnChange.
void TCustomComboBox::PeerEvent(TarvoEvent& e) {
  if (fDrawing.Answer(*this, fItems, e)) return;
  if (e.Kind == teChange) {
    const std::string text = platform::PeerText(fPeer);
    // A key of 0 or more is the number of the chosen item; for a negative one the text is looked
    // up in the list.
    fItemIndex = e.Key >= 0 ? e.Key : fItems.IndexOf(text);
    // An unchanged text is passed over only for the key -2. With other keys OnChange fires even if
    // the text is equal, as when another item with the same text is chosen.
    if (text == fText && e.Key == -2) return;
    fText = text;
    FireNotify(OnChange);
    return;
  }
  if (e.Kind == teClick) return FireNotify(OnClick);
  TWinControl::PeerEvent(e);
}

// ---- list boxes ----

TCustomListBox::TCustomListBox(TComponent* owner) : TWinControl(owner) {
  fWidth = 121;
  fHeight = 97;
  SetTabStop(true);
}

void TCustomListBox::SetItemIndex(int32_t value) {
  if (value < -1 || value >= fItems.Count()) value = -1;
  fItemIndex = value;
  // With single selection the old mark goes first. With multiple selection the others stay, and
  // the item is added to them.
  if (!fMultiSelect) std::fill(fSelected.begin(), fSelected.end(), false);
  if (value >= 0) fSelected[static_cast<size_t>(value)] = true;
  if (fPeer) platform::SetPeerProperty(fPeer, tprItemIndex, value);
}

int32_t TCustomListBox::SelCount() const {
  // Counting makes sense only with multiple selection; otherwise the answer is -1.
  if (!fMultiSelect) return -1;
  return static_cast<int32_t>(std::count(fSelected.begin(), fSelected.end(), true));
}

bool TCustomListBox::Selected(int32_t index) const {
  if (index < 0 || index >= fItems.Count()) throw EStringListError("List index out of bounds");
  return fSelected[static_cast<size_t>(index)];
}

void TCustomListBox::SetSelected(int32_t index, bool value) {
  if (index < 0 || index >= fItems.Count()) throw EStringListError("List index out of bounds");
  // With single selection the mark and ItemIndex are one thing, so both go through SetItemIndex.
  // Unselecting an item that is not the current one does nothing.
  if (!fMultiSelect) {
    if (value)
      SetItemIndex(index);
    else if (fItemIndex == index)
      SetItemIndex(-1);
    return;
  }
  fSelected[static_cast<size_t>(index)] = value;
  // Item and state travel in one number: item 3 is sent as 7 to select it and as 6 to unselect it.
  if (fPeer) platform::SetPeerProperty(fPeer, tprSelect, index * 2 + (value ? 1 : 0));
}

int32_t TCustomListBox::TopIndex() {
  if (fPeer) fTopIndex = platform::PeerProperty(fPeer, tprTopIndex);
  return fTopIndex;
}

void TCustomListBox::SetTopIndex(int32_t value) {
  // For an empty list the upper bound is 0, not -1, which keeps the clamp valid.
  fTopIndex = std::clamp(value, 0, std::max(fItems.Count() - 1, 0));
  if (fPeer) platform::SetPeerProperty(fPeer, tprTopIndex, fTopIndex);
}

int32_t TCustomListBox::ItemAtPos(TPoint pos, bool existing) {
  if (pos.X < 0 || pos.X >= fWidth || pos.Y < 0) return -1;
  int32_t index = TopIndex();
  if (fDrawing.Style() != 2) {
    // With equal heights a division is enough: Y 45 with items of 20 and the top item 3 gives 3 +
    // 2 = 5.
    index += pos.Y / ItemHeight();
  } else {
    // With varying heights they are added up from the top item until the sum passes Y. If it never
    // does, index ends at Count.
    for (int32_t top = 0; index < fItems.Count(); ++index) {
      top += fDrawing.HeightOf(*this, index);
      if (pos.Y < top) break;
    }
  }
  // Below the last item the answer is -1 if an existing item is wanted, otherwise Count, the place
  // where a new one would go.
  if (index >= fItems.Count()) return existing ? -1 : fItems.Count();
  return index;
}

// Items above the top one shown lie above 0.
TRect TCustomListBox::ItemRect(int32_t index) {
  const int32_t from = TopIndex();
  if (fDrawing.Style() != 2) {
    const int32_t top = (index - from) * ItemHeight();
    return {0, top, fWidth, top + ItemHeight()};
  }
  int32_t top = 0;
  // At most one of the two loops runs: the first for an item below the top one, the second for one
  // above. With the top item 2 and items 0 and 1 of heights 10 and 15, item 0 starts at -25.
  for (int32_t i = from; i < index; ++i)
    top += fDrawing.HeightOf(*this, i);
  for (int32_t i = index; i < from; ++i)
    top -= fDrawing.HeightOf(*this, i);
  return {0, top, fWidth, top + fDrawing.HeightOf(*this, index)};
}

void TCustomListBox::ItemsChanged() {
  // Keeps one flag per item, which the other methods rely on when they index fSelected. The list
  // does not say what changed, so the old marks cannot be carried over and only the current item
  // stays selected.
  fSelected.assign(static_cast<size_t>(fItems.Count()), false);
  if (fItemIndex >= fItems.Count()) fItemIndex = -1;
  if (fItemIndex >= 0) fSelected[static_cast<size_t>(fItemIndex)] = true;
  if (fPeer) {
    platform::SetPeerItems(fPeer, fItems.Joined());
    platform::SetPeerProperty(fPeer, tprItemIndex, fItemIndex);
  }
}

void TCustomListBox::SetColumns(int32_t value) {
  fColumns = std::max(value, 0);
  if (fPeer) platform::SetPeerProperty(fPeer, tprColumns, fColumns);
}

void TCustomListBox::SetMultiSelect(bool value) {
  fMultiSelect = value;
  // Both selection properties are sent as one mode, so either setter sends the combined value.
  if (fPeer) platform::SetPeerProperty(fPeer, tprMultiSelect, SelectionMode());
}

void TCustomListBox::SetExtendedSelect(bool value) {
  fExtendedSelect = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprMultiSelect, SelectionMode());
}

void TCustomListBox::ApplyToPeer() {
  TWinControl::ApplyToPeer();
  // The mode comes before the selection, so the peer can accept several marked items. Marks, index
  // and top item all refer to the items and follow them.
  platform::SetPeerProperty(fPeer, tprMultiSelect, SelectionMode());
  if (fDrawing.Style() != 0) fDrawing.ApplyToPeer(*this);
  if (fColumns > 0) platform::SetPeerProperty(fPeer, tprColumns, fColumns);
  platform::SetPeerItems(fPeer, fItems.Joined());
  platform::SetPeerProperty(fPeer, tprItemIndex, fItemIndex);
  for (int32_t i = 0; i < fItems.Count(); ++i)
    if (fSelected[static_cast<size_t>(i)] && i != fItemIndex)
      platform::SetPeerProperty(fPeer, tprSelect, i * 2 + 1);
  if (fTopIndex > 0) platform::SetPeerProperty(fPeer, tprTopIndex, fTopIndex);
}

// The person's selection, read back from the peer as item numbers.
void TCustomListBox::PeerEvent(TarvoEvent& e) {
  if (fDrawing.Answer(*this, fItems, e)) return;
  if (e.Kind == teChange) {
    std::fill(fSelected.begin(), fSelected.end(), false);
    const std::string rows = platform::PeerText(fPeer);
    size_t start = 0;
    // The peer's text is a list of row numbers: "0,2,5" marks three items, and an empty text
    // leaves none marked.
    while (start < rows.size()) {
      size_t end = rows.find(',', start);
      if (end == std::string::npos) end = rows.size();
      const int32_t row = std::atoi(rows.substr(start, end - start).c_str());
      // Numbers outside the list are skipped, as fSelected has no flag for them.
      if (row >= 0 && row < fItems.Count()) fSelected[static_cast<size_t>(row)] = true;
      start = end + 1;
    }
    fItemIndex = platform::PeerProperty(fPeer, tprItemIndex);
    return;
  }
  if (e.Kind == teClick) return FireNotify(OnClick);
  TWinControl::PeerEvent(e);
}

// ---- scroll bars ----

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) {
  fWidth = 121;
  fHeight = 17;
  SetTabStop(true);
}

// A range given upside down is an error, as in the form library; the position is kept in it.
void TScrollBar::SetParams(int32_t position, int32_t min, int32_t max) {
  // Checked before anything is stored, so a refused range leaves the bar as it was; clamp also
  // needs min not above max.
  if (max < min) throw EClassesError("Scroll bar property out of range");
  position = std::clamp(position, min, max);
  // Worked out before fPosition is overwritten. A new range alone fires nothing; OnChange comes
  // only if the position differs.
  const bool moved = position != fPosition;
  fMin = min;
  fMax = max;
  fPosition = position;
  if (fPeer) {
    platform::SetPeerProperty(fPeer, tprMin, min);
    platform::SetPeerProperty(fPeer, tprMax, max);
    platform::SetPeerProperty(fPeer, tprPosition, position);
  }
  if (moved) FireNotify(OnChange);
}

void TScrollBar::SetKind(uint8_t value) {
  if (value == fKind) return;
  fKind = value;
  // Turning the bar swaps its sides: 121 by 17 becomes 17 by 121.
  std::swap(fWidth, fHeight);
  if (fPeer) {
    platform::SetPeerProperty(fPeer, tprVertical, value);
    UpdatePeerGeometry();
  }
}

void TScrollBar::SetLargeChange(int16_t value) {
  fLargeChange = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprLargeChange, value);
}

void TScrollBar::SetSmallChange(int16_t value) {
  fSmallChange = value;
  if (fPeer) platform::SetPeerProperty(fPeer, tprSmallChange, value);
}

void TScrollBar::ApplyToPeer() {
  TWinControl::ApplyToPeer();
  platform::SetPeerProperty(fPeer, tprVertical, fKind);
  // As in SetParams, the range goes before the position, which has to lie in it.
  platform::SetPeerProperty(fPeer, tprMin, fMin);
  platform::SetPeerProperty(fPeer, tprMax, fMax);
  platform::SetPeerProperty(fPeer, tprPosition, fPosition);
  platform::SetPeerProperty(fPeer, tprLargeChange, fLargeChange);
  platform::SetPeerProperty(fPeer, tprSmallChange, fSmallChange);
}

void TScrollBar::PeerEvent(TarvoEvent& e) {
  if (e.Kind != teScroll) return TWinControl::PeerEvent(e);
  // The peer proposes a position, and OnScroll gets it as a var parameter, so the handler can
  // change it before it is taken.
  int32_t position = e.X;
  if (OnScroll) {
    TEventArgs()
        .Object(this)
        .Enum(static_cast<uint8_t>(std::max(e.Key, 0)))
        .VarInt(position)
        .Fire(OnScroll);
  }
  position = std::clamp(position, fMin, fMax);
  // Goes back in the event, so the peer learns the position finally kept. With a range of 0 to
  // 100, a handler's 120 returns as 100.
  e.X = position;
  // OnScroll fires for every scroll event, OnChange only when the position really moved.
  if (position == fPosition) return;
  fPosition = position;
  FireNotify(OnChange);
}

}  // namespace tarvo::classlib
