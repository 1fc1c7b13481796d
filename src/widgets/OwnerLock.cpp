#include "widgets/OwnerLock.h"

#include <QEvent>
#include <QTimer>

OwnerLock::OwnerLock(QWidget* dependent) : QObject(dependent)
{
    dependent->installEventFilter(this);
}

OwnerLock::~OwnerLock()
{
    release();
}

void OwnerLock::lock(QWidget* owner, bool disable)
{
    if (m_owner && m_owner != owner)
        release();
    m_owner = owner;
    if (m_owner && disable)
        m_owner->setEnabled(false);
}

void OwnerLock::release()
{
    if (m_owner)
        m_owner->setEnabled(true);
    m_owner = nullptr;
}

bool OwnerLock::eventFilter(QObject* watched, QEvent* event)
{
    // The owner is usable again as soon as the dependent is asked to close; should the dependent
    // refuse and stay open, the owner is locked again once the close is over.
    if (event->type() == QEvent::Close && m_owner) {
        QPointer<QWidget> owner = m_owner;
        auto* dependent = static_cast<QWidget*>(watched);
        release();
        QTimer::singleShot(0, this, [this, owner, dependent] {
            if (owner && dependent->isVisible() && !m_owner)
                lock(owner);
        });
    }
    return QObject::eventFilter(watched, event);
}
