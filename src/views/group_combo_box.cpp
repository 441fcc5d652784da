/*
 * Builds a group picker: a blue, read-only combo box whose item data are group identifiers, with a
 * flat button beside it that adds a group. SetCategoryID and FillGroups reload the global Groups
 * and list the category's first-level groups, each followed by its indented children. The button
 * and its two actions open the add dialog, then refill the list and select the new group. Slots
 * run inside Guarded, so a std::exception becomes a message box. The factory creates a picker and
 * places it next to a label.
 */
#include "views/group_combo_box.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <exception>
#include <memory>

#include "host/globals.h"
#include "platform/tx_win.h"
#include "views/dlg_group.h"
#include "views/group.h"
#include "views/procedure_messages.h"

namespace {

const QColor kBlue(0, 0, 255);

// Draws the items in the picker's blue.
class TBlueItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The palette set in the constructor colours the closed box; this delegate colours the rows of
    // the open list.
    void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override
    {
        QStyledItemDelegate::initStyleOption(AOption, AIndex);
        AOption->palette.setColor(QPalette::Text, kBlue);
    }
};

// Reports any std::exception in a box parented to AOwner; exceptions of other types pass on.
template <class F>
void Guarded(QWidget* AOwner, F AWork)
{
    try {
        AWork();
    } catch (const std::exception& e) {
        TProcedure::ShowExceptionBox(e, AOwner);
    }
}

} // namespace

TFrameGroupComboBox::TFrameGroupComboBox(QWidget* AParent)
    : QWidget(AParent), cbo(new QComboBox(this)), btnNewGroup(new QPushButton(QStringLiteral("新建分组"), this)),
      actNewGroup1(new QAction(QStringLiteral("新建一级分组"), this)),
      actNewGroup2(new QAction(QStringLiteral("新建二级分组"), this))
{
    setObjectName(QStringLiteral("FrameGroupComboBox"));
    cbo->setObjectName(QStringLiteral("cbo"));
    btnNewGroup->setObjectName(QStringLiteral("btnNewGroup"));
    actNewGroup1->setObjectName(QStringLiteral("actNewGroup1"));
    actNewGroup2->setObjectName(QStringLiteral("actNewGroup2"));

    cbo->setEditable(false);
    cbo->setMaxVisibleItems(20);
    cbo->setItemDelegate(new TBlueItemDelegate(cbo));
    QPalette p = cbo->palette();
    p.setColor(QPalette::Text, kBlue);
    p.setColor(QPalette::ButtonText, kBlue);
    cbo->setPalette(p);
    btnNewGroup->setFlat(true);
    btnNewGroup->setCursor(Qt::PointingHandCursor);
    QPalette bp = btnNewGroup->palette();
    bp.setColor(QPalette::ButtonText, kBlue);
    btnNewGroup->setPalette(bp);

    setFixedHeight(FrameHeight);
    // The children are placed by hand because the widget has no layout. With 160, the combo sits
    // at x 0, the button at 160 + 4 = 164, and the frame is 160 + 4 + 64 = 228 wide.
    SetComboWidth(160);

    connect(btnNewGroup, &QPushButton::clicked, this, [this] { Guarded(this, [this] { btnNewGroupClick(); }); });
    connect(actNewGroup1, &QAction::triggered, this, [this] { Guarded(this, [this] { actNewGroup1Click(); }); });
    connect(actNewGroup2, &QAction::triggered, this, [this] { Guarded(this, [this] { actNewGroup2Click(); }); });
}

void TFrameGroupComboBox::SetCategoryID(int ACategoryID)
{
    FCategoryID = ACategoryID;
    FillGroups();
}

int TFrameGroupComboBox::CurrentGroupID() const
{
    const int i = cbo->currentIndex();
    // The item data hold the identifiers stored by FillGroups.
    return i < 0 ? 0 : cbo->itemData(i).toInt();
}

void TFrameGroupComboBox::SetCurrentGroupID(int AGroupID)
{
    // findData compares against the identifiers stored as item data.
    const int i = cbo->findData(AGroupID);
    if (i >= 0)
        cbo->setCurrentIndex(i);
}

int TFrameGroupComboBox::ComboWidth() const { return cbo->width(); }

void TFrameGroupComboBox::SetComboWidth(int AWidth)
{
    cbo->setGeometry(0, 0, AWidth, FrameHeight);
    btnNewGroup->setGeometry(AWidth + ButtonGap, 0, ButtonWidth, FrameHeight);
    setFixedWidth(AWidth + ButtonGap + ButtonWidth);
}

void TFrameGroupComboBox::FillGroups()
{
    cbo->clear();
    // Without the global list the box stays empty, and CurrentGroupID returns 0.
    if (!Groups)
        return;
    Groups->LoadRecords_All();
    std::unique_ptr<TGroupList> groups = Groups->PickList_ByCategoryID(FCategoryID);
    groups->Sort_ByLastOrdersText();
    // Only groups with parent 0 start an entry; each is followed by its children in sorted order.
    // A group whose parent is not such a first-level group of this category is not listed at all.
    // The inner scan makes the fill quadratic in the number of groups.
    for (const TGroup* g : groups->List()) {
        if (g->ParentGroupID != 0)
            continue;
        cbo->addItem(g->GroupName, g->GroupID);
        for (const TGroup* child : groups->List()) {
            if (child->ParentGroupID == g->GroupID)
                cbo->addItem(QStringLiteral("  ") + child->GroupName, child->GroupID);
        }
    }
    if (cbo->count() > 0)
        cbo->setCurrentIndex(0);
}

void TFrameGroupComboBox::btnNewGroupClick()
{
    // Triggering the action runs the same guarded slot as choosing that action anywhere else.
    if (TxWin::IsControlDown())
        actNewGroup2->trigger();
    else
        actNewGroup1->trigger();
}

void TFrameGroupComboBox::AddGroupAndSelect(int AParentGroupID)
{
    const int id = TDlgGroup_UI::Show_ForAdd(this, FCategoryID, AParentGroupID);
    // An identifier of 0 or less leaves the list and the selection as they are.
    if (id <= 0)
        return;
    // The refill selects the first item; SetCurrentGroupID then moves the selection to the new
    // group if it is listed.
    FillGroups();
    SetCurrentGroupID(id);
}

void TFrameGroupComboBox::actNewGroup1Click() { AddGroupAndSelect(0); }

void TFrameGroupComboBox::actNewGroup2Click()
{
    const TGroup* current = Groups ? Groups->Find_ByGroupID(CurrentGroupID()) : nullptr;
    // When no current group is found, the new group gets parent 0.
    AddGroupAndSelect(current ? current->FirstGroupID() : 0);
}

TFrameGroupComboBox* TFrameGroupComboBoxFactory::CreateAt(QLabel* ALabel, int ALeft, int AComboWidth)
{
    if (!ALabel)
        return nullptr;
    auto* frame = new TFrameGroupComboBox(ALabel->parentWidget());
    frame->SetComboWidth(AComboWidth);
    // Centres the frame on the label. For example, a label at y 100 that is 16 high gives 100 -
    // (22 - 16) / 2 = 97.
    const int top = ALabel->y() - (TFrameGroupComboBox::FrameHeight - ALabel->height()) / 2;
    frame->move(ALeft, top);
    frame->show();
    return frame;
}

TFrameGroupComboBox* TFrameGroupComboBoxFactory::CreateAt(QLabel* ALabel, QWidget* AEdit)
{
    // Without an edit control no picker is created.
    return AEdit ? CreateAt(ALabel, AEdit->x(), AEdit->width()) : nullptr;
}

TFrameGroupComboBox* TFrameGroupComboBoxFactory::CreateAt(QLabel* ALabel, QWidget* AEdit, int AComboWidth)
{
    return AEdit ? CreateAt(ALabel, AEdit->x(), AComboWidth) : nullptr;
}
