// The reference index's links, read for the one name asked for.
#include "editor/referencelookup.h"

#include <QRegularExpression>

namespace tarvo::editor {

QString referenceTarget(const QString& indexHtml, const QString& word) {
  if (word.isEmpty()) return {};
  static const QRegularExpression kLink(QStringLiteral("<a href=\"([^\"#]+#[^\"]+)\">([^<]+)</a>"));
  for (auto it = kLink.globalMatch(indexHtml); it.hasNext();) {
    const QRegularExpressionMatch link = it.next();
    if (link.captured(2).compare(word, Qt::CaseInsensitive) == 0) return link.captured(1);
  }
  return {};
}

}  // namespace tarvo::editor
