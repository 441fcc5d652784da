#pragma once

#include "kiblets/007/note_store.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// How the user settles a save that found the note changed by someone else.
enum class T007ConflictChoice {
    Later,        // nothing decided: the text stays in the editor, nothing is written
    KeepMine,     // the user's text becomes the note
    KeepTheirs,   // the stored note stays; the user's change is dropped
    SaveAsNew,    // the user's text becomes a new note; the stored note stays
};

// Both texts side by side, the user's and the one stored now, and the three ways out. Esc or
// closing the window decides nothing; so does the program's end (a signal, a logout), which
// closes it as cancelled and does not show it again.
class TDlg007ArticleConflict : public QDialog {
    Q_OBJECT
public:
    TDlg007ArticleConflict(const QString& AMyTitle, const QString& AMyContent, const T007StoredText& ATheirs,
                           QWidget* AOwner = nullptr);

    QLabel* lblInfo;
    QLineEdit* EditMyTitle;
    QPlainTextEdit* MemoMine;
    QLabel* lblTheirs;
    QLineEdit* EditTheirTitle;
    QPlainTextEdit* MemoTheirs;
    QPushButton* btnKeepMine;
    QPushButton* btnKeepTheirs;
    QPushButton* btnSaveAsNew;
    QPushButton* btnLater;

    T007ConflictChoice Choice() const { return FChoice; }

private:
    void Choose(T007ConflictChoice AChoice);
    T007ConflictChoice FChoice = T007ConflictChoice::Later;
};

class TDlg007ArticleConflict_UI {
public:
    static T007ConflictChoice Show(QWidget* AOwner, const QString& AMyTitle, const QString& AMyContent,
                                   const T007StoredText& ATheirs);

    // Settles a save of AQuery's current row (being edited) that found the note changed by
    // someone else: shows both texts and does what the user chose. True when nothing is left
    // pending: the user's text was written, saved as a new note (its identifier in
    // ANewArticleID), or dropped by choice; also when the stored note already holds exactly the
    // user's text. False when the user put it off or the write failed (shown); the text then stays
    // in the row.
    static bool Resolve(QWidget* AOwner, TDataSet* AQuery, const T007NoteStore& AStore, int* ANewArticleID = nullptr);
};
