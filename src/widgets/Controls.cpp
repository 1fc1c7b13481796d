/*
 * Factory functions that give the windows uniformly set up controls, and helpers that fill lists,
 * size combo boxes and lay out captioned fields. Each factory creates the control under the given
 * parent, names it and applies the shared settings, so Qt's parent ownership frees it. The helpers
 * work on widgets the caller already has, and two of them leave signal connections behind that
 * keep working after the call.
 */
#include "widgets/Controls.h"
#include "widgets/DateBox.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QPushButton>

namespace Controls {

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = named(new QPushButton(caption, parent), name);
    // Inside a QDialog a push button is auto-default otherwise, and Enter could then click it
    // while the focus is in another field.
    b->setAutoDefault(false);
    return b;
}

QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // The buddy receives the focus when the caption holds a shortcut marked with an ampersand.
    label->setBuddy(buddy);
    return label;
}

QDateEdit* datePicker(const char* name, QWidget* parent)
{
    return datePicker(name, parent, QStringLiteral("MM/dd/yyyy"));
}

QDateEdit* datePicker(const char* name, QWidget* parent, const QString& displayFormat)
{
    auto* picker = named(new DateBox(parent), name);
    picker->setDisplayFormat(displayFormat);
    picker->setCalendarPopup(true);
    return picker;
}

PickList* pickList(const char* name, QWidget* parent)
{
    return named(new PickList(parent), name);
}

void addEntries(QListWidget* list, const QList<Records::NamedId>& entries, bool checkBoxes)
{
    for (const Records::NamedId& e : entries) {
        // Constructing the item with the list as parent appends it and hands it to the list, so
        // nothing is deleted here.
        auto* item = new QListWidgetItem(e.name, list);
        item->setData(Qt::UserRole, e.id);
        if (checkBoxes) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Qt draws a check box only once the item has a check state; the flag alone would show
            // none.
            item->setCheckState(Qt::Unchecked);
        }
    }
}

QComboBox* idList(const char* name, PickList* list, QWidget* parent)
{
    auto* ids = named(new QComboBox(parent), name);
    // The hidden box reads its entries from the pick list's id model and follows the list's index,
    // so its current entry is the id that belongs to the chosen name. It takes over the index on
    // changes made after this call.
    ids->setModel(list->idModel());
    ids->setVisible(false);
    // Every change of the index, also those made while the list is filled or read again.
    QObject::connect(list, &QComboBox::currentIndexChanged, ids, &QComboBox::setCurrentIndex);
    return ids;
}

TextBox* textBox(const char* name, int limit, QWidget* parent)
{
    return named(new TextBox(limit, parent), name);
}

TextBox* passwordBox(const char* name, QWidget* parent)
{
    TextBox* box = textBox(name, TextBox::NoLimit, parent);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

FlexGrid* grid(const char* name, QWidget* parent)
{
    return named(new FlexGrid(parent), name);
}

void showLongestEntry(QComboBox* list, int minimumWidth)
{
    // The width the style draws the longest entry in (an editable list's text box keeps a
    // margin of its own on either side), kept up to date as entries come and go.
    auto fit = [list, minimumWidth] {
        const QFontMetrics metrics = list->fontMetrics();
        int text = 0;
        for (int i = 0; i < list->count(); ++i)
            text = qMax(text, metrics.horizontalAdvance(list->itemText(i)));
        if (list->isEditable())
            text += 4;
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        option.frame = list->hasFrame();
        // The style adds its frame and arrow to the bare text size, so the result fits the style
        // in use.
        const int needed =
            list->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, metrics.height()), list).width();
        // With a minimumWidth of 120, a needed width of 95 gives 120 and one of 143 gives 143;
        // when long entries go, the width shrinks back.
        list->setMinimumWidth(qMax(minimumWidth, needed));
    };
    // These two signals share one signature and fit in one list. The connections belong to the
    // model the box has now, so a model set later is not watched.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        QObject::connect(list->model(), signal, list, fit);
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, list, fit);
    QObject::connect(list->model(), &QAbstractItemModel::dataChanged, list, fit);
    list->setSizePolicy(QSizePolicy::Fixed, list->sizePolicy().verticalPolicy());
    fit();
}

void addLabelledRows(QGridLayout* grid, const QList<LabelledField>& rows)
{
    // The grid must already belong to a widget, or the captions are created without a parent.
    QWidget* parent = grid->parentWidget();
    for (int i = 0; i < rows.size(); ++i) {
        const LabelledField& row = rows.at(i);
        // Numbering starts at row 0 on each call, so a second call on the same grid would put its
        // fields into the cells already used.
        grid->addWidget(caption(row.caption, row.field, parent), i, 0, row.labelAlign);
        grid->addWidget(row.field, i, 1, row.fieldAlign);
    }
}

} // namespace Controls
