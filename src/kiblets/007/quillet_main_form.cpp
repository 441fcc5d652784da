#include "kiblets/007/quillet_main_form.h"

#include "data/dataset.h"
#include "kiblets/007/frame_007_article_grid.h"
#include "kiblets/007/frame_007_article_rich_edit.h"
#include "kiblets/007/note_search.h"
#include "kiblets/007/notepad_images.h"
#include "util/tx_math.h"
#include "views/data_grid_view.h"
#include "views/group_menu_tree.h"
#include "views/menu_images.h"
#include "views/procedure_messages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <exception>

namespace {
constexpr int kCategoryID = 1;
}

TQuilletMainForm::TQuilletMainForm(QWidget* AParent) : TBaseChildForm(AParent)
{
    setObjectName(QStringLiteral("QuilletMainForm"));
    FormCreate();
}

TQuilletMainForm::~TQuilletMainForm()
{
    // The tree must not hand drops to a list that is already gone.
    if (frmLeftTree)
        frmLeftTree->FAllowDragDBGrid = nullptr;
}

void TQuilletMainForm::FormCreate()
{
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    Splitter2 = new QSplitter(Qt::Horizontal, this);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    Splitter2->setHandleWidth(4);
    root->addWidget(Splitter2);

    layoutLeft = new QWidget(Splitter2);
    layoutLeft->setObjectName(QStringLiteral("layoutLeft"));
    layoutLeft->setMinimumWidth(130);
    auto* leftLayout = new QVBoxLayout(layoutLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    layoutRight = new QWidget(Splitter2);
    layoutRight->setObjectName(QStringLiteral("layoutRight"));
    auto* rightLayout = new QVBoxLayout(layoutRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    Splitter2->addWidget(layoutLeft);
    Splitter2->addWidget(layoutRight);
    Splitter2->setStretchFactor(1, 1);
    Splitter2->setSizes({161, 1000});

    Splitter1 = new QSplitter(Qt::Vertical, layoutRight);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setHandleWidth(4);
    rightLayout->addWidget(Splitter1);
    layoutGrid = new QWidget(Splitter1);
    layoutGrid->setObjectName(QStringLiteral("layoutGrid"));
    new QVBoxLayout(layoutGrid);
    layoutGrid->layout()->setContentsMargins(0, 0, 0, 0);
    layoutMemo = new QWidget(Splitter1);
    layoutMemo->setObjectName(QStringLiteral("layoutMemo"));
    new QVBoxLayout(layoutMemo);
    layoutMemo->layout()->setContentsMargins(0, 0, 0, 0);
    Splitter1->addWidget(layoutGrid);
    Splitter1->addWidget(layoutMemo);
    Splitter1->setStretchFactor(0, 1);

    Action_AfterScroll = new QAction(this);
    Action_AfterScroll->setObjectName(QStringLiteral("Action_AfterScroll"));
    connect(Action_AfterScroll, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { Action_AfterScrollExecute(); }); });

    BuildMenu();
    BuildFrames();
}

void TQuilletMainForm::BuildMenu()
{
    ImageList_Tree = new TImageList(this);
    ImageList_Tree->setObjectName(QStringLiteral("ImageList_Tree"));
    TxNotepadImages::FillTreeImages(ImageList_Tree);
    PopupMenu_GroupTree = new QMenu(this);
    PopupMenu_GroupTree->setObjectName(QStringLiteral("PopupMenu_GroupTree"));
    TxMenuImages::SetImageList(PopupMenu_GroupTree, ImageList_Tree);

    auto named = [this](QAction* AItem, const char* AName, int AImage, void (TQuilletMainForm::*AClick)()) {
        AItem->setObjectName(QLatin1String(AName));
        TxMenuImages::SetImageIndex(AItem, AImage);
        AItem->setIcon(ImageList_Tree->Icon(AImage));
        if (AClick)
            connect(AItem, &QAction::triggered, this, [this, AClick] { TProcedure::Guarded(this, [this, AClick] { (this->*AClick)(); }); });
        return AItem;
    };

    QMenu* all = PopupMenu_GroupTree->addMenu(QStringLiteral("全部文档"));
    menuGroupAll = named(all->menuAction(), "menuGroupAll", 1, &TQuilletMainForm::menuGroupAllClick);
    QMenu* mod1 = all->addMenu(QStringLiteral("(template)"));
    menuGroupMod1 = named(mod1->menuAction(), "menuGroupMod1", 1, &TQuilletMainForm::menuGroupMod1Click);
    menuGroupMod1->setVisible(false);
    menuGroupMod2 =
        named(mod1->addAction(QStringLiteral("(template)")), "menuGroupMod2", 14, &TQuilletMainForm::menuGroupMod2Click);
    menuGroupMod2->setVisible(false);

    QMenu* all1 = PopupMenu_GroupTree->addMenu(QStringLiteral("全部文档"));
    menuAllRecords1 = named(all1->menuAction(), "menuAllRecords1", 1, &TQuilletMainForm::menuAllRecords1Click);
    menuRecentUpdate =
        named(all1->addAction(QStringLiteral("最近更新")), "menuRecentUpdate", 2, &TQuilletMainForm::menuRecentUpdateClick);
    menuRecentCreat =
        named(all1->addAction(QStringLiteral("最近创建")), "menuRecentCreat", 2, &TQuilletMainForm::menuRecentCreatClick);
    menuRecentCreat->setVisible(false);
    N5 = named(all1->addAction(QStringLiteral("更新时间排序")), "N5", 5, nullptr);
    N3 = named(all1->addAction(QStringLiteral("默认排序")), "N3", 5, nullptr);
    N2 = named(all1->addAction(QStringLiteral("今天更新")), "N2", 5, nullptr);
    N71 = named(all1->addAction(QStringLiteral("最近7天更新")), "N71", 5, nullptr);
    for (QAction* a : {N5, N3, N2, N71})
        a->setVisible(false);

    QMenu* flags = PopupMenu_GroupTree->addMenu(QStringLiteral("文档标记"));
    menuFlagFolder = named(flags->menuAction(), "menuFlagFolder", 18, nullptr);
    menuFlag1_Star = named(flags->addAction(QStringLiteral("收藏")), "menuFlag1_Star", 15, &TQuilletMainForm::menuFlag1_StarClick);
    menuFlag2_Todo = named(flags->addAction(QStringLiteral("待办")), "menuFlag2_Todo", 16, &TQuilletMainForm::menuFlag2_TodoClick);
    menuFlag3_Done = named(flags->addAction(QStringLiteral("已办")), "menuFlag3_Done", 17, &TQuilletMainForm::menuFlag3_DoneClick);
}

void TQuilletMainForm::BuildFrames()
{
    frmLeftTree = new TFrameGroupMenuTree(layoutLeft);
    frmLeftTree->setObjectName(QStringLiteral("frmLeftTree"));
    layoutLeft->layout()->addWidget(frmLeftTree);
    frmLeftTree->FCategoryID = kCategoryID;
    frmLeftTree->FMenu = PopupMenu_GroupTree;
    frmLeftTree->FMenuItem_GroupAll = menuGroupAll;
    frmLeftTree->FMenuItem_GroupMod1 = menuGroupMod1;
    frmLeftTree->FMenuItem_GroupMod2 = menuGroupMod2;

    frmGrid = new TFrame007ArticleGrid(layoutGrid);
    layoutGrid->layout()->addWidget(frmGrid);
    frmGrid->FAction_AfterScroll = Action_AfterScroll;
    frmGrid->SetAllowDragOut(true);
    frmLeftTree->FAllowDragDBGrid = frmGrid;

    frmDetail = new TFrame007ArticleRichEdit(layoutMemo);
    layoutMemo->layout()->addWidget(frmDetail);
    frmDetail->ToolBar_SetAsDetail();
}

int TQuilletMainForm::MemoHeightForFormHeight(int AFormHeight)
{
    return static_cast<int>(TxMath::RoundBank(AFormHeight * 0.5)) + 56;
}

void TQuilletMainForm::FormResize()
{
    const int memo = MemoHeightForFormHeight(height());
    const int total = Splitter1->height() - Splitter1->handleWidth();
    Splitter1->setSizes({qMax(0, total - memo), memo});
}

void TQuilletMainForm::resizeEvent(QResizeEvent* AEvent)
{
    TBaseChildForm::resizeEvent(AEvent);
    FormResize();
}

void TQuilletMainForm::FormActivate()
{
    TBaseChildForm::FormActivate();
    TProcedure::Guarded(this, [this] {
        frmLeftTree->BuildTree();
        frmLeftTree->TrySelectFirstNode();
        frmLeftTree->DoAction_BySelecedNode();
        frmDetail->SetEnglishFont_CloseDualFont();
    });
    IsFirstActive = false;
}

bool TQuilletMainForm::CloseQuery()
{
    // A note someone else saved meanwhile: the user chooses before the program ends.
    if (!frmGrid || frmGrid->Sub_SaveCurrentRecord()
        || (frmGrid->LastSaveErrorKind() == TDbErrorKind::Conflict && frmGrid->ResolveConflict())) {
        // The index's own connection is gone before the exit backup copies the database.
        if (NoteSearch)
            NoteSearch->Stop();
        return true;
    }
    TProcedure::ShowExceptionBox(frmGrid->LastSaveError(), this,
                                 QStringLiteral("文档保存失败，程序没有关闭，修改的内容仍然保留在编辑框中："));
    return false;
}

void TQuilletMainForm::Action_AfterScrollExecute()
{
    frmGrid->ReloadCurrentIfChangedElsewhere();
    frmDetail->FIsLoading = true;
    frmDetail->Display_ByDataSet(frmGrid->QueryArticle);
    frmDetail->FIsLoading = false;
}

void TQuilletMainForm::menuGroupAllClick()
{
    frmGrid->LoadRecords_All();
}

void TQuilletMainForm::menuAllRecords1Click()
{
    frmGrid->CloseDataSetAndDelay100ms();
    frmGrid->LoadRecords_All();
}

void TQuilletMainForm::menuGroupMod1Click()
{
    const int id = frmLeftTree->SelectedGroupID();
    if (id <= 0)
        return;
    frmGrid->CloseDataSetAndDelay100ms();
    frmGrid->LoadRecords_ByGroupID_FirstLevel(id);
}

void TQuilletMainForm::menuGroupMod2Click()
{
    const int id = frmLeftTree->SelectedGroupID();
    if (id <= 0)
        return;
    frmGrid->CloseDataSetAndDelay100ms();
    frmGrid->LoadRecords_ByGroupID_SecondLevel(id);
}

void TQuilletMainForm::menuFlag1_StarClick()
{
    frmGrid->CloseDataSetAndDelay100ms();
    frmGrid->LoadRecords_ByFlag(1);
}

void TQuilletMainForm::menuFlag2_TodoClick()
{
    frmGrid->CloseDataSetAndDelay100ms();
    frmGrid->LoadRecords_ByFlag(2);
}

void TQuilletMainForm::menuFlag3_DoneClick()
{
    frmGrid->CloseDataSetAndDelay100ms();
    frmGrid->LoadRecords_ByFlag(3);
}

void TQuilletMainForm::menuRecentUpdateClick()
{
    frmGrid->LoadRecords_SortByUpdateDateTime();
}

void TQuilletMainForm::menuRecentCreatClick()
{
    frmGrid->LoadRecords_SortByCreationDateTime();
}
