#pragma once
#include "core/RecordTypes.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// A task assigned to an employee (table EmployeeTask): due date, priority, status, the task and
// the employee's response. The employee window sets everything but the response; the task edit
// window, where the employee answers, sets the status and the response alone.
struct EmployeeTask
{
    qint64 ID = 0;   // 0: not stored yet
    qint64 EmployeeID = 0;
    QDate TaskDue;
    QString Priority;
    QString Status;
    QString Task;
    QString TaskResponse;
    QString EnteredBy;
    QDateTime EnteredDate;

    static QStringList priorities() { return {QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")}; }
    static QStringList statuses()
    {
        return {QStringLiteral("Open"), QStringLiteral("In Process"), QStringLiteral("Complete"), QStringLiteral("Void")};
    }
    // "Open" and "In Process" tasks are not finished.
    bool unfinished() const { return Status == QLatin1String("Open") || Status == QLatin1String("In Process"); }
    // An unfinished task due on the day or earlier is overdue.
    bool overdue(const QDate& today) const { return unfinished() && TaskDue.isValid() && TaskDue <= today; }
    static constexpr quint32 OverdueColor = 0xC0C0FF;   // light red, blue-green-red

    // The employee's tasks, latest due date first. One statement.
    static QList<EmployeeTask> list(Database& db, qint64 employeeId);
    static std::optional<EmployeeTask> load(Database& db, qint64 id);
    // Adds the task (with who entered it and when, without a response) or changes its due date,
    // priority, status and text; the response stays. Gone when the stored task no longer exists
    // (nothing written).
    Records::SaveResult save(Database& db, const QString& userName, const QDateTime& now) const;
    static void remove(Database& db, qint64 id);
    // The employee's answer: the status and the response, nothing else. False when the task no
    // longer exists (nothing written).
    static bool answer(Database& db, qint64 id, const QString& status, const QString& response);
};
