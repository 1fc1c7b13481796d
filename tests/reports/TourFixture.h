#pragma once
#include "TestDb.h"
#include "billing/InvoiceLines.h"
#include "billing/InvoiceRun.h"
#include "tours/ItemColumns.h"
#include "tours/TourItem.h"
#include "tours/TourRecords.h"

#include <QDate>
#include <QMap>
#include <QStringList>

// Tours for the report tests, saved by the tour window's own save: one item row per unit in the
// items grid's layout, every charge on the contract unless said otherwise.
namespace TourFixture {

struct Item {
    qint64 bus = 0;
    QDate start, end;
    qint64 driver = 0;      // 0: none
    qint64 addDriver = 0;
    double travelIn = 0, travelOut = 0, discounted = 0;
    double busRate = 100, busTotal = 0;
    QString rateType = Tours::PerDay;
    QString driverPmt = QStringLiteral("Contract");
    QString addDriverPmt = QStringLiteral("Contract");
    double driverRate = 0, driverTotal = 0, addDriverRate = 0, addDriverTotal = 0;
    double budget = 0;
    qint64 referralCompany = 0;
    double referral = 0;
    double commission = 0, commissionPerMonth = 0;
    QMap<int, QString> cells;  // further cells by items-grid column, set last
};

inline QString cell(double v)
{
    return QString::number(v, 'f', 2);
}

inline QStringList row(int number, const Item& it)
{
    QStringList r(ItemCol::Count);
    r[ItemCol::Number] = QString::number(number);
    r[ItemCol::BusID] = QString::number(it.bus);
    r[ItemCol::StartDate] = it.start.isValid() ? Tours::gridDate(it.start) : QString();
    r[ItemCol::EndDate] = it.end.isValid() ? Tours::gridDate(it.end) : QString();
    r[ItemCol::DriverID] = it.driver ? QString::number(it.driver) : QString();
    r[ItemCol::AddDriverID] = it.addDriver ? QString::number(it.addDriver) : QString();
    r[ItemCol::TravelIn] = cell(it.travelIn);
    r[ItemCol::TravelOut] = cell(it.travelOut);
    r[ItemCol::DiscountDays] = cell(it.discounted);
    if (it.start.isValid() && it.end.isValid())
        r[ItemCol::TourDays] = QString::number(it.start.daysTo(it.end) + 1);
    r[ItemCol::BusRate] = cell(it.busRate);
    r[ItemCol::BusRateType] = it.rateType;
    r[ItemCol::BusTotal] = cell(it.busTotal);
    r[ItemCol::DriverRate] = cell(it.driverRate);
    r[ItemCol::DriverTotal] = cell(it.driverTotal);
    r[ItemCol::AddDriverRate] = cell(it.addDriverRate);
    r[ItemCol::AddDriverTotal] = cell(it.addDriverTotal);
    r[ItemCol::Budget] = cell(it.budget);
    for (const auto& cols : ItemCol::Charges)
        r[cols.pmt] = QStringLiteral("Contract");
    r[ItemCol::DriverPmt] = it.driverPmt;
    r[ItemCol::AddDriverPmt] = it.addDriverPmt;
    r[ItemCol::ReferralCompanyID] = QString::number(it.referralCompany);
    r[ItemCol::ReferralAmount] = cell(it.referral);
    r[ItemCol::Commission] = cell(it.commission);
    r[ItemCol::CommissionPerMonth] = cell(it.commissionPerMonth);
    for (auto c = it.cells.cbegin(); c != it.cells.cend(); ++c)
        r[c.key()] = c.value();
    return r;
}

inline qint64 save(Fixture& f, qint64 customer, const QString& name, const QString& status, const QList<Item>& items)
{
    TourRecords::TourHeader h;
    h.customerId = customer;
    h.tourName = name;
    h.status = status;
    QList<QStringList> rows;
    for (int i = 0; i < items.size(); ++i)
        rows << row(i + 1, items.at(i));
    return *TourRecords::saveTour(f.db(), h, rows, QStringLiteral("anna"), QDateTime(QDate(2024, 1, 2), QTime(9, 0)));
}

// The tour's daily invoices as the invoice generation writes them: bills of `daysPerBill` days
// from `first` to `last`. The invoices written, in bill order; none when the run refused.
inline QList<qint64> invoiceDaily(Fixture& f, qint64 tour, qint64 customer, const QList<Item>& items, const QDate& first,
                                  const QDate& last, const QString& daysPerBill = QStringLiteral("5"))
{
    QList<QStringList> rows;
    for (int i = 0; i < items.size(); ++i)
        rows << row(i + 1, items.at(i));
    const Billing::RunInputs in{rows, {}, InvoiceRun::BusTypes(f.db(), rows)};
    const Billing::Computed c = Billing::DailyBills(in, {first, daysPerBill, last, first, true});
    if (c.refusal)
        return {};
    return InvoiceRun::Write(f.db(), {tour, customer, Billing::DailyType, c.bills, 0, QStringLiteral("anna"),
                                      QDateTime(first, QTime(9, 0))})
        .written;
}

// The tour's monthly invoices as the invoice generation writes them: a bill for each calendar
// month from `first` to `last`, the first due on `first`. The invoices written, in bill order;
// none when the run refused.
inline QList<qint64> invoiceMonthly(Fixture& f, qint64 tour, qint64 customer, const QList<Item>& items, const QDate& first,
                                    const QDate& last)
{
    QList<QStringList> rows;
    for (int i = 0; i < items.size(); ++i)
        rows << row(i + 1, items.at(i));
    const Billing::RunInputs in{rows, {}, InvoiceRun::BusTypes(f.db(), rows)};
    const Billing::Computed c = Billing::MonthlyBills(in, {first, last, first});
    if (c.refusal)
        return {};
    return InvoiceRun::Write(f.db(), {tour, customer, Billing::MonthlyType, c.bills, 0, QStringLiteral("anna"),
                                      QDateTime(first, QTime(9, 0))})
        .written;
}

} // namespace TourFixture
