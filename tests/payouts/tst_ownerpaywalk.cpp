#include "OwnerPayWindows.h"

#include <QRandomGenerator>

using namespace OwnerPayFixture;
using namespace OwnerPayWindows;

// A seeded random walk of the office's commands on one tour whose customer and owners were
// paid: the tour window's changes (dates, units, prices down to 0, status), Calculate, Manual
// Invoice bills and credits, Edit Invoice, Delete Invoice (of a paid invoice refused, writing
// nothing, and then followed by a way it names), payments and owner runs, some with a due the
// office changes. After every owner run the rows must hold that
//   (a) no unit-day stands billed net below 0 or above the largest amount one line bills it at
//       (the walk itself never bills a billed day again nor credits more than a day bills);
//   (b) each invoice's paid amount is what its payments apply, its total what its lines bill,
//       and the customer's balance his invoices less his payments (checked after every step);
//   (c) each unit-day whose bills are paid holds, on its owner checks, the owner's share of
//       what its lines bill net, less what the office took off a due on purpose while that
//       day's bill still bills it (at most that, at least the share, where the bill moved).
// QUILLORY_WALK_SEED replays one seed; QUILLORY_WALK_SEEDS and QUILLORY_WALK_STEPS size the
// walk. A failing seed is shrunk by dropping steps, and its shortest sequence printed.
namespace {

enum Kind { DatesStep, PriceStep, UnitsStep, StatusStep, CalculateStep, BillStep, CreditStep, EditStep, DeleteStep,
             PayStep, OwnerRunStep, Kinds };
const char* const KindNames[] = {"dates", "price", "units", "status", "calculate", "bill",
                                 "credit", "edit", "delete", "pay", "owner run"};

struct Step {
    Kind kind;
    int a, b, c;
    QString text() const { return QStringLiteral("%1(%2,%3,%4)").arg(KindNames[kind]).arg(a).arg(b).arg(c); }
};

QList<Step> steps(quint32 seed, int count)
{
    QRandomGenerator rng(seed);
    QList<Step> out;
    for (int i = 0; i < count; ++i) {
        // Owner runs and payments come often, as in an office.
        const int roll = int(rng.bounded(14));
        const Kind kind = roll >= int(Kinds) ? (roll % 2 ? PayStep : OwnerRunStep) : Kind(roll);
        out << Step{kind, int(rng.bounded(1000)), int(rng.bounded(1000)), int(rng.bounded(1000))};
    }
    return out;
}

int envInt(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

// One unit-day of the tour as its lines bill it: the net in cents and the largest amount one
// line bills it at.
struct Billed {
    qint64 net = 0;
    qint64 most = 0;
};
using DayKey = QPair<int, qint64>;   // tour item, Julian day

class Walk
{
public:
    explicit Walk(Fixture& f) : f(f), o(office(f)) {}

    // The tour as the walk starts: both units 3/1-3/10, billed, paid, owners paid.
    void start()
    {
        tour = saveTour(w, o, [&] {
            enterItem(w, "Unit 7", "250", "40", d(3, 1), d(3, 10));
            enterItem(w, "Unit 12", "200", "40", d(3, 1), d(3, 10));
        });
        calculate();
        pay();
        ownerRun(1);
    }

    // Runs the step; after an owner run, what the rows break of (a)-(c), else nothing.
    QStringList run(const Step& s)
    {
        f.ui().clear();
        switch (s.kind) {
        case DatesStep: dates(s); break;
        case PriceStep: price(s); break;
        case UnitsStep: units(s); break;
        case StatusStep: status(); break;
        case CalculateStep: calculate(); break;
        case BillStep: bill(s); break;
        case CreditStep: credit(s); break;
        case EditStep: edit(s); break;
        case DeleteStep: {
            const QStringList wrong = remove(s);
            if (!wrong.isEmpty())
                return wrong;
            break;
        }
        case PayStep: pay(); break;
        case OwnerRunStep: ownerRun(s.a); return broken();
        case Kinds: break;
        }
        return balances();
    }

    // What the windows said at the last step, and the tour's rows in short.
    QString said()
    {
        QStringList texts;
        for (int i = 0; i < f.ui().count(); ++i)
            texts << f.ui().shown.at(i).title + ": " + f.ui().shown.at(i).text.left(90);
        return texts.join('|');
    }
    QString state()
    {
        return QStringLiteral("invoices %1, unit lines %2, check days %3, items %4")
            .arg(f.count("Invoice", "TourID = ?", {tour}))
            .arg(unitLines().size())
            .arg(f.count("OwnerCheckDetail", "TourID = ?", {tour}))
            .arg(items());
    }

private:
    Fixture& f;
    Office o;
    frmRentalEntry w;
    qint64 tour = 0;

    int items() { return f.count("TourItems", "TourID = ?", {tour}); }

    void reload() { w.FillForm(tour); }

    void dates(const Step& s)
    {
        reload();
        const int item = s.a % items() + 1;
        pick(w, item);
        QDate start = w.dtStart->date().addDays(s.b % 5 - 2), end = w.dtEnd->date().addDays(s.c % 5 - 2);
        start = std::max(start, d(2, 20));
        end = std::min(std::max(end, start), d(3, 25));
        w.dtStart->setDate(start);
        w.dtEnd->setDate(end);
        w.btnUpdate->click();
        w.btnSave->click();
    }

    void price(const Step& s)
    {
        static const QPair<QString, QString> prices[] = {{"250", "40"}, {"200", "40"}, {"0", "0"}, {"250", "250"}};
        reload();
        pick(w, s.a % items() + 1);
        w.txtBusRate->setPlainText(prices[s.b % 4].first);
        w.txtCommission->setPlainText(prices[s.b % 4].second);
        w.btnUpdate->click();
        w.btnSave->click();
    }

    // A third item, one of the units over the days after the first item's (a unit swapped in
    // for the tour's end); with three, the third removed, the tour calculated again without it
    // and saved, as the window's words tell (refused once its days were paid to the owner).
    void units(const Step& s)
    {
        reload();
        if (items() < 3) {
            pick(w, 1);
            const QDate after = w.dtEnd->date().addDays(1);
            w.btnNewBus->click();
            enterItem(w, s.b % 2 ? "Unit 12" : "Unit 7", s.c % 2 ? "250" : "200", "40", after, after.addDays(s.a % 4));
            w.btnSave->click();
            return;
        }
        pick(w, 3);
        w.btnRemove->click();
        calculate(false);
        w.btnSave->click();
    }

    void status()
    {
        reload();
        const QString now = DbValue::toText(f.db().scalar("SELECT Status FROM Tour WHERE ID = ?", {tour}));
        w.cmbStatus->selectText(now == "Quote - Closed" ? "Contract - Signed" : "Quote - Closed");
        w.btnSave->click();
    }

    // The run over the tour as the window shows it, bills of a week from its first day.
    void calculate(bool reloaded = true)
    {
        if (reloaded)
            reload();
        QDate first;
        for (const QSqlRecord& r : f.db().rows("SELECT MIN(StartDate) FROM TourItems WHERE TourID = ?", {tour}))
            first = DbValue::toDate(r.value(0));
        QPointer<frmCreateInvoices> run = frmCreateInvoices::open(&w);
        run->LoadTour(tour);
        run->dtFirstBillDate->setDate(first.isValid() ? first : d(3, 1));
        run->txtDays->setText("7");
        f.ui().answers = {Ui::Answer::Yes};
        run->btnCalculate->click();
        if (!run.isNull())
            run->btnCancel->click();
        QCoreApplication::processEvents();
    }

    // The unit lines of the tour's invoices: invoice, position, item, span, amount.
    struct UnitLine {
        qint64 invoice;
        int row;
        int item;
        QDate start, end;
        qint64 cents;
        qint64 perDay() const { return qRound64(double(cents) / double(start.daysTo(end) + 1)); }
    };
    QList<UnitLine> unitLines()
    {
        QList<UnitLine> lines;
        for (const QSqlRecord& r : f.db().rows("SELECT InvoiceID, Row, TourItemID, StartDate, EndDate, PriceExt "
                                               "FROM InvoiceItems WHERE TourID = ? AND BusType = 'Bus' "
                                               "ORDER BY InvoiceID, Row",
                                               {tour})) {
            UnitLine l{DbValue::toId(r.value(0)), r.value(1).toInt(), r.value(2).toInt(), DbValue::toDate(r.value(3)),
                       DbValue::toDate(r.value(4)), qRound64(DbValue::toMoney(r.value(5)) * 100)};
            if (l.start.isValid() && l.end.isValid() && l.start <= l.end)
                lines << l;
        }
        return lines;
    }

    // Each unit-day the tour's unit lines bill, as they stand, or with some lines' amount per
    // day changed (nothing: the line gone).
    using Changes = QHash<QPair<qint64, int>, std::optional<qint64>>;
    QMap<DayKey, Billed> billed(const Changes& changes = {})
    {
        QMap<DayKey, Billed> days;
        for (const UnitLine& l : unitLines()) {
            const auto changed = changes.constFind({l.invoice, l.row});
            if (changed != changes.cend() && !*changed)
                continue;
            const qint64 cents = changed != changes.cend() ? **changed : l.perDay();
            for (QDate day = l.start; day <= l.end; day = day.addDays(1)) {
                Billed& b = days[{l.item, day.toJulianDay()}];
                b.net += cents;
                b.most = std::max(b.most, cents);
            }
        }
        return days;
    }

    // Whether every unit-day stays within (a) with the lines so changed.
    bool keepsDaysBilled(const Changes& changes)
    {
        for (const Billed& b : billed(changes))
            if (b.net < 0 || b.net > b.most)
                return false;
        return true;
    }

    // A day of an item that no line bills net (a day the item gained, or one credited) billed
    // with a Manual Invoice.
    void bill(const Step& s)
    {
        QList<DayKey> open;
        const QMap<DayKey, Billed> now = billed();
        for (const QSqlRecord& r : f.db().rows("SELECT ID, StartDate, EndDate FROM TourItems WHERE TourID = ? ORDER BY ID", {tour}))
            for (QDate day = DbValue::toDate(r.value(1)); day <= DbValue::toDate(r.value(2)); day = day.addDays(1))
                if (now.value({r.value(0).toInt(), day.toJulianDay()}).net == 0)
                    open << DayKey{r.value(0).toInt(), day.toJulianDay()};
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (it->net == 0 && !open.contains(it.key()))
                open << it.key();
        if (open.isEmpty())
            return;
        const DayKey day = open.at(s.a % open.size());
        static const char* const rates[] = {"250", "200", "1"};
        const QDate on = QDate::fromJulianDay(day.second);
        manualInvoice(f, tour, "1", rates[s.b % 3], on, on, day.first);
    }

    // A day that stands billed credited with a Manual Invoice, whole or in part.
    void credit(const Step& s)
    {
        QList<QPair<DayKey, qint64>> billedDays;
        const QMap<DayKey, Billed> now = billed();
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (it->net > 0)
                billedDays << qMakePair(it.key(), it->net);
        if (billedDays.isEmpty())
            return;
        const auto [day, net] = billedDays.at(s.a % billedDays.size());
        const qint64 cents = s.b % 2 || net < 5000 ? net : 5000;
        const QDate on = QDate::fromJulianDay(day.second);
        manualInvoice(f, tour, "1", Numbers::write(-double(cents) / 100), on, on, day.first);
    }

    // Edit Invoice types another rate over a unit line: a bill's down to 0, a credit's to 0 or
    // part of it; only where the days then stand billed as (a) holds.
    void edit(const Step& s)
    {
        const QList<UnitLine> lines = unitLines();
        if (lines.isEmpty())
            return;
        const UnitLine line = lines.at(s.a % lines.size());
        static const char* const bills[] = {"0", "1", "200", "250"};
        static const char* const credits[] = {"0", "-1", "-50"};
        const QString rate = line.cents < 0 ? credits[s.b % 3] : bills[s.b % 4];
        if (!keepsDaysBilled({{{line.invoice, line.row}, qRound64(rate.toDouble() * 100)}}))
            return;
        repriceLine(f, w, line.invoice, frmManualInvoices::ColRow, QString::number(line.row), rate);
    }

    // Delete Invoice of one of the tour's invoices. One that payments are applied to must be
    // refused with nothing written; the walk then follows a way the refusal names: its payments
    // deleted in Receive Payment and the invoice deleted after all, or its unit lines credited
    // with a Manual Invoice. An invoice is deleted, or credited, only where the days it bills
    // then stand within (a). What went wrong, or nothing.
    QStringList remove(const Step& s)
    {
        QList<qint64> ids;
        for (const QSqlRecord& r : f.db().rows("SELECT ID FROM Invoice WHERE TourID = ? ORDER BY ID", {tour}))
            ids << DbValue::toId(r.value(0));
        if (ids.isEmpty())
            return {};
        const qint64 invoice = ids.at(s.a % ids.size());
        Changes changes;
        QList<UnitLine> lines;
        for (const UnitLine& l : unitLines())
            if (l.invoice == invoice) {
                changes.insert({l.invoice, l.row}, std::nullopt);
                lines << l;
            }
        const bool keeps = keepsDaysBilled(changes);
        const bool held = f.count("ReceivePaymentDetail", "InvoiceID = ?", {invoice}) > 0
                          || qRound64(DbValue::toMoney(f.db().scalar("SELECT Paid FROM Invoice WHERE ID = ?", {invoice})) * 100) != 0;
        reload();
        if (!held) {
            if (keeps)
                deleteInvoice(f, w, invoice);
            return {};
        }
        const QStringList before = billingRows(f);
        const int shown = deleteInvoice(f, w, invoice);
        QStringList out;
        if (shown != 1 || f.ui().last().title != Invoice::HoldsPaymentsTitle)
            out << QStringLiteral("delete of invoice %1, which holds payments: not refused (%2)").arg(invoice).arg(said());
        if (billingRows(f) != before)
            out << QStringLiteral("delete of invoice %1, which holds payments: refused, yet rows changed").arg(invoice);
        if (!out.isEmpty() || !keeps)
            return out;
        if (s.b % 2) {
            deletePaymentsOf(f, invoice);
            reload();
            deleteInvoice(f, w, invoice);
        } else {
            for (const UnitLine& l : lines) {
                const qint64 days = l.start.daysTo(l.end) + 1;
                if (l.cents != 0 && l.cents % days == 0)
                    manualInvoice(f, tour, QString::number(days), Numbers::write(-double(l.cents / days) / 100), l.start, l.end,
                                  l.item);
            }
        }
        return {};
    }

    // Every invoice of the tour paid, or refunded, to its total through Receive Payment.
    void pay()
    {
        for (const QSqlRecord& r : f.db().rows("SELECT ID, InvoiceTotal, Paid FROM Invoice WHERE TourID = ? ORDER BY ID", {tour})) {
            const qint64 owed = qRound64(DbValue::toMoney(r.value(1)) * 100) - qRound64(DbValue::toMoney(r.value(2)) * 100);
            if (owed != 0)
                receivePayment(f, o.band, {{DbValue::toId(r.value(0)), double(owed) / 100}});
        }
    }

    // Create Owner Checks: Select All Paid; on one run in three the office pays the first day
    // listed whole 10.00 less than its due.
    void ownerRun(int a)
    {
        payOwners([&](frmCreateOwnerChecks& checks) {
            if (a % 3 != 0)
                return;
            for (int row = 1; row < checks.vsfgNew->rows(); ++row) {
                const double due = Numbers::readShown(checks.vsfgNew->textMatrix(row, frmCreateOwnerChecks::ColOwnerDue));
                if (due > 10 && checks.vsfgNew->textMatrix(row, frmCreateOwnerChecks::ColMemo).isEmpty()
                    && checks.vsfgNew->textMatrix(row, frmCreateOwnerChecks::ColCreate) == "True") {
                    changeDue(checks, row, Numbers::write(due - 10), "Deduction agreed");
                    return;
                }
            }
        });
    }

    QStringList broken()
    {
        QStringList out;
        // (a)
        const QMap<DayKey, Billed> days = billed();
        for (auto it = days.cbegin(); it != days.cend(); ++it)
            if (it->net < 0 || it->net > it->most)
                out << QStringLiteral("(a) item %1 on %2 billed net %3, one line at most %4")
                           .arg(it.key().first)
                           .arg(Format::isoDate(QDate::fromJulianDay(it.key().second)))
                           .arg(it->net)
                           .arg(it->most);
        out << balances();
        out << unpaidShares();
        return out;
    }

    // (b), checked after every step.
    QStringList balances()
    {
        QStringList out;
        for (const QSqlRecord& r : f.db().rows(
                 "SELECT i.ID, i.InvoiceTotal, i.Paid, i.SubTotal, i.Tax, "
                 "(SELECT SUM(d.Amount) FROM ReceivePaymentDetail d WHERE d.InvoiceID = i.ID), "
                 "(SELECT SUM(ii.PriceExt) FROM InvoiceItems ii WHERE ii.InvoiceID = i.ID) FROM Invoice i")) {
            const auto c = [&](int col) { return qRound64(DbValue::toMoney(r.value(col)) * 100); };
            if (c(2) != c(5) || c(1) != c(3) + c(4) || c(3) != c(6))
                out << QStringLiteral("(b) invoice %1: total %2, paid %3, applied %4, lines %5")
                           .arg(r.value(0).toString())
                           .arg(c(1))
                           .arg(c(2))
                           .arg(c(5))
                           .arg(c(6));
        }
        const qint64 balance = qRound64(
            DbValue::toMoney(f.db().scalar("SELECT COALESCE(SUM(InvoiceTotal - Paid), 0) FROM Invoice WHERE CustomerID = ?",
                                           {o.band}))
            * 100);
        const qint64 invoiced = qRound64(
            DbValue::toMoney(f.db().scalar("SELECT COALESCE(SUM(InvoiceTotal), 0) FROM Invoice WHERE CustomerID = ?", {o.band}))
            * 100);
        const qint64 received = qRound64(
            DbValue::toMoney(f.db().scalar("SELECT COALESCE(SUM(Amount), 0) FROM ReceivePayment WHERE CustomerID = ?", {o.band}))
            * 100);
        if (balance != invoiced - received)
            out << QStringLiteral("(b) balance %1, invoices %2 less payments %3").arg(balance).arg(invoiced).arg(received);
        return out;
    }

    // (c), unit-day by unit-day: the owner's share of each line's day, in cents; the days whose
    // bills are all paid; what the checks hold and what the office took off.
    QStringList unpaidShares()
    {
        struct Day {
            qint64 share = 0;
            bool allPaid = true;
            qint64 held = 0;
            qint64 standing = 0;   // deductions whose bill still bills the day
            qint64 moved = 0;      // deductions whose bill no longer does
            bool onChecks = false;
        };
        QMap<DayKey, Day> days;
        QSet<QPair<qint64, DayKey>> billedBy;   // invoice, unit-day
        const bool contract = DbValue::toText(f.db().scalar("SELECT Status FROM Tour WHERE ID = ?", {tour})).startsWith("Cont");
        for (const QSqlRecord& r : f.db().rows(
                 "SELECT ii.InvoiceID, ii.TourItemID, ii.StartDate, ii.EndDate, ii.PriceExt, ti.BusRate, ti.Commission, "
                 "i.InvoiceTotal, (SELECT SUM(d.Amount) FROM ReceivePaymentDetail d WHERE d.InvoiceID = i.ID) "
                 "FROM InvoiceItems ii JOIN Invoice i ON i.ID = ii.InvoiceID "
                 "JOIN TourItems ti ON ti.TourID = ii.TourID AND ti.ID = ii.TourItemID "
                 "WHERE ii.TourID = ? AND ii.BusType = 'Bus'",
                 {tour})) {
            const QDate start = DbValue::toDate(r.value(2)), end = DbValue::toDate(r.value(3));
            const double rate = DbValue::toMoney(r.value(5)), commission = DbValue::toMoney(r.value(6));
            const double keep = rate == 0 ? 1 : 1 - commission / rate;
            const qint64 share = qRound64(DbValue::toMoney(r.value(4)) * 100 / double(start.daysTo(end) + 1) * keep);
            const bool paidUp = !r.value(8).isNull()
                                && qRound64(DbValue::toMoney(r.value(8)) * 100) == qRound64(DbValue::toMoney(r.value(7)) * 100);
            for (QDate day = start; day <= end; day = day.addDays(1)) {
                const DayKey key{r.value(1).toInt(), day.toJulianDay()};
                days[key].share += share;
                days[key].allPaid = days[key].allPaid && paidUp;
                billedBy.insert({DbValue::toId(r.value(0)), key});
            }
        }
        for (const QSqlRecord& r : f.db().rows(
                 "SELECT d.InvoiceID, d.TourItemID, d.TheDate, d.Amount, d.ListedDue FROM OwnerCheckDetail d "
                 "JOIN OwnerChecks c ON c.ID = d.CheckID WHERE d.TourID = ? AND c.ToDelete = 0",
                 {tour})) {
            const DayKey key{r.value(1).toInt(), DbValue::toDate(r.value(2)).toJulianDay()};
            Day& day = days[key];
            const qint64 amount = qRound64(DbValue::toMoney(r.value(3)) * 100);
            day.held += amount;
            day.onChecks = true;
            const qint64 off = r.value(4).isNull() ? 0 : qRound64(DbValue::toMoney(r.value(4)) * 100) - amount;
            (billedBy.contains({DbValue::toId(r.value(0)), key}) ? day.standing : day.moved) += off;
        }
        QStringList out;
        for (auto it = days.cbegin(); it != days.cend(); ++it) {
            const Day& day = it.value();
            if (!day.allPaid || (!contract && !day.onChecks))
                continue;
            const qint64 least = day.share - day.standing - day.moved, most = day.share - day.standing;
            if (day.held < least || day.held > most)
                out << QStringLiteral("(c) item %1 on %2: owner holds %3, his share %4, taken off by the office %5 + %6")
                           .arg(it.key().first)
                           .arg(Format::isoDate(QDate::fromJulianDay(it.key().second)))
                           .arg(day.held)
                           .arg(day.share)
                           .arg(day.standing)
                           .arg(day.moved);
        }
        return out;
    }
};

// Runs the steps on a fresh office; the first owner run's broken rules, with the step's index,
// or nothing.
QPair<int, QStringList> walk(const QList<Step>& sequence)
{
    Fixture f;
    f.loginAs("anna", "Admin");
    Walk walk(f);
    walk.start();
    const bool verbose = qEnvironmentVariableIsSet("QUILLORY_WALK_VERBOSE");
    for (int i = 0; i < sequence.size(); ++i) {
        const QStringList broken = walk.run(sequence.at(i));
        if (verbose)
            qInfo().noquote() << sequence.at(i).text() << walk.said() << walk.state();
        if (!broken.isEmpty())
            return {i, broken};
    }
    return {-1, {}};
}

QString describe(const QList<Step>& sequence)
{
    QStringList texts;
    for (const Step& s : sequence)
        texts << s.text();
    return texts.join(QStringLiteral(", "));
}

} // namespace

class tst_ownerpaywalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { connectTourWindow(); }
    void cleanup() { disconnectTourWindow(); }

    void randomWalk()
    {
        const int count = envInt("QUILLORY_WALK_STEPS", 30);
        QList<quint32> seeds;
        if (qEnvironmentVariableIsSet("QUILLORY_WALK_SEED"))
            seeds << quint32(envInt("QUILLORY_WALK_SEED", 1));
        else
            for (int s = 1; s <= envInt("QUILLORY_WALK_SEEDS", 24); ++s)
                seeds << quint32(s);
        QStringList failures;
        for (const quint32 seed : seeds) {
            QList<Step> sequence = steps(seed, count);
            auto [at, broken] = walk(sequence);
            if (at < 0)
                continue;
            // Shrink: the steps after the failing run go, then each step that the failure does
            // not need.
            sequence = sequence.mid(0, at + 1);
            for (int i = sequence.size() - 1; i >= 0; --i) {
                QList<Step> shorter = sequence;
                shorter.removeAt(i);
                const auto [at2, broken2] = walk(shorter);
                if (at2 >= 0) {
                    sequence = shorter.mid(0, at2 + 1);
                    broken = broken2;
                    i = std::min(i, int(sequence.size()));
                }
            }
            failures << QStringLiteral("seed %1: %2\n  %3").arg(seed).arg(describe(sequence), broken.join("\n  "));
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    }
};

QTEST_MAIN(tst_ownerpaywalk)
#include "tst_ownerpaywalk.moc"
