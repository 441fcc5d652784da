/*
 * Builds the drill's main tab. On the left is a menu tree whose folders are grades one to six,
 * plus a general folder with the student accounts item; on the right is the rule list. The
 * constructor builds the menu, and BuildGradeMenus fills each grade folder with the group names
 * taken from PsmRules. FormActivate rebuilds the menus and the tree and shows grade 1. Clicking a
 * grade folder lists all of its rules, and clicking a group lists only that group's rules.
 */
#include "kiblets/004/psm_main_form.h"

#include "kiblets/004/psm_form_student.h"
#include "kiblets/004/psm_frame_rules_list_view.h"
#include "kiblets/004/psm_globals.h"
#include "kiblets/004/psm_rule.h"
#include "views/general_menu_tree.h"
#include "views/tool_glyphs.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>

QStringList TPsmMainForm::GradeFolderCaptions()
{
    return {QStringLiteral("小学一年级"), QStringLiteral("二年级"), QStringLiteral("三年级"),
            QStringLiteral("四年级"),     QStringLiteral("五年级"), QStringLiteral("六年级")};
}

TPsmMainForm::TPsmMainForm(QWidget* AParent)
    : TTreeGridForm(AParent, QStringLiteral("PsmMainForm"), QStringLiteral("Splitter1"), 200, 800)
{
    FSplitter = TreeSplitter();
    PopupMenu_LeftTree = new QMenu(this);
    PopupMenu_LeftTree->setObjectName(QStringLiteral("PopupMenu_LeftTree"));
    TxToolGlyphs::GiveImages(PopupMenu_LeftTree);
    const QStringList captions = GradeFolderCaptions();
    // Grades are 1-based and stored as action data. Index i of GradeFolders holds grade i + 1, and
    // BuildGradeMenus relies on that.
    for (int grade = 1; grade <= captions.size(); ++grade) {
        QMenu* folder = PopupMenu_LeftTree->addMenu(captions.at(grade - 1));
        QAction* a = folder->menuAction();
        a->setObjectName(QStringLiteral("menuGrade%1").arg(grade));
        a->setData(grade);
        TxToolGlyphs::SetGlyph(a, TxToolGlyphs::Folder);
        OnItemClick(a, [this, grade] { GradeFolderClick(grade); });
        GradeFolders << a;
    }
    QMenu* general = PopupMenu_LeftTree->addMenu(QStringLiteral("综合"));
    menuGeneral = general->menuAction();
    menuGeneral->setObjectName(QStringLiteral("menuGeneral"));
    menuStudents = general->addAction(QStringLiteral("多学生账号"));
    menuStudents->setObjectName(QStringLiteral("menuStudents"));
    TxToolGlyphs::SetGlyph(menuGeneral, TxToolGlyphs::Folder);
    TxToolGlyphs::SetGlyph(menuStudents, TxToolGlyphs::People);
    OnItemClick(menuStudents, [this] { menuStudentsClick(); });

    // The tree frame gets the popup menu through FMenu1. The tree itself is built in FormActivate,
    // after BuildGradeMenus has filled the folders again.
    frmLeftTree = new TFrameGeneralMenuTree(layoutLeft);
    frmLeftTree->FMenu1 = PopupMenu_LeftTree;
    PlaceTree(frmLeftTree);
    frmRules = new TPsmFrameRulesListView(layoutRight);
    PlaceRight(frmRules);
    BuildGradeMenus();
}

void TPsmMainForm::BuildGradeMenus()
{
    for (int i = 0; i < GradeFolders.size(); ++i) {
        const int grade = i + 1;
        QMenu* folder = GradeFolders.at(i)->menu();
        // Each folder is cleared first, so the repeated calls (in the constructor and on every
        // activation) do not add the groups twice.
        folder->clear();
        const QStringList groups = PsmRules ? PsmRules->PickGroupNames(grade) : QStringList();
        for (const QString& group : groups) {
            QAction* item = folder->addAction(group);
            // The suffix is the item's position after it is added, so the first group of grade 2
            // is named menuGroup_2_1.
            item->setObjectName(QStringLiteral("menuGroup_%1_%2").arg(grade).arg(folder->actions().size()));
            item->setData(grade);
            TxToolGlyphs::SetGlyph(item, TxToolGlyphs::Records);
            OnItemClick(item, [this, grade, group] { GroupItemClick(grade, group); });
        }
        // A grade with no groups is hidden. Without PsmRules, every grade folder is hidden.
        GradeFolders.at(i)->setVisible(!groups.isEmpty());
    }
}

void TPsmMainForm::FormActivate()
{
    BuildGradeMenus();
    frmLeftTree->BuildTree();
    // Every activation goes back to the whole of grade 1 with its first row selected, and drops
    // any grade or group chosen earlier.
    frmRules->BuildListItems_ByGradeID(1);
    frmRules->SelectFirstRow();
}

void TPsmMainForm::GradeFolderClick(int AGrade)
{
    frmRules->BuildListItems_ByGradeID(AGrade);
}

void TPsmMainForm::GroupItemClick(int AGrade, const QString& AGroupName)
{
    frmRules->BuildListItems_ByGradeID(AGrade, AGroupName);
}

void TPsmMainForm::menuStudentsClick()
{
    TPsmFormStudent::UI_Show(this);
}
