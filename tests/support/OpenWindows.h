#pragma once
#include "shell/MDI.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>

// Closes every window open in the main frame (which is made when there is none yet, as the
// program has it) and deletes them at once: a window test leaves none behind for the next.
inline void closeAllWindows()
{
    MDI::instance().area()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
