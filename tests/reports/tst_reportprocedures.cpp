/*
 * Runs the report procedures against a fixture database and checks the result each leaves behind
 * in lastReport(). contracts() seeds records, calls the procedures in its table directly, and
 * compares the bound fields and the row count. callersReachTheirReports() starts from the other
 * side, through hooks, tour commands and menu items, and checks only which layout ran.
 * letterheads() prints seven of the reports to PDF and measures where and how large the company
 * name stands. Since the last report outlives the call that made it, it has to be forgotten
 * between runs, or a procedure that printed nothing would be judged by its predecessor.
 */
#include "ReportFiles.h"
#include "TestDb.h"
#include "OpenWindows.h"
#include "billing/BillingHooks.h"
#include "maintenance/ActionHooks.h"
#include "maintenance/TicketHooks.h"
#include "payouts/BusCommission.h"
#include "payouts/OwnerCheck.h"
#include "reports/Output.h"
#include "reports/Reports.h"
#include "schedule/RouteMenu.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "tours/ToursMenu.h"

#include <QtTest>

using namespace Reports;
using namespace Reports::Types;

// The report procedures: each binds rows of its layout's fields (names, order and types), and
// every caller elsewhere in the program reaches its procedure.
class tst_reportprocedures : public QObject
{
    Q_OBJECT

    // The utilization summary's 197 fields, as its layout lists them.
    static Contract utilizationFields()
    {
        // The list adds up to 5 + 2 * 12 * 6 + 12 * 4 = 197 fields. Order is part of the contract,
        // so a new field belongs at the position the layout gives it and not simply at the end.
        Contract c{{"BusID", Num}, {"BusName", Txt, 250}, {"BusStyle", Txt, 250}, {"BusType", Txt, 250}, {"UserName", Txt, 50}};
        // The year is a position, 1 or 2, and not a calendar year: a run for 2023 and 2024 still
        // has names that begin with Year1 and Year2.
        for (int year = 1; year <= 2; ++year)
            for (int month = 1; month <= 12; ++month) {
                // The month is padded to two digits right behind the year digit: year 1, month 3
                // gives Year103, and year 2, month 12 gives Year212. Without the padding the first
                // nine months would come out as Year13 and the like and no longer match.
                const QString base = QStringLiteral("Year%1%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
                // The bare name, Year103 for example, is a field of its own as well as the stem of
                // the five that follow it.
                c.append({base, Int, 0});
                c.append({base + "_Income", Num, 0});
                c.append({base + "_Comm", Num, 0});
                c.append({base + "_Days", Int, 0});
                c.append({base + "_Util", Num, 0});
                c.append({base + "_Avg", Num, 0});
            }
        // The month is the outer loop, so the four changes of month 1 stand together before those
        // of month 2. Here the month is not padded: ChangeUtil1 up to ChangeUtil12. The names,
        // ChnageComm included, are part of the contract as they are spelled, so a spelling can
        // change here only together with the layout.
        for (int month = 1; month <= 12; ++month)
            for (const char* name : {"ChangeUtil", "ChangeIncome", "ChnageComm", "ChangeAvg"})
                c.append({QLatin1String(name) + QString::number(month), Num, 0});
        return c;
    }

    // The 135 fields of a tour item, as the layouts list them.
    static Contract itemBlock(FieldType pickupNotes)
    {
        // Eleven fields open the block, and with the groups below it comes to 11 + 18 + 50 + 12 +
        // 5 + 8 + 6 + 5 + 5 + 7 + 8 = 135. The reports that use it put their own head fields in
        // front, so a field's position in a report is its position here plus the length of that
        // head.
        Contract c{{"ID", Int}, {"TourID", Int}, {"StartDate", Date}, {"EndDate", Date}, {"DiscountedDays", Int}, {"TravelDaysIn", Int},
                   {"TravelDaysOut", Int}, {"TourDays", Int}, {"BilledDays", Int}, {"TotalMileage", Int}, {"PriceNotes", Txt, 255}};
        // The loop variable is a QString and not the const char* the list holds, so that + joins
        // text. Each prefix yields six fields: Driver gives DriverID, DriverRate, DriverTotal,
        // DriverContract, DriverDriver and DriverClient.
        for (QString p : {"Bus", "Driver", "AddDriver"})
            c += Contract{{p + "ID", Int}, {p + "Rate", Num}, {p + "Total", Num}, {p + "Contract", Bool}, {p + "Driver", Bool}, {p + "Client", Bool}};
        // These ten have a rate but no ID, which makes five fields each and 50 together. The order
        // in the list is the order of the groups in the row.
        for (QString p : {"DOT", "Satellite", "Internet", "HotelBuyOut", "Supplies", "BusWash", "Linen", "Generator", "Fuel", "Engine"})
            c += Contract{{p + "Rate", Num}, {p + "Total", Num}, {p + "Contract", Bool}, {p + "Driver", Bool}, {p + "Client", Bool}};
        // Just a total and the three flags, four fields each; with no rate among them they cannot
        // join the loop above.
        for (QString p : {"Carpet", "Cleaning", "Permit"})
            c += Contract{{p + "Total", Num}, {p + "Contract", Bool}, {p + "Driver", Bool}, {p + "Client", Bool}};
        // Written out by hand, since its description stands in front of the total and fits none of
        // the loops.
        c += Contract{{"MiscDesc", Txt, 250}, {"MiscTotal", Num}, {"MiscContract", Bool}, {"MiscDriver", Bool}, {"MiscClient", Bool}};
        // The same shape as Carpet, Cleaning and Permit, yet a separate loop: the Misc fields lie
        // between the two groups, and merging the loops would move them.
        for (QString p : {"PayrollFee", "Admin"})
            c += Contract{{p + "Total", Num}, {p + "Contract", Bool}, {p + "Driver", Bool}, {p + "Client", Bool}};
        // PickupDate is text of 100 characters, unlike StartDate and EndDate at the head of the
        // block, so it is declared as Txt and not as Date. EndingDate further down is the same.
        c += Contract{{"TourBudget", Num}, {"IncludedInContract", Num}, {"DriverCollect", Num}, {"ClientResp", Num}, {"PickupDate", Txt, 100},
                      {"PickupLocation", Txt, 100}};
        for (QString n : {"PickupAddress", "PickupCity", "PickupState", "PickupZip", "PickupPhone"})
            c.append({n, Txt, 50});
        c += Contract{{"PickupContacts", Txt, 255}, {"HotelRoomAtPickup", Txt, 50}, {"FirstDrive", Txt, 50}, {"EndingDate", Txt, 100},
                      {"EndingLocation", Txt, 100}};
        // MinimumBunks and Passengers ride along because they too are text of 50 and follow
        // directly after EndingPhone. The driver forecast needs MinimumBunks at 100 and changes
        // its own copy in contracts().
        for (QString n : {"EndingAddress", "EndingCity", "EndingState", "EndingZip", "EndingPhone", "MinimumBunks", "Passengers"})
            c.append({n, Txt, 50});
        // The length goes with the type: Text gives PickupNotes a length of 255, Memo a length of
        // 0. The driver pickup sheet asks for Memo, the other reports with this block for Text.
        c += Contract{{"PickupNotes", pickupNotes, pickupNotes == FieldType::Text ? 255 : 0}, {"Commission", Num}, {"BilledMonths", Num},
                      {"BusRateType", Txt, 50}, {"DOTRateType", Txt, 50}, {"SatelliteRateType", Txt, 50}, {"InternetRateType", Txt, 50},
                      {"CommissionPerMonth", Num}};
        return c;
    }
    static Contract contactSheet()
    {
        // One row holds the bus and two drivers side by side, 1 + 2 * 16 = 33 fields.
        Contract c{{"BusName", Txt, 100}};
        // D1 and D2 get the same sixteen fields in the same order, D1Name to D1ImageBlob and then
        // D2Name to D2ImageBlob. A field added in this loop turns up for both.
        for (QString d : {"D1", "D2"})
            c += Contract{{d + "Name", Txt, 100}, {d + "Address1", Txt, 50}, {d + "Address2", Txt, 50}, {d + "City", Txt, 50},
                          {d + "State", Txt, 50}, {d + "Zip", Txt, 50}, {d + "Phone1", Txt, 50}, {d + "Phone2", Txt, 50},
                          {d + "Phone3", Txt, 50}, {d + "Email", Txt, 100}, {d + "DriversLicenseNo", Txt, 50},
                          {d + "DriversLicenseExpiration", Txt, 50}, {d + "PassportNo", Txt, 50}, {d + "PassportExpiration", Txt, 50},
                          {d + "Notes", Txt, 255}, {d + "ImageBlob", Pic}};
        return c;
    }

    // The call reached the procedure, which ran its layout.
    static void reached(const QString& procedure)
    {
        // Static, so the map is built on the first call and then reused. A layout's name cannot be
        // derived from the procedure's (PrintInvoiceReport runs crptInvoice2Report,
        // PrintTicketReport runs crptWrenchbayTicketReport), hence the written pairs. A new
        // procedure in callersReachTheirReports() needs its pair here first.
        static const QMap<QString, QString> layouts{{"PrintInvoiceReport", "crptInvoice2Report"},
                                                    {"PrintBusRouteReport", "crptBusRouteReport"},
                                                    {"PrintOwnerCheckDetail", "crptOwnerCheckDetail"},
                                                    {"PrintTicketReport", "crptWrenchbayTicketReport"},
                                                    {"PrintDriverListingReport", "crptDriverListingReport"},
                                                    {"PrintDriverContactReport", "crptDriverContactReport"},
                                                    {"PrintDriverContactShortReport", "crptDriverContactShortReport"},
                                                    {"PrintQuoteReport", "crptQuoteReport"},
                                                    {"PrintOnBoardLeaseAgreement", "crptOnBoardLeaseAgreement"},
                                                    {"PrintDriverPickupSheet", "crptDriverPickupSheet"},
                                                    {"PrintInvestorReport", "crptInvestorReport"},
                                                    {"PrintTourDriverContactReport", "crptTourDriverContactReport"},
                                                    {"PrintOpenInvoicesReport", "crptOpenInvoices"},
                                                    {"PrintCustomerStatements", "crptCustomerStatements"},
                                                    {"PrintCommissionTrackerReport", "crptCommissionTracker2Report"},
                                                    {"PrintEmployeeCommissionReport", "crptEmployeeCommissionReport"},
                                                    {"PrintEmployeePayrollNotesReport", "crptEmployeePayrollNotesReport"},
                                                    {"PrintEmployeeTasksReport", "crptEmployeeTasksReport"},
                                                    {"PrintEmployeeTimeReport", "crptEmployeeTimeReport"},
                                                    {"PrintEmployeeDailyLogReport", "crptEmployeeDailyLogReport"},
                                                    {"PrintEmployeeEvaluationReport", "crptEmployeeEvaluationReport"}};
        // A name without a pair has to stop here: value() would hand back an empty string for it,
        // and the comparison below would blame the layout instead of the missing pair.
        QVERIFY2(layouts.contains(procedure), qPrintable(procedure));
        // Guards the dereference that follows. A failed check returns from this helper and not
        // from the test that called it, so the test is marked as failed but its loop goes on with
        // the next caller.
        QVERIFY2(lastReport(), qPrintable(procedure));
        // The layout's name stands for the procedure here; the rows it was given are not looked
        // at, which is the business of contracts().
        QCOMPARE(lastReport()->layout().name, layouts.value(procedure));
    }

private Q_SLOTS:
    // QtTest calls init() before each test function, and before each data row of letterheads(), so
    // the engine's name stands in the log beside the results it belongs to.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    // QtTest calls cleanup() after each of those runs, failed ones too. That matters because a
    // failing QVERIFY returns from the test at once and skips whatever the test would have closed
    // itself. The test's Fixture is a local variable and has already been destroyed by this point.
    void cleanup()
    {
        closeAllWindows();
        forgetLastReport();
    }

    // On a fixture database: the rows each procedure binds carry its layout's fields. A new
    // report adds its case to the table below.
    void contracts()
    {
        // The records below are chosen so that each report in the table comes out with exactly one
        // row, which the loop at the end checks. A second bus, driver, invoice or route stop can
        // therefore break cases that have nothing to do with the reason it was added. Where a new
        // report needs more data, filling in an existing record is less likely to disturb the
        // others than adding one.
        Fixture f;
        const qint64 anna = f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 bus = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}});
        const qint64 tour = f.add("Tour", {{"TourName", "Run"}, {"Status", "Contract - Signed"}});
        // The item's ID is given as 1 instead of being taken from a return value, and the invoice
        // line, the check detail and the referral below point to it with a literal TourItemID of
        // 1. These have to change together.
        f.addRow("TourItems", {{"ID", 1}, {"TourID", tour}, {"BusID", bus}, {"StartDate", QDate(2024, 3, 1)},
                               {"BusRate", 100}, {"BusTotal", 1000}, {"BusRateType", "Per Day"}});
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        const qint64 invoice = f.add("Invoice", {{"TourID", tour}, {"CustomerID", acme}, {"InvoiceTotal", 10.0},
                                                 {"InvoiceDate", QDate(2024, 3, 1)}});
        // One line only: the invoice contract holds fields of the line, such as Row and PriceExt,
        // beside those of the invoice, so a second line would be expected to give a second row.
        f.add("InvoiceItems", {{"InvoiceID", invoice}, {"Row", 1}, {"Description", "Coach A"}, {"PriceExt", 10.0}, {"Acct", "Bus"}, {"BusID", bus}, {"TourID", tour}, {"TourItemID", 1}});
        // One stop for the same reason, as the route report has RouteRow and RouteCityState in its
        // row.
        f.addRow("TourRoute", {{"TourID", tour}, {"BusID", bus}, {"Row", 1}, {"CityState", "Austin, TX"}});
        // Many of the procedures take an ID as text, and this is the bus's. Others,
        // PrintQuoteReport among them, are given the number itself.
        const QString id = QString::number(bus);
        const qint64 owner = f.add("Owner", {{"Name", "Owner One"}});
        const qint64 check = f.add("OwnerChecks", {{"OwnerID", owner}});
        // The detail names the same bus, tour and item as the invoice line, so the check and the
        // invoice lead to the same records.
        f.add("OwnerCheckDetail", {{"CheckID", check}, {"BusID", bus}, {"TourID", tour}, {"TourItemID", 1}, {"Amount", 5.0}});
        const qint64 ticket = f.add("WrenchbayTicket", {{"BusID", bus}});
        // The ticket report binds ticket fields (WBID and on) and action fields (WAID and on) in
        // one row, so the ticket gets a single action. Billable is given as text, in keeping with
        // WABillable, which the contract has as Txt of 50.
        f.add("WrenchbayAction", {{"TicketID", ticket}, {"Billable", "Tour"}});
        const qint64 dan = f.add("Driver", {{"Name", "Dan"}, {"Inactive", 0}});
        // These 23 fields are shared by the driver listing and the driver contact report; a change
        // here applies to both cases.
        const Contract driver{{"ID", Int}, {"Name", Txt, 100}, {"Address1", Txt, 50}, {"Address2", Txt, 50}, {"City", Txt, 50},
                              {"State", Txt, 50}, {"Zip", Txt, 50}, {"Phone1", Txt, 50}, {"Phone2", Txt, 50}, {"Phone3", Txt, 50},
                              {"Email", Txt, 100}, {"Notes", Txt, 255}, {"DefaultRate", Num}, {"Inactive", Bool}, {"DateEntered", Date},
                              {"EnteredBy", Txt, 50}, {"SSN", Txt, 50}, {"DriversLicenseNo", Txt, 50},
                              {"DriversLicenseExpiration", Txt, 50}, {"PassportNo", Txt, 50}, {"PassportExpiration", Txt, 50},
                              {"ImageBlob", Pic}, {"Image", Txt, 255}};
        // A copy, so that the list the other two cases use stays as it is.
        Contract shortDriver = driver;
        // The short contact report has ID as Num where the listing has Int. The other 22 fields
        // are taken over unchanged and five more follow, 28 in all.
        shortDriver[0].type = Num;
        shortDriver += Contract{{"WrenchbayEnabled", Bool}, {"Username", Txt, 50}, {"Password", Txt, 50}, {"DriverType", Txt, 50},
                                {"DriverTypeText", Txt, 100}};
        // One record for each of the four employee reports that start with the same names, dated 2
        // March so that it falls inside the period from 03/01/2024 to 03/31/2024 and away from
        // both ends.
        f.add("EmployeeWorkNotes", {{"EmployeeID", anna}, {"NoteDate", QDate(2024, 3, 2)}});
        f.add("EmployeeTask", {{"EmployeeID", anna}, {"TaskDue", QDate(2024, 3, 2)}});
        f.add("EmployeeTime", {{"EmployeeID", anna}, {"TranDate", QDate(2024, 3, 2)}});
        f.add("EmployeeDailyLog", {{"EmployeeID", anna}, {"TranDate", QDate(2024, 3, 2)}});
        BusCommission::BusRow commissionRow;
        // PrintCommissionTrackerReport() takes no arguments, so its period and rows have to be
        // stored beforehand, which this call does. One default row goes in and one row is expected
        // out; the totals are worked out from that same row.
        BusCommission::fillReport(f.db(), QDate(2024, 3, 1), QDate(2024, 3, 31), {commissionRow},
                                  BusCommission::totals({commissionRow}, 31));
        // The procedures get their periods as text with the month first, as 03/31/2024 shows,
        // while the records above are written with QDate values.
        const QString annaId = QString::number(anna), march = QStringLiteral("03/01/2024"), end = QStringLiteral("03/31/2024");
        // The head of the reports on payroll notes, tasks, time and daily log. Employeeid is
        // spelled this way for these four, whereas the commission report has EmployeeID; each
        // spelling belongs to its own contract.
        const Contract names{{"Employeeid", Num}, {"FirstName", Txt, 50}, {"MiddleName", Txt, 50}, {"LastName", Txt, 50}};
        // What the period reports need beyond the rows above: a dated invoice, the tour's
        // customer, an active unit, a referral fee and a driver on the contract.
        const QString march1 = QStringLiteral("03/01/2024"), march31 = QStringLiteral("03/31/2024");
        // These statements fill in records that already exist instead of adding new ones, which
        // keeps the reports at one row.
        f.db().execute("UPDATE Invoice SET InvoiceDate = ? WHERE ID = ?", {QDate(2024, 3, 1), invoice});
        f.db().execute("UPDATE Tour SET CustomerID = ? WHERE ID = ?", {acme, tour});
        // Ties the bus to the owner, so that the income and expense report, run for all owners but
        // for this one bus, has an owner to show.
        f.db().execute("UPDATE Bus SET Inactive = 0, OwnerID = ? WHERE ID = ?", {owner, bus});
        // The condition goes by tour, and the tour has a single item, so exactly one row is
        // changed.
        f.db().execute("UPDATE TourItems SET DriverID = ?, DriverContract = 1 WHERE TourID = ?", {dan, tour});
        // The test adds no referral company, and the fee names company 0. The referral report, run
        // for all companies, is still expected to return this fee as its one row.
        f.add("Referrals", {{"TourID", tour}, {"TourItemID", 1}, {"BusID", bus}, {"Rate", 50.0}, {"ReferralCompanyID", 0}});
        // A list of its own: the forecast has MinimumBunks at 100 where itemBlock() gives 50, and
        // the other reports with the block keep the 50.
        Contract forecastBlock = itemBlock(FieldType::Text);
        // Looks for the field by name and not by index, so the change still lands in the right
        // place if fields are added in front of it. The loop variable has to be a reference, as a
        // copy would leave the list unchanged.
        for (Field& field : forecastBlock)
            if (field.name == QLatin1String("MinimumBunks"))
                field.length = 100;
        // Sales by driver is this head, the item block and the two driver names, 7 + 135 + 2 = 144
        // fields. The driver forecast puts DriverTemp in front of the same sequence and has 145.
        const Contract salesHead{{"CustomerName", Txt, 100}, {"TourID", Int}, {"Status", Txt, 50}, {"TourName", Txt, 100},
                                 {"Notes", Txt, 255},        {"BusName", Txt, 100}, {"BusType", Txt, 50}};
        const Contract driverNames{{"DriverName", Txt, 100}, {"AddDriverName", Txt, 100}};
        // Each entry pairs a call with the contract its rows must have. The lambdas capture by
        // reference and so must run inside this function, while the IDs and dates exist. A
        // procedure can have one entry: a second under the same key would silently replace the
        // first. The texts for an unrestricted run differ between procedures, such as "*** All
        // Employees ***" with spaces for commissions and "***All Employees***" without them for
        // time, and are to be copied as they stand.
        const QMap<QString, std::pair<std::function<void()>, Contract>> cases{
            // The customer's ID behind the fields of the open invoices and the statements keeps
            // alike-named customers apart.
            {"PrintOpenInvoicesReport",
             {[&] { PrintOpenInvoicesReport(end); },
              Contract{{"ReportDate", Txt, 10}, {"ID", Num}, {"Name", Txt, 100}, {"TourName", Txt, 100}, {"Contact1", Txt, 100},
                       {"Phone1", Txt, 50}, {"Fax1", Txt, 50}, {"Email1", Txt, 100}, {"Contact2", Txt, 100}, {"Phone2", Txt, 50},
                       {"Fax2", Txt, 50}, {"Email2", Txt, 100}, {"InvoiceDate", Date}, {"DueDate", Date},
                       {"InvoiceTotal", Num}, {"Notes", Txt, 255}, {"Paid", Num}, {"CustomerID", Num}}}},
            {"PrintCustomerStatements",
             {[&] { PrintCustomerStatements(QStringLiteral("**All Customers**"), march, end, true); },
              Contract{{"BeginInvoiced", Num}, {"BeginPaid", Num}, {"Customer", Txt, 150}, {"BillTo", Txt, 150},
                       {"Address1", Txt, 150}, {"Address2", Txt, 150}, {"City", Txt, 150}, {"State", Txt, 150},
                       {"Zip", Txt, 150}, {"Phone", Txt, 150}, {"Contact", Txt, 150}, {"ID", Txt, 150},
                       {"TourName", Txt, 150}, {"Date", Date}, {"Due", Date}, {"Total", Num}, {"Memo", Txt, 250},
                       {"CustomerID", Num}, {"TourID", Num}}}},
            {"PrintCommissionTrackerReport",
             {[&] { PrintCommissionTrackerReport(); },
              Contract{{"ID", Num}, {"StartDate", Date}, {"EndDate", Date}, {"BusID", Num}, {"BusName", Txt, 100},
                       {"BusType", Txt, 50}, {"Sales", Num}, {"Paid", Num}, {"DaysUsed", Num}, {"Utilization", Num},
                       {"OwnerPaid", Num}, {"PelPaid", Num}, {"TotalSales", Num}, {"TotalPaid", Num},
                       {"TotalUtilization", Num}, {"TotalCommission", Num}, {"TotalOwnerPaid", Num}, {"TotalPelPaid", Num}}}},
            {"PrintEmployeeCommissionReport",
             {[&] { PrintEmployeeCommissionReport(QStringLiteral("*** All Employees ***"), march, end); },
              Contract{{"EmployeeID", Num}, {"EmployeeName", Txt, 102}, {"BeginningBalance", Num}, {"ECID", Num},
                       {"TranDate", Date}, {"Acct", Txt, 50}, {"TranType", Txt, 50}, {"InvoiceID", Num}, {"PaymentID", Num},
                       {"PaymentDetailID", Num}, {"Description", Txt, 255}, {"Amount", Num}, {"EnteredDate", Date},
                       {"EnteredBy", Txt, 50}, {"EditedDate", Date}, {"EditedBy", Txt, 50}}}},
            {"PrintEmployeePayrollNotesReport",
             {[&] { PrintEmployeePayrollNotesReport(annaId, march, end); },
              names + Contract{{"NoteDate", Date}, {"NoteType", Txt, 100}, {"Note", Txt, 255}, {"EnteredBy", Txt, 50},
                               {"EnteredDate", Date}}}},
            {"PrintEmployeeTasksReport",
             {[&] { PrintEmployeeTasksReport(annaId, march, end); },
              names + Contract{{"TaskDue", Date}, {"Priority", Txt, 50}, {"Status", Txt, 50}, {"Task", Txt, 255},
                               {"TaskResponse", Txt, 255}, {"EnteredBy", Txt, 50}, {"EnteredDate", Date}}}},
            {"PrintEmployeeTimeReport",
             {[&] { PrintEmployeeTimeReport(QStringLiteral("***All Employees***"), march, end); },
              names + Contract{{"TranDate", Date}, {"TranType", Txt, 50}, {"Hours", Num}, {"Notes", Txt, 255},
                               {"EnteredBy", Txt, 50}, {"EnteredDate", Date}, {"EditedBy", Txt, 50}, {"EditedDate", Date}}}},
            {"PrintEmployeeDailyLogReport",
             {[&] { PrintEmployeeDailyLogReport(annaId, march, end); },
              names + Contract{{"TranDate", Date}, {"Notes", Memo}, {"EnteredBy", Txt, 50}, {"EnteredDate", Date},
                               {"EditedBy", Txt, 50}, {"EditedDate", Date}}}},
            {"PrintEmployeeEvaluationReport",
             {[&] { PrintEmployeeEvaluationReport(annaId, march, end); },
              Contract{{"ID", Num}, {"FirstName", Txt, 50}, {"MiddleName", Txt, 50}, {"LastName", Txt, 50}, {"Address1", Txt, 50},
                       {"Address2", Txt, 50}, {"City", Txt, 50}, {"State", Txt, 2}, {"Zip", Txt, 50}, {"Phone", Txt, 50},
                       {"Cell", Txt, 50}, {"Fax", Txt, 50}, {"Email", Txt, 50}, {"SSN", Txt, 50}, {"DLN", Txt, 50},
                       {"Gender", Txt, 50}, {"DOB", Date}, {"HireDate", Date}, {"ReleaseDate", Date}, {"PayRate", Num},
                       {"PayType", Txt, 50}, {"FamilyInfo", Txt, 255}, {"MedicalInfo", Txt, 255}, {"EmergencyInfo", Txt, 255},
                       {"SpecialSkills", Txt, 255}, {"JobTitle", Txt, 100}, {"WorkResponsibilities", Txt, 255},
                       {"Inactive", Bool}, {"Type", Txt, 50}, {"Username", Txt, 50}, {"Password", Txt, 50},
                       {"WebPermission", Txt, 50}, {"EnteredDate", Date}, {"EnteredBy", Txt, 50}, {"EditedDate", Date},
                       {"EditedBy", Txt, 50}, {"VacationDays", Int}, {"PersonalDays", Int}, {"SickDays", Int}}}},
            {"PrintBusAvailabilityReport",
             {[&] { PrintBusAvailabilityReport(id, march1, QStringLiteral("03/02/2024")); },
              Contract{{"ID", Num}, {"BusID", Num}, {"BusName", Txt, 150}, {"BusType", Txt, 150}, {"BusModel", Txt, 150},
                       {"BusBunks", Txt, 150}, {"StartDate", Date}, {"EndDate", Date}, {"DropOffCity", Txt, 150},
                       {"DropOffDate", Date}, {"PickupCity", Txt, 150}, {"PickupDate", Date}}}},
            {"PrintDriverAvailabilityReport",
             {[&] { PrintDriverAvailabilityReport(QString::number(dan), march1, QStringLiteral("03/02/2024")); },
              Contract{{"ID", Num}, {"DriverID", Num}, {"DriverName", Txt, 150}, {"StartDate", Date}, {"EndDate", Date}}}},
            {"PrintBusIncomeSummaryReport",
             {[&] { PrintBusIncomeSummaryReport(id, march1, march1, true); },
              Contract{{"ID", Int}, {"Name", Txt, 100}, {"OwnerID", Num}, {"OwnerName", Txt, 100}, {"CurrentMiles", Txt, 250}}}},
            {"PrintOwnerIncomeExpenseReport",
             {[&] { PrintOwnerIncomeExpenseReport(QStringLiteral("***All Owners***"), id, march1, march31, true); },
              Contract{{"OwnerName", Txt, 100}, {"OwnerID", Num}, {"BusID", Int}, {"Name", Txt, 100}, {"Type", Txt, 50},
                       {"Model", Txt, 50}, {"Lease", Num}, {"CommAmount", Num}, {"CommPercent", Num}, {"Notes", Txt, 255}}}},
            {"PrintIncomeReport",
             {[&] { PrintIncomeReport(march1, march31); }, Contract{{"Acct", Txt, 250}, {"AcctTotal", Num}, {"PaidTotal", Num}}}},
            {"PrintSalesByCustomerReport",
             {[&] { PrintSalesByCustomerReport(QString::number(acme), QStringLiteral("Acme"), march1, march31); },
              Contract{{"TourID", Int}, {"Status", Txt, 50}, {"TourName", Txt, 100}, {"Notes", Txt, 255}, {"BusName", Txt, 100},
                       {"BusType", Txt, 50}}
                  + itemBlock(FieldType::Text)}},
            {"PrintBusDetailReport",
             {[&] { PrintBusDetailReport(id, march1, march31, true); },
              Contract{{"ID", Int}, {"Name", Txt, 100}, {"Type", Txt, 50}, {"Model", Txt, 50}, {"Vin", Txt, 50}, {"Tag", Txt, 50},
                       {"State", Txt, 50}, {"OwnerName", Txt, 100}, {"Bunks", Txt, 50}, {"Notes", Txt, 255},
                       {"FrontSatAccessCard", Txt, 100}, {"RearSatAccessCard", Txt, 100}, {"InternetCard", Txt, 100},
                       {"DriverXMID", Txt, 100}, {"Miles", Num}, {"TourName", Txt, 100}, {"TourID", Int}, {"CustomerName", Txt, 100},
                       {"StartDate", Date}, {"EndDate", Date}, {"BusRate", Num}, {"BusTotal", Num}, {"BusRateType", Txt, 50},
                       {"Commission", Num}, {"CommissionPerMonth", Num}, {"ReportStart", Date}, {"ReportEnd", Date},
                       {"Temp", Txt, 3}}}},
            {"PrintBusTrailerUtilizationReport",
             {[&] { PrintBusTrailerUtilizationReport(id, march1, march31, true); },
              Contract{{"ID", Int}, {"Name", Txt, 100}, {"Type", Txt, 50}, {"Model", Txt, 50}, {"VIN", Txt, 50}, {"Tag", Txt, 50},
                       {"State", Txt, 50}, {"Owner", Txt, 100}, {"Bunks", Txt, 50}, {"Lease", Num}, {"CommAmount", Num},
                       {"CommPercent", Num}, {"Notes", Txt, 255}, {"TotalDays", Int}, {"ReportStart", Date}, {"ReportEnd", Date},
                       {"TourID", Int}, {"CustomerName", Txt, 100}, {"TourName", Txt, 100}, {"ItemID", Int}, {"TourStatus", Txt, 50},
                       {"StartDate", Date}, {"EndDate", Date}, {"BusRate", Num}, {"BusRateType", Txt, 50}, {"Commission", Num},
                       {"CommissionPerMonth", Num}}}},
            {"PrintReferralReport",
             {[&] { PrintReferralReport(QStringLiteral("***All Referral Companies***"), march1, march31, true); },
              Contract{{"ID", Num}, {"TourID", Num}, {"TourItemID", Num}, {"BusID", Num}, {"Rate", Num}, {"RCName", Txt, 250},
                       {"RCAddress", Txt, 250}, {"RCAddress2", Txt, 250}, {"RCCity", Txt, 250}, {"RCState", Txt, 250},
                       {"RCZip", Txt, 250}, {"RCContact", Txt, 250}, {"RCPhone1", Txt, 250}, {"RCPhone2", Txt, 250},
                       {"RCPhone3", Txt, 250}, {"CustomerName", Txt, 100}, {"TourName", Txt, 100}, {"BusName", Txt, 100},
                       {"ReportStart", Date}, {"ReportEnd", Date}, {"StartDate", Date}, {"EndDate", Date}, {"BusRate", Num},
                       {"BusRateType", Txt, 50}}}},
            {"PrintMissingLogBookReport",
             {[&] { PrintMissingLogBookReport(QStringLiteral("***All Drivers***"), march1, march1); },
              Contract{{"DriverID", Num}, {"DriverName", Txt, 100}, {"TheDate", Date}}}},
            {"PrintDriverPayReport",
             {[&] { PrintDriverPayReport(QStringLiteral("*** All Drivers ***"), QStringLiteral("*** All Drivers ***"), march1, march31); },
              Contract{{"DriverType", Txt, 17}, {"DriverName", Txt, 100}, {"DriverID", Num}, {"DriverRate", Num}, {"DriverTotal", Num},
                       {"TourItemsID", Int}, {"TourID", Int}, {"Status", Txt, 50}, {"TourName", Txt, 100}, {"BusName", Txt, 100},
                       {"BusType", Txt, 50}, {"CustomerName", Txt, 100}, {"MiscDesc", Txt, 250}, {"MiscTotal", Num},
                       {"MiscContract", Bool}, {"ReportStart", Date}, {"ReportEnd", Date}, {"StartDate", Date}, {"EndDate", Date},
                       {"HotelBuyOutRate", Num}, {"HotelBuyOutContract", Bool}, {"SuppliesRate", Num}, {"SuppliesContract", Bool},
                       {"BusWashRate", Num}, {"BusWashContract", Bool}, {"LinenRate", Num}, {"LinenContract", Bool},
                       {"GeneratorRate", Num}, {"GeneratorContract", Bool}}}},
            {"PrintSalesByDriverReport",
             {[&] { PrintSalesByDriverReport(QString::number(dan), QStringLiteral("Dan"), march1, march31); },
              salesHead + itemBlock(FieldType::Text) + driverNames}},
            {"PrintDriverForecastReport",
             {[&] { PrintDriverForecastReport(QStringLiteral("0"), QStringLiteral("***All Drivers***"), march1, march31); },
              Contract{{"DriverTemp", Txt, 100}} + salesHead + forecastBlock + driverNames}},
            {"PrintTourPLReport",
             {[&] { PrintTourPLReport(QString::number(tour)); },
              Contract{{"TourID", Num},     {"TourItem", Num},   {"Acct", Txt, 50},    {"Customer", Txt, 50},
                       {"Status", Txt, 50}, {"TourName", Txt, 50}, {"BusName", Txt, 50}, {"StartDate", Date},
                       {"EndDate", Date},   {"DHF", Num},        {"DHR", Num},         {"RateType", Txt, 50},
                       {"OrderField", Num}, {"QuoteQty", Num},   {"QuoteRate", Num},   {"QuoteExt", Num},
                       {"BilledQty", Num},  {"BilledRate", Num}, {"BilledExt", Num},   {"ExpQty", Num},
                       {"ExpRate", Num},    {"ExpExt", Num}}}},
            {"PrintUtilizationSummaryReport",
             {[&] { PrintUtilizationSummaryReport(id, QStringLiteral("2023"), QStringLiteral("2024"), true, true); }, utilizationFields()}},
            {"PrintInvoiceReport",
             {[&] { PrintInvoiceReport(QString::number(invoice), false, true, 1); },
              Contract{{"ID", Num}, {"Name", Txt, 250}, {"CustomerName", Txt, 100}, {"TourName", Txt, 100}, {"Address1", Txt, 50},
                       {"City", Txt, 50}, {"State", Txt, 50}, {"Zip", Txt, 50}, {"InvoiceDate", Date}, {"DueDate", Date},
                       {"Subtotal", Num}, {"Tax", Num}, {"InvoiceTotal", Num}, {"Paid", Num}, {"Row", Num}, {"Qty1", Num},
                       {"Qty2", Num}, {"UoM", Txt, 50}, {"Description", Txt, 255}, {"Rate", Num}, {"PriceExt", Num}, {"BusID", Num},
                       {"Other", Txt, 250}, {"BusType", Txt, 250}, {"Acct", Txt, 250}, {"Type", Txt, 250}, {"Taxable", Bool},
                       {"Notes2", Txt, 255}}}},
            {"PrintBusRouteReport",
             {[&] { PrintBusRouteReport(QString::number(tour), id, true); },
              Contract{{"CustomerName", Txt, 100}, {"TourName", Txt, 100}, {"Address1", Txt, 50}, {"Address2", Txt, 50},
                       {"City", Txt, 50}, {"State", Txt, 50}, {"Zip", Txt, 50}, {"Phone1", Txt, 50}, {"Fax1", Txt, 50},
                       {"Email1", Txt, 100}, {"Contact1", Txt, 100}, {"Notes", Txt, 255}, {"BusName", Txt, 100}, {"RouteRow", Num},
                       {"RouteCityState", Txt, 250}, {"RouteStart", Date}, {"RouteEnd", Date}, {"RouteMileageBetween", Num}}}},
            {"PrintOwnerCheckDetail",
             {[&] { PrintOwnerCheckDetail(QString::number(check), true, 1); },
              Contract{{"CheckID", Num}, {"BusRateType", Txt, 50}, {"TourDays", Int}, {"BusTotal", Num}, {"OwnerName", Txt, 100},
                       {"CheckDate", Date}, {"CheckMemo", Txt, 255}, {"EnteredDate", Date}, {"EnteredBy", Txt, 50}, {"TheDate", Date},
                       {"BusName", Txt, 100}, {"CustomerName", Txt, 100}, {"TourName", Txt, 100}, {"BusRate", Num}, {"InvoiceID", Num},
                       {"Amount", Num}, {"Memo", Txt, 255}, {"Name", Txt, 100}, {"LegalName", Txt, 250}, {"DaysInMonth", Num}}}},
            // The bill-to of an action is text, not the flag the old layout declared.
            {"PrintTicketReport",
             {[&] { PrintTicketReport(QString::number(ticket), true); },
              Contract{{"WBID", Num}, {"WBDate", Date}, {"WBBusName", Txt, 100}, {"WBDriverName", Txt, 100},
                       {"WBAddDriverName", Txt, 100}, {"WBMiles", Num}, {"WBLocation", Txt, 200}, {"WBPriority", Txt, 50},
                       {"WBStatus", Txt, 50}, {"WBEmailMaintenance", Bool}, {"WBAddNotifyEmail", Txt, 255},
                       {"WBAltReplyEmail", Txt, 255}, {"WBDescription", Txt, 255}, {"WBEnteredDate", Date}, {"WBEnteredBy", Txt, 50},
                       {"WBEditedDate", Date}, {"WBEditedBy", Txt, 50}, {"WAID", Num}, {"WADate", Date}, {"WAEmailDriver", Bool},
                       {"WAAddNotifyEmail", Txt, 200}, {"WABillable", Txt, 50}, {"WAAmount", Num}, {"WADescription", Txt, 255},
                       {"WAEnteredDate", Date}, {"WAEnteredBy", Txt, 50}, {"WAEditedDate", Date}, {"WAEditedBy", Txt, 50}}}},
            {"PrintDriverListingReport", {[&] { PrintDriverListingReport(true); }, driver}},
            {"PrintQuoteReport",
             {[&] { PrintQuoteReport(tour, true); },
              Contract{{"CustomerName", Txt, 100}, {"TourName", Txt, 100}, {"Address1", Txt, 50}, {"Address2", Txt, 50}, {"City", Txt, 50},
                       {"State", Txt, 50}, {"Zip", Txt, 50}, {"Phone1", Txt, 50}, {"Fax1", Txt, 50}, {"Email1", Txt, 100},
                       {"Contact1", Txt, 100}, {"Notes", Txt, 255}, {"BusName", Txt, 100}, {"BusType", Txt, 50}}
                  + itemBlock(FieldType::Text)}},
            {"PrintOnBoardLeaseAgreement",
             {[&] { PrintOnBoardLeaseAgreement(tour, true); },
              Contract{{"CustomerName", Txt, 100}, {"LegalName", Txt, 250}, {"Address1", Txt, 50}, {"Address2", Txt, 50}, {"City", Txt, 50},
                       {"State", Txt, 50}, {"Zip", Txt, 50}, {"Model", Txt, 50}, {"VIN", Txt, 50}, {"BusName", Txt, 100},
                       {"Tag", Txt, 50}, {"StartDate", Date}, {"EndDate", Date}}}},
            {"PrintDriverPickupSheet",
             {[&] { PrintDriverPickupSheet(tour, true); },
              Contract{{"CustomerName", Txt, 100}, {"BusName", Txt, 100}, {"BusType", Txt, 50}, {"DriverName", Txt, 100},
                       {"AddDriverName", Txt, 100}}
                  + itemBlock(FieldType::Memo)}},
            {"PrintInvestorReport",
             {[&] { PrintInvestorReport(QString::number(tour)); },
              Contract{{"OwnerID", Num}, {"OwnerName", Txt, 100}, {"OwnerAddress1", Txt, 50}, {"OwnerCity", Txt, 50},
                       {"OwnerState", Txt, 50}, {"OwnerZip", Txt, 50}, {"BusName", Txt, 100}, {"InvoiceID", Num}, {"Name", Txt, 100},
                       {"TourName", Txt, 100}, {"Address1", Txt, 50}, {"Address2", Txt, 50}, {"City", Txt, 50}, {"State", Txt, 50},
                       {"Zip", Txt, 50}, {"InvoiceDate", Date}, {"DueDate", Date}, {"Subtotal", Num}, {"Tax", Num},
                       {"InvoiceTotal", Num}, {"Paid", Num}, {"Row", Num}, {"Qty1", Num}, {"Qty2", Num}, {"UoM", Txt, 50},
                       {"Description", Txt, 250}, {"Rate", Num}, {"PriceExt", Num}, {"BusID", Num}, {"Other", Txt, 250},
                       {"BusType", Txt, 250}, {"Acct", Txt, 250}, {"Type", Txt, 250}, {"Taxable", Bool}, {"DriverName", Txt, 100}}}},
            {"PrintTourDriverContactReport", {[&] { PrintTourDriverContactReport(QString::number(tour)); }, contactSheet()}},
            {"PrintDriverContactReport", {[&] { PrintDriverContactReport(true); }, driver}},
            {"PrintDriverContactShortReport", {[&] { PrintDriverContactShortReport(); }, shortDriver}},
        };
        // A QMap is walked in key order, so the cases run alphabetically,
        // PrintBusAvailabilityReport first, whatever their order above. The first failed check
        // ends the test, and the cases behind it are not run.
        for (auto it = cases.begin(); it != cases.end(); ++it) {
            // Kept in a local because QVERIFY2 takes its message as a const char*, and the bytes
            // have to live as long as the checks. A failure then shows which procedure it was.
            const QByteArray procedure = it.key().toLatin1();
            forgetLastReport();
            it.value().first();
            // The count is not reset between cases. That works because the first thing counted
            // already ends the test, with the name of the case that caused it.
            QVERIFY2(f.ui().count() == 0, procedure);
            QVERIFY2(lastReport(), procedure);
            // The contracts are compared as a whole, so the message names the procedure but not
            // the field that differs. To find it, print both lists side by side.
            QVERIFY2(lastReport()->rows().contract() == it.value().second, procedure);
            // A query that loses the record, or a join that multiplies it, shows up here even
            // though the fields are right.
            QVERIFY2(lastReport()->rows().size() == 1, procedure);
            // Gives the next case a start without this one's windows. After a failed check this
            // line is not reached, and cleanup() closes them instead.
            closeAllWindows();
        }
    }

    // The record windows' Print buttons and the Reports menu's driver reports reach their
    // procedures, with the arguments the callers give.
    void callersReachTheirReports()
    {
        // This test adds no records of its own. The IDs in the calls are only carried along, since
        // reached() asks which layout ran and not what rows it got.
        Fixture f;
        // Has to come before the calls: the hooks and tour commands are fetched inside the
        // lambdas, at the moment they run, and so see what has been connected by then.
        ConnectMenuCommands();
        // A list and not a map keyed by procedure, because PrintTicketReport is reached in two
        // ways and both have to be tried. The list's order is also the order of the calls.
        const QList<std::pair<std::function<void()>, QString>> calls{
            {[] { Billing::printInvoices()({101, 105}); }, "PrintInvoiceReport"},
            {[] { Maintenance::printTicketHook()(7); }, "PrintTicketReport"},
            {[] { Maintenance::printTicketToPrinterHook()(7); }, "PrintTicketReport"},
            {[] { Schedule::PrintBusRouteReport(3, 4, true); }, "PrintBusRouteReport"},
            {[] { BusCommission::PrintCommissionTrackerReport(); }, "PrintCommissionTrackerReport"},
            {[] { OwnerCheck::PrintOwnerCheckDetail({1, 2}, true, 1); }, "PrintOwnerCheckDetail"},
            {[] { Tours::tourCommand("QuoteSheet")(5); }, "PrintQuoteReport"},
            {[] { Tours::tourCommand("OnboardLeaseAgreement")(5); }, "PrintOnBoardLeaseAgreement"},
            {[] { Tours::tourCommand("DriverPickupSheet")(5); }, "PrintDriverPickupSheet"},
            {[] { Tours::tourCommand("InvestorReport")(5); }, "PrintInvestorReport"},
            {[] { Tours::tourCommand("DriverContactReport")(5); }, "PrintTourDriverContactReport"},
        };
        for (const auto& [call, name] : calls) {
            // Emptied but not checked: unlike contracts(), this test puts no condition on what
            // f.ui() has counted.
            f.ui().clear();
            forgetLastReport();
            call();
            reached(name);
        }
        // The login comes after the direct calls and before the menu items, so the menu part runs
        // for a logged-in Admin.
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        // Five menu items lead to three procedures; the two listing items share one, and so do the
        // two contact items. std::pair{...} deduces const char* for both halves whatever the
        // length of the names, which gives the elements the common type a braced list needs.
        for (const auto& [item, name] :
             {std::pair{"DriverListing", "PrintDriverListingReport"}, std::pair{"DriverListingReportAll", "PrintDriverListingReport"},
              std::pair{"DriverContactRpt", "PrintDriverContactReport"},
              std::pair{"DriverContactReportAll", "PrintDriverContactReport"},
              std::pair{"mnuDriverContactShortReport", "PrintDriverContactShortReport"}}) {
            f.ui().clear();
            forgetLastReport();
            // A result of false ends the test here, so a menu item that did not run is not
            // mistaken for one that ran the wrong report.
            QVERIFY(MenuCommands::run(QLatin1String(item)));
            reached(QLatin1String(name));
        }
    }

    void letterheads_data()
    {
        // QtTest runs this function ahead of letterheads(). The column must exist before a row is
        // added, and its name and type must match the QFETCH there.
        QTest::addColumn<QString>("procedure");
        // Seven rows mean seven separate runs of letterheads(), each with a fixture of its own,
        // and a failing one does not stop the others. Each name needs an entry in the runs map
        // there: for a missing one value() returns an empty function, and calling that throws
        // std::bad_function_call.
        for (const char* p : {"PrintInvoiceReport", "PrintCustomerStatements", "PrintQuoteReport", "PrintOpenInvoicesReport",
                              "PrintOwnerCheckDetail", "PrintInvestorReport", "PrintOwnerIncomeExpenseReport"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    // The printouts a customer or an owner receives carry the company's name at the head of the
    // page, over its address (the full header has none).
    void letterheads()
    {
        QFETCH(QString, procedure);
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        // A reference and not a copy, so the values written below land in the shared settings.
        // They are set before the report is run, because the checks look for them on the printed
        // page.
        CompanyRecord& company = MainMod::run().CompanySettings;
        // The two words of the name are searched for one by one at the end of the test, and so are
        // words from the address and the city. Changing a value here means changing the search as
        // well.
        company.Name = QStringLiteral("Quillory Coaches");
        company.Address1 = QStringLiteral("12 Music Row");
        company.City = QStringLiteral("Nashville");
        company.State = QStringLiteral("TN");
        company.Zip = QStringLiteral("37203");
        company.Phone = QStringLiteral("615-555-0100");
        company.Email = QStringLiteral("office@quillory.test");
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        const qint64 hank = f.add("Owner", {{"Name", "Hank"}});
        const qint64 bus = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}, {"Inactive", 0}, {"OwnerID", hank}});
        const qint64 tour = f.add("Tour", {{"TourName", "Spring Run"}, {"CustomerID", acme}, {"Status", "Contract - Signed"}});
        // Five days, 1 to 5 March, at 100 per day make the total of 500, and the invoice and its
        // line carry the same 500.
        f.addRow("TourItems", {{"ID", 1}, {"TourID", tour}, {"BusID", bus}, {"StartDate", QDate(2024, 3, 1)},
                               {"EndDate", QDate(2024, 3, 5)}, {"BusRate", 100}, {"BusTotal", 500}, {"BusRateType", "Per Day"}});
        // Paid is 0.0 of 500.0, so the whole sum is still open. The due date, 31 March, is also
        // the date the open invoices report is run for.
        const qint64 invoice = f.add("Invoice", {{"TourID", tour}, {"CustomerID", acme}, {"InvoiceDate", QDate(2024, 3, 1)},
                                                 {"DueDate", QDate(2024, 3, 31)}, {"InvoiceTotal", 500.0}, {"Paid", 0.0},
                                                 {"Type", "Daily"}});
        f.add("InvoiceItems", {{"InvoiceID", invoice}, {"Row", 1}, {"Description", "Coach A"}, {"PriceExt", 500.0}, {"Acct", "Bus"},
                               {"BusID", bus}, {"TourID", tour}, {"TourItemID", 1}});
        // The check is dated 1 April, outside the March period the other calls use, but its
        // printout is asked for by ID and not by period.
        const qint64 check = f.add("OwnerChecks", {{"OwnerID", hank}, {"CheckDate", QDate(2024, 4, 1)}});
        f.add("OwnerCheckDetail", {{"CheckID", check}, {"OwnerID", hank}, {"BusID", bus}, {"TourID", tour}, {"TourItemID", 1},
                                   {"TheDate", QDate(2024, 3, 1)}, {"Amount", 85.0}});
        const QString march1 = QStringLiteral("03/01/2024"), march31 = QStringLiteral("03/31/2024");
        // Where contracts() runs the statements for all customers and the income and expense
        // report for all owners, these calls pass the ID of the one customer or owner added above.
        const QMap<QString, std::function<void()>> runs{
            {"PrintInvoiceReport", [&] { PrintInvoiceReport(QString::number(invoice), false, true, 1); }},
            {"PrintCustomerStatements", [&] { PrintCustomerStatements(QString::number(acme), march1, march31, true); }},
            {"PrintQuoteReport", [&] { PrintQuoteReport(int(tour), true); }},
            {"PrintOpenInvoicesReport", [&] { PrintOpenInvoicesReport(march31); }},
            {"PrintOwnerCheckDetail", [&] { PrintOwnerCheckDetail(QString::number(check), true, 1); }},
            {"PrintInvestorReport", [&] { PrintInvestorReport(QString::number(tour)); }},
            {"PrintOwnerIncomeExpenseReport",
             [&] { PrintOwnerIncomeExpenseReport(QString::number(hank), QString::number(bus), march1, march31, true); }},
        };
        runs.value(procedure)();
        QCOMPARE(f.ui().count(), 0);
        QVERIFY(lastReport());
        // At least one row, where contracts() wants exactly one: the page needs a body, but its
        // length is not the point here.
        QVERIFY(lastReport()->rows().size() > 0);
        // Works on the text of the printed PDF and not on the bound fields, so the checks see the
        // page as its recipient would. The procedure is part of the name passed along, which keeps
        // the seven runs apart.
        const QString text = ReportFiles::pdfText(lastReport(), QStringLiteral("letterhead-") + procedure);
        // Blank lines are dropped, so first() is the first line with something on it, even if
        // space is left above.
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The && stops before first() when the list is empty, as an empty list has no first
        // element to return. On failure the message shows up to 400 characters of the page.
        QVERIFY2(!lines.isEmpty() && lines.first().contains(company.Name), qPrintable(text.left(400)));
        // Once in the whole text: a name in the letterhead and again among the address lines would
        // count as 2 and fail.
        QCOMPARE(text.count(company.Name), 1);
        // The address may be missing from a printout; indexOf() then gives -1 and the order is not
        // checked. The name was counted just above, so its own index cannot be -1.
        if (const int address = text.indexOf(company.Address1); address >= 0)
            QVERIFY(text.indexOf(company.Name) < address);
        // A letterhead: the name in 14-point type (an 11-point line is under 13 points high),
        // above the header lines.
        const QList<ReportFiles::PdfWord> words = ReportFiles::pdfWords(ReportFiles::pdfFile(lastReport(), QStringLiteral("letterhead")));
        // Both start as null rectangles, and uniting a null rectangle with a box gives that box,
        // so each grows to enclose its words. Two name words that both reach from 20 to 36 give a
        // union 16 high, the height of the line.
        QRectF name, header;
        // Words are compared whole. The bus's name, Coach A, therefore does not count as part of
        // the company's, and the city is looked for with the comma that sticks to it on the page.
        // A new record containing one of these words would stretch the rectangle and distort the
        // measurement.
        for (const ReportFiles::PdfWord& w : words) {
            if (w.text == QLatin1String("Quillory") || w.text == QLatin1String("Coaches"))
                name |= w.box;
            else if (w.text == QLatin1String("Music") || w.text == QLatin1String("Nashville,"))
                header |= w.box;
        }
        // If neither word of the name was found, the rectangle is still null, its height is 0, and
        // the check fails for that reason too.
        QVERIFY2(name.height() >= 14, qPrintable(QStringLiteral("%1 points high").arg(name.height())));
        // With neither word of the address on the page, header is still empty and there is nothing
        // to compare. Positions grow downwards, so the name is above when its bottom does not pass
        // the header's top. Half a point is allowed for boxes that touch: against a top of 50, a
        // bottom of 50.4 passes and 50.6 does not.
        if (!header.isEmpty())
            QVERIFY(name.bottom() <= header.top() + 0.5);
    }
};

// Supplies main(), which creates the application object and runs the test slots of the class; the
// static helpers are not slots and are left out. The .moc file is included after it because the
// Q_OBJECT class is defined in a .cpp file and not in a header.
QTEST_MAIN(tst_reportprocedures)
#include "tst_reportprocedures.moc"
