/*
 * Paints a coach and its surroundings with QPainter alone, without image files. paintBus is the
 * shared part: it draws into whatever box it is given, and both the captioned dusk scene and the
 * square emblem place the coach by choosing that box. The window icon is a set of such emblems.
 * Positions are mostly fractions of the target rectangle, so the pictures scale with it, and the
 * painting order matters because later shapes cover earlier ones.
 */
#include "shell/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Artwork {

namespace {

// A coach seen from the side, drawn into a box whose width is four times its height/1.6.
void paintBus(QPainter& p, const QRectF& box)
{
    // The coach takes the proportions of the box: 3.6 to 1 in the background, 3 to 1 in the
    // emblem. The painter's pen and brush are left changed, so a caller that goes on painting must
    // set its own.
    const qreal w = box.width();
    const qreal h = box.height();
    const qreal x = box.left();
    const qreal y = box.top();

    // Body: a long box with a rounded, slightly raked front on the right.
    QPainterPath body;
    body.moveTo(x + 0.03 * w, y + 0.10 * h);
    body.lineTo(x + 0.86 * w, y + 0.10 * h);
    body.quadTo(x + 0.97 * w, y + 0.12 * h, x + 0.985 * w, y + 0.40 * h);
    body.lineTo(x + 0.995 * w, y + 0.80 * h);
    body.quadTo(x + 0.995 * w, y + 0.86 * h, x + 0.95 * w, y + 0.86 * h);
    body.lineTo(x + 0.05 * w, y + 0.86 * h);
    body.quadTo(x + 0.01 * w, y + 0.86 * h, x + 0.01 * w, y + 0.80 * h);
    body.lineTo(x + 0.01 * w, y + 0.16 * h);
    body.quadTo(x + 0.01 * w, y + 0.10 * h, x + 0.03 * w, y + 0.10 * h);
    body.closeSubpath();
    QLinearGradient paint(box.topLeft(), box.bottomLeft());
    paint.setColorAt(0.0, QColor(0xfb, 0xfb, 0xf7));
    paint.setColorAt(1.0, QColor(0xd9, 0xdc, 0xe0));
    // The outline grows with the coach but never falls below one pixel: a coach 173 wide gets
    // about 1.08, one 41 wide gets 1.
    p.setPen(QPen(QColor(0x2b, 0x33, 0x40), qMax<qreal>(1.0, w / 160)));
    p.setBrush(paint);
    p.drawPath(body);

    // Windows: a dark band with pillars, and the windscreen.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x27, 0x3a, 0x52));
    const qreal top = y + 0.20 * h;
    const qreal bottom = y + 0.46 * h;
    const int panes = 7;
    const qreal left = x + 0.05 * w;
    const qreal right = x + 0.80 * w;
    const qreal gap = 0.012 * w;
    // Seven panes and the six gaps between them fill the band exactly: (0.75 - 6 * 0.012) / 7
    // makes a pane about 0.097 of the width. Another number of panes keeps the band's ends where
    // they are.
    const qreal pane = (right - left - gap * (panes - 1)) / panes;
    for (int i = 0; i < panes; ++i)
        p.drawRoundedRect(QRectF(left + i * (pane + gap), top, pane, bottom - top), 2, 2);
    QPainterPath screen;
    screen.moveTo(x + 0.83 * w, top);
    screen.lineTo(x + 0.90 * w, top);
    screen.quadTo(x + 0.955 * w, top + 0.02 * h, x + 0.968 * w, y + 0.50 * h);
    screen.lineTo(x + 0.83 * w, y + 0.50 * h);
    screen.closeSubpath();
    p.drawPath(screen);

    // A stripe along the side, and the door.
    p.setBrush(QColor(0xc8, 0x55, 0x2c));
    p.drawRect(QRectF(x + 0.012 * w, y + 0.56 * h, 0.975 * w, 0.07 * h));
    p.setBrush(QColor(0x8f, 0x97, 0xa3));
    p.drawRect(QRectF(x + 0.835 * w, y + 0.53 * h, 0.07 * w, 0.30 * h));

    // Lamps.
    p.setBrush(QColor(0xff, 0xe0, 0x8a));
    p.drawEllipse(QRectF(x + 0.965 * w, y + 0.70 * h, 0.022 * w, 0.08 * h));
    p.setBrush(QColor(0xd0, 0x3a, 0x2f));
    p.drawRect(QRectF(x + 0.012 * w, y + 0.70 * h, 0.012 * w, 0.09 * h));

    // Wheels.
    const qreal r = 0.13 * h;
    // The radius comes from the height alone, so the wheels stay round in a box of any
    // proportions. They reach down to 0.88 + 0.13 = 1.01 of the height, just past the box.
    for (qreal cx : {0.18, 0.30, 0.80}) {
        const QPointF c(x + cx * w, y + 0.88 * h);
        p.setBrush(QColor(0x22, 0x22, 0x26));
        p.drawEllipse(c, r, r);
        p.setBrush(QColor(0xb8, 0xbe, 0xc6));
        p.drawEllipse(c, r * 0.45, r * 0.45);
    }
}

} // namespace

void paintBackground(QPainter& p, const QRect& rect, const QString& caption)
{
    // Gives the caller back its pen, font and clipping at the end; both ways out of this method
    // must restore.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts the one-pixel frame on pixel centres, so it is drawn
    // sharp. A rectangle of 248 by 180 gives a card of 247 by 179.
    const QRectF card = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);

    // Sky at dusk, glowing at the horizon.
    const qreal w = card.width();
    const qreal h = card.height();
    QPainterPath frame;
    frame.addRoundedRect(card, 8, 8);
    p.setClipPath(frame);
    QLinearGradient sky(card.topLeft(), QPointF(card.left(), card.top() + 0.62 * h));
    sky.setColorAt(0.0, QColor(0x1d, 0x2b, 0x4a));
    sky.setColorAt(0.65, QColor(0x3d, 0x5a, 0x80));
    sky.setColorAt(1.0, QColor(0xe2, 0x9b, 0x62));
    p.fillRect(card, sky);

    // Distant hills and the road.
    QPainterPath hills;
    hills.moveTo(card.left(), card.top() + 0.62 * h);
    hills.cubicTo(card.left() + 0.25 * w, card.top() + 0.50 * h, card.left() + 0.45 * w, card.top() + 0.66 * h,
                  card.left() + 0.65 * w, card.top() + 0.56 * h);
    hills.cubicTo(card.left() + 0.80 * w, card.top() + 0.49 * h, card.left() + 0.92 * w, card.top() + 0.58 * h,
                  card.right(), card.top() + 0.55 * h);
    // Closed along the bottom of the card, so the hills' dark colour also lies behind the light
    // caption.
    hills.lineTo(card.right(), card.bottom());
    hills.lineTo(card.left(), card.bottom());
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x3b, 0x4f));
    p.drawPath(hills);
    const qreal roadTop = card.top() + 0.66 * h;
    p.setBrush(QColor(0x3a, 0x3d, 0x44));
    p.drawRect(QRectF(card.left(), roadTop, w, 0.12 * h));
    p.setBrush(QColor(0xf2, 0xd0, 0x6b));
    for (qreal dx = 0.04 * w; dx < w; dx += 0.16 * w)
        p.drawRect(QRectF(card.left() + dx, roadTop + 0.055 * h, 0.08 * w, 0.012 * h));

    // The coach on the road.
    const qreal busWidth = 0.70 * w;
    const qreal busHeight = busWidth / 3.6;
    // The box ends 0.04 of the card's height below the road's upper edge, so the wheels stand on
    // the road but above its dashes, which start at 0.055.
    paintBus(p, QRectF(card.left() + (w - busWidth) / 2, roadTop + 0.04 * h - busHeight, busWidth, busHeight));

    // The caption on the band below the road, and the frame around it all.
    p.setClipping(false);
    // With the clip off, the frame's line keeps its full width; inside the clip its outer half
    // would be cut away.
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(frame);
    const QRectF band(card.left(), card.top() + 0.78 * h, w, 0.22 * h);
    p.setPen(QColor(0xfb, 0xf7, 0xef));
    // A caption of spaces alone counts as empty.
    const QString text = caption.trimmed().isEmpty() ? QStringLiteral("Quillory") : caption.trimmed();
    const QRectF room = band.adjusted(8, 2, -8, -2);
    QFont font = p.font();
    font.setBold(true);
    // A long company name gets a smaller letter, then a second line; only a name too long
    // for both is cut short.
    for (int size = qMax(10, int(0.09 * h)); size >= 10; --size) {
        // The first size that fits wins, from 16 pixels down to 10 on a card 179 high (0.09 * 179
        // = 16.1). Wrapping is tried at each size, so a wrapped text that fits is taken before a
        // single line in a smaller letter.
        font.setPixelSize(size);
        const QFontMetricsF metrics(font);
        const int flags = metrics.horizontalAdvance(text) <= room.width() ? Qt::AlignCenter
                                                                            : Qt::AlignCenter | Qt::TextWordWrap;
        const QRectF needed = metrics.boundingRect(room, flags, text);
        if (needed.width() <= room.width() && needed.height() <= room.height()) {
            p.setFont(font);
            p.drawText(room, flags, text);
            p.restore();
            return;
        }
    }
    // No size fitted, and the font still has the last one tried, 10 pixels.
    p.setFont(font);
    p.drawText(room, Qt::AlignCenter, QFontMetrics(font).elidedText(text, Qt::ElideRight, int(room.width())));
    p.restore();
}

QPixmap emblem(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, which would otherwise show in the corners outside the
    // rounded square.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QLinearGradient sky(0, 0, 0, size);
    sky.setColorAt(0.0, QColor(0x1d, 0x2b, 0x4a));
    sky.setColorAt(1.0, QColor(0xe0, 0x9a, 0x5e));
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    // At 48 pixels the coach is about 41 by 14, centred both ways.
    const qreal busWidth = size * 0.86;
    const qreal busHeight = busWidth / 3.0;
    paintBus(p, QRectF((size - busWidth) / 2, (size - busHeight) / 2, busWidth, busHeight));
    return pixmap;
}

QIcon windowIcon()
{
    // Each size is painted anew rather than scaled down, so the coach's outline keeps a full pixel
    // even at 16.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(emblem(size));
    return icon;
}

} // namespace Artwork
