/*
 * The page that turns an amount into words. DoConvert passes the typed amount, the currency list
 * and the comma option to TSayMoneyConverter::Convert, then shows the Chinese words in one
 * read-only edit and the result's memo lines in a read-only text box. The options object is held
 * by reference: FormCreate fills the controls from LastNumber and IsGroupByComma, and SaveOptions
 * writes them back. Conversion runs when the amount is typed, when the checkbox is clicked and in
 * FormActivate.
 */
#include "kiblets/002/form_say_money.h"

#include "host/globals.h"
#include "host/layout_utils.h"
#include "host/site_links.h"
#include "kiblets/002/options_002.h"
#include "views/procedure_messages.h"
#include "views/tx_fonts.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

TFormSayMoney::TFormSayMoney(TOptions_002_SayMoney& AOptions, QWidget* AParent)
    : TBaseChildForm(AParent), FOptions(AOptions)
{
    setObjectName(QStringLiteral("FormSayMoney"));
    FormCreate();
}

void TFormSayMoney::SaveOptions()
{
    // LastNumber is replaced only by text the converter accepts as typed, so a half-typed or
    // invalid entry keeps the previously saved number. The checkbox state is always saved.
    if (TSayMoneyConverter::IsValidAsTyped(EditAmount->text()))
        FOptions.LastNumber = EditAmount->text();
    FOptions.IsGroupByComma = chkGroupByComma->isChecked();
}

void TFormSayMoney::FormCreate()
{
    // The currency list is filled before any conversion can use it.
    FCurrencies.InitList();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    pnlToolbar = new QFrame(this);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    new QHBoxLayout(pnlToolbar);
    static_cast<QHBoxLayout*>(pnlToolbar->layout())->addStretch(1);
    TLayoutUtils::SetToolBarAsMaster(pnlToolbar);
    root->addWidget(pnlToolbar);

    auto* pnlAmount = new QWidget(this);
    pnlAmount->setObjectName(QStringLiteral("pnlAmount"));
    auto* grid = new QGridLayout(pnlAmount);
    grid->setContentsMargins(12, 10, 12, 6);
    grid->setHorizontalSpacing(8);
    grid->addWidget(new QLabel(QStringLiteral("小写金额"), pnlAmount), 0, 0);
    EditAmount = new QLineEdit(pnlAmount);
    EditAmount->setObjectName(QStringLiteral("EditAmount"));
    // The amount edit and the Chinese edit share this enlarged font.
    const QFont big = TxFonts::Larger(EditAmount->font(), 4);
    EditAmount->setFont(big);
    grid->addWidget(EditAmount, 0, 1);
    chkGroupByComma = new QCheckBox(QStringLiteral("英文大写金额用逗号分隔千位"), pnlAmount);
    chkGroupByComma->setObjectName(QStringLiteral("chkGroupByComma"));
    grid->addWidget(chkGroupByComma, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("中文大写"), pnlAmount), 1, 0);
    EditChinese = new QLineEdit(pnlAmount);
    EditChinese->setObjectName(QStringLiteral("EditChinese"));
    EditChinese->setReadOnly(true);
    EditChinese->setFont(big);
    grid->addWidget(EditChinese, 1, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    root->addWidget(pnlAmount);

    auto* englishCaption = new QLabel(QStringLiteral("英文大写"), this);
    englishCaption->setContentsMargins(12, 4, 12, 2);
    root->addWidget(englishCaption);
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName(QStringLiteral("Memo1"));
    FMemo->setReadOnly(true);
    // With no wrapping and scroll bars always shown, each memo line stays on one line and the
    // layout does not jump as the text changes.
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    root->addWidget(FMemo, 1);

    pnlNotice = new QFrame(this);
    pnlNotice->setObjectName(QStringLiteral("pnlNotice"));
    new QHBoxLayout(pnlNotice);
    lblNotice = new QLabel(pnlNotice);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    // The notice label starts hidden; nothing in this page shows it.
    lblNotice->hide();
    pnlNotice->layout()->addWidget(lblNotice);
    root->addWidget(pnlNotice);

    // Setting the text in code does not emit textEdited, so the restored amount is converted only
    // when FormActivate runs.
    if (TSayMoneyConverter::IsValidAsTyped(FOptions.LastNumber))
        EditAmount->setText(FOptions.LastNumber);
    chkGroupByComma->setChecked(FOptions.IsGroupByComma);

    // Typed changes only (the user's keys, pastes, undo): setting the text in code converts nothing.
    connect(EditAmount, &QLineEdit::textEdited, this, [this] { TProcedure::Guarded(this, [this] { DoConvert(); }); });
    // clicked fires only on a user click, so the setChecked call above does not convert anything.
    connect(chkGroupByComma, &QCheckBox::clicked, this, [this] { TProcedure::Guarded(this, [this] { DoConvert(); }); });
    EditAmount->setFocus();
}

void TFormSayMoney::FormActivate()
{
    EditAmount->setFocus();
    DoConvert();
}

void TFormSayMoney::DoConvert()
{
    const TSayMoneyResult result = TSayMoneyConverter::Convert(
        EditAmount->text(), FCurrencies, chkGroupByComma->isChecked(),
        SiteLinks ? SiteLinks->GetCompanyWebsiteWithSlash() : QString());
    // Words are shown only for the amount in the box: text that is no amount (or too large an
    // one) clears them, as words of another amount next to it would be read as its own.
    EditChinese->setText(result.Valid ? result.Chinese : QString());
    // The memo is refilled on every conversion, whether or not the amount is valid.
    FMemo->setPlainText(result.MemoLines.join(QLatin1Char('\n')));
    // After the text is replaced, the caret moves to the start so the box shows its top.
    FMemo->moveCursor(QTextCursor::Start);
}
