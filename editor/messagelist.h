// The compiler messages list: its columns and pictures, and the parsing of the host's message
// text ("row|col| text | Kind" per line) into its rows.
#pragma once

#include <QStringList>

class QFont;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarvo::editor {

// The pictures of the list: a hint or a line of no known kind, a warning, an error.
enum MessageImage { kImageHint = 0, kImageWarning = 1, kImageError = 2 };

// Makes the report-view list `lvMessages` with its four columns, written in [font].
QTreeWidget* createMessageList(const QFont& font);

// The fields of one message line: the text before each "|", then the rest when not empty.
QStringList splitMessageFields(const QString& line);

// Rebuilds [list] from [messageText]: one row for each line with at least four fields.
void FillMessages(QTreeWidget& list, const QString& messageText);

// Adds one row: caption [kind], then column, row and message, with picture [image].
QTreeWidgetItem* addMessageRow(QTreeWidget& list, const QString& kind, const QString& col,
                               const QString& row, const QString& message, MessageImage image);

// The 1-based column and row of [item], when both are whole numbers.
struct MessagePlace {
  int col = 0;
  int row = 0;
};
bool messagePlace(const QTreeWidgetItem& item, MessagePlace& place);

}  // namespace tarvo::editor
