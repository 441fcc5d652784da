/*
 * Tests the shared dialog bases and the placement helpers. TxDialogPlacement's pure functions are
 * checked with worked numbers. TBaseDlgOKCancel is driven through its OK button by a subclass
 * whose handler can accept, keep the dialog open or throw, and TScopedPrompt captures the error
 * boxes. TBaseDlgOKCancel_ForAddModify's caption parsing and mode switching are checked next, and
 * TBaseDlgTopBar's two close paths last.
 */
#include "views/base_dlg_add_modify.h"
#include "views/base_dlg_ok_cancel.h"
#include "views/base_dlg_top_bar.h"
#include "views/dialog_placement.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/user_prompt.h"

namespace {

// Only a press is sent, because QDialog handles Escape on key press.
void PressEsc(QWidget* target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// A dialog whose OK handler validates like the real ones do.
class TCheckedDialog : public TBaseDlgOKCancel {
public:
    enum TMode { Accept, KeepOpen, Throw } Mode = Accept;
    int OKCalls = 0;

protected:
    // Runs the base handler first, then overrides its outcome. KeepOpen resets the modal result to
    // mrNone so the dialog stays up. Throw raises an exception that the click path must catch and
    // show as an error box.
    void btnOKClick() override
    {
        TBaseDlgOKCancel::btnOKClick();
        ++OKCalls;
        if (Mode == KeepOpen)
            SetModalResult(mrNone);
        if (Mode == Throw)
            throw std::runtime_error("名称不能为空");
    }
};

} // namespace

TEST(DialogPlacement, CentredWithTwoFifthsAbove)
{
    // Area 1920x1040, dialog 400x300: x = (1920 - 400) / 2 = 760 and y = (1040 - 300) * 2 / 5 =
    // 296. Two fifths of the spare height lie above the dialog and three fifths below it.
    EXPECT_EQ(TxDialogPlacement::DialogPosition(QRect(0, 0, 1920, 1040), QSize(400, 300)), QPoint(760, 296));
    // (1003 - 300) * 2 / 5 = 281.2 is rounded.
    EXPECT_EQ(TxDialogPlacement::DialogPosition(QRect(0, 0, 801, 1003), QSize(400, 300)), QPoint(200, 281));
    // A dialog larger than the area goes to the area's origin instead of a negative position.
    EXPECT_EQ(TxDialogPlacement::DialogPosition(QRect(0, 0, 300, 200), QSize(400, 300)), QPoint(0, 0));
    // An offset area shifts the result: x = 100 + (800 - 400) / 2 = 300 and y = 50 + (600 - 300) *
    // 2 / 5 = 170.
    EXPECT_EQ(TxDialogPlacement::DialogPosition(QRect(100, 50, 800, 600), QSize(400, 300)), QPoint(300, 170));
}

TEST(DialogPlacement, CaretGoesToTheEnd)
{
    QLineEdit edit(QStringLiteral("abcdef"));
    edit.setCursorPosition(0);
    TxDialogPlacement::MoveCaretToEnd(&edit);
    EXPECT_EQ(edit.cursorPosition(), 6);

    QPlainTextEdit memo(QStringLiteral("第一行\n第二行"));
    TxDialogPlacement::MoveCaretToEnd(&memo);
    // Two lines of 3 characters plus the line break give an end position of 7.
    EXPECT_EQ(memo.textCursor().position(), 7);

    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("下拉"));
    combo.lineEdit()->setCursorPosition(0);
    TxDialogPlacement::MoveCaretToEnd(&combo);
    EXPECT_EQ(combo.lineEdit()->cursorPosition(), 2);

    // Only the exact class name matches; a name one letter off is refused.
    EXPECT_TRUE(TxDialogPlacement::WantsOwnTaskbarButton("TDlgLogin"));
    EXPECT_FALSE(TxDialogPlacement::WantsOwnTaskbarButton("TDlgLogon"));
}

TEST(BaseDlgOKCancel, OkHandlerDecidesWhetherTheDialogCloses)
{
    TScopedPrompt scoped;
    TCheckedDialog dlg;
    EXPECT_EQ(dlg.btnOK->text(), QStringLiteral("确定"));
    EXPECT_EQ(dlg.btnCancel->text(), QStringLiteral("取消"));
    EXPECT_TRUE(dlg.IsFirstActive);
    dlg.show();

    dlg.Mode = TCheckedDialog::KeepOpen;
    dlg.btnOK->click();
    // With KeepOpen, the dialog is still visible after OK.
    EXPECT_TRUE(dlg.isVisible());

    dlg.Mode = TCheckedDialog::Throw;
    dlg.btnOK->click();
    // With Throw, the dialog stays open, and the message appears in exactly one error box behind
    // the standard prefix.
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(scoped.Prompt.History.size(), 1u);
    EXPECT_EQ(scoped.Prompt.History[0].text, QStringLiteral("出现错误提示，内容如下：\r\n名称不能为空"));

    dlg.Mode = TCheckedDialog::Accept;
    dlg.btnOK->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Each of the three clicks reached the handler, whatever its outcome.
    EXPECT_EQ(dlg.OKCalls, 3);
}

TEST(BaseDlgOKCancel, EscClicksCancelAndTheDialogKeepsItsSize)
{
    TBaseDlgOKCancel dlg;
    dlg.resize(320, 200);
    dlg.show();
    // After show, the minimum and maximum both equal the size set before, so the dialog cannot be
    // resized.
    EXPECT_EQ(dlg.minimumSize(), QSize(320, 200));
    EXPECT_EQ(dlg.maximumSize(), QSize(320, 200));
    int cancelled = 0;
    QObject::connect(dlg.btnCancel, &QPushButton::clicked, [&cancelled] { ++cancelled; });
    // Esc goes through btnCancel's click, counted once, and closes with Rejected and mrCancel.
    PressEsc(&dlg);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.ModalResult(), mrCancel);
}

TEST(BaseDlgOKCancel, TopToolbarGetsItsUnifiedLook)
{
    TBaseDlgOKCancel dlg;
    auto* bar = new QFrame(dlg.pnlClient);
    bar->setObjectName(QStringLiteral("pnlTopToolbar"));
    bar->setFrameShape(QFrame::Panel);
    auto* flat = new QToolButton(bar);
    flat->setAutoRaise(true);
    flat->move(10, 0);
    auto* raised = new QToolButton(bar);
    raised->setFixedHeight(22);
    // After styling, the panel loses its frame and is 39 high. The auto-raise button moves to y 4
    // with a height of 29 and a pointing-hand cursor. The non-auto-raise button keeps its fixed
    // 22.
    dlg.UnifyFormStyles_TopBar();
    EXPECT_EQ(bar->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(bar->height(), 39);
    EXPECT_EQ(flat->y(), 4);
    EXPECT_EQ(flat->height(), 29);
    EXPECT_EQ(flat->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(raised->height(), 22);
}

TEST(BaseDlgAddModify, CaptionAndIconByMode)
{
    struct TCase {
        const char* Design;
        const char* Adding;
        const char* Modifying;
        bool Icon;
    };
    // The design caption splits at the first "/": the part before it is the add caption and the
    // rest is the modify caption. A final "/Icon" part sets HasIcon and is dropped, and spaces
    // around the parts are trimmed. Without a slash, both modes use the whole caption. The
    // three-part case shows that only the first slash splits.
    const TCase cases[] = {
        {"创建新文档/编辑/Icon", "创建新文档", "编辑", true},
        {" 增加红包 / 修改 /Icon ", "增加红包", "修改", true},
        {"新建/修改", "新建", "修改", false},
        {"分组管理", "分组管理", "分组管理", false},
        {"分组管理/Icon", "分组管理", "分组管理", true},
        {"甲/乙/丙", "甲", "乙/丙", false},
    };
    for (const TCase& c : cases) {
        const QString design = QString::fromUtf8(c.Design);
        const auto add = TBaseDlgOKCancel_ForAddModify::CaptionForMode(design, true);
        const auto modify = TBaseDlgOKCancel_ForAddModify::CaptionForMode(design, false);
        EXPECT_EQ(add.Caption, QString::fromUtf8(c.Adding)) << c.Design;
        EXPECT_EQ(modify.Caption, QString::fromUtf8(c.Modifying)) << c.Design;
        EXPECT_EQ(add.HasIcon, c.Icon) << c.Design;
    }
}

TEST(BaseDlgAddModify, SettingTheIdentifierShowsTheMode)
{
    TBaseDlgOKCancel_ForAddModify dlg;
    dlg.setWindowTitle(QStringLiteral("创建新文档/编辑/Icon"));
    // ID 0 means add mode: the title becomes the first part and the icon is set.
    dlg.SetModifyingID(0);
    EXPECT_TRUE(dlg.IsAddMode());
    EXPECT_EQ(dlg.AddOrModify(), 0);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("创建新文档"));
    EXPECT_FALSE(dlg.windowIcon().isNull());
    const qint64 addIcon = dlg.windowIcon().cacheKey();

    // The design caption is kept: setting the mode again does not split the shown caption.
    dlg.SetModifyingID(42);
    EXPECT_TRUE(dlg.IsModifyMode());
    EXPECT_EQ(dlg.AddOrModify(), 1);
    EXPECT_EQ(dlg.ModifyingID(), 42);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("编辑"));
    // Each mode has its own icon, so the cache keys differ.
    EXPECT_NE(dlg.windowIcon().cacheKey(), addIcon);
}

TEST(BaseDlgTopBar, CloseAndEscReturnCancel)
{
    TBaseDlgTopBar dlg;
    EXPECT_EQ(dlg.btnClose->text(), QStringLiteral("关闭返回"));
    EXPECT_EQ(dlg.pnlToolbar->height(), 34);
    EXPECT_EQ(dlg.btnClose->cursor().shape(), Qt::PointingHandCursor);
    dlg.show();
    dlg.btnClose->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);

    // The result is set to Accepted before Esc, to show that Esc replaces it with Rejected.
    dlg.setResult(QDialog::Accepted);
    dlg.show();
    PressEsc(&dlg);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}
