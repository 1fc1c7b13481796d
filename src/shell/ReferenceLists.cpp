/*
 * Passes the name of a changed list between windows through a signal on one shared object, so they
 * need not know each other.
 */
#include "shell/ReferenceLists.h"

ReferenceLists& ReferenceLists::instance()
{
    static ReferenceLists lists;
    return lists;
}

void ReferenceLists::changed(const QString& list)
{
    // Windows in the caller's thread have refilled before this returns.
    Q_EMIT instance().listChanged(list);
}

void ReferenceLists::follow(QObject* window, const QStringList& lists, std::function<void()> refill)
{
    QObject::connect(&instance(), &ReferenceLists::listChanged, window,
                     [lists, refill = std::move(refill)](const QString& list) {
                         if (lists.contains(list))
                             refill();
                     });
}
