// Dialog templates built in memory, for dialog boxes that need no resource in the program.
#pragma once

#include <string_view>
#include <vector>

#include "platform/win/wide.h"

namespace tarvo::platform::win {

// The system's predefined control classes, as a template names them.
enum class TControlClass : WORD { Button = 0x0080, Edit = 0x0081, Static = 0x0082 };

// One control: position and size in dialog units.
struct TDialogItem {
  TControlClass Class;
  std::wstring_view Text;
  WORD Id;
  DWORD Style;  // WS_CHILD and WS_VISIBLE are added
  short X, Y, Width, Height;
};

// A DLGTEMPLATE with its controls, in the layout DialogBoxIndirectParamW reads: the header,
// no menu, the default class, the caption, the font (DS_SETFONT), then each control at a
// DWORD boundary with its class, text and no creation data.
class TDialogTemplate {
 public:
  // A modal frame of [width] x [height] dialog units centred on the screen, with only the
  // system menu and close button, in the shell's dialog font.
  TDialogTemplate(std::wstring_view caption, short width, short height);

  void Add(const TDialogItem& item);

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(FWords.data()); }
  // The template's words, for a test to read back.
  const std::vector<WORD>& Words() const { return FWords; }

 private:
  void AddDword(DWORD value);
  void AddText(std::wstring_view text);
  void AlignToDword();

  // The allocation of a vector is aligned for any type, so a DWORD boundary in the words is one
  // in memory too.
  std::vector<WORD> FWords;
};

}  // namespace tarvo::platform::win
