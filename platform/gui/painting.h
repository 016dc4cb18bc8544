// Drawing on caller-owned images with QPainter, antialiasing off, by the rules scripts are
// written for: rectangles, ellipses and fills cover X1 .. X2 - 1 and Y1 .. Y2 - 1, a line
// leaves out its end point, a text's cell starts at the given top.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <span>

#include "platform/gui_module.h"

namespace tarvo::platform {

// A colour value (red in the low byte; 0x80000000 + index a system colour) as Qt's colour.
QColor ColorOf(uint32_t color);

void PaintShape(const TarvoImage& image, const TarvoPaint& paint, int shape,
                std::span<const int32_t> coords, const QString& text);

// The font a paint's font fields describe.
QFont FontOf(const TarvoPaint& paint);

QSize MeasureText(const TarvoPaint& paint, const QString& text);

}  // namespace tarvo::platform
