/*
 * Tests message helpers against a scoped prompt that serves queued answers and records each text,
 * caption and flags asked, plus the screen-edge rule for menus popped up under a control.
 */
#include "views/procedure_messages.h"

#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/user_prompt.h"

TEST(ProcedureMsgBox, LineBreakCodesBecomeCrLfAndFlagsReachTheAnswerer)
{
    TScopedPrompt scoped;
    scoped.Prompt.Answers.push_back(MsgAnswer::No);
    QWidget owner;
    // Each exact #13#10 becomes CR LF, and the flag sum reaches the prompt as 36.
    const int answer = TProcedure::MsgBox(&owner, QStringLiteral("第一行#13#10#13#10第二行#13#10"),
                                          MsgFlags::IconQuestion + MsgFlags::YesNo, QStringLiteral("提示"));
    EXPECT_EQ(answer, MsgAnswer::No);
    ASSERT_EQ(scoped.Prompt.History.size(), 1u);
    const auto& asked = scoped.Prompt.History[0];
    EXPECT_EQ(asked.text, QStringLiteral("第一行\r\n\r\n第二行\r\n"));
    EXPECT_EQ(asked.flags, 36);
    EXPECT_EQ(asked.caption, QStringLiteral("提示"));

    // Only the exact six characters are a line break; a default caption stays empty.
    EXPECT_EQ(TProcedure::MsgBox(nullptr, QStringLiteral("#13 #10#13#1")), MsgAnswer::Ok);
    EXPECT_EQ(scoped.Prompt.History[1].text, QStringLiteral("#13 #10#13#1"));
    EXPECT_TRUE(scoped.Prompt.History[1].caption.isEmpty());
    EXPECT_EQ(scoped.Prompt.History[1].flags, 0);
}

TEST(ProcedureExceptionBox, TextCaptionAndIcon)
{
    TScopedPrompt scoped;
    // An exception's message follows a fixed lead-in line; a plain string with a heading gets the
    // heading, a blank line, then the text.
    TProcedure::ShowExceptionBox(std::runtime_error("violation of PRIMARY KEY"), nullptr);
    TProcedure::ShowExceptionBox(QStringLiteral("磁盘已满"), nullptr, QStringLiteral("保存失败"));
    ASSERT_EQ(scoped.Prompt.History.size(), 2u);
    EXPECT_EQ(scoped.Prompt.History[0].text, QStringLiteral("出现错误提示，内容如下：\r\nviolation of PRIMARY KEY"));
    EXPECT_EQ(scoped.Prompt.History[1].text, QStringLiteral("保存失败\r\n\r\n磁盘已满"));
    for (const auto& asked : scoped.Prompt.History) {
        // Both kinds share the same fixed caption and the stop icon.
        EXPECT_EQ(asked.caption, QStringLiteral("错误提示"));
        EXPECT_EQ(asked.flags, MsgFlags::IconStop);
    }
}

TEST(ProcedurePopupUnderControl, BottomLeftUnlessTooCloseToTheScreenEdge)
{
    const QPoint bl(100, 300);
    const QPoint br(220, 300);
    // Control 120 wide: its left + width + 50 = 270.
    EXPECT_EQ(TProcedure::PopupUnderControlPos(bl, br, 120, 1920), bl);
    EXPECT_EQ(TProcedure::PopupUnderControlPos(bl, br, 120, 270), bl);
    EXPECT_EQ(TProcedure::PopupUnderControlPos(bl, br, 120, 269), br);
}

TEST(ProcedurePopupUnderControl, MenuOpensBelowTheControl)
{
    QWidget window;
    window.resize(400, 300);
    auto* button = new QWidget(&window);
    button->setGeometry(20, 30, 80, 24);
    window.show();
    QMenu menu;
    menu.addAction(QStringLiteral("项目"));
    TProcedure::PopupUnderControl(&menu, button);
    EXPECT_TRUE(menu.isVisible());
    // The menu's top-left lands on the button's bottom-left in global coordinates, 24 being its
    // height.
    EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, 24)));
    menu.hide();
}
