#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The search navigator's search over the tours with their contacts and the tours with their
// customers. Every box that is not empty adds its condition; a box's text is searched for as it
// stands (blanks included), inside "%...%", without regard to case, and "%" and "_" keep their
// wildcard meaning. The text is always a bound value.
namespace CustomerSearch {

struct Boxes {
    qint64 customerId = 0;   // 0: no customer chosen
    QString type;
    QString company;
    QString contact;
    QString city;
    QString state;
    QString phone;
    QString tour;
    QString notes;
};

// One result row: a tour contact, a tour without contacts (its contact fields empty) or a tour
// with its customer's own block (type "Customer").
struct Row {
    qint64 tourContactId = 0;   // 0: not a contact
    qint64 customerId = 0;      // 0: the tour has no customer
    qint64 tourId = 0;
    QString customerName;
    QString tourName;
    QString type;
    QString company;
    QString contact;
    QString address;            // the address line (addressLine)
    QString phone;
    QString cell;
    QString fax;
    QString email;
};

// The navigator's 13 columns of a result row.
enum Column {
    TourContactID, CustomerID, TourID, CustomerName, TourName, Type, Company, Contact, Address, Phone, Cell, Fax,
    Email, ColumnCount
};
const QStringList& headers();

// The address line: address, city, state and zip as "A, C, S Z" (the separators stay when a
// part is empty).
QString addressLine(const QString& address, const QString& city, const QString& state, const QString& zip);

// Runs the two searches (two statements, whatever the number of rows) and returns their rows in
// the list's order: by customer ID (a tour without a customer first), then tour ID, each tour's
// contact rows (by type, company and contact) before its customer row. The database orders each
// search; the two are merged here.
QList<Row> run(Database& db, const Boxes& boxes);

} // namespace CustomerSearch

// A row moves in memory as its bytes (every member does): a growing list of 100,000 rows is not
// copied row by row.
Q_DECLARE_TYPEINFO(CustomerSearch::Row, Q_RELOCATABLE_TYPE);
