// Simple drawings for the action pictures: a few shapes (page, folder, disk) and marks on them.
#include "editor/buttonimages.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tarvo::editor {
namespace {

// Pictures are painted by number: buttonImage prepares a transparent square pixmap of this size,
// draw chooses the shapes for the number, and the small helpers paint them. Coordinates are fixed
// for a 22-unit square, so changing the size alone would not scale the drawings. The helpers share
// one painter whose pen, brush and font persist between calls, so a step that needs other settings
// must set them itself. Later shapes cover earlier ones, which makes the order of calls part of
// the picture.
constexpr int kSize = 22;

const QColor kOutline(64, 64, 64);
const QColor kPaper(255, 255, 255);
const QColor kFolder(240, 200, 80);
const QColor kBlue(40, 90, 180);
const QColor kGreen(30, 150, 50);
const QColor kRed(200, 40, 40);

// Draws a sheet whose top right corner is cut off by 5 units, so r should be wider and higher than
// that. Coordinates ending in .5 centre a one-unit pen on a pixel row or column, which keeps
// straight edges sharp under antialiasing.
void page(QPainter& p, QRectF r) {
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - 5, r.top());
  path.lineTo(r.right(), r.top() + 5);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  // Closing the path supplies the left edge, which has no lineTo of its own.
  path.closeSubpath();
  p.setPen(kOutline);
  p.setBrush(kPaper);
  p.drawPath(path);
}

void textLines(QPainter& p, QRectF r, const QColor& color) {
  p.setPen(QPen(color, 1));
  // Lines start 7 below the top, clear of the cut corner, and stop short of the bottom edge. For
  // the sheet in draw, from 2.5 to 19.5, they fall at 9.5, 12.5 and 15.5.
  for (qreal y = r.top() + 7; y < r.bottom() - 2; y += 3)
    p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

void folder(QPainter& p, const QColor& color) {
  p.setPen(kOutline);
  p.setBrush(color);
  p.drawRect(QRectF(2.5, 6.5, 17, 12));
  // The tab ends at 6.5, exactly where the body begins, so the two outlines share that line.
  p.drawRect(QRectF(2.5, 4.5, 7, 2));
}

void disk(QPainter& p) {
  p.setPen(kOutline);
  p.setBrush(kBlue);
  // The body comes first because the two smaller rectangles are painted over it; the pen stays the
  // same for all three.
  p.drawRect(QRectF(3.5, 3.5, 15, 15));
  p.setBrush(kPaper);
  p.drawRect(QRectF(6.5, 3.5, 9, 6));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRectF(6.5, 12.5, 9, 6));
}

void glyph(QPainter& p, QRectF r, const QString& text, const QColor& color, int pixels) {
  QFont font(QStringLiteral("Sans"));
  // A size in pixels keeps the letter in proportion to the picture whatever the screen's
  // resolution; a point size would vary with it.
  font.setPixelSize(pixels);
  font.setBold(true);
  p.setFont(font);
  p.setPen(color);
  p.drawText(r, Qt::AlignCenter, text);
}

void circleGlyph(QPainter& p, const QString& text) {
  p.setPen(kOutline);
  p.setBrush(kBlue);
  p.drawEllipse(QRectF(2.5, 2.5, 17, 17));
  // This square and the circle share the centre (11, 11), so centring the text in one centres it
  // in the other.
  glyph(p, QRectF(2, 2, 18, 18), text, kPaper, 13);
}

void magnifier(QPainter& p) {
  p.setPen(QPen(kOutline, 2));
  p.setBrush(QColor(200, 230, 255));
  p.drawEllipse(QRectF(3, 3, 11, 11));
  p.setPen(QPen(kOutline, 3, Qt::SolidLine, Qt::RoundCap));
  // The handle starts just outside the lens, whose rim passes near (12.4, 12.4) on the diagonal;
  // the thick round-capped pen closes the gap.
  p.drawLine(QPointF(13, 13), QPointF(19, 19));
}

void scissors(QPainter& p) {
  p.setPen(QPen(kOutline, 1.5));
  p.drawLine(QPointF(6, 3), QPointF(14, 15));
  p.drawLine(QPointF(16, 3), QPointF(8, 15));
  // Clears any fill left on the painter, so that the two rings stay hollow.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kRed, 2));
  p.drawEllipse(QRectF(3, 14, 5, 5));
  p.drawEllipse(QRectF(14, 14, 5, 5));
}

void clipboard(QPainter& p) {
  p.setPen(kOutline);
  p.setBrush(QColor(170, 120, 60));
  p.drawRect(QRectF(3.5, 3.5, 13, 16));
  p.setBrush(QColor(180, 180, 180));
  p.drawRect(QRectF(7.5, 2.5, 5, 3));
  // Painted last so that the sheet covers the lower right part of the board.
  page(p, QRectF(9.5, 8.5, 10, 12));
}

void calendar(QPainter& p) {
  p.setPen(kOutline);
  p.setBrush(kPaper);
  p.drawRect(QRectF(2.5, 4.5, 17, 15));
  p.setBrush(kRed);
  p.drawRect(QRectF(2.5, 4.5, 17, 4));
  p.setPen(kOutline);
  // Gives twelve dots, at x 5, 9, 13 and 17 and y 11, 14 and 17, below the red strip that ends at
  // 8.5.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col)
      p.drawPoint(QPointF(5 + col * 4, 11 + row * 3));
}

void draw(QPainter& p, int index) {
  const QRectF sheet(4.5, 2.5, 13, 17);
  switch (index) {
    case 0:  // new
      page(p, sheet);
      glyph(p, QRectF(9, 0, 13, 10), QStringLiteral("*"), QColor(230, 160, 0), 12);
      break;
    case 1:  // open
      folder(p, kFolder);
      break;
    case 2:  // save
      disk(p);
      break;
    case 3:  // save as
      disk(p);
      p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(12, 19), QPointF(20, 11));
      break;
    case 4:  // listing of the compiled script
      p.setPen(kOutline);
      p.setBrush(Qt::black);
      p.drawRect(QRectF(2.5, 3.5, 17, 15));
      // The rectangle begins above the picture to cancel the 7-unit margin of textLines: the lines
      // fall at 5.5, 8.5, 11.5 and 14.5, inside the black box.
      textLines(p, QRectF(2.5, -1.5, 17, 20), kRed);
      break;
    case 5:  // help contents
      circleGlyph(p, QStringLiteral("?"));
      break;
    case 8:  // script page (compiler, HTML export, file name)
      page(p, sheet);
      textLines(p, sheet, kBlue);
      break;
    case 9:  // about
      circleGlyph(p, QStringLiteral("i"));
      break;
    case 10:  // cut
      scissors(p);
      break;
    case 11:  // copy
      page(p, QRectF(2.5, 2.5, 11, 14));
      // The second sheet is shifted by 6 and 4 units and hides part of the first.
      page(p, QRectF(8.5, 6.5, 11, 14));
      break;
    case 12:  // paste
      clipboard(p);
      break;
    case 13:  // find, replace
      magnifier(p);
      break;
    case 15:  // go to line
      textLines(p, QRectF(6, 0, 15, 22), kOutline);
      p.setPen(QPen(kGreen, 2.5));
      p.drawLine(QPointF(2, 11), QPointF(9, 11));
      p.drawLine(QPointF(6, 7.5), QPointF(9.5, 11));
      p.drawLine(QPointF(6, 14.5), QPointF(9.5, 11));
      break;
    case 18:  // directory
      folder(p, QColor(150, 180, 230));
      break;
    case 19:  // debug output
      p.setPen(kOutline);
      p.setBrush(kPaper);
      p.drawRect(QRectF(2.5, 3.5, 17, 15));
      glyph(p, QRectF(3, 4, 16, 14), QStringLiteral(">_"), QColor(0, 0, 128), 10);
      break;
    // The braces limit the scope of triangle; without them the later case labels would jump past
    // its initialisation, which C++ does not allow.
    case 20: {  // run
      QPolygonF triangle({QPointF(5, 3), QPointF(19, 11), QPointF(5, 19)});
      p.setPen(kOutline);
      p.setBrush(kGreen);
      p.drawPolygon(triangle);
      break;
    }
    case 21:  // syntax check
      p.setPen(QPen(kGreen, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(3, 11), QPointF(9, 17), QPointF(19, 4)}));
      break;
    case 22:  // date
      calendar(p);
      break;
    case 23:  // stop
      p.setPen(kOutline);
      p.setBrush(kRed);
      p.drawRect(QRectF(5.5, 5.5, 11, 11));
      break;
    // Numbers without a case, such as 6, 7 or 14, paint nothing and leave the pixmap transparent.
    default:
      break;
  }
}

}  // namespace

// A QPixmap needs the GUI application object, so this must not be called before that exists.
QIcon buttonImage(int index) {
  QPixmap pm(kSize, kSize);
  // A new pixmap has undefined contents, so it must be cleared before painting.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p, index);
  // Painting must be finished before the pixmap is handed to the icon; otherwise the painter would
  // still be active on it.
  p.end();
  return QIcon(pm);
}

}  // namespace tarvo::editor
