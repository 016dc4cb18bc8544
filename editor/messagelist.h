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

// Makes the report-view list `lvMessages` with its columns, written in [font]: the four of the
// message text and the file the message is about, when that is an include file.
QTreeWidget* createMessageList(const QFont& font);

// The fields of one message line: the text before each "|", then the rest when not empty.
QStringList splitMessageFields(const QString& line);

// Rebuilds [list] from [messageText]: one row for each line with at least four fields.
// [files] holds, for each line that is not blank, the include file it is about (empty for the
// main text); lines beyond it are about the main text.
void FillMessages(QTreeWidget& list, const QString& messageText, const QStringList& files = {});

// Adds one row: caption [kind], then column, row and message, with picture [image], about the
// include file [file] (empty: the main text).
QTreeWidgetItem* addMessageRow(QTreeWidget& list, const QString& kind, const QString& col,
                               const QString& row, const QString& message, MessageImage image,
                               const QString& file = {});

// The include file a row is about; empty for the main text.
QString messageFile(const QTreeWidgetItem& item);

// The 1-based column and row of [item], when both are whole numbers.
struct MessagePlace {
  int col = 0;
  int row = 0;
};
bool messagePlace(const QTreeWidgetItem& item, MessagePlace& place);

}  // namespace tarvo::editor
