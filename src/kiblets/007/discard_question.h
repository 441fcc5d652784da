#pragma once

#include <QString>

class QWidget;

// Asks before text that was typed and not saved is thrown away. Enter and Esc keep editing;
// only "放弃修改" answers true.
bool AskDiscardChanges(QWidget* AOwner, const QString& ACaption);
