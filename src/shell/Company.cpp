/*
 * Moves the single Company row between the database and two forms in memory. Company::Row is the
 * editable form, read by readRow and written back by saveRow; CompanyRecord is the form held in
 * the run state, filled by LoadCompanySettings. Both take their column names for charges from the
 * table in charges(), whose index is the charge number. CompanyRecord keeps rates and
 * responsibilities in another order, which positions() translates, so an index from one form must
 * not be used in the other without it.
 */
#include "shell/Company.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"

#include <QSqlRecord>

namespace Company {

// The place of an entry is its charge number, and the tax columns, the arrays of Row and
// positions() all rely on it. Moving an entry would tie stored tax flags to another charge. DOT,
// for example, is number 2 and uses DOTRate, DOTRateE, DOTContract and Tax2.
const std::array<Charge, ChargeCount>& charges()
{
    static const std::array<Charge, ChargeCount> list{{
        {"Bus/Trailer", nullptr, nullptr, "Bus", "BusContract", false},
        {"Team/Add. Team", nullptr, nullptr, "Driver", "DriverContract", false},
        {"DOT", "DOTRate", "Rate/Day", "DOT", "DOTContract", false},
        {"Satellite", "SatelliteRate", "Rate/Day", "Satellite", "SatelliteContract", false},
        {"Internet", "InternetRate", "Rate/Day", "Internet", "InternetContract", false},
        {"Hotel Buy Out", "HotelBuyOutRate", "Rate/Day", "Hotel", "HotelBuyOutContract", false},
        {"Supplies", "SuppliesRate", "Rate/Day", "Supplies", "SuppliesContract", false},
        {"Bus Wash", "BusWashRate", "Rate/Wk", "BusWash", "BusWashContract", false},
        {"Linens", "LinenRate", "Rate/Wk", "Linen", "LinenContract", false},
        {"Generator Svc.", "GeneratorRate", "Rate/Wk", "Generator", "GeneratorContract", false},
        {"Fuel Est.", "FuelRate", "Rate/Mi", "Fuel", "FuelContract", false},
        {"Engine Svc.", "EngineRate", "Rate/Mi", "Engine", "EngineContract", false},
        {"Carpet Cleaning", "CarpetTotal", nullptr, "Carpet", "CarpetContract", false},
        {"End of Tour Cleaning", "CleaningTotal", nullptr, "Cleaning", "CleaningContract", false},
        {"Permits/Tolls/Parking", "PermitTotal", nullptr, "Permit", "PermitContract", false},
        {"Misc.", "MiscTotal", nullptr, "Misc", "MiscContract", false},
        {"Team Admin Fee %", "PayrollFeeRate", nullptr, "PayrollFee", "PayrollFeeContract", true},
        {"Admin Fee %", "AdminFeeRate", nullptr, "Admin", "AdminContract", true},
    }};
    return list;
}

QString taxColumn(int charge)
{
    return QStringLiteral("Tax%1").arg(charge);
}

// Gives an empty name for charges 0 and 1, which have no rate column, so callers test rateColumn
// first. CarpetTotal becomes CarpetTotalE. A number outside 0 to 17 makes at() throw.
QString expenseColumn(int charge)
{
    const char* rate = charges().at(charge).rateColumn;
    return rate ? QString::fromLatin1(rate) + QLatin1Char('E') : QString();
}

namespace {

// Must match textFields() in order and in length, 15 each: readRow and saveRow pair the two by
// position alone, so a swap would put texts into the wrong columns.
const QStringList& textColumns()
{
    static const QStringList list{
        QStringLiteral("Name"), QStringLiteral("Address1"), QStringLiteral("Address2"), QStringLiteral("City"),
        QStringLiteral("State"), QStringLiteral("Zip"), QStringLiteral("Phone"), QStringLiteral("Fax"),
        QStringLiteral("Website"), QStringLiteral("Email"), QStringLiteral("MaintenanceEmail"),
        QStringLiteral("EmailFromAddress"), QStringLiteral("EmailFromName"), QStringLiteral("EmailServer"),
        QStringLiteral("CheckingAccountName")};
    return list;
}

// The text fields of a row, in the order of textColumns().
std::array<QString*, 15> textFields(Row& r)
{
    // The pointers lead into the row that was passed in and hold only as long as it lives.
    return {&r.Name, &r.Address1, &r.Address2, &r.City, &r.State, &r.Zip, &r.Phone, &r.Fax, &r.Website,
            &r.Email, &r.MaintenanceEmail, &r.EmailFromAddress, &r.EmailFromName, &r.EmailServer,
            &r.CheckingAccountName};
}

QString text(const QSqlRecord& rec, const QString& column)
{
    return DbValue::toText(rec.value(column));
}

double number(const QSqlRecord& rec, const QString& column)
{
    return DbValue::toDouble(rec.value(column));
}

// Keeps NULL apart from a stored 0, which number() has no way to report; bound() is the way back.
std::optional<double> optionalNumber(const QSqlRecord& rec, const QString& column)
{
    const QVariant value = rec.value(column);
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}

QVariant bound(const std::optional<double>& value)
{
    // An empty QVariant is Qt's form of NULL.
    return value ? QVariant(*value) : QVariant();
}

const QString selectFirst = QStringLiteral("SELECT * FROM Company LIMIT 1");

} // namespace

std::optional<Row> readRow(Database& db)
{
    // A missing row is an ordinary result here, the state of a table not yet filled.
    const auto rec = db.row(selectFirst);
    if (!rec)
        return std::nullopt;
    Row r;
    const auto fields = textFields(r);
    for (int i = 0; i < textColumns().size(); ++i)
        *fields[size_t(i)] = text(*rec, textColumns().at(i));
    r.KeyPressDelay = optionalNumber(*rec, QStringLiteral("KeyPressDelay"));
    r.TaxRate = optionalNumber(*rec, QStringLiteral("TaxRate"));
    for (int c = 0; c < ChargeCount; ++c) {
        const Charge& charge = charges().at(size_t(c));
        // Charges 0 and 1 are skipped, so their rate and expense keep the 0 they start with.
        if (charge.rateColumn) {
            r.rate[size_t(c)] = number(*rec, QString::fromLatin1(charge.rateColumn));
            r.expense[size_t(c)] = number(*rec, expenseColumn(c));
        }
        r.responsibility[size_t(c)] = text(*rec, QString::fromLatin1(charge.contractColumn));
        r.taxable[size_t(c)] = DbValue::toFlag(rec->value(taxColumn(c)));
    }
    return r;
}

void saveRow(Database& db, const Row& row)
{
    // Columns and values grow side by side and are matched by position, so each addition to one
    // needs its partner in the other at the same place. Together they come to 85: 15 texts, 2
    // optional numbers, 18 responsibilities with 18 tax flags, and 16 rates with 16 expenses.
    QStringList columns = textColumns();
    QVariantList values;
    // textFields() hands out pointers that can be written through and so needs a row that is not
    // const.
    Row copy = row;
    for (const QString* field : textFields(copy))
        values << *field;
    columns << QStringLiteral("KeyPressDelay") << QStringLiteral("TaxRate");
    values << bound(row.KeyPressDelay) << bound(row.TaxRate);
    for (int c = 0; c < ChargeCount; ++c) {
        const Charge& charge = charges().at(size_t(c));
        if (charge.rateColumn) {
            columns << QString::fromLatin1(charge.rateColumn) << expenseColumn(c);
            values << row.rate[size_t(c)] << row.expense[size_t(c)];
        }
        columns << QString::fromLatin1(charge.contractColumn) << taxColumn(c);
        values << row.responsibility[size_t(c)] << (row.taxable[size_t(c)] ? 1 : 0);
    }

    Transaction tx(db);
    // Only column names from the fixed lists above go into the statement's text; the values are
    // bound to the question marks. CommissionInvoiceStartDate is not among the columns, so an
    // update leaves it alone.
    QStringList assignments;
    for (const QString& column : columns)
        assignments << column + QStringLiteral(" = ?");
    // The table holds at most one row (its guard column allows no second one).
    const int changed = db.execute(QStringLiteral("UPDATE Company SET ") + assignments.join(QStringLiteral(", ")),
                                   values);
    // SQLite counts a row as changed even when its new values equal the old ones, so 0 means an
    // empty table and not a save without differences.
    if (changed == 0)
        db.insertRow(QStringLiteral("Company"), columns, values);
    tx.commit();
}

} // namespace Company

// Read as position to charge number: position 0 is charge 3 (satellite), position 13 is charge 2
// (DOT). Charges 0 and 1 stand last because they have no rate, which lets ItemRates stop after 16
// positions.
const std::array<int, 18>& CompanyRecord::positions()
{
    static const std::array<int, 18> list{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 2, 16, 17, 0, 1};
    return list;
}

CompanyRecord CompanyRecord::fromRecord(const QSqlRecord& rec)
{
    using Company::charges;
    auto text = [&rec](const char* column) { return DbValue::toText(rec.value(QString::fromLatin1(column))); };
    auto number = [&rec](const QString& column) { return DbValue::toDouble(rec.value(column)); };

    CompanyRecord s;
    s.Name = text("Name");
    s.Address1 = text("Address1");
    s.Address2 = text("Address2");
    s.City = text("City");
    s.State = text("State");
    s.Zip = text("Zip");
    s.Phone = text("Phone");
    s.Fax = text("Fax");
    s.Email = text("Email");
    s.Website = text("Website");
    // Unlike Row, these two are plain numbers, so the record cannot show that a column was NULL.
    s.KeyPressDelay = number(QStringLiteral("KeyPressDelay"));
    s.TaxRate = number(QStringLiteral("TaxRate"));
    s.MaintenanceEmail = text("MaintenanceEmail");
    s.EmailFromAddress = text("EmailFromAddress");
    s.EmailFromName = text("EmailFromName");
    s.EmailServer = text("EmailServer");
    s.CheckingAccountName = text("CheckingAccountName");
    const QDate start = DbValue::toDate(rec.value(QStringLiteral("CommissionInvoiceStartDate")));
    // Empty stands both for no stored date and for a text that is not a date; LoadCompanySettings
    // looks at the raw text to tell them apart.
    s.CommissionInvoiceStartDate = start.isValid() ? start.toString(Qt::ISODate) : QString();
    for (size_t p = 0; p < positions().size(); ++p) {
        const Company::Charge& charge = charges().at(size_t(positions()[p]));
        // Keeps within the 16 rates and also away from the two charges whose rateColumn is
        // nullptr.
        if (p < s.ItemRates.size())
            s.ItemRates[p] = number(QString::fromLatin1(charge.rateColumn));
        s.ItemResponsibility[p] = text(charge.contractColumn);
    }
    // Goes by charge number and not through positions(): the DOT flag is ItemTaxable[2], while its
    // rate and responsibility are at 13.
    for (int c = 0; c < Company::ChargeCount; ++c)
        s.ItemTaxable[size_t(c)] = DbValue::toFlag(rec.value(Company::taxColumn(c)));
    return s;
}

namespace MainMod {

void LoadCompanySettings()
{
    // Reads the whole record itself, since Row does not carry the commission start date needed
    // below.
    const auto rec = db().row(QStringLiteral("SELECT * FROM Company LIMIT 1"));
    if (!rec) {
        MDI::instance().ShowCompanySettings();
        return;
    }
    // Must come before the date check, which compares the raw text with the converted date held
    // here.
    run().CompanySettings = CompanyRecord::fromRecord(*rec);
    // The first invoice date that earns commission is set with the database; a text there that
    // is no date (SQLite keeps any) would let every invoice earn: said at the start.
    const QString startText = DbValue::toText(rec->value(QStringLiteral("CommissionInvoiceStartDate"))).trimmed();
    // A text is stored but no date came of it. An empty column gives no message, as it is a valid
    // way to let every invoice earn.
    if (!startText.isEmpty() && run().CompanySettings.CommissionInvoiceStartDate.isEmpty())
        ui().message(QStringLiteral("Commission Start Date"),
                     QStringLiteral("The first invoice date that earns commission (CommissionInvoiceStartDate of "
                                    "the Company table) is \"%1\", which is not a date. Until it is set as a date "
                                    "such as 1/1/2024, every invoice earns commission.")
                         .arg(startText));
}

} // namespace MainMod
