// What the wizard program takes from its command line and installation.
#pragma once

#include <QStringList>

#include "wizard/mainform.h"

namespace tarvo::wizard {

// Two or more arguments after the program name select a run without user interaction.
inline constexpr qsizetype kUnattendedArguments = 2;

// [arguments] is the whole command line, program first.
bool IsUnattended(const QStringList& arguments);
// The window's startup for this process: its arguments and the defaults file beside the
// program, or in the user's configuration folder when the program's folder is not writable.
TWizardStartup ProgramStartup(const QStringList& arguments);

}  // namespace tarvo::wizard
