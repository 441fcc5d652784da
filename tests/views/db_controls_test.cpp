/*
 * Tests TDBIDComboBox and TDBDateTimePicker bound to a TDataSet over a two-row T_GIFT table. The
 * fixture creates the table, binds both controls and opens the dataset. Each test therefore starts
 * in browse mode on INOUTID 1, whose FRIENDID 20 matches the second combo item. The tests move the
 * row, send key events, set values or edit fields directly, then check that the control and the
 * field agree. TearDown cancels any edit left open before closing.
 */
#include "data/db_fixture.h"

#include "data/dataset.h"
#include "platform/user_prompt.h"
#include "views/db_date_time_picker.h"
#include "views/db_id_combo_box.h"
#include "views/procedure_messages.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// Sends the key press synchronously; text is only needed for keys that type a character.
void Press(QWidget* w, int key, const QString& text = QString())
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

} // namespace

class DataControlsTest : public TDbFixture {
protected:
    void SetUp() override
    {
        TDbFixture::SetUp();
        Exec(QStringLiteral("create table T_GIFT (INOUTID integer not null primary key, FRIENDID integer, "
                            "BUSINESSDATETIME timestamp)"));
        Exec(QStringLiteral("insert into T_GIFT values (1, 20, '2024-05-01 10:30:00')"));
        // Row 2 has an identifier that no combo item carries and a null timestamp, for the
        // missing-value cases.
        Exec(QStringLiteral("insert into T_GIFT values (2, 99, null)"));
        FData.SetConnection(&Db());
        FData.SetSQL(QStringLiteral("select * from T_GIFT order by INOUTID"));
        FData.SetUpdateTable(QStringLiteral("T_GIFT"), QStringLiteral("INOUTID"));

        // Each item pairs a caption with the identifier written to the field: 10, 20 and 30.
        FCombo.AddItem(QStringLiteral("张三"), 10);
        FCombo.AddItem(QStringLiteral("李四"), 20);
        FCombo.AddItem(QStringLiteral("王五"), 30);
        FCombo.SetDataSource(&FData);
        // The field names are in mixed case, while the table's columns are upper case, so the
        // lookup has to match regardless of case.
        FCombo.SetDataField(QStringLiteral("FriendID"));
        FPicker.SetDataSource(&FData);
        FPicker.SetDataField(QStringLiteral("BusinessDateTime"));
        ASSERT_TRUE(FData.Open()) << qPrintable(FData.LastError());
    }

    void TearDown() override
    {
        // Cancel comes first to discard an edit a test leaves open, such as the failed post in
        // FailedPostShowsTheErrorBox.
        FData.Cancel();
        FData.Close();
        TDbFixture::TearDown();
    }

    TDataSet FData;
    TDBIDComboBox FCombo;
    TDBDateTimePicker FPicker;
};

TEST_F(DataControlsTest, ControlsShowTheCurrentRow)
{
    EXPECT_EQ(FCombo.currentText(), QStringLiteral("李四"));
    EXPECT_EQ(FCombo.maxVisibleItems(), 20);
    EXPECT_DOUBLE_EQ(FPicker.Value(), EncodeDateTime(2024, 5, 1, 10, 30, 0));

    // No item carries 99 (a record that is gone): nothing is shown as chosen, and the field keeps
    // 99 through an edit and a post. A NULL date shows day 0.
    ASSERT_TRUE(FData.Next());
    EXPECT_EQ(FCombo.currentIndex(), -1);
    EXPECT_DOUBLE_EQ(FPicker.Value(), 0);
    // An Edit and Post with no change must keep 99 in the field, even though the combo shows no
    // item.
    ASSERT_TRUE(FData.Edit());
    ASSERT_TRUE(FData.Post());
    EXPECT_EQ(FData.FieldByName(QStringLiteral("FriendID"))->AsInteger(), 99);

    // A field changed by code is shown.
    ASSERT_TRUE(FData.Edit());
    // Writing the field from code updates the combo's caption without any key or click.
    ASSERT_TRUE(FData.FieldByName(QStringLiteral("FriendID"))->SetAsInteger(10));
    EXPECT_EQ(FCombo.currentText(), QStringLiteral("张三"));
}

TEST_F(DataControlsTest, ChoosingAnItemWritesItsIdentifier)
{
    // Down moves from item 1 to item 2, puts the dataset into edit mode and writes 30. The post
    // through PostWithExceptionBox then stores it in the table.
    Press(&FCombo, Qt::Key_Down);
    EXPECT_EQ(FCombo.currentText(), QStringLiteral("王五"));
    EXPECT_EQ(FData.State(), dsEdit);
    EXPECT_EQ(FData.FieldByName(QStringLiteral("FriendID"))->AsInteger(), 30);
    ASSERT_TRUE(TProcedure::PostWithExceptionBox(&FData));
    EXPECT_EQ(Scalar(QStringLiteral("select FRIENDID from T_GIFT where INOUTID = 1")).toInt(), 30);
}

TEST_F(DataControlsTest, EscUndoesTheChoice)
{
    // Up selects item 0 (10). Esc then restores the field's earlier value 20 and its caption.
    Press(&FCombo, Qt::Key_Up);
    EXPECT_EQ(FData.FieldByName(QStringLiteral("FriendID"))->AsInteger(), 10);
    Press(&FCombo, Qt::Key_Escape);
    EXPECT_EQ(FData.FieldByName(QStringLiteral("FriendID"))->AsInteger(), 20);
    EXPECT_EQ(FCombo.currentText(), QStringLiteral("李四"));
}

TEST_F(DataControlsTest, KeysAreRefusedWhenTheFieldCannotChange)
{
    // A letter is no character of an integer field.
    Press(&FCombo, Qt::Key_W, QStringLiteral("w"));
    EXPECT_EQ(FData.State(), dsBrowse);

    // Once the combo is read-only, keys do not move the selection and the dataset stays in browse
    // mode.
    FCombo.SetReadOnly(true);
    Press(&FCombo, Qt::Key_Down);
    EXPECT_EQ(FCombo.currentText(), QStringLiteral("李四"));
    EXPECT_EQ(FData.State(), dsBrowse);
    // A choice by mouse cannot be written either: the field is shown again.
    FCombo.setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to act as a user's
    // mouse choice.
    Q_EMIT FCombo.activated(0);
    EXPECT_EQ(FCombo.currentText(), QStringLiteral("李四"));
    EXPECT_EQ(FData.State(), dsBrowse);
}

TEST_F(DataControlsTest, PickerWritesTheChosenDate)
{
    const TDateTime chosen = EncodeDateTime(2024, 4, 30, 10, 30, 0);
    // SetValue alone starts edit mode and writes the field; the picker keeps showing the value
    // after the post.
    FPicker.SetValue(chosen);
    EXPECT_EQ(FData.State(), dsEdit);
    EXPECT_DOUBLE_EQ(FData.FieldByName(QStringLiteral("BusinessDateTime"))->AsDateTime(), chosen);
    EXPECT_DOUBLE_EQ(FPicker.Value(), chosen);
    ASSERT_TRUE(FData.Post());
    EXPECT_DOUBLE_EQ(FPicker.Value(), chosen);

    // Cancelling an edit shows the stored value again.
    FPicker.SetValue(EncodeDate(2020, 1, 1));
    // Cancel drops the 2020 value and the picker shows the posted one again.
    ASSERT_TRUE(FData.Cancel());
    EXPECT_DOUBLE_EQ(FPicker.Value(), chosen);
}

TEST_F(DataControlsTest, FailedPostShowsTheErrorBox)
{
    TScopedPrompt scoped;
    ASSERT_TRUE(FData.Edit());
    // Changing row 1's key to 2 collides with row 2's primary key, so the post must fail.
    ASSERT_TRUE(FData.FieldByName(QStringLiteral("InOutID"))->SetAsInteger(2));
    EXPECT_FALSE(TProcedure::PostWithExceptionBox(&FData));
    ASSERT_EQ(scoped.Prompt.History.size(), 1u);
    EXPECT_TRUE(scoped.Prompt.History[0].text.startsWith(QStringLiteral("出现错误提示，内容如下：\r\n")));
    // The expected prefix is 14 characters (6 + 1 + 4 + 1 + CR LF), so a longer text means a
    // message follows it.
    EXPECT_GT(scoped.Prompt.History[0].text.length(), 14);
    EXPECT_EQ(scoped.Prompt.History[0].caption, QStringLiteral("错误提示"));
    // The dataset stays in edit mode after the failure, so the entry can still be corrected.
    EXPECT_EQ(FData.State(), dsEdit);
}
