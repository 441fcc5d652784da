/*
 * The delegate and view behind the sum calculator's grids. The delegate opens a frameless line
 * editor for each cell, forwards every keystroke with that cell's row and column through
 * EditorTextEdited, and remembers the open editor so that the view's EndEditing can push its text
 * into the model and close it. Painting reads the model's InvalidRole to colour cells. The view
 * routes Tab and Backtab through moveCursor so they skip column 0, and it takes over Delete and
 * Enter when no editor is open.
 */
#include "kiblets/001/sum_grid_view.h"

#include "kiblets/001/sum_grid_model.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

QWidget* TSumGridDelegate::createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                                        const QModelIndex& AIndex) const
{
    auto* editor = new QLineEdit(AParent);
    editor->setFrame(false);
    const int row = AIndex.row();
    const int col = AIndex.column();
    // createEditor is const, but the lambda must emit this delegate's signal. Row and column are
    // captured by value, so every keystroke is reported for the cell the editor was opened on.
    auto* self = const_cast<TSumGridDelegate*>(this);
    connect(editor, &QLineEdit::textEdited, self,
            [self, row, col](const QString& AText) { Q_EMIT self->EditorTextEdited(row, col, AText); });
    // FEditor is a QPointer, so it reads null once the editor is destroyed elsewhere, and
    // CommitAndCloseEditor then answers false.
    FEditor = editor;
    Q_UNUSED(AOption);
    return editor;
}

void TSumGridDelegate::setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const
{
    auto* edit = qobject_cast<QLineEdit*>(AEditor);
    const QString text = AIndex.data(Qt::EditRole).toString();
    // The cell follows the editor while typing: resetting the editor would move the caret.
    if (edit && edit->text() == text)
        return;
    QStyledItemDelegate::setEditorData(AEditor, AIndex);
}

bool TSumGridDelegate::CommitAndCloseEditor()
{
    if (!FEditor)
        return false;
    QLineEdit* editor = FEditor;
    // The model must get the text before the editor is closed, because the view disposes of a
    // closed editor and what was typed would be lost.
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Clearing the pointer makes a second call answer false instead of committing the same editor
    // again.
    FEditor.clear();
    return true;
}

void TSumGridDelegate::initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const
{
    QStyledItemDelegate::initStyleOption(AOption, AIndex);
    const bool invalid = AIndex.data(TSumGridModel::InvalidRole).toBool();
    if (invalid) {
        AOption->backgroundBrush = QColor(Qt::yellow);
        // Selected, it stays recognisably yellow.
        AOption->palette.setColor(QPalette::Highlight, QColor(0xE0, 0xB0, 0x00));
        AOption->palette.setColor(QPalette::HighlightedText, Qt::black);
    } else if (AIndex.column() == TSumGridModel::colNo) {
        // Cells of the number column that are not invalid take the button colour, which sets them
        // apart from the editable cells.
        AOption->backgroundBrush = AOption->palette.button();
    }
}

TSumGridView::TSumGridView(QWidget* AParent) : QTableView(AParent), FDelegate(new TSumGridDelegate(this))
{
    setItemDelegate(FDelegate);
    // Column 0 already numbers the rows, so the vertical header would only repeat it.
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Not SelectedClicked: a click on the current cell would hold back its editor for a double-click
    // interval, and the keys typed meanwhile would go to the keyboard search instead of the cell.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
}

void TSumGridView::EndEditing()
{
    if (IsEditing())
        FDelegate->CommitAndCloseEditor();
}

QModelIndex TSumGridView::moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers AModifiers)
{
    // Only Tab and Backtab are rerouted; arrow keys, Home, End and paging keep QTableView's
    // behaviour.
    if (ACursorAction != MoveNext && ACursorAction != MovePrevious)
        return QTableView::moveCursor(ACursorAction, AModifiers);
    const QModelIndex current = currentIndex();
    if (!model() || !current.isValid())
        return QTableView::moveCursor(ACursorAction, AModifiers);
    const int lastCol = model()->columnCount() - 1;
    const int lastRow = model()->rowCount() - 1;
    int row = current.row();
    // The column is clamped to 1, so a cursor in the number column counts as being in the first
    // data column. For the money grid (lastCol 4), MoveNext at row 2, column 4 gives row 3, column
    // 1, and MovePrevious from there gives row 2, column 4 again.
    int col = qMax(1, current.column());
    if (ACursorAction == MoveNext) {
        if (current.column() < 1)
            col = 1;
        else if (col < lastCol)
            ++col;
        else if (row < lastRow)
            ++row, col = 1;
        // The last cell stays where it is.
    } else {
        // MovePrevious at row 0, column 1 keeps that cell.
        if (col > 1)
            --col;
        else if (row > 0)
            --row, col = lastCol;
    }
    return model()->index(row, col);
}

void TSumGridView::keyPressEvent(QKeyEvent* AEvent)
{
    const int key = AEvent->key();
    // Delete with no modifier outside an editor is handed to the owner; inside an editor it still
    // deletes characters as usual.
    if (!IsEditing() && key == Qt::Key_Delete && AEvent->modifiers() == Qt::NoModifier) {
        Q_EMIT DeletePressed();
        AEvent->accept();
        return;
    }
    // With FEnterEdits false, Enter is not taken here and goes on to QTableView's own handling.
    if (!IsEditing() && FEnterEdits && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        const QModelIndex current = currentIndex();
        // A cell that is not editable gets no editor, but the key is still consumed.
        if (current.isValid() && (current.flags() & Qt::ItemIsEditable))
            edit(current);
        AEvent->accept();
        return;
    }
    QTableView::keyPressEvent(AEvent);
}
