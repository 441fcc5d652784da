#pragma once

#include "views/tree_grid_form.h"

class QAction;
class QMenu;
class QSplitter;
class TFrameGeneralMenuTree;
class TPsmFrameRulesListView;

// The drill's tab: grades and groups of rules in a tree on the left, the chosen rules with the
// pupil's totals on the right.
class TPsmMainForm : public TTreeGridForm {
    Q_OBJECT
public:
    explicit TPsmMainForm(QWidget* AParent = nullptr);

    static QStringList GradeFolderCaptions();

    QMenu* PopupMenu_LeftTree;
    QList<QAction*> GradeFolders;   // grades 1 to 6
    QAction* menuGeneral;           // "综合"
    QAction* menuStudents;          // "多学生账号"
    TFrameGeneralMenuTree* frmLeftTree;
    QSplitter* FSplitter;
    TPsmFrameRulesListView* frmRules;

    void FormActivate() override;
    // The grade folders' group items, from the rules; a grade without groups is hidden.
    void BuildGradeMenus();

    void GradeFolderClick(int AGrade);
    void GroupItemClick(int AGrade, const QString& AGroupName);
    void menuStudentsClick();
};
