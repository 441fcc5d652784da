#pragma once

#include "views/base_dlg_ok_cancel.h"

#include <QPointer>

class QLabel;
class QTabWidget;
class TDataSet;
class TDBEdit;
class TFrameGroupComboBox;

// The properties of the note list's current note: its title and group, and its two times. The
// controls work on the list's row itself.
class TDlg007ArticleProperty : public TBaseDlgOKCancel {
    Q_OBJECT
public:
    explicit TDlg007ArticleProperty(QWidget* AOwner = nullptr);

    QTabWidget* FPageControl;
    QLabel* lblTitle;
    TDBEdit* EditTitle;
    QLabel* lblGroupName;
    TFrameGroupComboBox* frmGroupComboBox;
    QLabel* lblCreationDateTime;
    TDBEdit* EditCreationDateTime;
    QLabel* lblUpdateDateTime;
    TDBEdit* EditUpdateDateTime;

    QPointer<TDataSet> FDataSet;
    void SetDataSet(TDataSet* ADataSet);

protected:
    void btnOKClick() override;

private:
    int FShownGroupID = 0;
};

class TDlg007ArticleProperty_UI {
public:
    // True when the user pressed OK.
    static bool Show(QWidget* AOwner, TDataSet* ADataSet);
};
