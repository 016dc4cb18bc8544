// QPainter over the caller's pixels: pens, brushes, fonts, pen modes and the shapes.
#include "platform/gui/painting.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPolygon>
#include <cmath>

namespace tarvo::platform {
namespace {

// System colours by index, as the palette of the application gives them.
QColor SystemColor(uint32_t index) {
  const QPalette palette = QApplication::palette();
  using R = QPalette::ColorRole;
  using G = QPalette::ColorGroup;
  switch (index) {
    case 0:
      return palette.color(R::Mid);  // scroll bar
    case 1:
      return palette.color(R::Window);  // background (desktop)
    case 2:
      return palette.color(R::Highlight);  // active caption
    case 3:
      return palette.color(G::Inactive, R::Highlight);
    case 4:
      return palette.color(R::Window);  // menu
    case 5:
      return palette.color(R::Base);  // window
    case 6:
      return palette.color(R::Shadow);  // window frame
    case 7:
      return palette.color(R::WindowText);  // menu text
    case 8:
      return palette.color(R::Text);  // window text
    case 9:
      return palette.color(R::HighlightedText);  // caption text
    case 10:
      return palette.color(R::Window);  // active border
    case 11:
      return palette.color(R::Window);  // inactive border
    case 12:
      return palette.color(R::Dark);  // application work space
    case 13:
      return palette.color(R::Highlight);
    case 14:
      return palette.color(R::HighlightedText);
    case 15:
      return palette.color(R::Button);  // button face
    case 16:
      return palette.color(R::Dark);  // button shadow
    case 17:
      return palette.color(G::Disabled, R::Text);  // grey text
    case 18:
      return palette.color(R::ButtonText);
    case 19:
      return palette.color(G::Inactive, R::HighlightedText);
    case 20:
      return palette.color(R::Light);  // button highlight
    case 21:
      return palette.color(R::Shadow);  // 3D dark shadow
    case 22:
      return palette.color(R::Midlight);  // 3D light
    case 23:
      return palette.color(R::ToolTipText);
    case 24:
      return palette.color(R::ToolTipBase);
    default:
      return Qt::black;
  }
}

constexpr uint32_t kColorDefault = 0x20000000;
// What clDefault stands for: the window text for pens and fonts, the window for brushes.
constexpr uint32_t kWindowText = 0x80000008;
constexpr uint32_t kWindow = 0x80000005;

QImage Wrap(const TarvoImage& image) {
  return QImage(reinterpret_cast<uchar*>(image.Pixels), image.Width, image.Height, image.Width * 4,
                QImage::Format_RGB32);
}

Qt::PenStyle PenStyleOf(int32_t style) {
  switch (style) {
    case 1:
      return Qt::DashLine;
    case 2:
      return Qt::DotLine;
    case 3:
      return Qt::DashDotLine;
    case 4:
      return Qt::DashDotDotLine;
    case 5:
      return Qt::NoPen;
    default:
      return Qt::SolidLine;  // psSolid, psInsideFrame
  }
}

Qt::BrushStyle BrushStyleOf(int32_t style) {
  switch (style) {
    case 1:
      return Qt::NoBrush;
    case 2:
      return Qt::HorPattern;
    case 3:
      return Qt::VerPattern;
    case 4:
      return Qt::FDiagPattern;  // bsFDiagonal: falling to the right
    case 5:
      return Qt::BDiagPattern;  // bsBDiagonal: rising to the right
    case 6:
      return Qt::CrossPattern;
    case 7:
      return Qt::DiagCrossPattern;
    default:
      return Qt::SolidPattern;
  }
}

// Pen modes: pmBlack, pmWhite and pmNop draw a fixed colour or nothing; the others combine
// the pen with what is there.
struct TModeEffect {
  QPainter::CompositionMode Mode;
  int Fixed;  // 0: the pen's colour; 1 black; 2 white; 3 nothing
};

TModeEffect ModeOf(int32_t mode) {
  using C = QPainter::CompositionMode;
  switch (mode) {
    case 0:
      return {C::CompositionMode_SourceOver, 1};
    case 1:
      return {C::CompositionMode_SourceOver, 2};
    case 2:
      return {C::CompositionMode_SourceOver, 3};
    case 3:
      return {C::RasterOp_NotDestination, 0};
    case 5:
      return {C::RasterOp_NotSource, 0};
    case 6:
      return {C::RasterOp_SourceOrNotDestination, 0};  // pmMergePenNot
    case 7:
      return {C::RasterOp_SourceAndNotDestination, 0};  // pmMaskPenNot
    case 8:
      return {C::RasterOp_NotSourceOrDestination, 0};  // pmMergeNotPen
    case 9:
      return {C::RasterOp_NotSourceAndDestination, 0};  // pmMaskNotPen
    case 10:
      return {C::RasterOp_SourceOrDestination, 0};  // pmMerge
    case 11:
      return {C::RasterOp_NotSourceAndNotDestination, 0};  // pmNotMerge
    case 12:
      return {C::RasterOp_SourceAndDestination, 0};  // pmMask
    case 13:
      return {C::RasterOp_NotSourceOrNotDestination, 0};  // pmNotMask
    case 14:
      return {C::RasterOp_SourceXorDestination, 0};  // pmXor
    case 15:
      return {C::RasterOp_NotSourceXorDestination, 0};  // pmNotXor
    default:
      return {C::CompositionMode_SourceOver, 0};  // pmCopy
  }
}

// The angle of the ray from the box's centre to (x, y), counter-clockwise from three o'clock
// as the eye sees it, in sixteenths of a degree.
int AngleTo(const QRectF& box, int32_t x, int32_t y) {
  const QPointF c = box.center();
  const double degrees = std::atan2(c.y() - y, x - c.x()) * 180.0 / M_PI;
  return static_cast<int>(std::lround(degrees * 16));
}

class TShapePainter {
 public:
  TShapePainter(const TarvoImage& image, const TarvoPaint& paint)
      : fImage(Wrap(image)), fPainter(&fImage), fPaint(paint) {
    fPainter.setRenderHint(QPainter::Antialiasing, false);
    fPainter.setRenderHint(QPainter::TextAntialiasing, false);
    const TModeEffect effect = ModeOf(paint.PenMode);
    fPainter.setCompositionMode(effect.Mode);
    QColor penColor = ColorOf(paint.PenColor == kColorDefault ? kWindowText : paint.PenColor);
    if (effect.Fixed == 1) penColor = Qt::black;
    if (effect.Fixed == 2) penColor = Qt::white;
    QPen pen(penColor, std::max(paint.PenWidth, 1), PenStyleOf(paint.PenStyle), Qt::FlatCap,
             Qt::MiterJoin);
    if (effect.Fixed == 3) pen.setStyle(Qt::NoPen);
    fPenWidth = pen.style() == Qt::NoPen ? 0 : pen.width();
    fPainter.setPen(pen);
    const uint32_t brushColor = paint.BrushColor == kColorDefault ? kWindow : paint.BrushColor;
    QBrush brush(ColorOf(brushColor), BrushStyleOf(paint.BrushStyle));
    fPainter.setBrush(brush);
    fPainter.setBackgroundMode(Qt::TransparentMode);
  }

  void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    fPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    fPainter.fillRect(
        QRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)),
        fPainter.brush());
  }

  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (fPenWidth == 0 || (x1 == x2 && y1 == y2)) return;
    // A thin line leaves out its end point: the pixel there is put back as it was.
    const bool thin = fPenWidth == 1 && fImage.rect().contains(x2, y2);
    const QRgb end = thin ? fImage.pixel(x2, y2) : 0;
    fPainter.drawLine(x1, y1, x2, y2);
    if (thin) {
      fPainter.end();
      fImage.setPixel(x2, y2, end);
    }
  }

  // The outline of a box covering x1 .. x2 - 1: Qt strokes one pixel past a rectangle's right
  // and bottom edge, so the box it is given is one smaller.
  QRectF OutlineBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    const int32_t l = std::min(x1, x2), t = std::min(y1, y2);
    const int32_t r = std::max(x1, x2), b = std::max(y1, y2);
    if (fPenWidth <= 1) return QRectF(l, t, r - l - 1, b - t - 1);
    // A wide pen keeps inside the box: its centre line runs half its width in.
    const double half = fPenWidth / 2.0;
    return QRectF(l + half, t + half, r - l - fPenWidth, b - t - fPenWidth);
  }

  void Box(int shape, std::span<const int32_t> c) {
    const int32_t x1 = c[0], y1 = c[1], x2 = c[2], y2 = c[3];
    if (x1 == x2 || y1 == y2) return;
    const QRectF box = OutlineBox(x1, y1, x2, y2);
    if (fPenWidth == 0) {
      // Without a pen the brush alone covers the whole box.
      const QRectF whole(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
      if (shape == tsRectangle) {
        fPainter.fillRect(whole, fPainter.brush());
      } else if (shape == tsEllipse) {
        fPainter.drawEllipse(whole);
      } else {
        fPainter.drawRoundedRect(whole, c[4] / 2.0, c[5] / 2.0);
      }
      return;
    }
    if (shape == tsRectangle) fPainter.drawRect(box);
    if (shape == tsEllipse) fPainter.drawEllipse(box);
    if (shape == tsRoundRect) fPainter.drawRoundedRect(box, c[4] / 2.0, c[5] / 2.0);
  }

  void Curve(int shape, std::span<const int32_t> c) {
    const QRectF box = OutlineBox(c[0], c[1], c[2], c[3]);
    if (box.width() < 0 || box.height() < 0) return;
    const int start = AngleTo(box, c[4], c[5]);
    int span = AngleTo(box, c[6], c[7]) - start;
    if (span <= 0) span += 360 * 16;
    if (shape == tsArc) fPainter.drawArc(box, start, span);
    if (shape == tsChord) fPainter.drawChord(box, start, span);
    if (shape == tsPie) fPainter.drawPie(box, start, span);
  }

  void Polygon(std::span<const int32_t> c) {
    QPolygon points;
    for (size_t i = 0; i + 1 < c.size(); i += 2)
      points << QPoint(c[i], c[i + 1]);
    fPainter.drawPolygon(points);
  }

  void Text(int32_t x, int32_t y, const QString& text) {
    const QFont font = FontOf(fPaint);
    const QFontMetrics metrics(font);
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    fPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (fPaint.BrushStyle != 1) fPainter.fillRect(cell, fPainter.brush());
    fPainter.setFont(font);
    fPainter.setPen(ColorOf(fPaint.FontColor == kColorDefault ? kWindowText : fPaint.FontColor));
    fPainter.drawText(QPoint(x, y + metrics.ascent()), text);
  }

 private:
  QImage fImage;
  QPainter fPainter;
  const TarvoPaint& fPaint;
  int fPenWidth = 1;
};

}  // namespace

QFont FontOf(const TarvoPaint& paint) {
  QFont font = QApplication::font();
  const QString name = QString::fromUtf8(paint.FontName ? paint.FontName : "");
  if (!name.isEmpty() && name.compare("default", Qt::CaseInsensitive) != 0) font.setFamily(name);
  if (paint.FontPixels > 0) font.setPixelSize(paint.FontPixels);
  font.setBold(paint.FontStyle & 1);
  font.setItalic(paint.FontStyle & 2);
  font.setUnderline(paint.FontStyle & 4);
  font.setStrikeOut(paint.FontStyle & 8);
  if (paint.FontPitch == 2) font.setFixedPitch(true);
  return font;
}

QColor ColorOf(uint32_t color) {
  if ((color & 0xFF000000u) == 0x80000000u) return SystemColor(color & 0xFFFFFF);
  return QColor(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
}

void PaintShape(const TarvoImage& image, const TarvoPaint& paint, int shape,
                std::span<const int32_t> coords, const QString& text) {
  static constexpr size_t kCoords[] = {4, 4, 4, 4, 6, 8, 8, 8, 0, 2};
  if (shape < tsLine || shape > tsText || coords.size() < kCoords[shape]) return;
  TShapePainter painter(image, paint);
  switch (shape) {
    case tsLine:
      painter.Line(coords[0], coords[1], coords[2], coords[3]);
      break;
    case tsFillRect:
      painter.FillRect(coords[0], coords[1], coords[2], coords[3]);
      break;
    case tsRectangle:
    case tsEllipse:
    case tsRoundRect:
      painter.Box(shape, coords);
      break;
    case tsArc:
    case tsChord:
    case tsPie:
      painter.Curve(shape, coords);
      break;
    case tsPolygon:
      painter.Polygon(coords);
      break;
    case tsText:
      painter.Text(coords[0], coords[1], text);
      break;
  }
}

QSize MeasureText(const TarvoPaint& paint, const QString& text) {
  const QFontMetrics metrics(FontOf(paint));
  return QSize(metrics.horizontalAdvance(text), metrics.height());
}

}  // namespace tarvo::platform
