#pragma once

#include "util/tdatetime.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QWidget;
class TImageList;

// The notepad's shared parts: the flag pictures and the insert-words menu used by both note
// editors. One program-wide instance, Dm007, lives from start-up to exit.
class TDm007 : public QObject {
    Q_OBJECT
public:
    explicit TDm007(QObject* AParent = nullptr);
    ~TDm007() override;

    TImageList* ImageList_Flags;
    QMenu* PopupMenu_InsertWords;
    QAction* popInsertSpliterLongEqual1;
    QAction* popInsertSpliterLongMinus1;
    QAction* popInsertSpliterShortMinus1;
    QAction* popInsertDateTime;
    QAction* popInsertDate;
    QAction* popInsertDateTimeWithBracket;
    QAction* popInsertDateWithBracket;
    QAction* popInsertSpliterShortMinus2;
    QAction* popInsertSpliterLongMinus2;
    QAction* popInsertSpliterLongEqual2;

    // Where the next insertion goes.
    QPointer<QWidget> FCustomMenuForInsertWords;

    // Remembers the target, focuses it and pops the menu up under ASender.
    void Sub_PopupMenu_InsertWords(QWidget* ACustomMemo, QWidget* ASender);

    // What an item inserts at ANow; line breaks as the editors hold them (LF). Empty for an item
    // that is not one of the menu's.
    static QString InsertWordsText(const QString& AItemName, TDateTime ANow);
    // Puts the item's text into the remembered target at its caret, replacing the selection.
    void InsertWords(QAction* AItem);
    // The same into a given control: a line or plain-text edit (data-aware ones are put into
    // edit mode first).
    static bool InsertTextInto(QWidget* ATarget, const QString& AText);
};

// The running notepad's instance, made by its module (kiblet_007.h).
extern TDm007* const& Dm007;
