// The compiler messages list and the parsing of the host's message text.
#include "editor/messagelist.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QTreeWidget>

#include <array>

namespace tarvo::editor {
namespace {

// Used both for drawing the badges and as the list's icon size, so the two stay equal and the
// pictures are not scaled.
constexpr int kImageSize = 16;
// The row's caption and its three sub-items; fields after these are part of nothing.
constexpr int kMinimumFields = 4;

struct Column {
  const char* title;
  int width;
  Qt::Alignment alignment;
};
// The position in this array is the column number, so the index constants below must change with
// it. Col comes before Row here, although the message text gives the row first.
constexpr Column kMessageColumns[] = {{"Type", 100, Qt::AlignLeft},
                                      {"Col", 75, Qt::AlignHCenter},
                                      {"Row", 75, Qt::AlignHCenter},
                                      {"Message", 255, Qt::AlignLeft},
                                      {"File", 150, Qt::AlignLeft}};
constexpr int kColColumn = 1;
constexpr int kRowColumn = 2;
constexpr int kMessageColumn = 3;
constexpr int kFileColumn = 4;
// The File column shows the bare name; the whole path is kept beside it.
constexpr int kPathRole = Qt::UserRole;

// A round badge with a mark: grey "i" for a hint, amber "!" for a warning, red "x" for an error.
QIcon drawImage(const QColor& fill, const QString& mark) {
  QPixmap pixmap(kImageSize, kImageSize);
  // A new pixmap holds undefined pixels; without this fill the corners around the badge could show
  // them.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(fill.darker());
  p.setBrush(fill);
  // The circle runs from 1.5 to 14.5 of the 16 pixels, which leaves room for its outline and
  // smoothed edge.
  p.drawEllipse(QRectF(1.5, 1.5, kImageSize - 3, kImageSize - 3));
  QFont font(QStringLiteral("Sans"));
  font.setPixelSize(kImageSize - 5);
  font.setBold(true);
  p.setFont(font);
  // Text is drawn with the pen, which still has the outline's darker colour at this point.
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, kImageSize, kImageSize), Qt::AlignCenter, mark);
  return QIcon(pixmap);
}

// Drawn on first use rather than at program start, because a QPixmap needs the application object.
// The array order must match the MessageImage values.
const QIcon& ilCompiler_16px(MessageImage image) {
  static const std::array<QIcon, 3> images = {drawImage(QColor(90, 120, 170), QStringLiteral("i")),
                                              drawImage(QColor(220, 160, 20), QStringLiteral("!")),
                                              drawImage(QColor(200, 40, 40), QStringLiteral("x"))};
  return images[image];
}

// Looks for a bar, one space and the capitalised word, so "3|5| text | Error" is an error but
// "|Error" counts as a hint. Warning is tested first and wins if a line holds both.
MessageImage imageOf(const QString& line) {
  if (line.contains(QStringLiteral("| Warning"))) return kImageWarning;
  if (line.contains(QStringLiteral("| Error"))) return kImageError;
  return kImageHint;
}

}  // namespace

// The list is made without a parent, so the caller must place it in a window or delete it.
QTreeWidget* createMessageList(const QFont& font) {
  auto* list = new QTreeWidget;
  list->setObjectName(QStringLiteral("lvMessages"));
  list->setRootIsDecorated(false);
  list->setColumnCount(static_cast<int>(std::size(kMessageColumns)));
  QStringList titles;
  for (const Column& c : kMessageColumns)
    titles << QString::fromLatin1(c.title);
  list->setHeaderLabels(titles);
  for (int i = 0; i < list->columnCount(); ++i) {
    list->setColumnWidth(i, kMessageColumns[i].width);
    // This aligns the header only; addMessageRow aligns the cells of each row.
    list->headerItem()->setTextAlignment(i, kMessageColumns[i].alignment);
  }
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setFrameShape(QFrame::NoFrame);
  list->setIconSize(QSize(kImageSize, kImageSize));
  list->setFont(font);
  list->setCursor(Qt::PointingHandCursor);
  return list;
}

// "3|5| text | Error" and the same line with a closing bar both give four fields, spaces kept. An
// empty line gives an empty list. Only one empty field is dropped, so "a||" gives "a" and an empty
// text.
QStringList splitMessageFields(const QString& line) {
  QStringList fields = line.split(QLatin1Char('|'));
  // Text after the last bar is a field only when there is some.
  if (fields.last().isEmpty()) fields.removeLast();
  return fields;
}

QTreeWidgetItem* addMessageRow(QTreeWidget& list, const QString& kind, const QString& col,
                               const QString& row, const QString& message, MessageImage image,
                               const QString& file) {
  // Passing the list to the constructor appends the row and makes the list its owner.
  auto* item = new QTreeWidgetItem(&list, QStringList{kind, col, row, message});
  item->setIcon(0, ilCompiler_16px(image));
  // For the main text the File cell stays empty and no path is stored, which is how messageFile
  // comes to return an empty text.
  if (!file.isEmpty()) {
    item->setText(kFileColumn, QFileInfo(file).fileName());
    item->setData(kFileColumn, kPathRole, file);
    item->setToolTip(kFileColumn, file);
  }
  for (int column : {kColColumn, kRowColumn})
    item->setTextAlignment(column, kMessageColumns[column].alignment);
  return item;
}

// "3|5| text | Error" becomes a row with type Error, column 5, row 3 and message "text": the
// fields are picked by position and reordered for the list.
void FillMessages(QTreeWidget& list, const QString& messageText, const QStringList& files) {
  // This deletes the old rows, so item pointers kept from before are invalid afterwards.
  list.clear();
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  qsizetype index = -1;
  for (const QString& line : messageText.split(lineBreak)) {
    if (line.trimmed().isEmpty()) continue;
    // Counted before the field check, so that a line with too few fields still uses up its entry
    // in "files" and later lines keep their own.
    ++index;
    const QStringList fields = splitMessageFields(line);
    if (fields.size() < kMinimumFields) continue;
    // value() gives an empty text for an index beyond the end of "files", where operator[] would
    // be out of range.
    addMessageRow(list, fields[3].trimmed(), fields[1].trimmed(), fields[0].trimmed(),
                  fields[2].trimmed(), imageOf(line), files.value(index));
  }
}

QString messageFile(const QTreeWidgetItem& item) {
  return item.data(kFileColumn, kPathRole).toString();
}

// On false, "place" is left untouched. Any whole number passes, including zero and negative ones.
bool messagePlace(const QTreeWidgetItem& item, MessagePlace& place) {
  if (item.columnCount() <= kMessageColumn) return false;
  bool colOk = false;
  bool rowOk = false;
  const int col = item.text(kColColumn).toInt(&colOk);
  const int row = item.text(kRowColumn).toInt(&rowOk);
  if (!colOk || !rowOk) return false;
  place = {col, row};
  return true;
}

}  // namespace tarvo::editor
