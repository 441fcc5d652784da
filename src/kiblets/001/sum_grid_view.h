#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

class QLineEdit;

// Paints invalid numeric cells (and the number cell of their row) yellow, also when selected,
// and tells the grid about every keystroke in a cell editor.
class TSumGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override;
    void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override;
    // The open editor's text goes into its cell and the editor closes; false when none was open.
    bool CommitAndCloseEditor();

Q_SIGNALS:
    void EditorTextEdited(int ARow, int ACol, const QString& AText);

protected:
    void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override;

private:
    mutable QPointer<QLineEdit> FEditor;
};

// The grid of the sum calculator's grid modes: Tab walks the data cells in reading order (never
// into the number column) and stops at the last one; Enter starts and ends editing when asked
// to; Delete outside an editor is reported to the owning frame.
class TSumGridView : public QTableView {
    Q_OBJECT
public:
    explicit TSumGridView(QWidget* AParent = nullptr);

    TSumGridDelegate* Delegate() const { return FDelegate; }
    // Enter edits (true while the grid is on a tab of the main window; a dialog keeps Enter).
    bool FEnterEdits = true;
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
    // Ends an edit in progress, keeping what was typed.
    void EndEditing();

Q_SIGNALS:
    void DeletePressed();

protected:
    QModelIndex moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers AModifiers) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    TSumGridDelegate* FDelegate;
};
