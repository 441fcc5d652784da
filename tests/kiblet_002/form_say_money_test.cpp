#include "kiblets/002/form_say_money.h"
#include "kiblets/002/options_002.h"

#include "support/test_waits.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

void TypeKeys(QWidget* AWidget, const QString& AText)
{
    for (const QChar c : AText) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(AWidget, &press);
    }
}

void Backspace(QWidget* AWidget, int ACount)
{
    for (int i = 0; i < ACount; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(AWidget, &press);
    }
}

class FormSayMoneyTest : public ::testing::Test {
protected:
    TOptions_002_SayMoney FOptions;
};

TEST_F(FormSayMoneyTest, EveryKeystrokeConvertsAndBadInputClearsTheWords)
{
    auto form = std::make_unique<TFormSayMoney>(FOptions);
    form->resize(800, 500);
    form->show();
    form->FormActivate();
    EXPECT_TRUE(form->FMemo->toPlainText().contains(QStringLiteral("请输入小写金额")));

    TypeKeys(form->EditAmount, QStringLiteral("1234.5"));
    EXPECT_EQ(form->EditChinese->text(), QStringLiteral("壹仟贰佰叁拾肆元伍角整  （1234.5）"));
    TypeKeys(form->EditAmount, QStringLiteral("6"));
    EXPECT_EQ(form->EditChinese->text(), QStringLiteral("壹仟贰佰叁拾肆元伍角陆分  （1234.56）"));
    const QStringList lines = form->FMemo->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.at(0), QStringLiteral("千位分隔：1,234.56"));
    EXPECT_EQ(lines.at(2), QStringLiteral("美元(三种格式)"));
    EXPECT_EQ(lines.at(3),
              QStringLiteral("SAY US DOLLARS ONE THOUSAND,TWO HUNDRED AND THIRTY-FOUR AND CENTS FIFTY-SIX ONLY"));
    EXPECT_EQ(form->FMemo->textCursor().position(), 0);

    // No words of another amount beside text that is none, or one too large to convert.
    TypeKeys(form->EditAmount, QStringLiteral("x"));
    EXPECT_EQ(form->FMemo->toPlainText(), QStringLiteral("无效的金额数字！"));
    EXPECT_EQ(form->EditChinese->text(), QString());
    Backspace(form->EditAmount, 1);
    EXPECT_FALSE(form->EditChinese->text().isEmpty());
    form->EditAmount->clear();
    TypeKeys(form->EditAmount, QStringLiteral("1000000000000"));
    EXPECT_EQ(form->FMemo->toPlainText(), QStringLiteral("数字过大，无法转换！"));
    EXPECT_EQ(form->EditChinese->text(), QString());
    form->EditAmount->clear();
    TypeKeys(form->EditAmount, QStringLiteral("1234.56x"));

    // Unticking the option separates the English groups with blanks at once.
    Backspace(form->EditAmount, 1);
    form->chkGroupByComma->click();
    EXPECT_TRUE(form->FMemo->toPlainText().contains(QStringLiteral("ONE THOUSAND TWO HUNDRED")));

    // What is kept for the next run: the last valid amount and the option, given to the options
    // when the program asks (before it writes them), not when the form goes away.
    form->SaveOptions();
    EXPECT_EQ(FOptions.LastNumber, QStringLiteral("1234.56"));
    TypeKeys(form->EditAmount, QStringLiteral("e"));
    form->SaveOptions();
    EXPECT_EQ(FOptions.LastNumber, QStringLiteral("1234.56"));   // "1234.56e" is no number: kept as before
    EXPECT_FALSE(FOptions.IsGroupByComma);
    FOptions.LastNumber.clear();
    form.reset();
    EXPECT_EQ(FOptions.LastNumber, QString());
}

TEST_F(FormSayMoneyTest, TheLastAmountComesBackAndIsConvertedOnActivation)
{
    FOptions.LastNumber = QStringLiteral("100");
    FOptions.IsGroupByComma = true;
    auto form = std::make_unique<TFormSayMoney>(FOptions);
    form->show();
    EXPECT_EQ(form->EditAmount->text(), QStringLiteral("100"));
    EXPECT_TRUE(form->chkGroupByComma->isChecked());
    form->FormActivate();
    EXPECT_EQ(form->EditChinese->text(), QStringLiteral("壹佰元整"));
    EXPECT_TRUE(form->FMemo->toPlainText().startsWith(QStringLiteral("美元：SAY US DOLLARS ONE HUNDRED ONLY")));
    form->SaveOptions();
    EXPECT_EQ(FOptions.LastNumber, QStringLiteral("100"));
    form.reset();

    FOptions.LastNumber = QStringLiteral("1,000");   // needs cleaning: not kept as it stands
    form = std::make_unique<TFormSayMoney>(FOptions);
    EXPECT_EQ(form->EditAmount->text(), QString());
}

} // namespace
