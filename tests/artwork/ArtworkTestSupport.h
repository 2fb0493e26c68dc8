// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>

namespace velloran::test {

// An encoded image of one colour.
inline QByteArray encodedImage(QSize size, QColor colour, const char *format = "PNG",
                               QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone)
{
    // ARGB32 keeps the alpha of the fill colour, so a translucent colour reaches the encoder as
    // translucent.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Only orientation metadata is set here; the pixels are written as filled, and a format that
    // cannot store the transformation ignores it.
    writer.setTransformation(transformation);
    writer.write(image);
    return bytes;
}

} // namespace velloran::test
