#include "TestDb.h"
#include "WindowChecks.h"
#include "attachments/DocumentPanel.h"
#include "core/DbValue.h"
#include "employees/EmployeeReportHooks.h"
#include "employees/frmUserEntry.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

qint64 addEmployee(Fixture& f, const QString& first, const QString& last, int inactive = 0)
{
    return f.add(f.db().userTable(), {{"FirstName", first}, {"LastName", last}, {"Type", "User"}, {"Inactive", inactive}});
}

int rowOf(FlexGrid* grid, const QString& text)
{
    for (int r = 0; r < grid->rows(); ++r)
        if (grid->textMatrix(r, 0) == text)
            return r;
    return -1;
}

} // namespace

// The employee window's "Documents" tab and its report shortcuts.
class tst_employeedocuments : public QObject
{
    Q_OBJECT

    QTemporaryDir m_docs;

    // A stored document of the category, linked to the record, with its file in the folder.
    qint64 attach(Fixture& f, qint64 category, const QString& name, const QString& mapType, qint64 recordId)
    {
        const qint64 id = f.add("Documents", {{"Name", name}, {"CategoryID", category}, {"FileType", "png"},
                                              {"FileName", ""}, {"FileLocation", ""}});
        f.add("DocumentMap", {{"ImageID", id}, {"MapType", mapType}, {"MapID", recordId}});
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::green);
        image.save(QDir(m_docs.path()).filePath(QStringLiteral("%1.png").arg(id)));
        return id;
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // Bound to "Employee" under "Employee Documents"; Remove needs no "Document Removal" but asks,
    // and refuses a document another record uses; Update of a linked document adds no second link;
    // loading another employee empties the document fields.
    void documents()
    {
        Fixture f;
        MainMod::run().DocumentFolder = m_docs.path();
        f.loginAs("clerk", "User", {"Employee Entry/Edit"});
        const qint64 cat = f.add("DocumentCategory", {{"Name", "Licences"}});
        const qint64 pat = addEmployee(f, "Pat", "Day");
        const qint64 bob = addEmployee(f, "Bob", "Ray");
        const qint64 own = attach(f, cat, "CDL front", "Employee", pat);
        const qint64 shared = attach(f, cat, "Shared scan", "Employee", pat);
        f.add("DocumentMap", {{"ImageID", shared}, {"MapType", "Bus"}, {"MapID", 9}});
        frmUserEntry w;
        DocumentPanel* p = w.documents;
        QCOMPARE(w.ssMain->tabText(w.ssMain->indexOf(p)), QStringLiteral("Documents"));
        QCOMPARE(p->fgTree->rows(), 0);   // no employee yet
        QVERIFY(w.cmbName->selectById(pat));
        QCOMPARE(p->fgTree->textMatrix(0, 0), QStringLiteral("Employee Documents"));
        QVERIFY(p->fgTree->cellBold(0, 0));
        QVERIFY(rowOf(p->fgTree, "CDL front") > 0);

        // Update of the document shown, linked already: no second link.
        p->fgTree->setRow(rowOf(p->fgTree, "CDL front"));
        QCOMPARE(p->txtDocID->text(), QString::number(own));
        p->txtDoc_Name->setText("CDL front side");
        p->btnUpdateDocument->click();
        QCOMPARE(f.count("DocumentMap", "ImageID = ?", {own}), 1);
        QCOMPARE(f.count("Documents", "ID = ? AND Name = 'CDL front side'", {own}), 1);

        // Another employee loaded: the fields of the document shown are emptied.
        p->fgTree->setRow(rowOf(p->fgTree, "CDL front side"));
        QCOMPARE(p->txtDocID->text(), QString::number(own));
        QVERIFY(w.cmbName->selectById(bob));
        QCOMPARE(p->txtDocID->text(), QString());
        QCOMPARE(p->fgTree->rows(), 1);
        p->btnUpdateDocument->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Not Enough Information"));
        QCOMPARE(f.count("DocumentMap", "MapID = ? AND MapType = 'Employee'", {bob}), 0);

        // Remove, without "Document Removal": a shared document is refused after the question.
        QVERIFY(w.cmbName->selectById(pat));
        f.ui().clear();
        p->fgTree->setRow(rowOf(p->fgTree, "Shared scan"));
        p->btnRemoveDocument->click();
        QCOMPARE(f.ui().count(), 2);
        QCOMPARE(f.ui().shown.at(0).title, QStringLiteral("Delete Confirmation"));
        QCOMPARE(f.ui().shown.at(0).text, QStringLiteral("Are you sure you want to permanently delete the selected Document?"));
        QCOMPARE(f.ui().last().title, QStringLiteral("Cannot Delete"));
        QCOMPARE(f.ui().last().text, QStringLiteral("This Document has been used somewhere else. It cannot be deleted."));
        QCOMPARE(f.count("DocumentMap", "ImageID = ?", {shared}), 2);
        p->fgTree->setRow(rowOf(p->fgTree, "CDL front side"));
        p->btnRemoveDocument->click();
        QCOMPARE(f.count("Documents", "ID = ?", {own}), 0);
        QVERIFY(!QFile::exists(QDir(m_docs.path()).filePath(QStringLiteral("%1.png").arg(own))));
    }

    // The report shortcuts: no employee first, then the report's right, then the dialog with the
    // employee's display text; Policy Book Print tests its right first.
    void reportShortcuts()
    {
        Fixture f;
        f.loginAs("clerk", "User", {"Employee Entry/Edit", "Employee Time Report"});
        const qint64 pat = addEmployee(f, "Pat", "Day", 1);
        QStringList opened;
        EmployeeReports::setDialog(EmployeeReports::Dialog::Time, [&](const QString& text) { opened << "time:" + text; });
        EmployeeReports::setDialog(EmployeeReports::Dialog::Evaluation,
                                   [&](const QString& text) { opened << "eval:" + text; });
        EmployeeReports::setTemplatePrint(
            [&](const QString& type, const QString& id) { opened << "print:" + type + ":" + id; });
        frmUserEntry w;

        // No employee: the same message whatever the right.
        for (QPushButton* b : {w.btnTimeReport, w.btnEvaluationReport}) {
            f.ui().clear();
            b->click();
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("No Employee Selected"));
            QCOMPARE(f.ui().last().text, QStringLiteral("No Employee selected."));
            QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        }
        // Policy Book Print without its right refuses even with no employee; with it, nothing.
        f.ui().clear();
        w.btnPolicyBook->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        f.grant(MainMod::run().CurrentUserID, {"Company Document Print"});
        f.ui().clear();
        w.btnPolicyBook->click();
        QCOMPARE(f.ui().count(), 0);
        QVERIFY(opened.isEmpty());

        QVERIFY(w.cmbName->selectById(pat));   // an inactive employee: the dialog answers for him
        w.btnTimeReport->click();
        w.btnEvaluationReport->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        w.btnPolicyBook->click();
        QCOMPARE(opened, (QStringList{"time:Day, Pat", QStringLiteral("print:Employee:%1").arg(pat)}));
        EmployeeReports::setDialog(EmployeeReports::Dialog::Time, {});
        EmployeeReports::setDialog(EmployeeReports::Dialog::Evaluation, {});
        EmployeeReports::setTemplatePrint({});
    }
};

QTEST_MAIN(tst_employeedocuments)
#include "tst_employeedocuments.moc"
