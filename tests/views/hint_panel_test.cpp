/*
 * Tests where hint panels go, their colours and icons, and how they are reused and freed. Pure
 * geometry helpers get worked rectangles, then panels are shown over a child control, a whole form
 * and a list, checking parent, size, icon, alignment and timer. Later calls on the same control
 * reuse its one panel, which goes away on its timer or when closed.
 */
#include "views/hint_panel.h"

#include <QHeaderView>
#include <QPointer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "support/test_waits.h"
#include "views/procedure_messages.h"

namespace {

// Gives a shown 600 x 400 form holding a 300 x 200 child at (50, 40).
class HintPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form.resize(600, 400);
        Control = new QWidget(&Form);
        Control->setGeometry(50, 40, 300, 200);
        Form.show();
    }

    QWidget Form;
    QWidget* Control = nullptr;
};

} // namespace

TEST(HintPanelPlacement, CenteredOverAControl)
{
    struct TCase {
        QRect Control;
        int W, H, Columns;
        QRect Expected;
    };
    // An oversized panel shrinks to the control or column span minus 40 wide and minus 20 high, is
    // centred, then shifted 5 left; the first case gives x 65, y 50, 260 x 80.
    const TCase cases[] = {
        // Too wide and too high for the control: 300 - 40 and 100 - 20.
        {QRect(50, 40, 300, 100), 400, 200, -1, QRect(50 + (300 - 260) / 2 - 5, 40 + (100 - 80) / 2, 260, 80)},
        // Fits: the requested size.
        {QRect(0, 0, 600, 300), 400, 70, -1, QRect(95, 115, 400, 70)},
        // A report list whose columns are narrower than the list is centred over the columns.
        {QRect(10, 10, 600, 300), 400, 70, 250, QRect(10 + (250 - 210) / 2 - 5, 125, 210, 70)},
        // Columns wider than the list count as the list.
        {QRect(10, 10, 300, 300), 400, 70, 900, QRect(10 + 20 - 5, 125, 260, 70)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TxHintPanel::CenterOverControl(c.Control, c.W, c.H, c.Columns), c.Expected) << c.W << " " << c.Columns;
}

TEST(HintPanelPlacement, CenteredOnAFormAboveItsButtons)
{
    // 500 x 300 client with a 45 high button panel: 255 available.
    EXPECT_EQ(TxHintPanel::CenterOnForm(QSize(500, 300), 45, 400, 70), QRect(45, 82, 400, 70));
    // A panel larger than the client is cut to 260 x 80 as over a control, so x = (300 - 260) / 2
    // - 5 = 15.
    EXPECT_EQ(TxHintPanel::CenterOnForm(QSize(300, 100), 0, 400, 300), QRect(15, 0, 260, 80));
}

TEST(HintPanelColour, BlueGreenRedIsConverted)
{
    EXPECT_EQ(THintPanel::ColorFromBgr(0x0060AFFF), QColor(255, 175, 96));
    EXPECT_EQ(THintPanel::DefaultColor(), QColor(0xA6, 0xCA, 0xF0));
}

TEST_F(HintPanelTest, ShowHintTextOverA300WideControlIsReusedAndRestarted)
{
    TProcedure::ShowHintText(Control, QStringLiteral("已保存"), 1500, 64);
    THintPanel* first = TxHintPanel::FindHintPanel(Control);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parentWidget(), &Form);
    // The panel belongs to the form, not the control; 300 wide gives 260, so x = 50 + 20 - 5 = 65
    // and y = 40 + (200 - 70) / 2 = 105.
    EXPECT_EQ(first->geometry(), QRect(50 + 20 - 5, 40 + (200 - 70) / 2, 260, 70));
    EXPECT_EQ(first->Color(), THintPanel::DefaultColor());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->HasImage());
    EXPECT_EQ(first->TextAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(first->TimerInterval(), 1500);

    TProcedure::ShowHintText(Control, QStringLiteral("第二次"), 1500, 48);
    EXPECT_EQ(TxHintPanel::FindHintPanel(Control), first);
    EXPECT_EQ(Form.findChildren<THintPanel*>().size(), 1);
    EXPECT_EQ(first->Text(), QStringLiteral("第二次"));
    EXPECT_EQ(first->IconIndex(), 48);
    EXPECT_TRUE(first->TimerActive());

    // Closing reports whether a panel was there, so a second close returns false.
    EXPECT_TRUE(TProcedure::CloseHintText(Control));
    EXPECT_EQ(TxHintPanel::FindHintPanel(Control), nullptr);
    EXPECT_FALSE(TProcedure::CloseHintText(Control));
}

TEST_F(HintPanelTest, CenterIgnoresTheDurationAndWaitingPanelsStayOpen)
{
    THintPanel* hint = TxHintPanel::ShowHintPanel_Center(Control, 200, 50, QStringLiteral("提示"), 16, 5000);
    // The 5000 passed in is not used; the centred hint runs for 1500.
    EXPECT_EQ(hint->TimerInterval(), 1500);
    // A waiting panel reuses the control's hint panel and stops its timer, so it stays until
    // closed.
    THintPanel* waiting = TxHintPanel::ShowWaitingPanel_Center(Control, 200, 50, QStringLiteral("请稍候"));
    EXPECT_EQ(waiting, hint);
    EXPECT_FALSE(waiting->TimerActive());
    EXPECT_EQ(waiting->IconIndex(), TxHintPanel::WaitingIcon);
    EXPECT_TRUE(waiting->HasImage());

    // An unknown icon flag clears the image and centres the text again.
    TxHintPanel::ShowHintPanel_At(Control, 7, 9, QStringLiteral("无图标"), 32);
    // The point is used as given, not offset by the control's position at (50, 40).
    EXPECT_EQ(waiting->pos(), QPoint(7, 9));
    EXPECT_FALSE(waiting->HasImage());
    EXPECT_EQ(waiting->ImageWidth(), 1);
    EXPECT_EQ(waiting->TextAlignment(), Qt::AlignCenter);
}

TEST_F(HintPanelTest, FullFormAndFormCentredPanelsLiveInTheForm)
{
    THintPanel* full = TxHintPanel::ShowHintPanel_FullForm(&Form, QStringLiteral("整个窗口"), 64);
    EXPECT_EQ(full->parentWidget(), &Form);
    EXPECT_EQ(full->geometry(), Form.rect());

    // A child named pnlOKCancel stands for the form's button panel; its 45 height is what
    // CenterOnForm keeps clear below the hint.
    auto* okCancel = new QWidget(&Form);
    okCancel->setObjectName(QStringLiteral("pnlOKCancel"));
    okCancel->setGeometry(0, 355, 600, 45);
    okCancel->show();
    THintPanel* centred = TxHintPanel::ShowHintPanel_Center(&Form, 400, 70, QStringLiteral("居中"), 64);
    EXPECT_EQ(centred, full);
    EXPECT_EQ(centred->geometry(), TxHintPanel::CenterOnForm(QSize(600, 400), 45, 400, 70));
}

TEST_F(HintPanelTest, ListInReportStyleCentresOverItsColumns)
{
    auto* list = new QTreeWidget(&Form);
    list->setGeometry(0, 0, 500, 300);
    list->header()->setStretchLastSection(false);
    list->setColumnCount(2);
    list->setColumnWidth(0, 100);
    list->setColumnWidth(1, 150);
    THintPanel* panel = TxHintPanel::ShowHintPanel_Center(list, 400, 70, QStringLiteral("列表"), 64);
    // With stretching off the columns sum to 100 + 150 = 250, narrower than the list, giving 250 -
    // 40 = 210 and x = (250 - 210) / 2 - 5 = 15.
    EXPECT_EQ(panel->width(), 210);
    EXPECT_EQ(panel->x(), (250 - 210) / 2 - 5);
}

TEST_F(HintPanelTest, PanelFreesItselfWhenItsTimerFires)
{
    QPointer<THintPanel> panel = TxHintPanel::ShowHintPanel_Center(Control, 400, 70, QStringLiteral("稍后消失"), 64);
    panel->SetTimerInterval(5);
    // The QPointer goes null only once the panel has deleted itself after the 5 ms interval.
    EXPECT_TRUE(WaitFor([&] { return panel.isNull(); }));
    EXPECT_EQ(TxHintPanel::FindHintPanel(Control), nullptr);
}

TEST(HintIcons, ResourceNamesAndPictures)
{
    EXPECT_EQ(TxHintIcons::ResourceName(16), QStringLiteral("HINTPANEL_STOP_BMP"));
    EXPECT_EQ(TxHintIcons::ResourceName(48), QStringLiteral("HINTPANEL_WARNING_BMP"));
    EXPECT_EQ(TxHintIcons::ResourceName(64), QStringLiteral("HINTPANEL_INFORMATION_BMP"));
    EXPECT_EQ(TxHintIcons::ResourceName(900), QStringLiteral("HINTPANEL_WAITING_BMP"));
    // Flag 32 has no resource, matching the imageless panel shown with that flag above.
    EXPECT_TRUE(TxHintIcons::ResourceName(32).isEmpty());
    for (int flag : {16, 48, 64, 900})
        EXPECT_FALSE(TxHintIcons::Pixmap(flag).isNull()) << flag;
    EXPECT_TRUE(TxHintIcons::Pixmap(0).isNull());
}
