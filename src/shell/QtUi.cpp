/*
 * Carries out the program's dialogs with Qt's own, each one modal: a call returns only when the
 * user has closed the dialog. Until setParent is called the parent is null and the dialogs stand
 * as windows of their own.
 */
#include "shell/QtUi.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

Ui::Answer QtUi::message(const QString& title, const QString& text, Icon icon, Buttons buttons)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Closing a box that has a Cancel button counts as Cancel, which Qt takes as its escape
    // button.
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return Answer::Ok;
    }
}

QString QtUi::openFile(const QString& title, const QString& filter, const QString& folder)
{
    // Qt wants the folder before the filter, the reverse of this method's order; both are strings,
    // so a swap would still compile. Cancelling gives an empty string.
    return QFileDialog::getOpenFileName(m_parent, title, folder, filter);
}

QString QtUi::saveFile(const QString& title, const QString& filter, const QString& suggested)
{
    return QFileDialog::getSaveFileName(m_parent, title, suggested, filter);
}

bool QtUi::choosePrinter(QPrinter& printer)
{
    // The dialog works on the caller's printer, so the choices are in it once this returns true.
    QPrintDialog dialog(&printer, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtUi::pageSetup(QPrinter& printer)
{
    QPageSetupDialog dialog(&printer, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

void QtUi::preview(QPrinter& printer, const std::function<void(QPrinter&)>& paint)
{
    QPrintPreviewDialog dialog(&printer, m_parent);
    // The dialog asks for painting again whenever its settings change, so paint must be
    // repeatable. Capturing it by reference holds only because exec blocks until the dialog
    // closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* p) { paint(*p); });
    dialog.exec();
}
