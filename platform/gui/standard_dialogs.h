// The desktop's standard dialogs as scripts use them: message, input, open, save and colour.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace tarvo::platform {

// A message box with [text] and an OK button.
void ShowMessageBox(const QString& text);

// An input box with window caption [caption], prompt [title] and an empty field; nothing when
// cancelled.
std::optional<QString> RunInputBox(const QString& caption, const QString& title);

// A file chooser titled [title] offering the types of [filter] ("Description|pattern|...").
// The save form adds [defaultExt] to a name without one and does not ask before an existing
// file is chosen. Nothing when cancelled.
std::optional<QString> RunOpenDialog(const QString& title, const QString& filter);
std::optional<QString> RunSaveDialog(const QString& title, const QString& filter,
                                     const QString& defaultExt);

// A colour chooser titled [title]; the chosen colour value (blue, green, red from high to low
// byte), nothing when cancelled.
std::optional<uint32_t> RunColorDialog(const QString& title);

}  // namespace tarvo::platform
