/*
 * Checks that the debug large-message call opens a modal dialog showing the given title,
 * unwrapped, with CR LF reduced to LF.
 */
#include "views/dlg_show_large_message.h"
#include "views/tx_debug.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "support/test_waits.h"

TEST(LargeMessage, ShownModallyWithTextAndTitle)
{
    QString seenTitle;
    QString seenText;
    bool wrapped = true;
    // The callback inspects the modal dialog and closes it so the call can return.
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlgShowLargeMessage*>(w);
        ASSERT_NE(dlg, nullptr);
        seenTitle = dlg->windowTitle();
        seenText = dlg->Text();
        wrapped = dlg->FMemo->lineWrapMode() != QPlainTextEdit::NoWrap;
        dlg->close();
    });
    TxDebug::ShowLargeMessage(QStringLiteral("第一行\r\n第二行"), QStringLiteral("调试"));
    EXPECT_EQ(seenTitle, QStringLiteral("调试"));
    EXPECT_EQ(seenText, QStringLiteral("第一行\n第二行"));
    EXPECT_FALSE(wrapped);
}
