#pragma once

#include "views/base_dlg_add_modify.h"

class QLabel;
class QPushButton;
class TDataSet;
class TDBComboBox;
class TDBDateTimePicker;
class TDBIDComboBox;
class TDBMemo;

// Adds a gift received or given, or modifies one; a stored gift keeps its direction.
class TDlgRedPacketInOut : public TBaseDlgOKCancel_ForAddModify {
    Q_OBJECT
public:
    explicit TDlgRedPacketInOut(QWidget* AOwner = nullptr);
    // What was not saved with OK is dropped.
    ~TDlgRedPacketInOut() override;

    static constexpr int RemarkMaxLength = 500;

    TDataSet* FQuery;
    TDBIDComboBox* cboFriendName;
    QPushButton* btnNewFriend;
    QPushButton* btnModifyFriend;
    TDBComboBox* cboReason;
    QLabel* lblMoney;
    TDBComboBox* cboMoney;
    QLabel* lblDate;
    TDBDateTimePicker* FDateTimePicker;
    QPushButton* btnToday;
    QPushButton* btnYesterday;
    QPushButton* btnBeforeYesterday;
    TDBMemo* MemoRemark;

    bool FIsIn = true;
    // The new gift's identifier after a successful add.
    int FResultInOutID = 0;

    // Each false (with the reason shown) when the gift cannot be opened.
    bool Init_ForAdd(int AFriendID, const QString& AReason, bool AIsIn);
    bool Init_ForModify(int AInOutID);

    void btnDayClick(int ADaysBack);
    void btnNewFriendClick();
    void btnModifyFriendClick();

protected:
    void btnOKClick() override;

private:
    void SetDirection(bool AIsIn);
    void RefillFriends(int AFriendID);
    bool Save();
};

class TDlgRedPacketInOut_UI {
public:
    // The new gift's identifier, 0 when cancelled.
    static int Show_ForAdd(QWidget* AOwner, int AFriendID, bool AIsIn, const QString& AReason);
    // True after OK.
    static bool Show_ForModify(QWidget* AOwner, int AInOutID);
};
