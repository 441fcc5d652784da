#pragma once

#include "views/base_dlg_ok_cancel.h"

class QLabel;
class QLineEdit;

// Adds a group or renames one. OK saves and closes only when the save succeeded.
class TDlgGroup : public TBaseDlgOKCancel {
    Q_OBJECT
public:
    explicit TDlgGroup(QWidget* AOwner = nullptr);

    // The column holds 50 characters; the edit takes no more.
    static constexpr int MaxGroupNameLength = 50;

    int FCategoryID = 0;
    int FParentGroupID = 0;
    int FModifyingGroupID = 0;   // 0 when adding
    int FResultGroupID = 0;      // the new group's identifier after a successful add

    bool IsAdd() const { return FModifyingGroupID == 0; }
    bool IsModifying() const { return FModifyingGroupID > 0; }

    QLabel* lblGroupName;
    QLineEdit* edtGroupName;
    QLabel* lblParentGroupName;
    QLineEdit* edtParentGroupName;
    QLabel* lblNote;

    void PrepareForAdd(int ACategoryID, int AParentGroupID);
    // False (nothing prepared) when the group is unknown.
    bool PrepareForModify(int AGroupID);

protected:
    void btnOKClick() override;

private:
    void ShowParentName(int AParentGroupID);
    bool SaveAdd(const QString& AName);
    bool SaveModify(const QString& AName);
};

// Entry points: create the dialog, run it modally, free it.
class TDlgGroup_UI {
public:
    // The new group's identifier, or 0 when cancelled. Tells every group view about it.
    static int Show_ForAdd(QWidget* AOwner, int ACategoryID, int AParentGroupID);
    static int Show_ForAdd(QWidget* AOwner, int ACategoryID) { return Show_ForAdd(AOwner, ACategoryID, 0); }
    // True when the user confirmed (every group view then shows the new name); false without
    // showing anything for an unknown group.
    static bool Show_ForModify(QWidget* AOwner, int AGroupID);
};
