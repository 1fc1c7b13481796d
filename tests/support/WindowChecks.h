#pragma once
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QFormLayout>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QStringList>

// What the window tests read off a window's controls.
namespace WindowChecks {

// The texts of a list's entries, in order.
inline QStringList entries(const QComboBox* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->itemText(i);
    return result;
}

// A form's rows in order: the caption (empty for a row without one) and the field's object name.
inline QList<QPair<QString, QString>> formRows(const QFormLayout* form)
{
    QList<QPair<QString, QString>> rows;
    for (int row = 0; row < form->rowCount(); ++row) {
        const QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
        const QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
        const auto* caption = label ? qobject_cast<const QLabel*>(label->widget()) : nullptr;
        rows.append({caption ? caption->text() : QString(),
                     field && field->widget() ? field->widget()->objectName() : QString()});
    }
    return rows;
}

// The object names of the window's controls that Tab reaches, in the order it reaches them,
// starting after `from` (the window itself when none is given). A part of a control (the text
// box of a date picker or a list, the view of a grid) counts as the control.
inline QStringList tabOrder(QWidget& window, QWidget* from = nullptr)
{
    QStringList names;
    QWidget* start = from ? from : &window;
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (!window.isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&window)
            || !w->isEnabled())
            continue;
        QWidget* control = w;
        while (control != &window
               && (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_"))))
            control = control->parentWidget();
        const QString name = control == &window ? QString::fromLatin1(w->metaObject()->className()) : control->objectName();
        if (names.isEmpty() || names.last() != name)
            names << name;
    }
    return names;
}

// How many pixels of a picture are ink: dark on the light ground of a text box or an editor.
inline int inkOf(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++ink;
    return ink;
}

// The ink a control shows now, once the events waiting (a repaint among them) have been handled:
// what the user sees of it, read from the screen's copy of its window, not painted afresh.
inline int inkShown(QWidget* control)
{
    QCoreApplication::processEvents();
    QWidget* window = control->window();
    const QPoint at = control->mapTo(window, QPoint(0, 0));
    const QPixmap shown = window->screen()->grabWindow(window->winId(), at.x(), at.y(), control->width(), control->height());
    return inkOf(shown.toImage());
}

// Saves a picture of the window as NAME.png in the folder QUILLORY_SHOT_DIR names (run under
// Xvfb); true when it is saved, or when no folder is set.
inline bool shoot(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("QUILLORY_SHOT_DIR");
    if (dir.isEmpty())
        return true;
    QDir().mkpath(dir);
    return w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace WindowChecks
