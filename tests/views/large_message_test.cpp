#include "views/dlg_show_large_message.h"
#include "views/tx_debug.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

TEST(LargeMessage, ShownModallyWithTextAndTitle)
{
    QString seenTitle;
    QString seenText;
    bool wrapped = true;
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* dlg = qobject_cast<TDlgShowLargeMessage*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        timer->stop();
        timer->deleteLater();
        seenTitle = dlg->windowTitle();
        seenText = dlg->Text();
        wrapped = dlg->Memo1->lineWrapMode() != QPlainTextEdit::NoWrap;
        dlg->close();
    });
    timer->start();
    TxDebug::ShowLargeMessage(QStringLiteral("第一行\r\n第二行"), QStringLiteral("调试"));
    EXPECT_EQ(seenTitle, QStringLiteral("调试"));
    EXPECT_EQ(seenText, QStringLiteral("第一行\n第二行"));
    EXPECT_FALSE(wrapped);
}
