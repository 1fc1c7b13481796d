#include "widgets/Controls.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QDateEdit>
#include <QPushButton>

namespace Controls {

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

QDateEdit* datePicker(const char* name, QWidget* parent)
{
    return datePicker(name, parent, QStringLiteral("MM/dd/yyyy"));
}

QDateEdit* datePicker(const char* name, QWidget* parent, const QString& displayFormat)
{
    auto* picker = named(new QDateEdit(parent), name);
    picker->setDisplayFormat(displayFormat);
    picker->setCalendarPopup(true);
    return picker;
}

PickList* pickList(const char* name, QWidget* parent)
{
    return named(new PickList(parent), name);
}

QComboBox* idList(const char* name, PickList* list, QWidget* parent)
{
    auto* ids = named(new QComboBox(parent), name);
    ids->setModel(list->idModel());
    ids->setVisible(false);
    QObject::connect(list, &PickList::choiceChanged, ids, &QComboBox::setCurrentIndex);
    return ids;
}

TextBox* textBox(const char* name, int limit, QWidget* parent)
{
    return named(new TextBox(limit, parent), name);
}

FlexGrid* grid(const char* name, QWidget* parent)
{
    return named(new FlexGrid(parent), name);
}

} // namespace Controls
