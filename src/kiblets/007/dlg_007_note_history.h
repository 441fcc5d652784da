#pragma once

#include "kiblets/007/note_history_store.h"
#include "views/base_dlg_ok_cancel.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QSpinBox;
class QTextBrowser;
class QTreeWidget;
class TFrame007ArticleGrid;

// A note's saved versions, newest first with their size; the chosen one beside the note as it
// is now, the differences marked. "恢复此版本" writes it into the note as a new save (the text
// it replaces becomes a version in turn). The window is not modal: it lives until closed.
class T007NoteHistoryWindow : public QDialog {
    Q_OBJECT
public:
    T007NoteHistoryWindow(QWidget* AOwner, int AArticleID);

    int ArticleID() const { return FArticleID; }
    // Reads the versions and the note again; the first version is chosen.
    void Reload();
    // The version on row ARow of the list (0 = newest) beside the note; false when there is none.
    bool ChooseRow(int ARow);
    bool RestoreChosen();
    void CopyChosen();
    int ChosenHistoryID() const { return FChosen.HistoryID; }
    // Runs before a restore writes the note; false stops it (a pending edit could not be saved).
    std::function<bool()> BeforeRestore;

    QLabel* lblTitle;
    QTreeWidget* lvVersions;
    QLabel* lblVersion;
    QLabel* lblCurrent;
    QTextBrowser* txtVersion;
    QTextBrowser* txtCurrent;
    QLabel* lblSummary;
    QPushButton* btnRestore;
    QPushButton* btnCopy;
    QPushButton* btnSetting;
    QPushButton* btnClose;

Q_SIGNALS:
    // The note was written by a restore.
    void Restored(int AArticleID);

private:
    void ShowProblem(const QString& AText);

    int FArticleID;
    QString FCurrentTitle;
    QString FCurrentContent;
    bool FNoteFound = false;
    QList<T007NoteVersion> FVersions;
    T007NoteVersion FChosen;
};

// The notes deleted in the last days the settings keep, newest deletion first; one is brought
// back with its history into its own group.
class T007DeletedNotesWindow : public QDialog {
    Q_OBJECT
public:
    explicit T007DeletedNotesWindow(QWidget* AOwner);
    void Reload();
    // Brings the note of row ARow back; false (and said in the window) when it cannot be.
    bool RestoreRow(int ARow);

    QTreeWidget* lvNotes;
    QTextBrowser* txtPreview;
    QLabel* lblState;
    QPushButton* btnRestore;
    QPushButton* btnClose;

Q_SIGNALS:
    void NoteRestored(int AArticleID);

private:
    QList<T007NoteVersion> FNotes;
};

// How long and how much history is kept, in the style of the backup settings.
class TDlg007HistorySetting : public TBaseDlgOKCancel {
    Q_OBJECT
public:
    explicit TDlg007HistorySetting(QWidget* AOwner = nullptr);
    QSpinBox* edtKeepAllDays;
    QSpinBox* edtKeepDailyDays;
    QSpinBox* edtMaxMegabytes;
    QSpinBox* edtDeletedKeepDays;

protected:
    void btnOKClick() override;
};

class Tx007History {
public:
    // Writes the list's pending change first (a failure has been shown and nothing opens), then
    // opens the current note's versions. A restore shows the note again in the list and pane.
    static T007NoteHistoryWindow* ShowForCurrentNote(TFrame007ArticleGrid* AGrid);
    static T007DeletedNotesWindow* ShowDeleted(QWidget* AOwner, const std::function<void(int)>& AAfterRestore);
    // The settings dialog, not modal; AAccepted runs after OK.
    static void ShowSetting(QWidget* AOwner, const std::function<void()>& AAccepted = {});
    // Thins every note's history once the event loop is idle (the first activation).
    static void ThinSoon(QObject* AContext);
};
