#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace devdb {

// A company logo for the demo data: the bytes of a Windows BMP file (24 bits
// per pixel, bottom-up rows), the format the host keeps in EMPRESA.LOGOTIPO.
// Made by hand so the demo database looks the same on every machine.
QByteArray makeLogoBitmap(int width, int height, quint32 backgroundRgb, quint32 markRgb);

} // namespace devdb
