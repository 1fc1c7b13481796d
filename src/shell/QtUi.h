#pragma once
#include "core/Services.h"

class QWidget;

// The Qt dialogs, parented to the given window (the main frame once it exists).
class QtUi : public Ui
{
public:
    Answer message(const QString& title, const QString& text, Icon icon, Buttons buttons) override;
    QString openFile(const QString& title, const QString& filter, const QString& folder) override;
    QString saveFile(const QString& title, const QString& filter, const QString& suggested) override;
    bool choosePrinter(QPrinter& printer) override;
    bool pageSetup(QPrinter& printer) override;
    void preview(QPrinter& printer, const std::function<void(QPrinter&)>& paint) override;
    void setParent(QWidget* parent) { m_parent = parent; }

private:
    QWidget* m_parent = nullptr;
};
