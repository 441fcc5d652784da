#pragma once

#include "kiblets/007/note_draft.h"
#include "views/base_frame_data_richedit.h"

#include <QPointer>

class QLineEdit;
class QToolButton;
class TDataSet;
class TFrame007ArticleGrid;

// The editor pane under the note list: the current note's title and text. What is typed goes
// into the note the pane is showing (through the list, which writes it back by its rules);
// the pane follows the list's current row once it has settled.
class TFrame007ArticleRichEdit : public TBaseFrameDataRichedit {
    Q_OBJECT
public:
    explicit TFrame007ArticleRichEdit(QWidget* AParent = nullptr);

    QLineEdit* EditTitle;
    QToolButton* btnAdd;
    QToolButton* btnSave;
    QToolButton* btnCancelModify;
    QToolButton* btnFlagMaster;
    QToolButton* btnModifyMaster;
    QToolButton* btnInsertWords;
    QToolButton* btnHistory;

    QPointer<TDataSet> FDataSet;
    // Set while the pane fills its controls itself, so that the change handlers write nothing.
    bool FIsLoading = false;

    // Shows the current row of ADataSet, or an empty read-only pane when it has none.
    void Display_ByDataSet(TDataSet* ADataSet);
    // Latin text keeps the control's own font (the plain-text control never substitutes one).
    void SetEnglishFont_CloseDualFont();
    TFrame007ArticleGrid* GetMasterFrame() const;

    // The note the pane shows (0 when it shows none) and whether it shows one at all.
    int DisplayedArticleID() const { return FDisplayedArticleID; }
    bool ShowsNote() const { return FShowsNote; }

    // The shown note as a draft: its title and text as they are on screen.
    T007NoteDraft CurrentDraft() const;

    void EditTitleChange();
    void RichEdit1Change();
    void btnAddClick();
    void btnSaveClick();
    void btnCancelModifyClick();
    void btnFlagMasterClick();
    void btnModifyMasterClick();
    void btnInsertWordsClick();
    void btnHistoryClick();

private:
    bool MasterHasRows() const;
    // What is typed reaches the note's draft within about a second.
    void KeepDraft();
    void SetWritable(bool AWritable);

    int FDisplayedArticleID = 0;
    bool FShowsNote = false;
};
