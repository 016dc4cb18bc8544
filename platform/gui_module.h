// The C interface of the separately loaded GUI module: one table of dialog and drawing
// functions. Nothing but C types crosses it, and no function lets an exception out.
#pragma once

#include <stddef.h>
#include <stdint.h>

extern "C" {

// An image the caller owns: Width * Height pixels, rows top to bottom, each 0xFFRRGGBB.
struct TarvoImage {
  uint32_t* Pixels;
  int32_t Width;
  int32_t Height;
};

// What one drawing call draws with. Colours are colour values (red in the low byte; a system
// colour is 0x80000000 plus its index); styles and modes are the ordinals of the script
// types TPenStyle, TPenMode, TBrushStyle; FontStyle has bit 0 bold, 1 italic, 2 underline,
// 3 strike-out.
struct TarvoPaint {
  uint32_t PenColor;
  int32_t PenStyle;
  int32_t PenMode;
  int32_t PenWidth;
  uint32_t BrushColor;
  int32_t BrushStyle;
  uint32_t FontColor;
  const char* FontName;
  int32_t FontPixels;  // the character height in pixels
  int32_t FontStyle;
  int32_t FontPitch;
};

// The shapes Draw knows, with the coordinates each takes.
enum TarvoShape {
  tsLine = 0,       // x1 y1 x2 y2: the end point left out
  tsRectangle = 1,  // x1 y1 x2 y2: pen outline and brush inside, covering x1..x2-1, y1..y2-1
  tsFillRect = 2,   // x1 y1 x2 y2: the brush alone over x1..x2-1, y1..y2-1
  tsEllipse = 3,    // x1 y1 x2 y2: the bounding box as for tsRectangle
  tsRoundRect = 4,  // x1 y1 x2 y2 w h: corners of an ellipse w by h
  tsArc = 5,        // x1 y1 x2 y2 x3 y3 x4 y4: counter-clockwise from the ray to (x3, y3) to
  tsChord = 6,      //   the ray to (x4, y4); chords and pies are closed and filled
  tsPie = 7,
  tsPolygon = 8,  // x y pairs: a closed, filled outline
  tsText = 9,     // x y: the text cell's top left; the brush fills the cell unless clear
};

// Where the module hands bytes back while it works: [context] is the caller's own; nonzero
// when the bytes were taken. A callback lets no exception out either.
typedef int (*TarvoWrite)(void* context, const unsigned char* data, size_t size);
// The kinds of widget peers the module makes for controls.
enum TarvoPeerKind {
  tpWindow = 0,   // a top-level window (a form)
  tpControl = 1,  // a plain child area (any other control)
  tpLabel = 2,
  tpEdit = 3,
  tpButton = 4,
  tpCheckBox = 5,
  tpRadioButton = 6,
  tpGroupBox = 7,
  tpMemo = 8,
  tpComboBox = 9,
  tpListBox = 10,
  tpScrollBar = 11,
  tpSpeedButton = 12,  // a flat tool button that lays out its glyph and caption
  tpImage = 14,        // an area showing the image SetIcon gives it at its top left, see-through
                       // where the image's alpha is 0
  tpBitButton = 15,    // a push button that lays out its glyph and caption
};

// What SetProperty sets on the peers that have it.
enum TarvoPeerProperty {
  tprMaxLength = 0,     // edit: 0 for no limit
  tprPasswordChar = 1,  // edit: the character shown instead of each typed one, 0 for none
  tprReadOnly = 2,      // edit
  tprState = 3,         // check box: 0 unchecked, 1 checked, 2 grayed; radio button: 0 or 1
  tprAllowGrayed = 4,   // check box
  tprAlignment = 5,     // label: 0 left, 1 right, 2 centre
  tprWordWrap = 6,      // label
  tprDefault = 7,       // button: nonzero for the form's default button
  tprLayout = 8,        // label: 0 top, 1 centre, 2 bottom
  tprSelStart = 9,      // edit: the selection's start (also read with GetProperty)
  tprSelLength = 10,    // edit: the selection's length (also read with GetProperty)
  tprCommand = 11,      // edit, memo, combo box: 0 copy, 1 cut, 2 paste, 3 select all, 4 clear
                        // the selection
  tprItemIndex = 12,    // combo box, list box: the current item, -1 for none (also read)
  tprComboStyle = 13,   // combo box: 0 drop-down with an edit, 1 simple, 2 drop-down list
  tprMultiSelect = 14,  // list box: 0 one item, 1 any items by clicks, 2 ranges with Shift
  tprTopIndex = 15,     // list box: the first item shown (also read)
  tprSelect = 16,       // list box: item value / 2 selected when value is odd
  tprDroppedDown = 17,  // combo box: the list shown (also read)
  tprScrollBars = 18,   // memo: 0 none, 1 horizontal, 2 vertical, 3 both
  tprWantTabs = 19,     // memo: Tab types a tab instead of moving the focus
  tprMin = 20,          // scroll bar
  tprMax = 21,          // scroll bar
  tprPosition = 22,     // scroll bar (also read)
  tprVertical = 23,     // scroll bar: nonzero for a vertical one
  tprLargeChange = 24,  // scroll bar
  tprSmallChange = 25,  // scroll bar
  tprStockIcon = 26,    // button: 0 none, else the icon of a bit button's kind (bkOK 1 ..)
  tprDown = 27,         // speed button: shown pressed
  // Bit and speed buttons: the glyph (SetIcon's image, else the stock icon) 0 before the
  // caption, 1 after it, 2 above it, 3 below it; its distance from that edge, -1 to centre
  // glyph and caption together; the distance between the two, -1 to centre the caption in the
  // room past the glyph; how many images (1 to 4: up, disabled, pressed, down) the glyph holds
  // side by side.
  tprGlyphLayout = 28,
  tprGlyphMargin = 29,
  tprGlyphSpacing = 30,
  tprGlyphCount = 32,
  tprOwnMenu = 31,        // any peer: nonzero when the control pops up a menu of its own on a
                          // right click, so the desktop's own menu of the widget is not shown
  tprOwnerDraw = 33,      // list box, combo box: 0 items drawn by the widget, 1 of one height, 2 of
                          // heights of their own, both measured and drawn through teMeasureItem
                          // and teDrawItem; set again, the items are measured and drawn anew
  tprDropDownCount = 34,  // combo box: how many items the open list shows before it scrolls
                          // (also read)
  tprColumns = 35,        // list box: items top to bottom in this many columns of a share of the
                          // list's width each, wrapping to the next; 0 for one column
};

// What a peer tells its control. Mouse coordinates are relative to the control; Shift has the
// bits of the script type TShiftState (0 shift, 1 alt, 2 ctrl, 3 left, 4 right, 5 middle,
// 6 double).
enum TarvoEventKind {
  teClick = 0,
  teDblClick = 1,
  teMouseDown = 2,  // Button: 0 left, 1 right, 2 middle
  teMouseUp = 3,
  teMouseMove = 4,
  teKeyDown = 5,  // Key: the virtual-key number; the handler may change it, 0 swallows it
  teKeyUp = 6,
  teKeyPress = 7,  // Key: the character (a byte of the script's text)
  teEnter = 8,     // the control got the focus
  teExit = 9,
  teResize = 10,  // Width, Height: the new client size
  teMove = 11,    // X, Y: the new position
  teShow = 12,
  teHide = 13,
  teClose = 14,  // the person asked to close the window; the control decides
  teActivate = 15,
  teDeactivate = 16,
  teChange = 17,  // the person changed the value: the text of edits and memos and the selection
                  // of list boxes (read with GetText), the item of a combo box (Key, -2 when
                  // its text was typed), the state of a check box or radio button (Key)
  teScroll = 18,  // a scroll bar moves: Key the script's TScrollCode, X the new position, which
                  // the handler may change
  teTimer = 19,   // a timer's interval passed
  // Owner-drawn items (tprOwnerDraw) of list and combo boxes, Key the item's number:
  teMeasureItem = 20,  // Height: the item's height, which the handler sets
  teDrawItem = 21,     // X, Y, Width, Height: the item's rectangle in the list's client area;
                       // Shift: its states, 1 selected, 2 grayed, 4 disabled, 16 focused. The
                       // handler gives the item's image (Width by Height) with SetIcon; without
                       // one the widget draws the item itself
};

struct TarvoEvent {
  int32_t Kind;
  int32_t Button;
  int32_t Shift;
  int32_t X;
  int32_t Y;
  int32_t Key;
  int32_t Width;
  int32_t Height;
};

// Called by the module for every event of a peer, with the context the peer was made with.
// It must not let an exception out; it may call the table again (also to destroy the peer).
typedef void (*TarvoEventSink)(void* context, TarvoEvent* event);

// The menus the module makes: a window's menu bar, or a menu that pops up at a point.
enum TarvoMenuKind {
  tmBar = 0,
  tmPopup = 1,
};

// What TarvoMenuItem.Flags holds.
enum TarvoMenuFlag {
  tmfChecked = 1,
  tmfRadio = 2,  // checked as one of the radio items of its parent and GroupIndex
  tmfEnabled = 4,
  tmfVisible = 8,
  tmfDefault = 16,  // shown in bold
};

// One item of a menu. SetMenuItems takes a menu's items in a row, each followed by its own
// sub-items (and theirs), depth first.
struct TarvoMenuItem {
  const char* Caption;  // & before the accelerator's letter (&& for an &), "-" for a line
  int32_t Id;           // the Key of the teClick the item sends when it is chosen
  int32_t ShortCut;     // the virtual key in the low byte, plus 0x2000 Shift, 0x4000 Ctrl and
                        // 0x8000 Alt; shown beside the caption, 0 for none
  int32_t Flags;
  int32_t GroupIndex;
  int32_t Count;  // the sub-items that follow: an item with any is a sub-menu
};

// How a window looks: the ordinals of the script types TFormBorderStyle, TPosition,
// TWindowState, and the bits of TBorderIcons (0 system menu, 1 minimize, 2 maximize, 3 help).
struct TarvoWindowStyle {
  int32_t BorderStyle;
  int32_t BorderIcons;
  int32_t Position;
  int32_t WindowState;
  int32_t StayOnTop;
  int32_t InTaskBar;
  int32_t Modal;
};

// Every text is UTF-8 and zero-terminated. Texts the module returns are released with
// Release. The first call creates the application object when the process has none.
// A table of dialogs alone (the system's own, in a build without the module) fills Version to
// Release and MessageBox and leaves Start and every drawing and peer entry null.
struct TarvoGuiTable {
  // Equal to kTarvoGuiVersion when loader and module were built from the same interface.
  int Version;
  // Nonzero when dialogs can be shown: the program has an application object, or a display
  // answers on which one can be made. The dialog functions may be called only then.
  int (*Available)(void);
  void (*Message)(const char* text);
  // The question form's modal result: 6 Yes, 7 No, 2 closed.
  int (*Ask)(const char* text);
  // Null when cancelled.
  char* (*Input)(const char* caption, const char* title);
  // The user/password form's modal result (1 OK, 2 Cancel); on OK the two fields' texts are
  // stored in [*usernameOut] and [*passwordOut].
  int (*UserPass)(const char* username, const char* password, char** usernameOut,
                  char** passwordOut);
  // Null when cancelled.
  char* (*Open)(const char* title, const char* filter);
  char* (*Save)(const char* title, const char* filter, const char* defaultExt);
  // Nonzero when a colour was chosen; [*color] then holds it, blue, green, red from high to low.
  int (*Color)(const char* title, uint32_t* color);
  void (*Release)(char* text);

  // Makes the application object when the process has none: on the display when
  // [withPerson] is nonzero and one answers, else on the offscreen platform, for drawing
  // only (Available then stays zero). Nonzero when the application can show windows.
  int (*Start)(int withPerson);
  // The drawing functions return nonzero on success. They start the application when
  // needed, offscreen unless Start was called before.
  int (*Draw)(const TarvoImage* image, const TarvoPaint* paint, int shape, const int32_t* coords,
              int count, const char* text);
  // The text's width and height in the paint's font.
  int (*TextExtent)(const TarvoPaint* paint, const char* text, int32_t* width, int32_t* height);
  // A colour value as 0x00RRGGBB, system colours taken from the application's palette.
  uint32_t (*Resolve)(uint32_t color);
  // Writes the image in [format], "BMP" or "PNG", through [write]; zero as soon as [write]
  // refuses bytes.
  int (*Encode)(const TarvoImage* image, const char* format, TarvoWrite write, void* context);
  // Any format the module reads; [*out] gets pixels to be released with ReleaseBuffer.
  int (*Decode)(const unsigned char* data, size_t size, TarvoImage* out);
  void (*ReleaseBuffer)(void* buffer);

  // Widget peers, made after Start. Each returns nonzero on success.
  void (*SetEventSink)(TarvoEventSink sink);
  void* (*CreatePeer)(int kind, void* parent, void* context);
  // The peer goes at the next pass of the event loop; it sends no event from now on.
  void (*DestroyPeer)(void* peer);
  // [x], [y] relative to the parent's client area (to the screen for a window); the client
  // size [width] by [height].
  void (*SetGeometry)(void* peer, int32_t x, int32_t y, int32_t width, int32_t height);
  void (*SetText)(void* peer, const char* text);
  void (*SetVisible)(void* peer, int visible);
  void (*SetEnabled)(void* peer, int enabled);
  void (*SetHint)(void* peer, const char* hint, int show);
  // [cursor]: the script's TCursor value.
  void (*SetCursor)(void* peer, int32_t cursor);
  // The background as 0x00RRGGBB.
  void (*SetBackground)(void* peer, uint32_t rgb);
  void (*SetWindowStyle)(void* peer, const TarvoWindowStyle* style);
  // Puts the peer above (nonzero) or below its siblings.
  void (*Raise)(void* peer, int toFront);
  void (*SetFocus)(void* peer);
  int (*HasFocus)(void* peer);
  // A point of the peer in screen coordinates.
  void (*MapToScreen)(void* peer, int32_t* x, int32_t* y);
  // Sends a Windows message (mouse buttons, keys, characters, close) to the peer as the
  // matching input event; the result is the message's result.
  int32_t (*Perform)(void* peer, uint32_t msg, int32_t wparam, int32_t lparam);
  // Handles the events that are there; with [waitMs] > 0 waits up to that long for one first.
  void (*ProcessEvents)(int waitMs);
  // The peer as it is painted now; [*out] is released with ReleaseBuffer.
  int (*Grab)(void* peer, TarvoImage* out);
  // A message box: [flags] as the Windows MB_ flags (buttons, icon); the result is the
  // button's ID (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No).
  int (*MessageBox)(const char* text, const char* caption, uint32_t flags);
  void (*SetProperty)(void* peer, int property, int32_t value);
  int32_t (*GetProperty)(void* peer, int property);
  // The items of a combo box or list box, one a line.
  void (*SetItems)(void* peer, const char* lines);
  // The peer's text as the person left it: an edit's, a memo's, a combo box's; a list box's
  // selected items as their numbers, comma-separated. Released with Release.
  char* (*GetText)(void* peer);
  // The font of the peer's text: the font fields of [paint].
  void (*SetFont)(void* peer, const TarvoPaint* paint);
  // A button's own icon, an image peer's image; null or an empty image takes it away. Given to
  // a list or combo box while it handles teDrawItem, the image of the item being drawn.
  void (*SetIcon)(void* peer, const TarvoImage* image);
  // A timer that sends teTimer to the sink with [context] every [intervalMs] while events are
  // handled; StopTimer ends and frees it.
  void* (*StartTimer)(int intervalMs, void* context);
  void (*StopTimer)(void* timer);

  // Menus: a menu bar above the client area of the window peer [window] (tmBar), or a menu
  // that pops up (tmPopup, [window] null). An item chosen sends teClick with the item's Id in
  // Key to the sink with [context]. A window's client area, which its children's places and
  // its size and mouse positions count from, lies below its menu bar.
  void* (*CreateMenu)(int kind, void* window, void* context);
  // Replaces the menu's items by the [count] rows given: its items, each followed by its
  // sub-items.
  void (*SetMenuItems)(void* menu, const TarvoMenuItem* items, int count);
  // Pops a tmPopup menu up at the screen point [x], [y]: its left edge there ([alignment]
  // 0), its right edge (1) or its middle (2). It returns at once; the menu stays open while
  // events are handled, until an item is chosen or the person clicks elsewhere.
  void (*PopupMenu)(void* menu, int32_t x, int32_t y, int alignment);
  // The menu goes (a bar leaves its window at once); it sends no event from now on.
  void (*DestroyMenu)(void* menu);
};

typedef const TarvoGuiTable* (*TarvoGuiEntry)(void);
}

namespace tarvo::platform {

constexpr int kTarvoGuiVersion = 11;
// The one symbol the module exports, a TarvoGuiEntry.
constexpr const char* kTarvoGuiEntryName = "tarvo_gui_table";
constexpr const char* kTarvoGuiFileName = "libtarvo_gui.so";

}  // namespace tarvo::platform
