#pragma once

#include "views/base_dlg_add_modify.h"

class QLabel;
class TDataSet;
class TDBEdit;
class TDBMemo;
class TFrameGroupComboBox;

// Adds a friend or relative, or modifies one, with the friend's group.
class TDlgRedPacketFriend : public TBaseDlgOKCancel_ForAddModify {
    Q_OBJECT
public:
    explicit TDlgRedPacketFriend(QWidget* AOwner = nullptr);
    // What was not saved with OK is dropped.
    ~TDlgRedPacketFriend() override;

    static constexpr int RemarkMaxLength = 500;

    TDataSet* FQuery;
    TDBEdit* EditFriendName;
    TDBEdit* EditFriendAddress;
    TDBEdit* EditFriendPhoneNumbers;
    TDBMemo* MemoRemark;
    QLabel* lblGroup;
    TFrameGroupComboBox* frmGroupComboBox;

    // The new friend's identifier after a successful add.
    int FResultFriendID = 0;

    // Each false (with the reason shown) when the friend cannot be opened.
    bool Init_ForAdd(int AGroupID);
    bool Init_ForModify(int AFriendID);

protected:
    void btnOKClick() override;

private:
    bool Save();
    int FShownGroupID = 0;
};

class TDlgRedPacketFriend_UI {
public:
    // The new friend's identifier, 0 when cancelled; after OK the friend cache is read again.
    static int Show_ForAdd(QWidget* AOwner, int AGroupID);
    // True after OK; the friend cache is then read again.
    static bool Show_ForModify(QWidget* AOwner, int AFriendID);
};
