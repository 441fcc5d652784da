/*
 * Shows text modally in the large-message dialog parented to the active window, or writes it
 * unquoted to Qt's debug output.
 */
#include "views/tx_debug.h"

#include <QApplication>
#include <QDebug>

#include "views/dlg_show_large_message.h"

void TxDebug::ShowLargeMessage(const QString& AText, const QString& ATitle)
{
    TDlgShowLargeMessage dlg(QApplication::activeWindow());
    dlg.setWindowTitle(ATitle);
    dlg.SetText(AText);
    dlg.exec();
}

void TxDebug::DisplayDebugString(const QString& AText) { qDebug().noquote() << AText; }
