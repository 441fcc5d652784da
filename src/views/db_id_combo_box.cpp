#include "views/db_id_combo_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "data/field.h"

TDBIDComboBox::TDBIDComboBox(QWidget* AParent) : QComboBox(AParent), FDataLink(new TFieldDataLink(this))
{
    setEditable(false);
    setMaxVisibleItems(20);
    FDataLink->OnUpdateData = [this] { return UpdateData(); };
    connect(FDataLink, &TFieldDataLink::DataChange, this, &TDBIDComboBox::DataChange);
    connect(FDataLink, &TFieldDataLink::EditingChange, this, &TDBIDComboBox::EditingChange);
    connect(this, &QComboBox::activated, this, &TDBIDComboBox::OnUserChoice);
}

void TDBIDComboBox::AddItem(const QString& AText, int AID) { addItem(AText, AID); }

int TDBIDComboBox::ItemID(int AIndex) const
{
    if (AIndex < 0 || AIndex >= count())
        return 0;
    return itemData(AIndex).toInt();
}

int TDBIDComboBox::IndexOfID(int AID) const
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i).toInt() == AID)
            return i;
    }
    return -1;
}

void TDBIDComboBox::showPopup()
{
    FDroppedDown = true;
    QComboBox::showPopup();
}

void TDBIDComboBox::hidePopup()
{
    QComboBox::hidePopup();
    FDroppedDown = false;
}

void TDBIDComboBox::DataChange()
{
    if (FDroppedDown)
        return;
    const TField* f = FDataLink->Field();
    if (!f)
        return;
    // No item with that identifier (a record that was deleted, or none): nothing is shown as
    // chosen, and the field keeps its value until the user picks an item.
    const int index = IndexOfID(f->AsInteger());
    if (index != currentIndex()) {
        FInDataChange = true;
        setCurrentIndex(index);
        FInDataChange = false;
    }
}

void TDBIDComboBox::EditingChange()
{
    if (!FDataLink->Editing())
        FHasValueBeforeChange = false;
    if (QLineEdit* line = lineEdit())
        line->setReadOnly(!FDataLink->Editing());
}

void TDBIDComboBox::OnUserChoice(int AIndex)
{
    if (FInDataChange)
        return;
    const int id = ItemID(AIndex);
    TField* f = FDataLink->Field();
    const QVariant before = f ? f->AsVariant() : QVariant();
    if (!FDataLink->Edit()) {
        FDataLink->Reset();
        return;
    }
    if (!FHasValueBeforeChange) {
        FValueBeforeChange = before;
        FHasValueBeforeChange = true;
    }
    // Going into edit mode redisplays the field; the user's choice wins.
    FInDataChange = true;
    setCurrentIndex(IndexOfID(id) >= 0 ? IndexOfID(id) : AIndex);
    FInDataChange = false;
    FDataLink->Modified();
    // Written at once: the dataset posts without asking its controls, so a change kept only in
    // the control would be lost.
    FDataLink->UpdateRecord();
}

bool TDBIDComboBox::UpdateData()
{
    TField* f = FDataLink->Field();
    if (!f)
        return false;
    // Nothing chosen leaves the field as it is: it may name a record the list does not have.
    if (currentIndex() < 0)
        return true;
    return f->SetAsInteger(SelectedID());
}

void TDBIDComboBox::keyPressEvent(QKeyEvent* AEvent)
{
    const int key = AEvent->key();
    if (key == Qt::Key_Escape) {
        // Undo this control's change, then let the dialog see Esc too.
        if (FHasValueBeforeChange && FDataLink->Editing()) {
            if (TField* f = FDataLink->Field())
                f->SetValue(FValueBeforeChange);
        }
        FHasValueBeforeChange = false;
        FDataLink->Reset();
        if (QLineEdit* line = lineEdit())
            line->selectAll();
        AEvent->ignore();
        return;
    }
    const QString text = AEvent->text();
    const bool typed = !text.isEmpty() && text.at(0).unicode() >= 32 && !(AEvent->modifiers() & Qt::ControlModifier);
    if (typed && !TFieldDataLink::IsValidChar(FDataLink->Field(), text.at(0))) {
        QApplication::beep();
        AEvent->accept();
        return;
    }
    const bool changesValue = typed || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                              key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End ||
                              key == Qt::Key_Backspace || key == Qt::Key_Delete;
    if (changesValue && !FDataLink->Edit()) {
        AEvent->accept();
        return;
    }
    QComboBox::keyPressEvent(AEvent);
}

void TDBIDComboBox::focusOutEvent(QFocusEvent* AEvent)
{
    if (!FDataLink->UpdateRecord() && FDataLink->IsModified())
        setFocus();
    QComboBox::focusOutEvent(AEvent);
}
