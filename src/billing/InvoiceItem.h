#pragma once
#include <QDate>
#include <QString>

// One invoice line (a row of InvoiceItems). Row is the line's place within its invoice, from 1, in
// the order the writer gave the lines; the writer's TourID and Type are those of the invoice. The
// invoice runs compute their lines (InvoiceLines.h) with Rate and PriceExt unrounded and leave
// ID, InvoiceID, Row, TourID and Type to the writer, which rounds to the cent as it stores them.
struct InvoiceItem {
    qint64 ID = 0;            // set when read; the lines are replaced whole, so it changes at every write
    qint64 InvoiceID = 0;
    int Row = 0;
    qint64 TourID = 0;
    int TourItemID = 0;       // the item's position within its tour
    double Qty1 = 1;
    double Qty2 = 0;
    QString UoM;
    QString Description;
    double Rate = 0;          // stored rounded to the cent
    double PriceExt = 0;      // Qty1 x Qty2 x Rate, stored rounded to the cent
    qint64 BusID = 0;
    QString Other;
    QString BusType;
    QString Acct;
    int OrderField = 0;
    QString Type;
    bool Taxable = false;
    QDate StartDate;          // invalid: NULL (every line but a unit line)
    QDate EndDate;

    // Qty1 x Qty2 x Rate, unrounded.
    double extension() const { return Qty1 * Qty2 * Rate; }

    bool operator==(const InvoiceItem&) const = default;
};
