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

// The running sum calculator's instance, made by its module (kiblet_001.h).
extern TDm001Sum* const& Dm001Sum;
