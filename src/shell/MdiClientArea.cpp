/*
 * Paints the background picture and the company's name behind the child windows, placed afresh
 * from the viewport's size at each paint.
 */
#include "shell/MdiClientArea.h"
#include "shell/Artwork.h"
#include "shell/MainMod.h"

#include <QPainter>

MdiClientArea::MdiClientArea(QWidget* parent) : QMdiArea(parent)
{
    setObjectName(QStringLiteral("MDIClient"));
    setBackground(QColor(0xC0, 0xC0, 0xC0));
    // Windows that reach past the client area are scrolled to; they never widen the frame.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QRect MdiClientArea::pictureRect() const
{
    const QSize inner = viewport()->size();
    // In a viewport smaller than the picture the corner goes negative, so opposite sides are cut
    // alike.
    return QRect(inner.width() / 2 - Artwork::BackgroundWidth / 2, inner.height() / 2 - Artwork::BackgroundHeight / 2,
                 Artwork::BackgroundWidth, Artwork::BackgroundHeight);
}

void MdiClientArea::paintEvent(QPaintEvent* event)
{
    // The base class fills the grey first; painted later, it would cover the picture.
    QMdiArea::paintEvent(event);
    QPainter painter(viewport());
    Artwork::paintBackground(painter, pictureRect(), MainMod::run().CompanySettings.Name);
}
