/*
 * Supplies the tour-specific parts of an agreement window (file name, merge values, recreate
 * question) and keeps one owner window disabled while it is open.
 */
#include "documents/frmLeaseAgreement.h"
#include "shell/MainMod.h"

#include <QCloseEvent>

frmLeaseAgreement::frmLeaseAgreement(QWidget* parent)
    : AgreementWindow(QStringLiteral("frmLeaseAgreement"), QStringLiteral("Lease Agreement"), parent)
{
}

frmLeaseAgreement::~frmLeaseAgreement()
{
    // Covers destruction without a close event. Enabling twice does no harm, and the QPointer
    // reads as null if the owner was deleted first.
    if (m_owner)
        m_owner->setEnabled(true);
}

void frmLeaseAgreement::closeEvent(QCloseEvent* event)
{
    // The tour window takes input again as soon as this window is closed, not when it is gone.
    if (m_owner)
        m_owner->setEnabled(true);
    AgreementWindow::closeEvent(event);
}

void frmLeaseAgreement::setOwnerWindow(QWidget* owner)
{
    // The replaced owner is enabled first, because after the assignment nothing here could reach
    // it.
    if (m_owner && m_owner != owner)
        m_owner->setEnabled(true);
    m_owner = owner;
    if (m_owner)
        m_owner->setEnabled(false);
}

QString frmLeaseAgreement::agreementFileName(qint64 id) const
{
    return QString::number(id) + QStringLiteral(".rtf");
}

AgreementMerge::Keywords frmLeaseAgreement::keywords(qint64 id)
{
    return AgreementMerge::forTour(MainMod::db(), id, MainMod::run().CompanySettings, MainMod::clock().today());
}

QString frmLeaseAgreement::recreateQuestion() const
{
    return QStringLiteral("Are you sure you want to recreate this lease agreement, previous changes will be lost?");
}
