// Sticker-style character pictures (menus, versus splash, help screens): the laid-out model
// rendered in three-quarter view facing right, outlined and cropped to its silhouette.
#pragma once

#include <QImage>
#include <QString>

namespace CharacterPicture
{

// Null image (and the error) when the character's files cannot be read.
QImage render(const QString &resourcesDir, const QString &type, int maxWidth, int maxHeight, QString *error);

// Alpha-dilated ink outline around a picture on transparent background.
QImage outlined(const QImage &picture, int width);

// Crops to the non-transparent pixels.
QImage cropToContent(const QImage &picture, int margin);

} // namespace CharacterPicture
