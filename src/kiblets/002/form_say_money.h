#pragma once

#include "host/child_form_host.h"
#include "kiblets/002/say_money.h"

class TOptions_002_SayMoney;

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The amount converter: an amount typed in figures, its Chinese capital numerals and its English
// wordings, refreshed on every keystroke. The last amount and the grouping choice are kept in
// the options section it is given.
class TFormSayMoney : public TBaseChildForm {
    Q_OBJECT
public:
    explicit TFormSayMoney(TOptions_002_SayMoney& AOptions, QWidget* AParent = nullptr);

    QFrame* pnlToolbar;
    QLineEdit* EditAmount;
    QCheckBox* chkGroupByComma;
    QLineEdit* EditChinese;
    QPlainTextEdit* FMemo;
    QFrame* pnlNotice;
    QLabel* lblNotice;

    void FormActivate() override;
    // The last amount that reads as one (a half-typed text keeps the former value) and the option.
    void SaveOptions() override;
    void DoConvert();

private:
    void FormCreate();

    TOptions_002_SayMoney& FOptions;
    TSayMoneyCurrencyList FCurrencies;
};
