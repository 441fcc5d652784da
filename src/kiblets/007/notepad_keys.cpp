/*
 * Holds the notepad's key table as a function-local static list, built on first use, and answers
 * every lookup from it. The lookups are the binding of a key, its first sequence as display text,
 * a caption with that text, and a menu item that shows the key.
 */
#include "kiblets/007/notepad_keys.h"

#include <QAction>

const QList<T007KeyBinding>& Tx007Keys::Table()
{
    static const QList<T007KeyBinding> table = {
        {T007Key::NewNote, "actNewNote", QStringLiteral("创建新文档"), {QKeySequence(Qt::CTRL | Qt::Key_N)}},
        {T007Key::Save, "actSave", QStringLiteral("保存"), {QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {T007Key::Find, "actFind", QStringLiteral("查找"), {QKeySequence(Qt::CTRL | Qt::Key_F)}},
        {T007Key::Delete, "actDelete", QStringLiteral("删除"), {QKeySequence(Qt::Key_Delete)}},
        {T007Key::NextPart, "actNextPart", QStringLiteral("下一个区域"),
         {QKeySequence(Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_Tab)}},
        {T007Key::PreviousPart, "actPreviousPart", QStringLiteral("上一个区域"),
         {QKeySequence(Qt::SHIFT | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)}},
        {T007Key::RenameGroup, "actRenameGroup", QStringLiteral("重命名"), {QKeySequence(Qt::Key_F2)}},
        {T007Key::Refresh, "actRefresh", QStringLiteral("刷新"), {QKeySequence(Qt::Key_F5)}},
        {T007Key::History, "actHistory", QStringLiteral("历史版本…"), {QKeySequence(Qt::CTRL | Qt::Key_H)}},
    };
    return table;
}

const T007KeyBinding& Tx007Keys::Binding(T007Key AKey)
{
    for (const T007KeyBinding& b : Table())
        if (b.Key == AKey)
            return b;
    // Every T007Key value has a row, so this fallback to the NewNote row is reached only by a
    // value missing from the table.
    return Table().first();
}

QString Tx007Keys::Text(T007Key AKey)
{
    // Only the first sequence is shown: NextPart shows F6, not Ctrl+Tab. NativeText gives the
    // platform's own spelling.
    return Binding(AKey).Sequences.first().toString(QKeySequence::NativeText);
}

QString Tx007Keys::ToolTip(const QString& ACaption, T007Key AKey)
{
    return QStringLiteral("%1 (%2)").arg(ACaption, Text(AKey));
}

void Tx007Keys::ShowInMenu(QAction* AItem, T007Key AKey)
{
    // Only while its menu has the keyboard: the form's own action owns the key everywhere else.
    AItem->setShortcut(Binding(AKey).Sequences.first());
    // With WidgetShortcut the item's key fires only while the item's own widget has focus.
    AItem->setShortcutContext(Qt::WidgetShortcut);
}
