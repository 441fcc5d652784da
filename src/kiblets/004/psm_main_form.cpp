#include "kiblets/004/psm_main_form.h"

#include "kiblets/004/psm_form_student.h"
#include "kiblets/004/psm_frame_rules_list_view.h"
#include "kiblets/004/psm_globals.h"
#include "kiblets/004/psm_rule.h"
#include "views/general_menu_tree.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>

QStringList TPsmMainForm::GradeFolderCaptions()
{
    return {QStringLiteral("小学一年级"), QStringLiteral("二年级"), QStringLiteral("三年级"),
            QStringLiteral("四年级"),     QStringLiteral("五年级"), QStringLiteral("六年级")};
}

TPsmMainForm::TPsmMainForm(QWidget* AParent) : TBaseChildForm(AParent)
{
    setObjectName(QStringLiteral("PsmMainForm"));
    PopupMenu_LeftTree = new QMenu(this);
    PopupMenu_LeftTree->setObjectName(QStringLiteral("PopupMenu_LeftTree"));
    TxToolGlyphs::GiveImages(PopupMenu_LeftTree);
    const QStringList captions = GradeFolderCaptions();
    for (int grade = 1; grade <= captions.size(); ++grade) {
        QMenu* folder = PopupMenu_LeftTree->addMenu(captions.at(grade - 1));
        QAction* a = folder->menuAction();
        a->setObjectName(QStringLiteral("menuGrade%1").arg(grade));
        a->setData(grade);
        TxToolGlyphs::SetGlyph(a, TxToolGlyphs::Folder);
        connect(a, &QAction::triggered, this, [this, grade] { TProcedure::Guarded(this, [this, grade] { GradeFolderClick(grade); }); });
        GradeFolders << a;
    }
    QMenu* general = PopupMenu_LeftTree->addMenu(QStringLiteral("综合"));
    menuGeneral = general->menuAction();
    menuGeneral->setObjectName(QStringLiteral("menuGeneral"));
    menuStudents = general->addAction(QStringLiteral("多学生账号"));
    menuStudents->setObjectName(QStringLiteral("menuStudents"));
    TxToolGlyphs::SetGlyph(menuGeneral, TxToolGlyphs::Folder);
    TxToolGlyphs::SetGlyph(menuStudents, TxToolGlyphs::People);
    connect(menuStudents, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { menuStudentsClick(); }); });

    frmLeftTree = new TFrameGeneralMenuTree(this);
    frmLeftTree->FMenu1 = PopupMenu_LeftTree;
    frmRules = new TPsmFrameRulesListView(this);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(frmLeftTree);
    Splitter1->addWidget(frmRules);
    Splitter1->setChildrenCollapsible(false);
    frmLeftTree->setMinimumWidth(130);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({200, 800});
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(Splitter1);
    BuildGradeMenus();
}

void TPsmMainForm::BuildGradeMenus()
{
    for (int i = 0; i < GradeFolders.size(); ++i) {
        const int grade = i + 1;
        QMenu* folder = GradeFolders.at(i)->menu();
        folder->clear();
        const QStringList groups = PsmRules ? PsmRules->PickGroupNames(grade) : QStringList();
        for (const QString& group : groups) {
            QAction* item = folder->addAction(group);
            item->setObjectName(QStringLiteral("menuGroup_%1_%2").arg(grade).arg(folder->actions().size()));
            item->setData(grade);
            TxToolGlyphs::SetGlyph(item, TxToolGlyphs::Records);
            connect(item, &QAction::triggered, this,
                    [this, grade, group] { TProcedure::Guarded(this, [this, grade, group] { GroupItemClick(grade, group); }); });
        }
        GradeFolders.at(i)->setVisible(!groups.isEmpty());
    }
}

void TPsmMainForm::FormActivate()
{
    BuildGradeMenus();
    frmLeftTree->BuildTree();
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
