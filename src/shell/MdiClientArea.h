#pragma once
#include <QMdiArea>

// The frame's client area: light grey, with the background picture kept in its middle.
// Child windows lie over the picture.
class MdiClientArea : public QMdiArea
{
    Q_OBJECT
public:
    explicit MdiClientArea(QWidget* parent = nullptr);
    // Where the picture lies now, in viewport coordinates.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
