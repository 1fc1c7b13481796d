#pragma once
#include <QList>
#include <QWidget>

// Sets the order Tab takes through `controls`, one after the other; a null entry (a control a
// row does not have) is passed over.
//
//   chainTabOrder({txtName, txtAddress1, cmbState, btnSave});
inline void chainTabOrder(const QList<QWidget*>& controls)
{
    QWidget* previous = nullptr;
    for (QWidget* next : controls) {
        if (!next)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }
}
