#pragma once

#include "views/base_dlg_ok_cancel.h"

class TDataSet;

// An OK/Cancel dialog that either adds a record (ModifyingID 0) or modifies the one with that
// identifier. Its design caption holds both captions, "添加/修改", optionally followed by "/Icon"
// for a window icon that shows the mode too.
class TBaseDlgOKCancel_ForAddModify : public TBaseDlgOKCancel {
    Q_OBJECT
public:
    explicit TBaseDlgOKCancel_ForAddModify(QWidget* AOwner = nullptr);

    int ModifyingID() const { return FModifyingID; }
    // Stores the identifier and shows the caption and icon of the mode.
    void SetModifyingID(int AID);
    bool IsAddMode() const { return FModifyingID == 0; }
    bool IsModifyMode() const { return FModifyingID > 0; }
    int AddOrModify() const { return IsAddMode() ? 0 : 1; }

    // The caption as designed; taken from the window title the first time the mode is set unless
    // given here.
    QString DesignCaption() const { return FDesignCaption; }
    void SetDesignCaption(const QString& ACaption);

    // The dialog's dataset: the child named "DataSource1", else "FDQuery1", else the first one.
    TDataSet* FDataSet() const;

    struct TModeCaption {
        QString Caption;
        bool HasIcon = false;
    };
    static TModeCaption CaptionForMode(const QString& ADesignCaption, bool AAddMode);

private:
    int FModifyingID = 0;
    QString FDesignCaption;
    bool FDesignCaptionSet = false;
};
