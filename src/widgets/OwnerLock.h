#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

// A dependent window's hold on the window that opened it: the owner stays disabled while the
// dependent is open and is enabled again however the dependent goes (its Exit or Cancel, its
// close box, the frame closing it, or its deletion).
//
//   m_ownerLock = new OwnerLock(this);   // in the dependent's constructor
//   m_ownerLock->lock(tourWindow);       // the tour window disabled until this window closes
class OwnerLock : public QObject
{
public:
    // Belongs to the dependent window and watches it close.
    explicit OwnerLock(QWidget* dependent);
    ~OwnerLock() override;
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;

    // Holds this owner: disabled now (unless `disable` is false, where the opener keeps it as it
    // is), enabled when the dependent closes. A different owner held before is enabled first.
    void lock(QWidget* owner, bool disable = true);
    // Enables the owner held, if any, and holds none.
    void release();
    QWidget* owner() const { return m_owner; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_owner;
};
