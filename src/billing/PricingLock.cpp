#include "billing/PricingLock.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "tours/frmRentalEntry.h"

#include <QWidget>

namespace PricingLock {

namespace {

// The 19 charges as their options are named: "opt" + charge + "Contract"/"Driver"/"Client".
const char* const ChargeKeys[] = {"Bus",      "Driver", "AddDriver", "DOT",     "Satellite", "Internet", "Hotel",
                                  "Supplies", "BusWash", "Linen",    "Generator", "Fuel",    "Engine",   "Carpet",
                                  "Cleaning", "Permit", "Misc",      "PayrollFee", "Admin"};

QStringList buildNames()
{
    QStringList names = {
        // Item dates and day counts.
        "dtStart", "dtEnd", "txtDiscountDays", "txtTravelIn", "txtTravelOut", "txtTourDays", "txtBilledDays",
        "txtBilledMonths", "txtTotalMiles", "btnGetMiles",
        // Item commands.
        "btnNewBus", "btnUpdate", "btnRemove",
        // Unit and drivers.
        "cmbBus", "cmbDriver", "cmbAddDriver",
        // Days and months of the bus, satellite and internet charges.
        "txtBusDays", "txtSatDays", "txtIntDays", "txtBusMonths", "txtSatMonths", "txtIntMonths",
        // The unit's commission.
        "txtCommission", "txtCommissionPerMonth",
        // Rates.
        "txtBusRate", "txtDriverRate", "txtAddDriverRate", "txtDOTRate", "txtSatelliteRate", "txtInternetRate",
        "txtHotelBuyOutRate", "txtSuppliesRate", "txtBusWashRate", "txtLinenRate", "txtGeneratorRate", "txtFuelRate",
        "txtEngineRate", "txtAdminFeeRate", "txtPayrollFeeRate",
        // Rate types.
        "cmbBusRateType", "cmbDOTRateType", "cmbSatelliteRateType", "cmbInternetRateType",
        // Charges entered as totals, and the misc. charge's description.
        "txtCarpetTotal", "txtCleaningTotal", "txtPermitTotal", "txtMiscTotal", "txtPayrollFeeTotal", "txtAdminTotal",
        "txtMiscDesc",
        // The tour.
        "chkAllInclusive",
        // The invoice commands of the payment schedule.
        "btnEditInvoice", "btnManualInvoice", "btnDeleteInvoice", "btnCalculate"};
    // Who pays each charge.
    for (const char* key : ChargeKeys)
        for (const char* who : {"Contract", "Driver", "Client"})
            names << QStringLiteral("opt") + QLatin1String(key) + QLatin1String(who);
    return names;
}

} // namespace

const QStringList& controlNames()
{
    static const QStringList names = buildNames();
    return names;
}

const QStringList& rateOverrideNames()
{
    static const QStringList names = {"txtDOTRate",     "txtSatelliteRate", "txtInternetRate",
                                      "txtBusWashRate", "txtLinenRate",     "txtGeneratorRate",
                                      "txtEngineRate",  "txtCarpetTotal",   "txtCleaningTotal"};
    return names;
}

bool isLocked(bool hasInvoices)
{
    const bool mayEdit = MainMod::HasPermission(EditAfterInvoiced);
    return hasInvoices && !mayEdit;
}

void Apply(frmRentalEntry& window, bool hasInvoices)
{
    const bool locked = isLocked(hasInvoices);
    for (const QString& name : controlNames()) {
        if (auto* control = window.findChild<QWidget*>(name))
            control->setEnabled(!locked);
    }
    if (locked)
        return;
    const bool override = MainMod::HasPermission(RateOverride);
    for (const QString& name : rateOverrideNames()) {
        if (auto* control = window.findChild<QWidget*>(name))
            control->setEnabled(override);
    }
}

} // namespace PricingLock
