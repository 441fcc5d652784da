// The tool bars and the tree of the calculator show glyphs and tool-tips.

#include "sum_fixture.h"

#include "host/child_form_host.h"
#include "kiblets/001/dm_001_sum.h"
#include "kiblets/001/form_sum_history.h"
#include "support/glyph_checks.h"
#include "views/general_menu_tree.h"

#include <QAction>
#include <QPushButton>

#include <memory>

// Reuses the shared fixture's setup; its module supplies the forms registered below.
class SumLook : public TSumFixture {};

TEST_F(SumLook, ToolBarsAndTheTreeShowGlyphsAndToolTips)
{
    // Registration lets the host create each form from its class name.
    FModule.RegisterClasses();
    auto host = std::make_unique<TChildFormHost>();
    host->resize(800, 600);
    host->show();
    for (const char* name : {"TFormSum1", "TFormSum2", "TFormSum3"}) {
        QWidget* form = host->ShowMdiChildForm(QLatin1String(name));
        ASSERT_NE(form, nullptr) << name;
        // UndressedButtons must return no names, and each form's save button must have both an
        // icon and a tool-tip.
        EXPECT_EQ(UndressedButtons(form), QStringList()) << name;
        auto* save = form->findChild<QPushButton*>(QStringLiteral("btnSaveResult"));
        ASSERT_NE(save, nullptr) << name;
        EXPECT_FALSE(save->icon().isNull() || save->toolTip().isEmpty()) << name;
    }
    // The MDI host and its forms are destroyed before the history form is checked on its own.
    host.reset();

    TFormSumHistory history;
    history.show();
    EXPECT_EQ(UndressedButtons(&history), QStringList());

    TDm001Sum menus;
    // The demo-data menu is made visible so its entries are built into the tree and checked too.
    menus.menuDemoData->setVisible(true);
    TFrameGeneralMenuTree tree;
    tree.FMenu1 = menus.PopupMenu_LeftTree;
    tree.BuildTree();
    ASSERT_GT(tree.tv->topLevelItemCount(), 0);
    EXPECT_EQ(RowsWithoutGlyph(tree.tv), QStringList());
}
