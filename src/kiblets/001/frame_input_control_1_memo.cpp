/*
 * Implements the free-text mode: a plain text editor with one value per line, which TMemoStat
 * turns into a count, a total and a list of invalid lines. Every text change restarts the base
 * timer. The reformatting commands (align, group, sort, clear) go through ReplaceMemoText, so each
 * change is a single undo step. Stored input uses CR LF breaks while the editor holds LF, and the
 * conversion is done here in both directions.
 */
#include "kiblets/001/frame_input_control_1_memo.h"

#include "kiblets/001/dlg_sum1_sort.h"
#include "kiblets/001/sum_text_utils.h"
#include "views/timed_steps.h"
#include "platform/user_prompt.h"
#include "util/tx_str.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each LF becomes CR LF; for example, three lines give two CR LF pairs.
QString ToStoredText(const QString& AEditorText)
{
    QString text = AEditorText;
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString ToEditorText(const QString& AStoredText)
{
    QString text = AStoredText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QFont FixedPitchFont(const QFont& ABase)
{
    QFont font = ABase;
    // Columns of digits line up only in a fixed-pitch face with double-width Chinese.
    font.setFamilies({QStringLiteral("NSimSun"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei Mono"),
                      QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    // At least 11 points, otherwise two above the base: a base of 9 gives 11 and a base of 12
    // gives 14. A font sized in pixels reports -1 points and so also gets 11.
    font.setPointSize(qMax(11, ABase.pointSize() + 2));
    return font;
}

} // namespace

// Mode 1 with a 20 delay. The toolbar buttons appear in the order they are added.
TFrameInputControl_1_Memo::TFrameInputControl_1_Memo(QWidget* AParent) : TFrameInputControl_0_Base(1, 20, AParent)
{
    setObjectName(QStringLiteral("FrameInputControl_1_Memo"));
    btnAlign = AddToolButton(QStringLiteral("btnAlign"), QStringLiteral("对齐"));
    btnClear = AddToolButton(QStringLiteral("btnClear"), QStringLiteral("清空"));
    btnCopy = AddToolButton(QStringLiteral("btnCopy"), QStringLiteral("复制"));
    btnMore = AddToolButton(QStringLiteral("btnMore"), QStringLiteral("更多"));
    btnDemo = AddToolButton(QStringLiteral("btnDemo"), QStringLiteral("填写演示数据"));
    TxToolGlyphs::Dress(btnAlign, TxToolGlyphs::Align, QStringLiteral("数字左对齐或右对齐（再点一次换回）"));
    TxToolGlyphs::Dress(btnClear, TxToolGlyphs::Clear, QStringLiteral("清空全部数据，重新开始"));
    TxToolGlyphs::Dress(btnCopy, TxToolGlyphs::Copy, QStringLiteral("把数据和合计复制到剪贴板"));
    TxToolGlyphs::Dress(btnMore, TxToolGlyphs::More, QStringLiteral("分组、左右对齐、排序"));
    TxToolGlyphs::Dress(btnDemo, TxToolGlyphs::Demo, QStringLiteral("填入一组演示数据，看看怎么用"));

    auto* editor = new QWidget(layoutClient);
    auto* layout = new QVBoxLayout(editor);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(2);
    lblCaption = new QLabel(QStringLiteral("一行一个数据，自动累加求和"), editor);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    FMemo = new QPlainTextEdit(editor);
    FMemo->setObjectName(QStringLiteral("Memo1"));
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemo->setFont(FixedPitchFont(FMemo->font()));
    layout->addWidget(lblCaption);
    layout->addWidget(FMemo, 1);
    SetEditor(editor);

    PopupMenuMore = new QMenu(this);
    PopupMenuMore->setObjectName(QStringLiteral("PopupMenuMore"));
    // Each entry becomes a More item that calls GroupBy with its N. The last entry, with N 0,
    // removes grouping.
    const struct {
        const char* Name;
        const char* Caption;
        int N;
    } groups[] = {{"popGroup2", "分组（2行一组）", 2},  {"popGroup3", "分组（3行一组）", 3},
                  {"popGroup4", "分组（4行一组）", 4},  {"popGroup5", "分组（5行一组）", 5},
                  {"popGroup10", "分组（10行一组）", 10}, {"popGroup0", "不分组", 0}};
    for (const auto& g : groups) {
        QAction* a = PopupMenuMore->addAction(QString::fromUtf8(g.Caption));
        a->setObjectName(QLatin1String(g.Name));
        const int n = g.N;
        connect(a, &QAction::triggered, this, [this, n] { TProcedure::Guarded(this, [this, n] { GroupBy(n); }); });
    }
    PopupMenuMore->addSeparator();
    // Adds a More item bound to a member function pointer, run through the same guarded wrapper as
    // the buttons.
    auto item = [this](const char* AName, const QString& ACaption, void (TFrameInputControl_1_Memo::*AClick)()) {
        QAction* a = PopupMenuMore->addAction(ACaption);
        a->setObjectName(QLatin1String(AName));
        connect(a, &QAction::triggered, this,
                [this, AClick] { TProcedure::Guarded(this, [this, AClick] { (this->*AClick)(); }); });
    };
    item("popAlignLeft", QStringLiteral("左对齐"), &TFrameInputControl_1_Memo::AlignLeft);
    item("popAlignRight", QStringLiteral("右对齐"), &TFrameInputControl_1_Memo::AlignRight);
    PopupMenuMore->addSeparator();
    QAction* asc = PopupMenuMore->addAction(QStringLiteral("排序（从小到大）"));
    asc->setObjectName(QStringLiteral("popSortAsc"));
    connect(asc, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { SortBy(true); }); });
    QAction* desc = PopupMenuMore->addAction(QStringLiteral("排序（从大到小）"));
    desc->setObjectName(QStringLiteral("popSortDesc"));
    connect(desc, &QAction::triggered, this, [this] { TProcedure::Guarded(this, [this] { SortBy(false); }); });

    auto click = [this](QToolButton* AButton, void (TFrameInputControl_1_Memo::*AClick)()) {
        connect(AButton, &QToolButton::clicked, this,
                [this, AClick] { TProcedure::Guarded(this, [this, AClick] { (this->*AClick)(); }); });
    };
    click(btnAlign, &TFrameInputControl_1_Memo::btnAlignClick);
    click(btnClear, &TFrameInputControl_1_Memo::btnClearClick);
    click(btnCopy, &TFrameInputControl_1_Memo::btnCopyClick);
    click(btnMore, &TFrameInputControl_1_Memo::btnMoreClick);
    click(btnDemo, &TFrameInputControl_1_Memo::btnDemoClick);
    // Any text change, whether typed or made by a command or a demo step, restarts the timer, so a
    // burst of changes yields one recalculation.
    connect(FMemo, &QPlainTextEdit::textChanged, this, [this] { RestartTimer(); });
}

bool TFrameInputControl_1_Memo::DoSum()
{
    // The statistics are recomputed from the whole text each time.
    FStat.Stat_ByMemoText(FMemo->toPlainText());
    FSumResult.Reset();
    FSumResult.NumberCount = FStat.GetNumberCount();
    FSumResult.SumValue = FStat.GetSumValue();
    // In this mode SumQty is the line count, which matches what GetSumQtyForRecord stores.
    FSumResult.SumQty = FSumResult.NumberCount;
    // The count and total of the valid lines are kept even when some lines fail, so a save still
    // records them. Only IsSuccess and ErrorRows mark the failure.
    if (FStat.GetIsExistError()) {
        FSumResult.IsSuccess = false;
        FSumResult.ErrorRows = FStat.FErrorList.GetLineIndexs();
    }
    return FSumResult.IsSuccess;
}

void TFrameInputControl_1_Memo::AfterDisplay()
{
    QPalette palette = FMemo->palette();
    // The palette is set on both outcomes, so the text turns black again once the errors are gone.
    palette.setColor(QPalette::Text, FSumResult.IsSuccess ? Qt::black : Qt::red);
    FMemo->setPalette(palette);
    if (!FSumResult.IsSuccess)
        TProcedure::ShowHintText(FMemo, QStringLiteral("第%1行发现无效数字！").arg(FSumResult.ErrorRows), 1500,
                                 MsgFlags::IconWarning);
}

QString TFrameInputControl_1_Memo::GetInputValuesText() const
{
    return ToStoredText(FMemo->toPlainText());
}

void TFrameInputControl_1_Memo::SetInputValuesText(const QString& AText)
{
    // setPlainText also clears the editor's undo history, so loaded input cannot be undone back
    // into the former text.
    FMemo->setPlainText(ToEditorText(AText));
}

QString TFrameInputControl_1_Memo::GetInputValuesDesc() const
{
    QStringList parts;
    for (QString line : TxStr::SplitLines(FMemo->toPlainText())) {
        // Question marks are removed and blank lines dropped. Example: 100, an empty line and 200
        // give 100，200.
        line.remove(QLatin1Char('?'));
        line = xTrim(line);
        if (!line.isEmpty())
            parts << line;
    }
    // Cut to 200 characters here; FillRecord cuts it again to the entity limit.
    return parts.join(QStringLiteral("，")).left(200);
}

bool TFrameInputControl_1_Memo::Check_IsEmpty()
{
    // Text made only of whitespace counts as empty, and the box explains why the save stops.
    if (!xTrim(FMemo->toPlainText()).isEmpty())
        return false;
    TProcedure::MsgBox(this, QStringLiteral("内容为空，不能保存！"), MsgFlags::IconStop, QStringLiteral("保存"));
    return true;
}

void TFrameInputControl_1_Memo::FocusEditor()
{
    FMemo->setFocus();
}

void TFrameInputControl_1_Memo::HideButtonsForReview()
{
    // Besides the save button, review also hides clearing and demo data; align, copy and More
    // stay.
    TFrameInputControl_0_Base::HideButtonsForReview();
    btnClear->hide();
    btnDemo->hide();
}

bool TFrameInputControl_1_Memo::ReplaceMemoText(const QString& AText)
{
    // Equal text returns early, so no empty undo step is made, no textChanged is sent and no
    // recalculation runs.
    if (AText == FMemo->toPlainText())
        return false;
    // One edit step, so Ctrl+Z brings the former text back.
    QTextCursor cursor(FMemo->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(AText);
    cursor.endEditBlock();
    return true;
}

void TFrameInputControl_1_Memo::btnAlignClick()
{
    ReplaceMemoText(TMyUtils::GetText_AlignToggle(FMemo->toPlainText()));
    // After aligning, the cursor goes to the start.
    FMemo->moveCursor(QTextCursor::Start);
}

void TFrameInputControl_1_Memo::btnClearClick()
{
    ReplaceMemoText(QString());
    FMemo->setFocus();
    TProcedure::ShowHintText(FMemo, QStringLiteral("已经清空！"));
}

void TFrameInputControl_1_Memo::btnCopyClick()
{
    // An empty editor copies nothing and shows no hint; text made only of spaces is still copied.
    if (FMemo->toPlainText().isEmpty())
        return;
    // The whole text stays selected after copying.
    FMemo->selectAll();
    FMemo->copy();
    TProcedure::ShowHintText(FMemo, QStringLiteral("成功复制到剪贴板！"));
}

void TFrameInputControl_1_Memo::btnMoreClick()
{
    TProcedure::PopupUnderControl(PopupMenuMore, btnMore);
}

void TFrameInputControl_1_Memo::GroupBy(int N)
{
    ReplaceMemoText(TMyUtils::GetText_GroupN(FMemo->toPlainText(), N));
}

void TFrameInputControl_1_Memo::AlignLeft()
{
    ReplaceMemoText(TMyUtils::GetText_AlignLeft(FMemo->toPlainText()));
}

void TFrameInputControl_1_Memo::AlignRight()
{
    ReplaceMemoText(TMyUtils::GetText_AlignRight(FMemo->toPlainText()));
}

void TFrameInputControl_1_Memo::SortBy(bool AAscending)
{
    QString sorted;
    // The dialog gives the sorted text only when accepted; otherwise the memo is left as it is.
    if (TDlgSum1Sort::UI_Show(this, FMemo->toPlainText(), AAscending, sorted))
        ReplaceMemoText(sorted);
}

void TFrameInputControl_1_Memo::btnDemoClick()
{
    // Asks only when the memo holds non-blank text; any answer but Yes leaves the text alone.
    if (!xTrim(FMemo->toPlainText()).isEmpty()
        && TProcedure::MsgBox(this, QStringLiteral("清空当前内容，填写示范数据？"), MsgFlags::YesNo | MsgFlags::IconQuestion)
               != MsgAnswer::Yes)
        return;
    // Clearing and recalculating at once show the empty state before the queued steps run.
    ReplaceMemoText(QString());
    CalcAndDisplay();
    // The sum builds up line by line where the user can watch it; keys and clicks wait.
    FSteps->Then(200, [this] { FMemo->setFocus(); });
    // Nine steps append 100 through 900. The first runs with 0 after the focus step and the rest
    // are queued with 100 each. Each insert restarts the timer, so the total reaches 4500 over 9
    // lines.
    for (int i = 1; i <= 9; ++i) {
        FSteps->Then(i == 1 ? 0 : 100, [this, i] {
            QTextCursor cursor = FMemo->textCursor();
            cursor.movePosition(QTextCursor::End);
            // A newline goes before every value but the first, so the text ends on 900 without an
            // empty last line.
            cursor.insertText((i > 1 ? QStringLiteral("\n") : QString()) + QString::number(i * 100));
            FMemo->setTextCursor(cursor);
        });
    }
    FSteps->Start();
}
