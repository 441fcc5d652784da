/*
 * Implements the friend list. A data set over the friend table carries a computed group-name
 * column. Tool buttons, actions and a right-click menu all lead to the same add, modify, delete
 * and refresh commands. Listings take a query from T006RedPacketStore and open it through
 * OpenListing, and a search with an empty key falls back to listing everyone. The frame registers
 * with GroupNotices, so group changes made elsewhere recompute the group-name column, and it
 * unregisters when destroyed.
 */
#include "kiblets/006/frame_red_packet_friend_grid.h"

#include "data/dataset.h"
#include "data/field.h"
#include "host/globals.h"
#include "kiblets/006/dlg_red_packet_friend.h"
#include "platform/user_prompt.h"
#include "views/dataset_translator.h"
#include "views/group_dataset.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

namespace {

// The first line of the box a list that cannot be read shows.
QString ReadFailedText() { return QStringLiteral("读取亲友列表失败："); }

} // namespace

TFrameRedPacketFriendGrid::TFrameRedPacketFriendGrid(QWidget* AParent) : TBaseFrameDataGrid(AParent)
{
    setObjectName(QStringLiteral("frmFriendGrid"));
    BuildParts();
    F_TableName = T006RedPacketStore::FriendTableName();
    F_KeyFieldName = T006RedPacketStore::FriendKeyFieldName();
    F_DoubleClickButton = btnModify;
    btnBaseSearch->show();
    ExportModuleName = QStringLiteral("亲朋好友");
    Setup(QueryFriend);
    // GroupNotices may be null, so both registration here and removal in the destructor check it.
    if (GroupNotices)
        GroupNotices->Add(this);
}

TFrameRedPacketFriendGrid::~TFrameRedPacketFriendGrid()
{
    if (GroupNotices)
        GroupNotices->TryRemoveItem(this);
    // Clears the calc callback set in BuildParts before the child data set is destroyed along with
    // the frame.
    QueryFriend->OnCalcFields = nullptr;
}

void TFrameRedPacketFriendGrid::BuildParts()
{
    QueryFriend = new TDataSet(this);
    QueryFriend->setObjectName(QStringLiteral("QueryFriend"));
    // Stored columns; Calc_GroupName is computed per row by TGroupDataSet::Calc_GroupName, not
    // read from the table.
    for (const char* name : {"FRIENDID", "GROUPID", "FRIENDNAME", "FRIENDADDRESS", "FRIENDPHONENUMBERS", "REMARK"})
        QueryFriend->AddDataField(QLatin1String(name));
    QueryFriend->AddCalcField(QStringLiteral("Calc_GroupName"), ftString, 50);
    // Edits and deletes made through QueryFriend go to the friend table by its key field.
    QueryFriend->SetUpdateTable(T006RedPacketStore::FriendTableName(), T006RedPacketStore::FriendKeyFieldName());
    QueryFriend->OnCalcFields = [](TDataSet* ds) { TGroupDataSet::Calc_GroupName(ds); };

    FTranslator = new TDataSetTranslator(this);
    FTranslator->setObjectName(QStringLiteral("DataSetTranslator1"));
    // Each line gives field, caption, width and alignment for one shown column.
    FTranslator->LangStrings1 = QStringLiteral("FriendName,亲友姓名,25,left\n"
                                                      "Calc_GroupName,分组,20,center\n"
                                                      "FriendAddress,地址,30,left\n"
                                                      "FriendPhoneNumbers,电话,20,left\n"
                                                      "Remark,备注,40,left\n");

    btnAdd = AddToolButton(QStringLiteral("btnAdd"), QStringLiteral("添加亲友"));
    btnModify = AddToolButton(QStringLiteral("btnModify"), QStringLiteral("修改"));
    btnDelete = AddToolButton(QStringLiteral("btnDelete"), QStringLiteral("删除"));
    TxToolGlyphs::Dress(btnAdd, TxToolGlyphs::Person, QStringLiteral("添加一位亲友"));
    TxToolGlyphs::Dress(btnModify, TxToolGlyphs::Edit, QStringLiteral("修改当前亲友的资料"));
    TxToolGlyphs::Dress(btnDelete, TxToolGlyphs::Delete, QStringLiteral("删除当前亲友"));

    auto action = [this](const char* AName, const QString& ACaption, std::function<void()> AHandler) {
        auto* a = new QAction(ACaption, this);
        a->setObjectName(QLatin1String(AName));
        // Every command runs inside TProcedure::Guarded, whichever button, menu item or action
        // starts it.
        connect(a, &QAction::triggered, this, [this, AHandler] { TProcedure::Guarded(this, AHandler); });
        return a;
    };
    ActionAdd = action("ActionAdd", QStringLiteral("添加亲友"), [this] { Sub_AddRecord(); });
    ActionModify = action("ActionModify", QStringLiteral("修改"), [this] { Sub_ModifyRecord(); });
    ActionDelete = action("ActionDelete", QStringLiteral("删除"), [this] { Sub_DeleteRecord(); });
    // Refresh clicks the base frame's refresh button rather than reloading here.
    ActionRefresh = action("ActionRefresh", QStringLiteral("刷新"), [this] { btnBaseRefresh->click(); });
    connect(btnAdd, &QToolButton::clicked, ActionAdd, &QAction::trigger);
    connect(btnModify, &QToolButton::clicked, ActionModify, &QAction::trigger);
    connect(btnDelete, &QToolButton::clicked, ActionDelete, &QAction::trigger);
    connect(btnSearchOK, &QToolButton::clicked, this,
            [this] { TProcedure::Guarded(this, [this] { btnSearchOKClick(); }); });

    // The right-click menu does what the tool bar buttons of the same names do.
    PopupMenuRight = new QMenu(this);
    PopupMenuRight->setObjectName(QStringLiteral("PopupMenuRight"));
    auto item = [this](const char* AName, const QString& ACaption, QAction* ATarget) {
        QAction* a = PopupMenuRight->addAction(ACaption);
        a->setObjectName(QLatin1String(AName));
        // Each menu item forwards to its action, so every command's handler is set in one place.
        connect(a, &QAction::triggered, ATarget, &QAction::trigger);
        return a;
    };
    item("popRight_Add", QStringLiteral("增加"), ActionAdd);
    item("popRight_Modify", QStringLiteral("修改"), ActionModify);
    item("popRight_Delete", QStringLiteral("删除"), ActionDelete);
    PopupMenuRight->addSeparator();
    item("popRight_Refresh", QStringLiteral("刷新"), ActionRefresh);
}

void TFrameRedPacketFriendGrid::DoNotice_DeleteGroup(int)
{
    // Group names may have changed, so only the computed column is recalculated; the rows are not
    // fetched again.
    QueryFriend->RecalcFields();
}

void TFrameRedPacketFriendGrid::DoNotice_RefreshAllGroups()
{
    QueryFriend->RecalcFields();
}

// ---------------------------------------------------------------------------------------------
// Listing

bool TFrameRedPacketFriendGrid::LoadRecords_All()
{
    ClearLastWhereAndTextColor();
    // Clears the kept where and text colour, then lists everyone with an empty where.
    return OpenListing(T006RedPacketStore(AnyDB).Friends_All(), TLastWhere(), ReadFailedText(), true);
}

bool TFrameRedPacketFriendGrid::LoadRecords_ByGroupID(int AGroupID)
{
    // The group id goes into the where handed to OpenListing; the other listings here pass an
    // empty one.
    TLastWhere where;
    where.SetGroupID(AGroupID);
    return OpenListing(T006RedPacketStore(AnyDB).Friends_ByGroupID(AGroupID), where, ReadFailedText(), true);
}

bool TFrameRedPacketFriendGrid::LoadRecords_ByKey(const QString& AKey)
{
    ClearLastWhereAndTextColor();
    // Leading and trailing spaces are dropped: "  abc " searches for "abc", and a key of only
    // spaces lists everyone.
    const QString key = AKey.trimmed();
    if (key.isEmpty())
        return LoadRecords_All();
    return OpenListing(T006RedPacketStore(AnyDB).Friends_ByKey(key), TLastWhere(), ReadFailedText());
}

void TFrameRedPacketFriendGrid::btnSearchOKClick()
{
    // Trimmed the same way as in LoadRecords_ByKey, which would also fall back to everyone on an
    // empty key.
    const QString key = cboKey->currentText().trimmed();
    if (key.isEmpty())
        LoadRecords_All();
    else
        LoadRecords_ByKey(key);
}

// ---------------------------------------------------------------------------------------------
// Commands

int TFrameRedPacketFriendGrid::Sub_AddRecord()
{
    // The dialog starts in the group of the kept where or of the current row; 0 back means
    // cancelled.
    const int id = TDlgRedPacketFriend_UI::Show_ForAdd(this, GetLastWhereGroupID_Or_CurrentGroupID());
    // The list is reloaded to find the new row. A failed reload is shown only if the data set
    // holds an error text; with an empty text nothing is shown.
    if (id > 0 && !RefreshAllRecords_LocateNew(id) && !QueryFriend->LastError().isEmpty())
        TProcedure::ShowExceptionBox(QueryFriend->LastError(), this);
    return id;
}

bool TFrameRedPacketFriendGrid::Sub_ModifyRecord()
{
    // With no rows there is no current friend to edit, so nothing opens.
    if (!HasRecords())
        return false;
    if (!TDlgRedPacketFriend_UI::Show_ForModify(this, GetCurrentFriendID()))
        return false;
    // The list is reloaded only after OK; a cancelled dialog leaves it untouched.
    RefreshAllRecords_Default();
    return true;
}

bool TFrameRedPacketFriendGrid::Sub_DeleteRecord()
{
    if (!HasRecords())
        return false;
    const QString name = GetCurrentString(QStringLiteral("FriendName"));
    // An empty name gives the general question; otherwise the name is put between angle brackets,
    // as in <name>.
    QString question = name.isEmpty() ? QStringLiteral("真的要删除选中的记录吗？")
                                      : QStringLiteral("真的要删除记录<%1>吗？").arg(name);
    // The gifts stay; the user should know they will show without a name from now on.
    const int gifts = T006RedPacketStore(AnyDB).GiftCountOfFriend(GetCurrentFriendID());
    // The count is read before asking; for example 3 gifts adds a paragraph naming 3 records,
    // while 0 adds nothing.
    if (gifts > 0)
        question += QStringLiteral("\r\n\r\n该亲友有%1条红包记录，删除亲友后这些红包记录仍然保留，但不再显示亲友姓名。")
                        .arg(gifts);
    if (TProcedure::MsgBox(this, question, MsgFlags::IconQuestion | MsgFlags::YesNo, QStringLiteral("删除确认"))
        != MsgAnswer::Yes)
        return false;
    // Deletes the current row through the friend table set in BuildParts.
    if (QueryFriend->Delete())
        return true;
    // A failure with no error text returns false without any box.
    if (!QueryFriend->LastError().isEmpty())
        TProcedure::ShowExceptionBox(QueryFriend->LastError(), this, QStringLiteral("删除记录失败："));
    return false;
}
