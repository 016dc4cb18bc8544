// Where the reference describes a name: F1 on a word of the script opens its entry.
#pragma once

#include <QString>

namespace tarvo::editor {

// The page and anchor ("files.html#filecopy") under which the reference index [indexHtml]
// lists [word], compared without case; empty when it lists no such name. Class members are
// listed as CLASS.MEMBER and found only so.
QString referenceTarget(const QString& indexHtml, const QString& word);

}  // namespace tarvo::editor
