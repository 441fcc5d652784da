#include "host/globals.h"
#include "host/options.h"
#include "kiblets/002/form_say_money.h"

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
    void SetUp() override { Options = new TOptions(2); }
    void TearDown() override
    {
        delete Options;
        Options = nullptr;
    }
};

TEST_F(FormSayMoneyTest, EveryKeystrokeConvertsAndBadInputKeepsTheChineseText)
{
    auto form = std::make_unique<TFormSayMoney>();
    form->resize(800, 500);
    form->show();
    form->FormActivate();
    EXPECT_TRUE(form->Memo1->toPlainText().contains(QStringLiteral("请输入小写金额")));

    TypeKeys(form->EditAmount, QStringLiteral("1234.5"));
    EXPECT_EQ(form->EditChinese->text(), QStringLiteral("壹仟贰佰叁拾肆元伍角整  （1234.5）"));
    TypeKeys(form->EditAmount, QStringLiteral("6"));
    EXPECT_EQ(form->EditChinese->text(), QStringLiteral("壹仟贰佰叁拾肆元伍角陆分  （1234.56）"));
    const QStringList lines = form->Memo1->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.at(0), QStringLiteral("千位分隔：1,234.56"));
    EXPECT_EQ(lines.at(2), QStringLiteral("美元(三种格式)"));
    EXPECT_EQ(lines.at(3),
              QStringLiteral("SAY US DOLLARS ONE THOUSAND,TWO HUNDRED AND THIRTY-FOUR AND CENTS FIFTY-SIX ONLY"));
    EXPECT_EQ(form->Memo1->textCursor().position(), 0);

    TypeKeys(form->EditAmount, QStringLiteral("x"));
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("无效的金额数字！"));
    EXPECT_EQ(form->EditChinese->text(), QStringLiteral("壹仟贰佰叁拾肆元伍角陆分  （1234.56）"));

    // Unticking the option separates the English groups with blanks at once.
    Backspace(form->EditAmount, 1);
    form->chkGroupByComma->click();
    EXPECT_TRUE(form->Memo1->toPlainText().contains(QStringLiteral("ONE THOUSAND TWO HUNDRED")));

    // What is kept for the next run: the last valid amount and the option.
    TypeKeys(form->EditAmount, QStringLiteral("e"));
    form.reset();
    EXPECT_EQ(Options->SayMoney->LastNumber, QString());   // "1234.56e" is no number: kept as before
    EXPECT_FALSE(Options->SayMoney->IsGroupByComma);
}

TEST_F(FormSayMoneyTest, TheLastAmountComesBackAndIsConvertedOnActivation)
{
    Options->SayMoney->LastNumber = QStringLiteral("100");
    Options->SayMoney->IsGroupByComma = true;
    auto form = std::make_unique<TFormSayMoney>();
    form->show();
    EXPECT_EQ(form->EditAmount->text(), QStringLiteral("100"));
    EXPECT_TRUE(form->chkGroupByComma->isChecked());
    form->FormActivate();
    EXPECT_EQ(form->EditChinese->text(), QStringLiteral("壹佰元整"));
    EXPECT_TRUE(form->Memo1->toPlainText().startsWith(QStringLiteral("美元：SAY US DOLLARS ONE HUNDRED ONLY")));
    form.reset();
    EXPECT_EQ(Options->SayMoney->LastNumber, QStringLiteral("100"));

    Options->SayMoney->LastNumber = QStringLiteral("1,000");   // needs cleaning: not kept as it stands
    form = std::make_unique<TFormSayMoney>();
    EXPECT_EQ(form->EditAmount->text(), QString());
}

} // namespace
