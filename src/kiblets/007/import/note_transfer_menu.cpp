/*
 * Builds the notepad's import and export submenus, wires each action to a slot and places them
 * into the main window's database menu. Every action goes through Transfer(), which makes one
 * T007NoteTransferUi on demand from the global AnyDB; an action does nothing while a run is in
 * progress. The export actions gather article IDs, either every note, the selected group's or the
 * grid's rows, and pass them to Export, which asks for a folder and starts the run. After a
 * successful import, ShowImported refreshes the search index and the group tree.
 */
#include "kiblets/007/import/note_transfer_menu.h"

#include "data/any_db.h"
#include "data/dataset.h"
#include "data/field.h"
#include "host/globals.h"
#include "host/main_form_instance.h"
#include "kiblets/007/frame_007_article_grid.h"
#include "kiblets/007/import/note_import_store.h"
#include "kiblets/007/import/note_transfer_ui.h"
#include "kiblets/007/note_search.h"
#include "kiblets/007/quillet_main_form.h"
#include "platform/user_prompt.h"
#include "views/group_menu_tree.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>

// Both menus are parented to the form, so they and their actions live as long as it does.
T007NoteTransferMenu::T007NoteTransferMenu(TQuilletMainForm* AForm) : QObject(AForm), FForm(AForm)
{
    MenuImport = new QMenu(QStringLiteral("导入笔记"), AForm);
    MenuImport->setObjectName(QStringLiteral("menuImportNotes"));
    ActionImportFile = MenuImport->addAction(QStringLiteral("从文件导入…（CherryTree .ctb/.ctd、Markdown、文本）"));
    ActionImportFile->setObjectName(QStringLiteral("menuImportNotesFile"));
    ActionImportFolder = MenuImport->addAction(QStringLiteral("从文件夹导入…（Zim 笔记本、Markdown 文件夹）"));
    ActionImportFolder->setObjectName(QStringLiteral("menuImportNotesFolder"));
    MenuExport = new QMenu(QStringLiteral("导出为 Markdown"), AForm);
    MenuExport->setObjectName(QStringLiteral("menuExportMarkdown"));
    ActionExportAll = MenuExport->addAction(QStringLiteral("全部笔记…"));
    ActionExportAll->setObjectName(QStringLiteral("menuExportMarkdownAll"));
    ActionExportGroup = MenuExport->addAction(QStringLiteral("当前分组的笔记…"));
    ActionExportGroup->setObjectName(QStringLiteral("menuExportMarkdownGroup"));
    ActionExportList = MenuExport->addAction(QStringLiteral("列表中的笔记…"));
    ActionExportList->setObjectName(QStringLiteral("menuExportMarkdownList"));
    connect(ActionImportFile, &QAction::triggered, this, &T007NoteTransferMenu::ImportFile);
    connect(ActionImportFolder, &QAction::triggered, this, &T007NoteTransferMenu::ImportFolder);
    connect(ActionExportAll, &QAction::triggered, this, &T007NoteTransferMenu::ExportAll);
    connect(ActionExportGroup, &QAction::triggered, this, &T007NoteTransferMenu::ExportGroup);
    connect(ActionExportList, &QAction::triggered, this, &T007NoteTransferMenu::ExportList);
    connect(MenuExport, &QMenu::aboutToShow, this, [this] {
        // Re-evaluated each time the menu opens: enabled only when the left tree exists and has a
        // group with a positive id selected.
        ActionExportGroup->setEnabled(FForm->frmLeftTree && FForm->frmLeftTree->SelectedGroupID() > 0);
    });
}

QMenu* T007NoteTransferMenu::Install()
{
    // Without a main window, or without a child menu named menuDatabase, nothing is inserted and
    // null is returned.
    QWidget* window = MainFormInstance ? MainFormInstance->Form : nullptr;
    QMenu* database = window ? window->findChild<QMenu*>(QStringLiteral("menuDatabase")) : nullptr;
    if (!database)
        return nullptr;
    // At the top of the menu, before the help items.
    QAction* before = database->actions().isEmpty() ? nullptr : database->actions().first();
    // Inserting each item before the old first action puts the import menu, the export menu and
    // the separator at the top in that order; in an empty menu they are appended.
    database->insertMenu(before, MenuImport);
    database->insertMenu(before, MenuExport);
    database->insertSeparator(before)->setParent(MenuImport);   // leaves with the items
    return database;
}

T007NoteTransferUi* T007NoteTransferMenu::Transfer()
{
    // Made once and only when a database is open; later calls return the same object, and without
    // AnyDB the result stays null.
    if (!FTransfer && AnyDB) {
        FTransfer = new T007NoteTransferUi(FForm, AnyDB->ConnectParams(), AnyDB->Connection());
        connect(FTransfer, &T007NoteTransferUi::Imported, this, &T007NoteTransferMenu::ShowImported);
    }
    return FTransfer;
}

namespace {

QString StartFolder()
{
    // Every file and folder dialog here starts in the user's home folder.
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
}

} // namespace

void T007NoteTransferMenu::ImportFile()
{
    // Nothing happens while an import or export is still running.
    if (!Transfer() || Transfer()->IsRunning())
        return;
    const QString path = TxUserPrompt::Current().OpenFileName(
        FForm, QStringLiteral("导入笔记"), StartFolder(),
        QStringLiteral("笔记文档 (*.ctb *.ctd *.md *.markdown *.txt notebook.zim);;所有文件 (*)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        Transfer()->StartImport(path);
}

void T007NoteTransferMenu::ImportFolder()
{
    if (!Transfer() || Transfer()->IsRunning())
        return;
    const QString folder = QFileDialog::getExistingDirectory(FForm, QStringLiteral("导入笔记：选择 Zim 笔记本或 Markdown 文件夹"),
                                                             StartFolder());
    if (!folder.isEmpty())
        Transfer()->StartImport(folder);
}

void T007NoteTransferMenu::Export(const std::vector<int>& AArticleIDs, const QString& AWhat)
{
    if (!Transfer() || Transfer()->IsRunning())
        return;
    // An empty selection shows an information message naming AWhat instead of opening a folder
    // dialog.
    if (AArticleIDs.empty()) {
        TxUserPrompt::Current().MessageBox(FForm, QStringLiteral("%1没有笔记可以导出。").arg(AWhat), MsgFlags::IconInformation,
                                           QStringLiteral("导出为 Markdown"));
        return;
    }
    const QString folder = QFileDialog::getExistingDirectory(
        FForm, QStringLiteral("导出为 Markdown：选择一个文件夹（%1，%2 篇）").arg(AWhat).arg(AArticleIDs.size()), StartFolder());
    if (!folder.isEmpty())
        Transfer()->StartExport(AArticleIDs, folder);
}

void T007NoteTransferMenu::ExportAll()
{
    std::vector<int> ids;
    QString error;
    // A failed read with a message gives a warning; with no database open, no message is shown,
    // since error stays empty.
    if (AnyDB && T007ImportStore(AnyDB->Connection()).ReadNoteIDs(0, ids, error))
        Export(ids, QStringLiteral("全部笔记"));
    else if (!error.isEmpty())
        TxUserPrompt::Current().MessageBox(FForm, error, MsgFlags::IconWarning, QStringLiteral("导出为 Markdown"));
}

void T007NoteTransferMenu::ExportGroup()
{
    const int group = FForm->frmLeftTree ? FForm->frmLeftTree->SelectedGroupID() : 0;
    // Without a selected group (id 0 or less) the action does nothing.
    if (group <= 0)
        return;
    std::vector<int> ids;
    QString error;
    if (AnyDB && T007ImportStore(AnyDB->Connection()).ReadNoteIDs(group, ids, error))
        Export(ids, QStringLiteral("当前分组"));
    else if (!error.isEmpty())
        TxUserPrompt::Current().MessageBox(FForm, error, MsgFlags::IconWarning, QStringLiteral("导出为 Markdown"));
}

void T007NoteTransferMenu::ExportList()
{
    std::vector<int> ids;
    TDataSet* list = FForm->frmGrid ? FForm->frmGrid->QueryArticle : nullptr;
    TField* key = list ? list->FindField(QStringLiteral("ArticleID")) : nullptr;
    // Reads the ArticleID of every record in the grid's dataset; a missing grid, dataset or field
    // leaves the list empty, which Export then reports.
    for (int r = 0; key && r < list->RecordCount(); ++r)
        ids.push_back(list->ValueAt(r, key).toInt());
    // Sorted so the grid's notes come in ArticleID order, the same order ReadNoteIDs gives.
    std::sort(ids.begin(), ids.end());
    Export(ids, QStringLiteral("列表中"));
}

void T007NoteTransferMenu::ShowImported(const std::vector<int>& AArticleIDs)
{
    // The search index takes the new notes in (many at once: it brings itself up to date).
    if (!AArticleIDs.empty())
        T007NoteSearch::NoteChanged(AArticleIDs.back());
    if (FForm->frmLeftTree) {
        // Rebuilt so that new groups appear; the first node is then selected and acted on to
        // refresh the view.
        FForm->frmLeftTree->BuildTree();
        FForm->frmLeftTree->TrySelectFirstNode();
        FForm->frmLeftTree->DoAction_BySelecedNode();
    }
}
