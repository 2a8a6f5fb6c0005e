/*
 * Builds the window's built-in layout from resources compiled into the program: the skin bitmap,
 * the raw mask bytes, and for each button a normal and a hover bitmap plus a caption. A missing or
 * unreadable resource throws a runtime_error naming it.
 */
#include <QFile>
#include <stdexcept>

#include "app/MainWindow.h"
#include "platform/BmpReader.h"

// Resources of a static library must be registered by name, from the
// global namespace.
static void InitLayoutResources() {
  Q_INIT_RESOURCE(layout);
}

namespace app {

namespace {

QByteArray ResourceBytes(const QString& name) {
  QFile file(":/layout/" + name);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("Missing built-in resource " + name.toStdString());
  return file.readAll();
}

platform::Bitmap ResourceBitmap(const QString& name) {
  const QByteArray bytes = ResourceBytes(name);
  std::optional<platform::Bitmap> bitmap = platform::ReadBmp(
      std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size()));
  if (!bitmap) throw std::runtime_error("Damaged built-in resource " + name.toStdString());
  return std::move(*bitmap);
}

// What the stored button pictures say.
constexpr std::array<const char*, 6> kButtonCaptions = {"Программы", "Интернет", "Обучение",
                                                        "Продукты",  "Справка",  "Выход"};

}  // namespace

StoredLayout BuiltInLayout() {
  // Registration has to come before any read of ":/layout/" paths, or every open fails and throws.
  InitLayoutResources();
  StoredLayout layout;
  layout.skin = ResourceBitmap("skin.bmp");
  const QByteArray mask = ResourceBytes("mask2.bin");
  layout.mask2.assign(mask.begin(), mask.end());
  for (int k = 1; k <= TForm1::kButtonCount; ++k) {
    layout.normal[k - 1] = ResourceBitmap(QString("button%1.bmp").arg(k));
    layout.highlighted[k - 1] = ResourceBitmap(QString("button%1-hover.bmp").arg(k));
    // Button k takes button{k}.bmp, button{k}-hover.bmp and caption k-1, so kButtonCount must not
    // exceed the six captions.
    layout.captions[k - 1] = kButtonCaptions[k - 1];
  }
  return layout;
}

}  // namespace app
