/*
 * Supplies what the shared agreement window needs for a unit: its file name, such as "BUS_12.rtf"
 * for unit 12, the keyword values as of the program clock's today, and the question put before
 * recreating.
 */
#include "documents/frmBusPurchaseAgreement.h"
#include "shell/MainMod.h"

frmBusPurchaseAgreement::frmBusPurchaseAgreement(QWidget* parent)
    : AgreementWindow(QStringLiteral("frmBusPurchaseAgreement"), QStringLiteral("Bus Purchase Agreement"), parent)
{
}

QString frmBusPurchaseAgreement::agreementFileName(qint64 id) const
{
    return QStringLiteral("BUS_") + QString::number(id) + QStringLiteral(".rtf");
}

AgreementMerge::Keywords frmBusPurchaseAgreement::keywords(qint64 id)
{
    return AgreementMerge::forUnit(MainMod::db(), id, MainMod::clock().today());
}

QString frmBusPurchaseAgreement::recreateQuestion() const
{
    return QStringLiteral("Are you sure you want to recreate this purchase agreement, previous changes will be lost?");
}
