#pragma once

#include "host/child_form_host.h"
#include "kiblets/002/say_money.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The amount converter: an amount typed in figures, its Chinese capital numerals and its English
// wordings, refreshed on every keystroke.
class TFormSayMoney : public TBaseChildForm {
    Q_OBJECT
public:
    explicit TFormSayMoney(QWidget* AParent = nullptr);
    ~TFormSayMoney() override;

    QFrame* pnlToolbar;
    QLineEdit* EditAmount;
    QCheckBox* chkGroupByComma;
    QLineEdit* EditChinese;
    QPlainTextEdit* Memo1;
    QFrame* pnlNotice;
    QLabel* lblNotice;

    void FormActivate() override;
    void DoConvert();

private:
    void FormCreate();

    TSayMoneyCurrencyList FCurrencies;
};
