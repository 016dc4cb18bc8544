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

// Every text is UTF-8 and zero-terminated. Texts the module returns are released with
// Release. The first call creates the application object when the process has none.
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
};

typedef const TarvoGuiTable* (*TarvoGuiEntry)(void);
}

namespace tarvo::platform {

constexpr int kTarvoGuiVersion = 3;
// The one symbol the module exports, a TarvoGuiEntry.
constexpr const char* kTarvoGuiEntryName = "tarvo_gui_table";
constexpr const char* kTarvoGuiFileName = "libtarvo_gui.so";

}  // namespace tarvo::platform
