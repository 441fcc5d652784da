#pragma once

#include <QString>

// Developer aids.
class TxDebug {
public:
    // Shows the text in the large-text window, modally, with the title as its caption.
    static void ShowLargeMessage(const QString& AText, const QString& ATitle);
    // There is no separate debug viewer on this desktop: the text goes to the debug output.
    static void DisplayDebugString(const QString& AText);
};
