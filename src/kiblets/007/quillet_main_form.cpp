/*
 * The notepad's main window: a group tree on the left and, on the right, a vertical splitter with
 * the note list above the rich-text pane. Construction builds the tree's popup menu, then the
 * three frames, then one QAction per key-table row, and links them. The tree drops onto the grid,
 * the grid's scroll action shows its current row in the pane, and menu items reload the list by
 * group, flag or date. On activation the tree is built and earlier drafts are offered. On close,
 * an unsaved note is saved, kept as a draft or written to a file, or the window stays.
 */
#include "kiblets/007/dlg_007_note_history.h"
#include "kiblets/007/quillet_main_form.h"

#include "data/any_db.h"
#include "data/dataset.h"
#include "data/field.h"
#include "host/globals.h"
#include "host/layout_utils.h"
#include "host/program_closing.h"
#include "kiblets/007/draft_recovery.h"
#include "kiblets/007/frame_007_article_grid.h"
#include "kiblets/007/frame_007_article_rich_edit.h"
#include "kiblets/007/import/note_transfer_menu.h"
#include "kiblets/007/note_drafts.h"
#include "kiblets/007/note_search.h"
#include "kiblets/007/note_store.h"
#include "kiblets/007/notepad_images.h"
#include "platform/user_prompt.h"
#include "util/tx_math.h"
#include "util/tx_safe_file.h"
#include "views/data_grid_view.h"
#include "views/group_menu_tree.h"
#include "views/menu_images.h"
#include "views/procedure_messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>
#include <QMenu>
#include <QResizeEvent>
#include <QSplitter>

#include <exception>

namespace {
// Given to the tree as its FCategoryID.
constexpr int kCategoryID = 1;
}

TQuilletMainForm::TQuilletMainForm(QWidget* AParent)
    : TTreeGridForm(AParent, QStringLiteral("QuilletMainForm"), QStringLiteral("Splitter2"))
{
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
    Splitter2 = TreeSplitter();
    FSplitter = TLayoutUtils::NewSplitter(Qt::Vertical, layoutRight, QStringLiteral("Splitter1"));
    PlaceRight(FSplitter);
    layoutGrid = TLayoutUtils::NewPane(FSplitter, QStringLiteral("layoutGrid"));
    layoutMemo = TLayoutUtils::NewPane(FSplitter, QStringLiteral("layoutMemo"));
    FSplitter->addWidget(layoutGrid);
    FSplitter->addWidget(layoutMemo);
    // Only the list has a stretch factor, so extra height goes to the list; FormResize then sets
    // both sizes itself.
    FSplitter->setStretchFactor(0, 1);

    Action_AfterScroll = new QAction(this);
    Action_AfterScroll->setObjectName(QStringLiteral("Action_AfterScroll"));
    // The grid holds this action as FAction_AfterScroll, and its handler shows the grid's current
    // row in the pane.
    connect(Action_AfterScroll, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { Action_AfterScrollExecute(); }); });

    BuildMenu();
    // The menu must exist first, because BuildFrames gives the tree the menu and several of its
    // items.
    BuildFrames();
    NoteTransfer = new T007NoteTransferMenu(this);
    NoteTransfer->Install();
}

void TQuilletMainForm::BuildMenu()
{
    ImageList_Tree = new TImageList(this);
    ImageList_Tree->setObjectName(QStringLiteral("ImageList_Tree"));
    TxNotepadImages::FillTreeImages(ImageList_Tree);
    PopupMenu_GroupTree = new QMenu(this);
    PopupMenu_GroupTree->setObjectName(QStringLiteral("PopupMenu_GroupTree"));
    TxMenuImages::SetImageList(PopupMenu_GroupTree, ImageList_Tree);

    // Sets the item's name, its image index in ImageList_Tree and its icon, and connects a click
    // handler only when one is given. Items passed nullptr (the sort items and the flag folder) do
    // nothing when clicked.
    auto named = [this](QAction* AItem, const char* AName, int AImage, void (TQuilletMainForm::*AClick)()) {
        AItem->setObjectName(QLatin1String(AName));
        TxMenuImages::SetImageIndex(AItem, AImage);
        AItem->setIcon(ImageList_Tree->Icon(AImage));
        if (AClick)
            OnItemClick(AItem, [this, AClick] { (this->*AClick)(); });
        return AItem;
    };

    QMenu* all = PopupMenu_GroupTree->addMenu(QStringLiteral("全部文档"));
    menuGroupAll = named(all->menuAction(), "menuGroupAll", 1, &TQuilletMainForm::menuGroupAllClick);
    QMenu* mod1 = all->addMenu(QStringLiteral("(template)"));
    menuGroupMod1 = named(mod1->menuAction(), "menuGroupMod1", 1, &TQuilletMainForm::menuGroupMod1Click);
    // Both (template) items are hidden here and handed to the tree in BuildFrames.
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
    // The four image-5 items have no handler and are hidden just below.
    N5 = named(all1->addAction(QStringLiteral("更新时间排序")), "N5", 5, nullptr);
    N3 = named(all1->addAction(QStringLiteral("默认排序")), "N3", 5, nullptr);
    N2 = named(all1->addAction(QStringLiteral("今天更新")), "N2", 5, nullptr);
    N71 = named(all1->addAction(QStringLiteral("最近7天更新")), "N71", 5, nullptr);
    for (QAction* a : {N5, N3, N2, N71})
        a->setVisible(false);

    QMenu* flags = PopupMenu_GroupTree->addMenu(QStringLiteral("文档标记"));
    // Images 15 to 18 are the flag pictures and the flag folder that FillTreeImages puts at those
    // indexes.
    menuFlagFolder = named(flags->menuAction(), "menuFlagFolder", 18, nullptr);
    menuFlag1_Star = named(flags->addAction(QStringLiteral("收藏")), "menuFlag1_Star", 15, &TQuilletMainForm::menuFlag1_StarClick);
    menuFlag2_Todo = named(flags->addAction(QStringLiteral("待办")), "menuFlag2_Todo", 16, &TQuilletMainForm::menuFlag2_TodoClick);
    menuFlag3_Done = named(flags->addAction(QStringLiteral("已办")), "menuFlag3_Done", 17, &TQuilletMainForm::menuFlag3_DoneClick);

    menuRecentDeleted = named(PopupMenu_GroupTree->addAction(QStringLiteral("最近删除")), "menuRecentDeleted", 2,
                              &TQuilletMainForm::menuRecentDeletedClick);
}

void TQuilletMainForm::BuildFrames()
{
    frmLeftTree = new TFrameGroupMenuTree(layoutLeft);
    frmLeftTree->setObjectName(QStringLiteral("frmLeftTree"));
    PlaceTree(frmLeftTree);
    frmLeftTree->FCategoryID = kCategoryID;
    frmLeftTree->FMenu = PopupMenu_GroupTree;
    frmLeftTree->FMenuItem_GroupAll = menuGroupAll;
    frmLeftTree->FMenuItem_GroupMod1 = menuGroupMod1;
    frmLeftTree->FMenuItem_GroupMod2 = menuGroupMod2;

    frmGrid = new TFrame007ArticleGrid(layoutGrid);
    layoutGrid->layout()->addWidget(frmGrid);
    // The grid keeps the scroll action, and the tree gets the grid as its drop target; the
    // destructor clears that link again.
    frmGrid->FAction_AfterScroll = Action_AfterScroll;
    frmGrid->SetAllowDragOut(true);
    frmLeftTree->FAllowDragDBGrid = frmGrid;

    frmDetail = new TFrame007ArticleRichEdit(layoutMemo);
    layoutMemo->layout()->addWidget(frmDetail);
    frmDetail->ToolBar_SetAsDetail();

    // The keys come after the frames, because the Delete and F2 actions are attached to
    // frmGrid->FGrid and frmLeftTree->tv.
    BuildKeys();
    if (Drafts007) {
        // A draft that cannot be written is said once, over the pane; the edit itself goes on.
        connect(Drafts007, &T007Drafts::ProblemChanged, this, [this](const QString& AProblem) {
            // An empty problem is not shown; a non-empty one is shown as a hint over the pane.
            if (!AProblem.isEmpty())
                TProcedure::ShowHintText(frmDetail, QStringLiteral("草稿无法保存：%1").arg(AProblem), 1500, 48);
        });
    }
}

void TQuilletMainForm::BuildKeys()
{
    for (const T007KeyBinding& binding : Tx007Keys::Table()) {
        auto* action = new QAction(binding.Caption, this);
        action->setObjectName(QLatin1String(binding.ActionName));
        action->setShortcuts(binding.Sequences);
        // Most keys work anywhere in the form; Delete only in the list (the editors delete
        // characters with it) and F2 only in the tree.
        QWidget* owner = this;
        // Example: Ctrl+S is attached to the form with WidgetWithChildrenShortcut, so it works
        // wherever the focus is inside the form, including the editors.
        Qt::ShortcutContext context = Qt::WidgetWithChildrenShortcut;
        if (binding.Key == T007Key::Delete) {
            owner = frmGrid->FGrid;
            context = Qt::WidgetShortcut;
        } else if (binding.Key == T007Key::RenameGroup) {
            owner = frmLeftTree->tv;
            context = Qt::WidgetShortcut;
        }
        action->setShortcutContext(context);
        // The shortcut context is judged against the widget the action is added to, so the owner
        // decides where the key works.
        owner->addAction(action);
        const T007Key key = binding.Key;
        connect(action, &QAction::triggered, this,
                [this, key] { TProcedure::Guarded(this, [this, key] { RunKey(key); }); });
        // One action per key, kept by key.
        FKeyActions.insert(key, action);
    }
    // The tree's rename menu item shows F2, while the action above keeps the key itself.
    Tx007Keys::ShowInMenu(frmLeftTree->popGroup_ModifyGroup, T007Key::RenameGroup);
}

void TQuilletMainForm::RunKey(T007Key AKey)
{
    switch (AKey) {
    case T007Key::NewNote: frmGrid->Sub_AddRecord(); break;
    case T007Key::Save: frmDetail->btnSaveClick(); break;
    case T007Key::Find: frmGrid->FocusSearch(); break;
    case T007Key::Delete: frmGrid->Sub_DeleteRecord(); break;
    case T007Key::NextPart: FocusNextPart(1); break;
    case T007Key::PreviousPart: FocusNextPart(-1); break;
    case T007Key::RenameGroup: frmLeftTree->popGroup_ModifyGroupClick(); break;
    case T007Key::Refresh: frmGrid->ActionRefreshExecute(); break;
    case T007Key::History: Tx007History::ShowForCurrentNote(frmGrid); break;
    }
}

void TQuilletMainForm::FocusNextPart(int AStep)
{
    // The cycle order: tree, list, title, text.
    QWidget* const parts[] = {frmLeftTree->tv, frmGrid->FGrid, frmDetail->EditTitle, frmDetail->FRichEdit};
    constexpr int count = static_cast<int>(std::size(parts));
    const QWidget* focus = QApplication::focusWidget();
    int at = -1;
    // The first part that is the focused widget or contains it.
    for (int i = 0; i < count && at < 0; ++i)
        if (focus && (focus == parts[i] || parts[i]->isAncestorOf(focus)))
            at = i;
    // The search box belongs to the list.
    if (at < 0 && focus && frmGrid->isAncestorOf(focus))
        at = 1;
    // The double modulo keeps the index in range going backwards. For example, at = 0 and AStep =
    // -1 gives (-1 % 4 + 4) % 4 = 3, the text. Without a focused part, forward starts at the tree
    // and backward at the text.
    const int next = at < 0 ? (AStep > 0 ? 0 : count - 1) : ((at + AStep) % count + count) % count;
    parts[next]->setFocus(Qt::ShortcutFocusReason);
}

int TQuilletMainForm::MemoHeightForFormHeight(int AFormHeight)
{
    // Half the form height plus 56: a form 600 high gives a pane of 300 + 56 = 356.
    return static_cast<int>(TxMath::RoundBank(AFormHeight * 0.5)) + 56;
}

void TQuilletMainForm::FormResize()
{
    const int memo = MemoHeightForFormHeight(height());
    // The list gets what the pane leaves, never below 0. Example: a form 600 high with a splitter
    // 400 high and a 5-pixel handle gives a pane of 356 and a list of 39.
    const int total = FSplitter->height() - FSplitter->handleWidth();
    FSplitter->setSizes({qMax(0, total - memo), memo});
}

void TQuilletMainForm::resizeEvent(QResizeEvent* AEvent)
{
    // The base class handles the resize first, then the split is set again for the new height.
    TTreeGridForm::resizeEvent(AEvent);
    FormResize();
}

void TQuilletMainForm::FormActivate()
{
    // Build the tree, select its first node, load the list for that node, then set the pane's
    // font.
    ActivateWith([this] {
        frmLeftTree->BuildTree();
        frmLeftTree->TrySelectFirstNode();
        frmLeftTree->DoAction_BySelecedNode();
        frmDetail->SetEnglishFont_CloseDualFont();
    });
    // Once the list is there, so that a restored note can be shown in it.
    QTimer::singleShot(0, this, [this] { TProcedure::Guarded(this, [this] { OfferDrafts(); }); });
    Tx007History::ThinSoon(this);
}

void TQuilletMainForm::OfferDrafts()
{
    if (!Drafts007 || !AnyDB)
        return;
    // Drafts carry the notebook's identity; those of another notebook are not offered here.
    TDbError error;
    // A failed read is only logged; the drafts still get whatever identity the read returned.
    Drafts007->SetNotebookIdentity(T007NoteStore::ReadNotebookIdentity(AnyDB->Connection(), &error));
    if (error.IsError())
        qWarning("The notebook's identity cannot be read: %s", qPrintable(error.Text));
    const T007DraftRecovery::TResult result = T007DraftRecovery::Run(this, *Drafts007, T007NoteStore(AnyDB));
    // The list is refreshed only when a note was restored and the program is not ending meanwhile.
    if (result.LastRestoredID > 0 && !TxProgramClosing::Ending())
        frmGrid->RefreshAllRecords_LocateNew(result.LastRestoredID);
}

bool TQuilletMainForm::CloseQuery()
{
    // A note someone else saved meanwhile: the user chooses before the program ends.
    if (!frmGrid || frmGrid->Sub_SaveCurrentRecord()
        || (frmGrid->LastSaveErrorKind() == TDbErrorKind::Conflict && frmGrid->ResolveConflict())) {
        // What the dialogs and the pane still had waiting reaches the disk before the program ends.
        if (Drafts007)
            Drafts007->Flush();
        // The index's own connection is gone before the exit backup copies the database.
        if (NoteSearch)
            NoteSearch->Stop();
        return true;
    }
    return CloseWithUnsavedChange();
}

T007NoteDraft TQuilletMainForm::PendingDraft() const
{
    // Starts from the grid's current row and takes the title and text from the pane only when the
    // pane shows that same note.
    T007NoteDraft d = frmGrid->CurrentRowDraft();
    // What is on screen counts: the pane shows the row's note.
    if (frmDetail->ShowsNote() && frmDetail->DisplayedArticleID() == d.ArticleID) {
        const T007NoteDraft shown = frmDetail->CurrentDraft();
        d.Title = shown.Title;
        d.Content = shown.Content;
    }
    return d;
}

namespace {

// The note as a plain text file: the title, an empty line, the text.
QByteArray NoteFileText(const T007NoteDraft& ADraft)
{
    // The separator is CRLF, twice.
    return (ADraft.Title + QStringLiteral("\r\n\r\n") + ADraft.Content).toUtf8();
}

QString SuggestedFileName(const T007NoteDraft& ADraft)
{
    QString name = ADraft.Title.trimmed();
    // Characters that Windows does not allow in file names become '_'.
    for (const QChar c : {u'/', u'\\', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
        name.replace(c, u'_');
    if (name.isEmpty())
        name = QStringLiteral("未命名文档");
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    // The name is cut to 60 characters. Example: the title "a/b" gives <documents>/a_b.txt, or the
    // home folder when there is no documents folder.
    return dir + u'/' + name.left(60) + QStringLiteral(".txt");
}

} // namespace

bool TQuilletMainForm::CloseWithUnsavedChange()
{
    // The draft is taken once, before the loop, so every choice saves the same text.
    const T007NoteDraft draft = PendingDraft();
    const QString reason = frmGrid->LastSaveError();
    enum { kKeepDraft = 0, kSaveToFile = 1, kBack = 2 };
    // A close nobody attends (a signal, a logout; also one that comes while the question is
    // open) keeps the text as a draft and the program ends.
    const int requests = TxProgramClosing::Requests();
    for (;;) {
        int choice = kKeepDraft;
        // The question is asked only while no new close request has come in; otherwise the choice
        // stays kKeepDraft.
        if (!TxProgramClosing::RequestedSince(requests)) {
            choice = TxUserPrompt::Current().Choose(
                this,
                QStringLiteral("这篇文档的修改没有保存成功：\n%1\n\n为了不丢失编辑框中的文字，可以：\n"
                               "· 保存为草稿，然后关闭程序（下次启动时可以恢复）；\n"
                               "· 另存为文件，然后关闭程序；\n"
                               "· 返回编辑，稍后再保存。")
                    .arg(reason),
                MsgFlags::IconWarning, QStringLiteral("文档保存失败"),
                {{QStringLiteral("btnKeepDraft"), QStringLiteral("保存为草稿并关闭")},
                 {QStringLiteral("btnSaveToFile"), QStringLiteral("另存为文件并关闭…")},
                 {QStringLiteral("btnBackToEditing"), QStringLiteral("返回编辑")}},
                kKeepDraft, kBack, kKeepDraft);
        }
        // A close request during the question, or an unattended close, overrides the user's answer
        // with keeping a draft.
        const bool unattended = TxProgramClosing::RequestedSince(requests) || TxProgramClosing::Unattended();
        if (unattended)
            choice = kKeepDraft;
        if (choice == kKeepDraft) {
            QString error;
            if (Drafts007 && Drafts007->WriteNow(draft, nullptr, &error)) {
                // After the draft is written, the grid gives up its pending change and the close
                // goes on.
                frmGrid->AbandonPendingChange();
                return true;
            }
            if (unattended) {
                // Nowhere for a draft either: the program ends all the same, as the system wants.
                qWarning("The unsaved note %d could not be kept as a draft: %s", draft.ArticleID, qPrintable(error));
                frmGrid->AbandonPendingChange();
                return true;
            }
            TProcedure::MsgBox(this,
                               QStringLiteral("草稿也无法保存：%1#13#10#13#10请另存为文件，或者腾出磁盘空间后再试。").arg(error),
                               MsgFlags::IconStop, QStringLiteral("草稿保存失败"));
            // Back to the question, so the user can save to a file or return to editing.
            continue;
        }
        if (choice == kSaveToFile) {
            const QString path = TxUserPrompt::Current().SaveFileName(this, QStringLiteral("另存为文件"),
                                                                      SuggestedFileName(draft),
                                                                      QStringLiteral("文本文件 (*.txt);;所有文件 (*)"));
            if (TxProgramClosing::RequestedSince(requests))
                continue;   // asked to close meanwhile: the loop keeps it as a draft
            // An empty path (the file dialog cancelled) asks the question again.
            if (path.isEmpty())
                continue;
            QString error;
            // If writing the file fails, the message below is shown and the loop asks again.
            if (TxSafeFile::WriteAtomic(path, NoteFileText(draft), &error)) {
                frmGrid->AbandonPendingChange();
                return true;
            }
            TProcedure::MsgBox(this, QStringLiteral("文件没有保存成功：%1").arg(error), MsgFlags::IconStop,
                               QStringLiteral("另存为文件"));
            continue;
        }
        // Returning to editing, or any other choice, keeps the window open with the change still
        // pending.
        return false;
    }
}

void TQuilletMainForm::Action_AfterScrollExecute()
{
    // The row is reloaded first if it changed elsewhere, so the pane shows the current text.
    frmGrid->ReloadCurrentIfChangedElsewhere();
    // FIsLoading is true only around this display of the grid's QueryArticle.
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
    frmGrid->LoadRecords_All();
}

void TQuilletMainForm::menuGroupMod1Click()
{
    // An id of 0 or below (no group selected) leaves the list as it is.
    const int id = frmLeftTree->SelectedGroupID();
    if (id <= 0)
        return;
    frmGrid->LoadRecords_ByGroupID_FirstLevel(id);
}

void TQuilletMainForm::menuGroupMod2Click()
{
    const int id = frmLeftTree->SelectedGroupID();
    if (id <= 0)
        return;
    frmGrid->LoadRecords_ByGroupID_SecondLevel(id);
}

void TQuilletMainForm::menuFlag1_StarClick()
{
    // Flags 1 to 3 are star, to do and done, the same numbering as the flag image list.
    frmGrid->LoadRecords_ByFlag(1);
}

void TQuilletMainForm::menuFlag2_TodoClick()
{
    frmGrid->LoadRecords_ByFlag(2);
}

void TQuilletMainForm::menuFlag3_DoneClick()
{
    frmGrid->LoadRecords_ByFlag(3);
}

void TQuilletMainForm::menuRecentDeletedClick()
{
    // A note brought back shows in its group's list and in "全部文档".
    Tx007History::ShowDeleted(this, [this](int) { frmGrid->ActionRefreshExecute(); });
}

void TQuilletMainForm::menuRecentUpdateClick()
{
    frmGrid->LoadRecords_SortByUpdateDateTime();
}

void TQuilletMainForm::menuRecentCreatClick()
{
    frmGrid->LoadRecords_SortByCreationDateTime();
}
