#pragma once
#include "documents/AgreementWindow.h"

// "Bus Purchase Agreement": a unit's purchase agreement (AgreementWindow), stored as
// "BUS_<unit ID>.rtf" in the agreement folder. The unit window stays usable beside it; opening it
// for another unit shows that unit's agreement in the open window.
class frmBusPurchaseAgreement : public AgreementWindow
{
    Q_OBJECT

public:
    explicit frmBusPurchaseAgreement(QWidget* parent = nullptr);

protected:
    QString agreementFileName(qint64 id) const override;
    AgreementMerge::Keywords keywords(qint64 id) override;
    QString recreateQuestion() const override;
};
