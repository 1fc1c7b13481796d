/*
 * An event filter on the box sees the focus come in and queues the selection for the event loop.
 */
#include "widgets/SelectAllOnFocus.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

class FocusWatcher : public QObject
{
public:
    explicit FocusWatcher(QLineEdit* box) : QObject(box), m_box(box) { box->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Selecting at once would be undone when the mouse press places the cursor.
        if (watched == m_box && event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, m_box, &QLineEdit::selectAll);
        return false;
    }

private:
    QLineEdit* m_box;
};

} // namespace

void selectAllOnFocus(QLineEdit* box)
{
    new FocusWatcher(box);
}
