#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// The reference lists that the office keeps in windows of their own (categories, task types,
// vendors and accounts, bus styles, lease templates ...), told apart by the name of their table.
// A window that changes such a list says so once its change is committed; every open window that
// shows the list reads it again, keeping what the user has chosen and typed.
//
//   // the category window, after a save or a deletion:
//   ReferenceLists::changed(ReferenceLists::WrenchbayCategory);
//   // a window that shows the categories, in its constructor (the connection ends with it):
//   ReferenceLists::follow(this, {ReferenceLists::WrenchbayCategory}, [this] { refreshCategories(); });
class ReferenceLists : public QObject
{
    Q_OBJECT

public:
    // The lists, by their tables.
    static inline const QString WrenchbayCategory = QStringLiteral("WrenchbayCategory");
    static inline const QString PolicyBookCategory = QStringLiteral("PolicyBookCategory");
    static inline const QString DocumentCategory = QStringLiteral("DocumentCategory");
    static inline const QString TaskType = QStringLiteral("TaskType");
    static inline const QString WrenchbayVendor = QStringLiteral("WrenchbayVendor");
    static inline const QString WrenchbayQBAccount = QStringLiteral("WrenchbayQBAccount");
    static inline const QString BusWrenchbayFields = QStringLiteral("BusWrenchbayFields");
    static inline const QString BusStyle = QStringLiteral("BusStyle");
    static inline const QString ReferralCompany = QStringLiteral("ReferralCompany");
    static inline const QString LeaseTemplate = QStringLiteral("LeaseTemplate");

    static ReferenceLists& instance();

    // The list of this table was changed (rows added, renamed or deleted).
    static void changed(const QString& list);
    // Runs refill whenever one of the lists changes, while the window lives.
    static void follow(QObject* window, const QStringList& lists, std::function<void()> refill);

Q_SIGNALS:
    void listChanged(const QString& list);

private:
    ReferenceLists() = default;
};
