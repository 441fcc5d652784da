#pragma once

#include <QObject>

class QAction;
class QMenu;
class QWidget;

// The sum calculator's shared parts: the menu its left tree is built from, and whether the
// inputs kept in the system record were read at start-up (no form writes over a record it
// never read). One program-wide instance, Dm001Sum, lives from start-up to exit.
class TDm001Sum : public QObject {
    Q_OBJECT
public:
    explicit TDm001Sum(QObject* AParent = nullptr);
    ~TDm001Sum() override;

    QMenu* PopupMenu_LeftTree;
    QAction* menuHistoryFolder;
    QAction* menuHistory;
    QAction* menuHelpFolder;
    QAction* menuDemoData;
    QAction* menuHelp;

    bool SysRecordLoaded = false;

    void menuHistoryClick();
    void menuHelpClick();
};

extern TDm001Sum* Dm001Sum;

// Makes Dm001Sum, owned by VarMan when there is one; without VarMan the caller frees it with
// FreeSum001Globals.
void CreateSum001Globals();
void FreeSum001Globals();
