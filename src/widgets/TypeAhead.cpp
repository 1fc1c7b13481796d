#include "widgets/TypeAhead.h"
#include "widgets/PickList.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <limits>

namespace TypeAhead {

namespace {
Source& source()
{
    static Source s{[] { return QDateTime::currentDateTime(); }, [] { return 1.0; }};
    return s;
}
} // namespace

void setSource(Source s)
{
    source() = std::move(s);
}

State& state()
{
    static State s;
    return s;
}

namespace {

const char* const FilterName = "quilloryTypeAhead";

// Sends typed characters of one list to ComboTypeAhead and swallows them.
class TypeAheadFilter : public QObject
{
public:
    explicit TypeAheadFilter(QComboBox* list) : QObject(list), m_list(list) { setObjectName(QLatin1String(FilterName)); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int code = characterOf(keyEvent);
        if (code == 0)
            return false;
        // In the open drop-down, Enter takes the highlighted entry and Escape closes it, as the
        // user expects of an open list; everywhere else every key counts as a typed character.
        if (m_list->view() && watched == m_list->view() && (code == 13 || code == 27))
            return false;
        int key = code;
        ComboTypeAhead(m_list, key);
        return true;
    }

private:
    // The character a key types, as a character code; 0 for keys that type nothing.
    static int characterOf(const QKeyEvent* e)
    {
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return 0;
        switch (e->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 0;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        default:
            break;
        }
        const QString text = e->text();
        if (text.isEmpty() || text.at(0).unicode() < 32)
            return 0;
        return text.at(0).unicode();
    }

    QComboBox* m_list;
};

} // namespace

void ComboTypeAhead(QComboBox* list, int& key)
{
    if (!list) {
        key = 0;
        return;
    }
    TypeAhead::State& state = TypeAhead::state();
    const QDateTime now = TypeAhead::source().now();
    const double elapsed = state.lastKey.isValid() ? double(state.lastKey.msecsTo(now)) / 1000.0
                                                   : std::numeric_limits<double>::infinity();
    const QChar c{char16_t(key)};
    // A new prefix in another list, after the delay, or when the clock went back.
    if (state.list != list || elapsed >= TypeAhead::source().delaySeconds() || elapsed < 0) {
        state.text = QString(c);
        state.list = list;
    } else {
        state.text += c;
    }
    // A long list filled when first needed is filled now: the match may be any of its entries.
    if (auto* pick = qobject_cast<PickList*>(list))
        pick->ensureFilled();
    const int found = list->findText(state.text, Qt::MatchStartsWith);
    if (found >= 0) {
        list->setCurrentIndex(found);
        // With the drop-down open, its highlight follows, so that Enter or a click there takes
        // the entry found rather than the one highlighted before.
        if (QAbstractItemView* view = list->view())
            view->setCurrentIndex(list->model()->index(found, list->modelColumn(), list->rootModelIndex()));
    }
    key = 0;
    state.lastKey = now;
}

void EnableTypeAhead(QComboBox* list)
{
    if (!list || HasTypeAhead(list))
        return;
    auto* filter = new TypeAheadFilter(list);
    list->installEventFilter(filter);
    if (list->view())
        list->view()->installEventFilter(filter);
}

bool HasTypeAhead(const QComboBox* list)
{
    return list && list->findChild<QObject*>(QLatin1String(FilterName), Qt::FindDirectChildrenOnly);
}

} // namespace TypeAhead
