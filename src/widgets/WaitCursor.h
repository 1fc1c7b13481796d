#pragma once
#include <QGuiApplication>

// The wait pointer for as long as the object lives, taken back however the scope ends:
//
//   WaitCursor wait;                        // always
//   WaitCursor wait(settings.showWait);     // only when asked
class WaitCursor
{
public:
    explicit WaitCursor(bool on = true) : m_on(on)
    {
        if (m_on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_on;
};
