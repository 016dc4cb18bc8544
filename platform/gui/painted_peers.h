// Peer widgets that paint what the script's side gives them: an area showing an image, and
// buttons that lay out their glyph and caption themselves.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QSize>
#include <QToolButton>
#include <QWidget>
#include <cstdint>

namespace tarvo::platform {

// Shows its image at its top left; where the image is see-through (alpha 0), what lies behind
// the area shows.
class TImageArea : public QWidget {
 public:
  using QWidget::QWidget;
  void SetImage(QImage image);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage fImage;
};

// Where a glyph and a caption go in a button of some size, as the script lays them out.
struct TGlyphPlacement {
  QPoint Glyph;
  QPoint Text;
};

// [layout]: 0 glyph before the caption, 1 after it, 2 above it, 3 below it. [margin] is the
// glyph's distance from its edge, -1 to centre glyph and caption together; [spacing] the
// distance between them, -1 to centre the caption in the room past the glyph (with a margin
// of -1 too, margin and spacing are equal). Across, both are centred.
TGlyphPlacement PlaceGlyph(QSize client, QSize glyph, QSize text, int layout, int margin,
                           int spacing);

// What a glyph button keeps: the glyph strip of up to four images side by side (up, disabled,
// pressed, down), how many it holds, and the layout. Without a strip the button's icon is the
// glyph.
class TGlyphFace {
 public:
  virtual ~TGlyphFace() = default;
  void SetStrip(QImage strip) { fStrip = std::move(strip); }
  int Layout = 0;
  int Margin = -1;
  int Spacing = 4;
  int Count = 1;

 protected:
  // Paints the glyph and caption of [button] over the face the style drew; [down] for a
  // button that stays down.
  void PaintFace(QPainter& painter, QAbstractButton& button, bool down) const;

 private:
  QImage StateImage(QAbstractButton& button, bool down) const;
  QImage fStrip;
};

// Push and tool buttons that draw their face through the style, without text or icon, then
// their glyph and caption where the layout puts them.
class TGlyphPushButton : public QPushButton, public TGlyphFace {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TGlyphToolButton : public QToolButton, public TGlyphFace {
 public:
  using QToolButton::QToolButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tarvo::platform
