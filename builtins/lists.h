// The string list routines: create, copy, append, reverse, remove duplicates and split a
// delimited text into a list.
#pragma once
#include <span>
#include <string_view>

#include "builtins/builtin.h"
#include "engine/classlib/stringlist.h"

namespace tarvo::builtins {

std::span<const TBuiltinRoutine> ListRoutines();

// Appends the lines of [from] to [to], in order; the same list doubles.
void ListCopy(const classlib::TStringList& from, classlib::TStringList& to);
// Reverses the lines; objects attached to lines are dropped and the text settings return to
// their defaults.
void ListReverse(classlib::TStringList& list);
// Keeps the first of the lines that are equal without regard to case, in their order; objects
// and text settings as ListReverse.
void ListDelDuplicates(classlib::TStringList& list);
// Replaces the lines by the fields of [text] split at [delimiter]; fields are not trimmed and
// quotes mean nothing. A trailing delimiter starts no further field; an empty [text] leaves
// the list as it was.
void LstParse(classlib::TStringList& list, std::string_view text, char delimiter);

}  // namespace tarvo::builtins
