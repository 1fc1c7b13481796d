#pragma once
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

// The program's own pictures, painted in code: the main frame's background picture, the
// picture of the About box and the window icon (a tour bus on the road at dusk).
namespace Artwork {

// The background picture's size on the frame's empty area, in pixels (3720 by 2700 twips).
constexpr int BackgroundWidth = 248;
constexpr int BackgroundHeight = 180;

// The background picture into the rectangle, with a caption below the bus (the company's name;
// the program's name when it is empty).
void paintBackground(QPainter& painter, const QRect& rect, const QString& caption);
// A square picture of the bus alone.
QPixmap emblem(int size);
QIcon windowIcon();

} // namespace Artwork
