#pragma once
#include "documents/AgreementWindow.h"

#include <QPointer>

// "Lease Agreement": a tour's lease agreement (AgreementWindow), stored as "<tour ID>.rtf" in the
// agreement folder. The tour window that opened it takes no input while it is open and gets it
// back however this window closes.
class frmLeaseAgreement : public AgreementWindow
{
    Q_OBJECT

public:
    explicit frmLeaseAgreement(QWidget* parent = nullptr);
    ~frmLeaseAgreement() override;

    // The window that stays disabled while this one is open.
    void setOwnerWindow(QWidget* owner);

protected:
    void closeEvent(QCloseEvent* event) override;
    QString agreementFileName(qint64 id) const override;
    AgreementMerge::Keywords keywords(qint64 id) override;
    QString recreateQuestion() const override;

private:
    QPointer<QWidget> m_owner;
};
