#pragma once

#include "host/child_form_host.h"

class TFrameInputControl_0_Base;
class TFrameInputControl_1_Memo;
class TFrameInputControl_2_Grid;
class TFrameInputControl_3_Money;

// The base of the sum calculator's three tab forms, one input mode each. What the user typed is
// kept in the system record when the form closes and comes back on the next run; a form that
// never read its kept input writes nothing over it.
class TFormSum_Base : public TBaseChildForm {
    Q_OBJECT
public:
    TFrameInputControl_0_Base* Frame() const { return FFrame; }
    int Kind() const;
    bool IsInputLoaded() const { return FInputLoaded; }

    // The kept input of this mode, as the system record holds it.
    QString SavedInputText() const;
    // Stores the input when it differs from the kept one. A failed write is said, and the user
    // chooses whether the form closes all the same.
    bool CloseQuery() override;
    // Focuses the editor and calculates at once; the grid forms load their kept input first.
    void FormActivate() override;

protected:
    TFormSum_Base(int AKind, QWidget* AParent);
    void LoadSavedInput();

private:
    TFrameInputControl_0_Base* FFrame;
    bool FInputLoaded = false;
};

// "数字求和": free text. Its kept text is in the memo from creation on.
class TFormSum1 : public TFormSum_Base {
    Q_OBJECT
public:
    explicit TFormSum1(QWidget* AParent = nullptr);
    TFrameInputControl_1_Memo* frmInput() const;
};

// "单列求和": names and values.
class TFormSum2 : public TFormSum_Base {
    Q_OBJECT
public:
    explicit TFormSum2(QWidget* AParent = nullptr);
    TFrameInputControl_2_Grid* frmInput() const;
};

// "金额求和": money lines.
class TFormSum3 : public TFormSum_Base {
    Q_OBJECT
public:
    explicit TFormSum3(QWidget* AParent = nullptr);
    TFrameInputControl_3_Money* frmInput() const;
};
