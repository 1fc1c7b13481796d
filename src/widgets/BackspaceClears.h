#pragma once
#include "widgets/PickList.h"

#include <QEvent>
#include <QKeyEvent>

// Releasing Backspace in a pick list takes its choice away (the list fires choiceChanged with -1).
//
//   new BackspaceClears(cmbDriver);   // owned by the list
class BackspaceClears : public QObject
{
public:
    explicit BackspaceClears(PickList* list) : QObject(list), m_list(list) { list->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_list && event->type() == QEvent::KeyRelease
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace)
            m_list->selectNone();
        return false;
    }

private:
    PickList* m_list;
};
