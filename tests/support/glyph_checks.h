#pragma once

// What a person sees on a screen's tool bars and trees: every tool button that shows a caption
// has a glyph and a tool-tip, and every tree row a glyph.

#include <QStringList>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

// "name (caption)" of each visible captioned tool button under ARoot without a glyph or a tool-tip.
inline QStringList UndressedButtons(const QWidget* ARoot)
{
    QStringList missing;
    for (QToolButton* b : ARoot->findChildren<QToolButton*>()) {
        if (!b->isVisibleTo(ARoot->window()) || b->text().isEmpty())
            continue;
        if (b->icon().isNull() || b->toolTip().trimmed().isEmpty())
            missing << QStringLiteral("%1 (%2)").arg(b->objectName(), b->text());
    }
    return missing;
}

// The rows of the tree without a glyph (the blank gaps between folders have nothing to show).
inline QStringList RowsWithoutGlyph(QTreeWidget* ATree)
{
    QStringList missing;
    for (QTreeWidgetItemIterator it(ATree); *it; ++it)
        if (!(*it)->text(0).isEmpty() && (*it)->icon(0).isNull())
            missing << (*it)->text(0);
    return missing;
}
