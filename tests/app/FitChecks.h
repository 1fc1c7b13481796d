#pragma once
#include "shell/MDI.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QtTest>

// What the fit test finds wrong with a window shown in the frame: controls cut off, drop-down
// lists narrower than their longest entry, captions running into their boxes, and the window
// reaching past the frame's client area.
namespace FitChecks {

// The window's frame in the client area, or the window itself when it stands alone.
inline QWidget* outer(QWidget* window)
{
    QMdiSubWindow* sub = MDI::frameOf(window);
    return sub ? static_cast<QWidget*>(sub) : window;
}

inline QString describe(const QWidget* w)
{
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

// Lies inside a list, grid or viewer, which scrolls its contents itself.
inline bool scrolledInside(const QWidget* w, const QWidget* window)
{
    for (QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QAbstractScrollArea*>(up->parentWidget()); scroll && scroll->viewport() == up)
            return true;
    return false;
}

// The width a drop-down list needs to show its longest entry whole, as the style draws it.
inline int widthForLongestEntry(const QComboBox* list)
{
    int text = 0;
    for (int i = 0; i < list->count(); ++i)
        text = qMax(text, list->fontMetrics().horizontalAdvance(list->itemText(i)));
    if (text == 0)
        return 0;
    // An editable list's text box keeps two pixels on either side of its text.
    if (list->isEditable())
        text += 4;
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    return list->style()
        ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, list->fontMetrics().height()), list)
        .width();
}

// Where a caption's text is drawn inside the label.
inline QRect captionText(const QLabel* label)
{
    const QRect inside = label->contentsRect().adjusted(label->indent() > 0 ? label->indent() : 0, 0, 0, 0);
    const QSize text = label->fontMetrics().size(Qt::TextShowMnemonic, label->text());
    return QStyle::alignedRect(label->layoutDirection(), QFlag(int(label->alignment())), text, inside)
        .translated(label->pos());
}

// The visible controls of the window that are cut off: lying (in part) outside the window's
// visible area or outside the control that holds them, narrower or lower than their caption
// needs, a drop-down list narrower than its longest entry, a caption running into a box beside
// it. What scrolls inside a list, grid or viewer is that control's own business.
inline QStringList cutOff(QWidget* window)
{
    // A caption keeps at least this gap to a box beside it.
    constexpr int CaptionGap = 3;
    QStringList faults;
    const QRect area = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow())
            continue;
        if (scrolledInside(w, window) || qobject_cast<QScrollBar*>(w) || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!area.contains(inWindow))
            faults << QStringLiteral("%1 at %2,%3 %4x%5 outside the window's %6x%7")
                          .arg(describe(w))
                          .arg(inWindow.x())
                          .arg(inWindow.y())
                          .arg(inWindow.width())
                          .arg(inWindow.height())
                          .arg(area.width())
                          .arg(area.height());
        else if (QWidget* holder = w->parentWidget(); holder && holder != window
                 && !holder->rect().contains(w->geometry()))
            faults << QStringLiteral("%1 outside %2").arg(describe(w), describe(holder));
        // A push button asks for more than its caption needs; its caption and margins must fit.
        const auto* button = qobject_cast<QAbstractButton*>(w);
        const auto* label = qobject_cast<QLabel*>(w);
        QSize needed;
        if (qobject_cast<const QPushButton*>(w) && !button->text().isEmpty())
            needed = QSize(w->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&'))) + 8,
                           w->fontMetrics().height() + 4);
        else if ((button && !button->text().isEmpty())
                 || (label && !label->text().isEmpty() && !label->wordWrap() && label->pixmap().isNull()))
            needed = w->minimumSizeHint();
        else if (label && label->wordWrap() && !label->text().isEmpty())
            needed = QSize(0, label->heightForWidth(label->width()));
        if (needed.isValid() && (w->width() < needed.width() || w->height() < needed.height()))
            faults << QStringLiteral("%1 \"%2\" is %3x%4, its caption needs %5x%6")
                          .arg(describe(w), button ? button->text() : label->text())
                          .arg(w->width())
                          .arg(w->height())
                          .arg(needed.width())
                          .arg(needed.height());
        if (const auto* list = qobject_cast<const QComboBox*>(w)) {
            if (const int longest = widthForLongestEntry(list); w->width() < longest)
                faults << QStringLiteral("%1 is %2 wide, its longest entry needs %3")
                              .arg(describe(w))
                              .arg(w->width())
                              .arg(longest);
        }
        if (label && !label->text().isEmpty() && label->pixmap().isNull() && !label->wordWrap()) {
            const QRect text = captionText(label).adjusted(-CaptionGap, 0, CaptionGap, 0);
            for (QObject* other : label->parentWidget()->children()) {
                auto* box = qobject_cast<QWidget*>(other);
                if (!box || box == label || !box->isVisible() || box->isWindow() || qobject_cast<QLabel*>(box)
                    || box->objectName().startsWith(QLatin1String("qt_")) || box->geometry().contains(label->geometry()))
                    continue;
                if (text.intersects(box->geometry()))
                    faults << QStringLiteral("%1 \"%2\" runs into %3").arg(describe(label), label->text(), describe(box));
            }
        }
    }
    return faults;
}

// The tabs of the window, each page shown in turn, calling `check` with the page's name (empty
// for the page first shown) once the window has settled; the first pages shown again after.
template <class Check>
void onEveryPage(QWidget* window, Check check)
{
    QApplication::processEvents();
    check(QString());
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shown || !tabs->isTabEnabled(i) || !tabs->isVisible())
                continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            check(tabs->tabText(i));
        }
        tabs->setCurrentIndex(shown);
        QApplication::processEvents();
    }
}

// What reaches past the frame's client area: the window's frame lies whole in it, and the area
// shows no scroll bar.
inline QStringList pastClientArea(MDI& frame, QWidget* window)
{
    QMdiArea* area = frame.area();
    QWidget* sub = outer(window);
    if (sub->parentWidget() != area->viewport())
        return {describe(window) + QStringLiteral(" is not in the frame")};
    const QRect room = area->viewport()->rect();
    QStringList faults;
    if (!room.contains(sub->geometry())) {
        QStringList needs;
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                needs << QStringLiteral("%1 needs %2x%3")
                             .arg(tabs->tabText(i))
                             .arg(tabs->widget(i)->minimumSizeHint().width())
                             .arg(tabs->widget(i)->minimumSizeHint().height());
        faults << QStringLiteral("%1 at %2,%3 %4x%5, the client area is %6x%7; %8")
                      .arg(describe(window))
                      .arg(sub->x())
                      .arg(sub->y())
                      .arg(sub->width())
                      .arg(sub->height())
                      .arg(room.width())
                      .arg(room.height())
                      .arg(needs.join(QStringLiteral(", ")));
    }
    if (area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible())
        faults << QStringLiteral("the client area scrolls");
    return faults;
}

// Everything the fit test finds on every page of the window.
inline QStringList everyFault(MDI& frame, QWidget* window)
{
    QStringList faults;
    onEveryPage(window, [&](const QString& page) {
        const QString prefix = page.isEmpty() ? QString() : QStringLiteral("tab \"%1\": ").arg(page);
        for (const QString& fault : pastClientArea(frame, window) + cutOff(window))
            faults << prefix + fault;
    });
    faults.removeDuplicates();
    return faults;
}

} // namespace FitChecks
