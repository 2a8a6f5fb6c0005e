#include "platform/ui/ButtonLook.h"

#include <algorithm>
#include <cstdint>

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include "platform/ui/QtBridge.h"

namespace platform {

namespace {

QFont CaptionFont(int pixels) {
  QFont font("Liberation Sans");
  font.setPixelSize(pixels);
  font.setBold(true);
  return font;
}

}  // namespace

Bitmap ButtonFace(int width, int height, bool highlighted) {
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return Bitmap();
  QPainter p(&image);
  QLinearGradient face(0, 0, 0, height);
  if (highlighted) {
    face.setColorAt(0.0, QColor(255, 214, 120));
    face.setColorAt(0.5, QColor(246, 160, 40));
    face.setColorAt(1.0, QColor(200, 110, 10));
  } else {
    face.setColorAt(0.0, QColor(92, 134, 196));
    face.setColorAt(0.5, QColor(52, 92, 160));
    face.setColorAt(1.0, QColor(30, 62, 120));
  }
  p.fillRect(image.rect(), face);
  // Raised edge: lit from the top left.
  p.setPen(highlighted ? QColor(255, 240, 200) : QColor(160, 190, 230));
  p.drawLine(0, 0, width - 1, 0);
  p.drawLine(0, 0, 0, height - 1);
  p.setPen(highlighted ? QColor(120, 60, 0) : QColor(10, 24, 60));
  p.drawLine(0, height - 1, width - 1, height - 1);
  p.drawLine(width - 1, 0, width - 1, height - 1);
  p.end();
  return FromQImage(image);
}

int DrawButtonCaption(Bitmap& picture, const std::string& caption, bool highlighted) {
  QImage image = ToQImage(picture);
  if (image.isNull()) return 0;
  const QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
  // The shadow lies one pixel right of the lettering, so it counts too.
  const int room = picture.Width() - 2 * kButtonCaptionMargin - 1;
  const auto width = [&](int pixels) {
    return int64_t{QFontMetrics(CaptionFont(pixels)).horizontalAdvance(text)};
  };
  int pixels = kButtonCaptionPixels;
  if (const int64_t full = width(pixels); full > room && full > 0) {
    // Widths grow about as the size: start at the size that should fit and
    // step to the largest that does, so a long caption costs a few measures.
    const int most = pixels;
    pixels = static_cast<int>(std::clamp<int64_t>(most * int64_t{room} / full, 1, most - 1));
    while (pixels > 1 && width(pixels) > room) --pixels;
    while (pixels + 1 < most && width(pixels + 1) <= room) ++pixels;
  }

  QPainter p(&image);
  p.setFont(CaptionFont(pixels));
  p.setRenderHint(QPainter::TextAntialiasing);
  const int w = image.width(), h = image.height();
  p.setPen(highlighted ? QColor(110, 50, 0) : QColor(6, 16, 40));
  p.drawText(QRect(1, 1, w, h), Qt::AlignCenter, text);
  p.setPen(highlighted ? QColor(30, 20, 0) : QColor(255, 255, 255));
  p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, text);
  p.end();
  picture = FromQImage(image);
  return pixels;
}

}  // namespace platform
