#pragma once
#include "shell/Company.h"
#include "widgets/PickList.h"

#include <QWidget>
#include <array>
#include <optional>

class FormattedBox;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The company settings window: the company's address block, the general settings, the pricing
// defaults of the eighteen charges and their expense-side amounts, all of the one Company row.
class frmCompanyInfo : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool FixedBorder = true;

    explicit frmCompanyInfo(QWidget* parent = nullptr);

    // Frame "Company Setup".
    QLineEdit* txtCompany;
    QLineEdit* txtAddress1;
    QLineEdit* txtAddress2;
    QLineEdit* txtCity;
    PickList* cmbState;
    QLineEdit* txtZip;
    FormattedBox* txtPhone;
    FormattedBox* txtFax;
    QLineEdit* txtWebsite;
    QLineEdit* txtEmail;

    QTabWidget* SSTab1;
    // Tab "Pricing", by charge number: the amount box (none for charges 0 and 1), the three
    // responsibility options and the taxable box.
    std::array<FormattedBox*, Company::ChargeCount> rateBox{};
    std::array<QRadioButton*, Company::ChargeCount> optContract{};
    std::array<QRadioButton*, Company::ChargeCount> optDriver{};
    std::array<QRadioButton*, Company::ChargeCount> optClient{};
    std::array<QCheckBox*, Company::ChargeCount> chkTax{};
    // Tab "Settings".
    QLineEdit* txtKeyPressDelay;
    QLineEdit* txtTaxRate;
    QLineEdit* txtMaintEmailAddress;
    QLineEdit* txtWBEmailFromAddress;
    QLineEdit* txtWBEmailFromName;
    QLineEdit* txtWBMailServer;
    QLineEdit* txtCheckingAccountName;
    // Tab "Expense Variables", by charge number (none for charges 0 and 1).
    std::array<FormattedBox*, Company::ChargeCount> expenseBox{};

    QPushButton* btnSave;
    QPushButton* btnExit;

    static inline const QString RequiredText = QStringLiteral("Name and State Required.");
    static inline const QString RequiredTitle = QStringLiteral("Required Fields");
    static inline const QString DelayText = QStringLiteral("Quantity must be greater than 0.");
    static inline const QString DelayTitle = QStringLiteral("Invalid Entry");
    // Save's refusal names the box, which stands on a tab the user may never have opened.
    static inline const QString DelayOnSaveText =
        QStringLiteral("Keypress Delay (Settings tab): Quantity must be greater than 0.");
    // The delay a new company starts with, in seconds.
    static inline const QString NewCompanyDelay = QStringLiteral("1");

public Q_SLOTS:
    void Save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildAddressBlock();
    QWidget* buildPricingTab();
    QWidget* buildSettingsTab();
    QWidget* buildExpenseTab();
    QLineEdit* textBox(const QString& name, int maxLength = 50);
    FormattedBox* formattedBox(const QString& name, const QString& format);
    void LoadCompany();
    Company::Row gather() const;
    // The tax rate as typed: a number in full (8.25, or 8.25%), 0 for an empty box; nothing for
    // a text that is no number ("8.25abc", "nan") or one the column cannot hold.
    static std::optional<double> readTaxRate(const QString& text);
    bool delayIsValid() const;
    void checkDelayLater();

    QList<QLineEdit*> m_selectAll;
};
