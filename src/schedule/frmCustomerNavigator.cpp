/*
 * Collects search values from a panel of boxes and lists the matching people in a grid. The
 * constructor makes the controls, lays them out, connects them and only then reads the choice
 * lists from the database. Find gathers the boxes into one value, runs the search on it and turns
 * each result into a line of cells below a header row. The grid's row count is the state the
 * methods share: 0 before a search or after Clear, 1 when nothing was found, more when there are
 * results to select or right-click.
 */
#include "schedule/frmCustomerNavigator.h"
#include "widgets/WaitCursor.h"
#include "customers/Customer.h"
#include "shell/MainMod.h"
#include "shell/PopupMenus.h"
#include "shell/SharedProcedures.h"
#include "tours/TourContacts.h"
#include "widgets/Controls.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"
#include "widgets/TypeAhead.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {

// A found row as the list shows it: an ID of 0 empty, every cell on one line (its tabs and line
// ends as blanks).
QStringList cells(CustomerSearch::Row&& r)
{
    auto id = [](qint64 v) { return v ? QString::number(v) : QString(); };
    QStringList c(CustomerSearch::ColumnCount);
    // Cells are placed by the search's column constants, so the row is right whatever order these
    // lines stand in.
    c[CustomerSearch::TourContactID] = id(r.tourContactId);
    c[CustomerSearch::CustomerID] = id(r.customerId);
    c[CustomerSearch::TourID] = id(r.tourId);
    // The texts are moved, not copied, which leaves the found row spent; FillForm drops its list
    // once the rows are converted.
    c[CustomerSearch::CustomerName] = std::move(r.customerName);
    c[CustomerSearch::TourName] = std::move(r.tourName);
    c[CustomerSearch::Type] = std::move(r.type);
    c[CustomerSearch::Company] = std::move(r.company);
    c[CustomerSearch::Contact] = std::move(r.contact);
    c[CustomerSearch::Address] = std::move(r.address);
    c[CustomerSearch::Phone] = std::move(r.phone);
    c[CustomerSearch::Cell] = std::move(r.cell);
    c[CustomerSearch::Fax] = std::move(r.fax);
    c[CustomerSearch::Email] = std::move(r.email);
    for (QString& text : c)
        text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return c;
}

} // namespace

frmCustomerNavigator::frmCustomerNavigator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCustomerNavigator"));
    setWindowTitle(Caption);
    // Closing the window deletes it and its child controls, so a pointer to it must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // Has to come first: the control pointers have no initial value, and the layout, the event
    // filter and the connections below all use them.
    makeControls();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(searchPanel());
    layout->addWidget(vsfgContacts, 1);

    // The filter looks for a QLineEdit, so for the type box its inner line edit is watched and not
    // the combo box itself.
    for (QWidget* w : std::initializer_list<QWidget*>{cmbType->lineEdit(), txtName, txtContact, txtCity, txtPhone,
                                                     txtTour, txtNotes})
        w->installEventFilter(this);

    connect(btnFind, &QPushButton::clicked, this, &frmCustomerNavigator::FillForm);
    connect(btnClear, &QPushButton::clicked, this, &frmCustomerNavigator::ClearSearch);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    // The menu shows when the right button is released over a data row; that row becomes the
    // current row first, so that its commands act on the row the user pointed at.
    connect(vsfgContacts, &FlexGrid::mouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, int row, int, const QPoint& globalPos) {
                if (button == Qt::RightButton)
                    showPopup(row, globalPos);
            });

    resize(9705 / Twips, 10245 / Twips);

    WaitCursor wait;
    // The class fills these lists only here, so a customer or contact type added later does not
    // show up until the window is opened anew.
    MainMod::guarded([this] {
        Database& db = MainMod::db();
        cmbType->addItems(TourContacts::contactTypes(db));
        // Adding items to an empty combo box makes the first one current. Without this reset the
        // first type would stand in the box and boxes() would pass it on as a search value.
        cmbType->setCurrentIndex(-1);
        cmbType->setEditText(QString());
        MainMod::FillStateLists({cmbState});
        cmbCustomer->addEntries(Customer::list(db));
    });
}

void frmCustomerNavigator::makeControls()
{
    // Qt's default tab order is the order in which widgets are created. The controls are therefore
    // made in the order the panel shows them, down the left column, then the right one, then the
    // buttons; moving a block here moves its tab stop.
    cmbCustomer = new PickList(this);
    cmbCustomer->setObjectName(QStringLiteral("cmbCustomer"));
    cmbCustomer->setFixedWidth(233);
    TypeAhead::EnableTypeAhead(cmbCustomer);
    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->setEditable(true);
    // By default an editable combo box adds typed text to its list on Enter; here the list must
    // stay as it was read.
    cmbType->setInsertPolicy(QComboBox::NoInsert);
    cmbType->setFixedWidth(233);
    // A maxLength of 0 means no limit, which the notes box uses.
    auto box = [this](const char* name, int maxLength) {
        auto* b = new TextBox(maxLength > 0 ? maxLength : TextBox::NoLimit, this);
        b->setObjectName(QLatin1String(name));
        b->setFixedWidth(233);
        return b;
    };
    txtName = box("txtName", 100);
    txtContact = box("txtContact", 50);
    txtCity = box("txtCity", 50);
    cmbState = new PickList(this);
    cmbState->setObjectName(QStringLiteral("cmbState"));
    cmbState->setFixedWidth(89);
    TypeAhead::EnableTypeAhead(cmbState);
    txtPhone = new FormattedBox(FormattedBox::Phone, this);
    txtPhone->setObjectName(QStringLiteral("txtPhone"));
    txtPhone->setFixedWidth(233);
    txtTour = box("txtTour", 50);
    txtNotes = box("txtNotes", 0);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = Controls::button(name, caption, this);
        b->setFixedSize(97, 25);
        return b;
    };
    btnFind = button("btnFind", QStringLiteral("Find"));
    btnClear = button("btnClear", QStringLiteral("Clear"));
    btnExit = button("btnExit", QStringLiteral("Exit"));

    vsfgContacts = new FlexGrid(this);
    vsfgContacts->setObjectName(QStringLiteral("vsfgContacts"));
    vsfgContacts->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    // The columns' look, set once (each search keeps it): every cell to the left, the three keys
    // hidden.
    vsfgContacts->setCols(CustomerSearch::ColumnCount);
    // No rows at all, not even the header, until the first search fills the grid.
    vsfgContacts->setRows(0);
    for (int col = 0; col < CustomerSearch::ColumnCount; ++col)
        vsfgContacts->setColAlignment(col, Qt::AlignLeft | Qt::AlignVCenter);
    for (int col : {CustomerSearch::TourContactID, CustomerSearch::CustomerID, CustomerSearch::TourID})
        vsfgContacts->setColHidden(col, true);
}

// The search boxes in two columns, with Find, Clear and Exit under the second.
QGridLayout* frmCustomerNavigator::searchPanel()
{
    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(8);
    boxes->setVerticalSpacing(4);
    auto label = [this](const QString& caption) {
        auto* l = new QLabel(caption, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // The place in this list is the row in the panel: Customer stands in row 0 and Phone, the
    // seventh entry, in row 6.
    const QList<QPair<QString, QWidget*>> left = {
        {QStringLiteral("Customer"), cmbCustomer}, {QStringLiteral("Type"), cmbType},
        {QStringLiteral("Company"), txtName},      {QStringLiteral("Contact"), txtContact},
        {QStringLiteral("City"), txtCity},          {QStringLiteral("State"), cmbState},
        {QStringLiteral("Phone"), txtPhone}};
    for (int i = 0; i < left.size(); ++i) {
        boxes->addWidget(label(left[i].first), i, 0);
        boxes->addWidget(left[i].second, i, 1, Qt::AlignLeft);
    }
    boxes->addWidget(label(QStringLiteral("Tour")), 0, 3);
    boxes->addWidget(txtTour, 0, 4, Qt::AlignLeft);
    boxes->addWidget(label(QStringLiteral("Notes")), 1, 3);
    boxes->addWidget(txtNotes, 1, 4, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(btnFind);
    buttons->addWidget(btnClear);
    buttons->addWidget(btnExit);
    // The buttons span rows 5 and 6 and columns 3 and 4. Aligned to the bottom, they stand level
    // with Phone in row 6, so a new entry on the left means adjusting these numbers.
    boxes->addLayout(buttons, 5, 3, 2, 2, Qt::AlignLeft | Qt::AlignBottom);
    // Column 2 holds no widget and is only the gap between the two halves. Column 5 is empty as
    // well and takes the spare width, so the boxes stay together on the left.
    boxes->setColumnMinimumWidth(2, 16);
    boxes->setColumnStretch(5, 1);
    return boxes;
}

bool frmCustomerNavigator::eventFilter(QObject* watched, QEvent* event)
{
    // Entering a box selects its whole text, so that typing replaces it. The selection waits for
    // the event loop because a mouse click gives the focus first and then places the cursor, which
    // would undo a selection made at once. With the box as receiver, the call lapses if the box is
    // deleted before then.
    if (event->type() == QEvent::FocusIn) {
        if (auto* b = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, b, &QLineEdit::selectAll);
    }
    // The event is only observed: returning true here would keep it from the box.
    return QWidget::eventFilter(watched, event);
}

CustomerSearch::Boxes frmCustomerNavigator::boxes() const
{
    CustomerSearch::Boxes b;
    // The customer is searched by ID but the state by name. The type is taken from the edit text,
    // so a typed value that is not in the list counts too.
    b.customerId = cmbCustomer->currentId();
    b.type = cmbType->currentText();
    b.company = txtName->text();
    b.contact = txtContact->text();
    b.city = txtCity->text();
    b.state = cmbState->currentName();
    b.phone = txtPhone->plainText();
    b.tour = txtTour->text();
    b.notes = txtNotes->text();
    return b;
}

void frmCustomerNavigator::FillForm()
{
    WaitCursor wait;
    MainMod::guarded([this] {
        QList<CustomerSearch::Row> found = CustomerSearch::run(MainMod::db(), boxes());
        QList<QStringList> rows;
        rows.reserve(found.size());
        for (CustomerSearch::Row& r : found)
            rows << cells(std::move(r));
        // The texts have moved into the cells, so the emptied rows are released before the grid is
        // filled.
        found.clear();
        // The fixed columns are lifted while the grid is filled and set to three again afterwards.
        vsfgContacts->setFixedCols(0);
        vsfgContacts->fill(CustomerSearch::headers(), rows);
        vsfgContacts->setFixedCols(3);
        // Row 0 is the header, so a count of 1 means nothing was found and there is no row to
        // select.
        if (vsfgContacts->rows() > 1)
            vsfgContacts->select(1, 3, 1, 1);
        vsfgContacts->setRedraw(true);
    });
}

void frmCustomerNavigator::ClearSearch()
{
    // Covers every control that boxes() reads; a new search box has to be emptied here as well, or
    // its old value would still narrow the next search.
    cmbCustomer->selectNone();
    cmbState->selectNone();
    cmbType->setCurrentIndex(-1);
    cmbType->setEditText(QString());
    for (QLineEdit* b : {txtName, txtContact, txtCity, txtTour, txtNotes})
        b->clear();
    txtPhone->clear();
    // The header goes too; the next search brings it back through fill().
    vsfgContacts->setRows(0);
}

void frmCustomerNavigator::showPopup(int row, const QPoint& globalPos)
{
    // Lets only data rows through: row 0 is the header, and a release outside the rows may give a
    // number beyond either end.
    if (row < 1 || row >= vsfgContacts->rows())
        return;
    vsfgContacts->setRow(row);
    PopupMenus::show(vsfgContacts, PopupMenus::Popup, globalPos);
}
