#pragma once

#include "kiblets/007/note_draft.h"
#include "views/base_dlg_add_modify.h"

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;
class TDataSet;
class TDBEdit;
class TDBMemo;
class TFrameGroupComboBox;

// Creates a note or edits one in a window of its own, with its own query and the note's group.
// OK saves and closes only when the save succeeded; Cancel writes nothing.
class TDlg007Article : public TBaseDlgOKCancel_ForAddModify {
    Q_OBJECT
public:
    explicit TDlg007Article(QWidget* AOwner = nullptr);
    // Whatever was not saved with OK is dropped, never written on the way out.
    ~TDlg007Article() override;

    TDataSet* FQuery;
    QLabel* lblTitle;
    TDBEdit* EditTitle;
    QLabel* lblGroupName;
    TFrameGroupComboBox* frmGroupComboBox;
    QTabWidget* FPageControl;
    QWidget* pnlContentToolbar;
    QToolButton* btnInsertWords;
    TDBMemo* MemoContent;
    QMenu* PopupMenuTitle;
    QAction* popInsertDate1;   // the note's creation date
    QAction* popInsertDate2;   // today

    // The new note's identifier after a successful add.
    int FResultArticleID = 0;

    // Prepares the dialog; false (with the reason shown) when the note cannot be opened.
    bool PrepareForAdd(int AGroupID);
    bool PrepareForModify(int AArticleID);

    void lblTitleClick();
    // Puts the date and "，" on the clipboard and pastes it into the title at the caret.
    void InsertDateIntoTitle(bool ACreationDate);
    void btnInsertWordsClick();

    void setVisible(bool AVisible) override;

    // The title or the text differs from what the dialog opened with.
    bool IsTextChanged() const;
    // What the dialog holds, as a draft of its note.
    T007NoteDraft CurrentDraft() const;
    QString DraftKey() const { return FDraftKey; }

    // The window's close button (and the program ending) come here: see MayDiscard.
    void reject() override;

protected:
    void btnOKClick() override;
    void btnCancelClick() override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    int FShownGroupID = 0;
    QString FDraftKey;
    QString FOpenedTitle;
    QString FOpenedContent;
    TDateTime FOpenedUpdateDateTime = 0;
    bool SaveAdd();
    bool SaveModify();
    void Opened();
    void TextChanged();
    // Cancel, Esc and the close button: a changed text is given up only when the user says so;
    // while the program is ending it is kept as a draft instead, without asking.
    bool MayDiscard();
};

// Entry points: create the dialog, run it modally, free it.
class TDlg007Article_UI {
public:
    // The new note's identifier, or 0 when cancelled.
    static int Show_ForAdd(QWidget* AOwner, int AGroupID);
    // True when the user saved.
    static bool Show_ForModify(QWidget* AOwner, int AArticleID);
};
