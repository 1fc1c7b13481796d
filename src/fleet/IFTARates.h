#pragma once
#include "fleet/IFTA.h"

#include <QDateTime>
#include <QList>
#include <QString>

class Database;

// The fuel-tax rate of each state, a fraction (0.25 is 25 %): at most one row per state, never
// deleted. A state that leaves the state list keeps its row, which then no longer shows.
namespace IFTARates {

// One state of the rate list, with its rate row when it has one.
struct Row {
    QString State;
    qint64 ID = 0;        // 0: the state has no rate row yet
    double Rate = 0;
    QString EnteredBy;
    QDateTime EnteredDate;
    QString EditedBy;
    QDateTime EditedDate;
};

// Every state in state-code order with its rate row where there is one. One statement.
QList<Row> load(Database& db);

// A rate as typed into the list: the number when the text is a number, otherwise (empty text
// included) 0.
double rateValue(const QString& text);

// One state of the list as the user left it.
struct Entry {
    QString State;
    QString RateText;
};

// Writes every state of the list, changed or not, in one transaction: a state without a row gets
// one, recording who entered it; every state records who edited it and when. One statement per
// state; a row another user added meanwhile is updated, not doubled.
void save(Database& db, const QList<Entry>& entries, const QString& userName, const QDateTime& now);

} // namespace IFTARates
