// Image areas and glyph buttons.
#include "platform/gui/painted_peers.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>
#include <algorithm>

namespace tarvo::platform {

// Draws what the style doesn't: an image area puts its stored image at its origin unscaled, and
// the two glyph buttons let the style draw a bare face, then call PaintFace. PaintFace gets the
// glyph for the button's state from StateImage, measures the caption and asks PlaceGlyph where
// both go. PlaceGlyph works on sizes alone, so an absent glyph or caption must come in as 0 by 0,
// not as an invalid size.
void TImageArea::SetImage(QImage image) {
  fImage = std::move(image);
  update();
}

void TImageArea::paintEvent(QPaintEvent*) {
  if (fImage.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, fImage);
}

TGlyphPlacement PlaceGlyph(QSize client, QSize glyph, QSize text, int layout, int margin,
                           int spacing) {
  const bool sideBySide = layout <= 1;
  const auto along = [sideBySide](QSize s) { return sideBySide ? s.width() : s.height(); };
  const int room = along(client), g = along(glyph), t = along(text);
  // With one of the two absent there is nothing to keep apart, and leftover spacing would push the
  // other off centre. A lone caption 40 wide in 100 with margin -1 lands at 30.
  if (g == 0 || t == 0) spacing = 0;
  if (margin < 0) {
    if (spacing < 0) {
      // Room 100, glyph 16 and caption 40 leave 44, so the gaps are 14: glyph at 14, caption at
      // 44. The division's remainder stays past the caption.
      margin = spacing = (room - g - t) / 3;
    } else {
      margin = (room - g - spacing - t) / 2;
    }
  } else if (spacing < 0) {
    spacing = (room - margin - g - t) / 2;
  }
  int glyphAt = margin, textAt = margin + g + spacing;
  // These layouts count from the far edge: room 100, margin 4, glyph 16, spacing 4 and caption 40
  // give glyph 80 and caption 36.
  if (layout == 1 || layout == 3) {
    glyphAt = room - margin - g;
    textAt = glyphAt - spacing - t;
  }
  const auto across = [&](QSize s) {
    return sideBySide ? (client.height() - s.height()) / 2 : (client.width() - s.width()) / 2;
  };
  if (sideBySide) return {{glyphAt, across(glyph)}, {textAt, across(text)}};
  return {{across(glyph), glyphAt}, {across(text), textAt}};
}

// A state without an image of its own shows the up image; a disabled one greys it.
QImage TGlyphFace::StateImage(QAbstractButton& button, bool down) const {
  if (fStrip.isNull()) {
    const QIcon icon = button.icon();
    if (icon.isNull()) return {};
    return icon.pixmap(button.iconSize(), button.isEnabled() ? QIcon::Normal : QIcon::Disabled)
        .toImage();
  }
  const int count = std::clamp(Count, 1, 4);
  const int width = fStrip.width() / count;
  if (width == 0) return {};
  // Disabled wins over pressed, and pressed over staying down. The two tests below then step back
  // to an image the strip has: down becomes pressed in a strip of three, up in a shorter one.
  int state = !button.isEnabled() ? 1 : button.isDown() ? 2 : down ? 3 : 0;
  if (state == 3 && count < 4) state = count == 3 ? 2 : 0;
  if (state == 2 && count < 3) state = 0;
  const QImage up = fStrip.copy(0, 0, width, fStrip.height());
  if (state == 1 && count < 2) {
    QStyleOption option;
    option.initFrom(&button);
    return button.style()
        ->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(up), &option)
        .toImage();
  }
  return state == 0 ? up : fStrip.copy(state * width, 0, width, fStrip.height());
}

void TGlyphFace::PaintFace(QPainter& painter, QAbstractButton& button, bool down) const {
  const QImage glyph = StateImage(button, down);
  const QString text = button.text();
  const QSize textSize =
      text.isEmpty() ? QSize(0, 0) : QFontMetrics(button.font()).size(Qt::TextShowMnemonic, text);
  const TGlyphPlacement at = PlaceGlyph(button.size(), glyph.isNull() ? QSize(0, 0) : glyph.size(),
                                        textSize, Layout, Margin, Spacing);
  if (!glyph.isNull()) painter.drawImage(at.Glyph, glyph);
  if (!text.isEmpty())
    button.style()->drawItemText(&painter, QRect(at.Text, textSize),
                                 Qt::AlignCenter | Qt::TextShowMnemonic, button.palette(),
                                 button.isEnabled(), text, QPalette::ButtonText);
}

void TGlyphPushButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  option.icon = QIcon();
  painter.drawControl(QStyle::CE_PushButton, option);
  PaintFace(painter, *this, false);
}

void TGlyphToolButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  option.text.clear();
  option.icon = QIcon();
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
  PaintFace(painter, *this, isChecked());
}

}  // namespace tarvo::platform
