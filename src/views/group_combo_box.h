#pragma once

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

// The group picker of the dialogs: a drop-down of the category's groups in display order
// (second-level groups indented under their parent) and a button that adds a group.
class TFrameGroupComboBox : public QWidget {
    Q_OBJECT
public:
    explicit TFrameGroupComboBox(QWidget* AParent = nullptr);

    static constexpr int FrameHeight = 22;
    static constexpr int ButtonGap = 4;
    static constexpr int ButtonWidth = 64;

    QComboBox* cbo;
    QPushButton* btnNewGroup;
    QAction* actNewGroup1;   // "新建一级分组"
    QAction* actNewGroup2;   // "新建二级分组"

    int CategoryID() const { return FCategoryID; }
    // Fills the list.
    void SetCategoryID(int ACategoryID);
    // The selected item's group, 0 when nothing is selected. Setting an identifier that is not in
    // the list leaves the selection as it is.
    int CurrentGroupID() const;
    void SetCurrentGroupID(int AGroupID);
    int ComboWidth() const;
    // Makes the drop-down that wide; the frame grows by the button and the gap.
    void SetComboWidth(int AWidth);

    // Reloads the groups and fills the list; the first item is selected.
    void FillGroups();

    // Ctrl held: a second-level group, else a first-level one.
    void btnNewGroupClick();
    // Add a group; after a successful add the list is filled again with the new group selected.
    void actNewGroup1Click();
    // Under the first-level group of the selection; a first-level group when nothing is selected.
    void actNewGroup2Click();

private:
    void AddGroupAndSelect(int AParentGroupID);

    int FCategoryID = 0;
};

// Places a group picker next to a label.
class TFrameGroupComboBoxFactory {
public:
    // In the label's parent, unaligned, at ALeft, with a drop-down AComboWidth wide, 22 high and
    // centred vertically on the label.
    static TFrameGroupComboBox* CreateAt(QLabel* ALabel, int ALeft, int AComboWidth);
    // Left position and width taken from an edit control.
    static TFrameGroupComboBox* CreateAt(QLabel* ALabel, QWidget* AEdit);
    // Only the left position taken from it.
    static TFrameGroupComboBox* CreateAt(QLabel* ALabel, QWidget* AEdit, int AComboWidth);
};
