#pragma once

#include <QObject>

#include <vector>

class QAction;
class QMenu;
class TQuilletMainForm;
class T007NoteTransferUi;

// The notepad's items of the 数据库 menu for moving notes in and out: 导入笔记 (from a file or a
// folder) and 导出为 Markdown (every note, the selected group's, the notes in the list). The
// items belong to the notepad's form and leave the menu with it.
class T007NoteTransferMenu : public QObject {
    Q_OBJECT
public:
    explicit T007NoteTransferMenu(TQuilletMainForm* AForm);

    // Puts the items into the main window's 数据库 menu (when there is one) and answers it.
    QMenu* Install();

    QMenu* MenuImport = nullptr;
    QAction* ActionImportFile = nullptr;
    QAction* ActionImportFolder = nullptr;
    QMenu* MenuExport = nullptr;
    QAction* ActionExportAll = nullptr;
    QAction* ActionExportGroup = nullptr;
    QAction* ActionExportList = nullptr;

    // The import and export runs (made on first use).
    T007NoteTransferUi* Transfer();

    void ImportFile();
    void ImportFolder();
    void ExportAll();
    void ExportGroup();
    void ExportList();
    void Export(const std::vector<int>& AArticleIDs, const QString& AWhat);

private:
    void ShowImported(const std::vector<int>& AArticleIDs);

    TQuilletMainForm* FForm;
    T007NoteTransferUi* FTransfer = nullptr;
};
