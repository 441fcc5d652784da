/*
 * Holds the flag images and the popup menu that inserts separators and dates into a text editor.
 * Sub_PopupMenu_InsertWords remembers the target widget in FCustomMenuForInsertWords and pops the
 * menu; an item then runs InsertWords, which builds the text from the item's object name in
 * InsertWordsText and puts it in through InsertTextInto. An item does nothing useful until that
 * target has been set, and the target stays the same until the next call.
 */
#include "kiblets/007/dm_007.h"

#include "views/db_edit.h"
#include "views/db_memo.h"
#include "kiblets/007/notepad_images.h"
#include "util/tx_date_time.h"
#include "views/menu_images.h"
#include "views/procedure_messages.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <exception>

TDm007::TDm007(QObject* AParent) : QObject(AParent)
{
    ImageList_Flags = new TImageList(this);
    TxNotepadImages::FillFlagImages(ImageList_Flags);

    // The menu has no parent, so the destructor deletes it.
    PopupMenu_InsertWords = new QMenu();
    PopupMenu_InsertWords->setObjectName(QStringLiteral("PopupMenu_InsertWords"));
    auto add = [this](const char* AName, const QString& ACaption) {
        QAction* a = PopupMenu_InsertWords->addAction(ACaption);
        a->setObjectName(QLatin1String(AName));
        connect(a, &QAction::triggered, this, [this, a] {
            // An exception from inserting is shown in a box owned by the target widget.
            try {
                InsertWords(a);
            } catch (const std::exception& e) {
                TProcedure::ShowExceptionBox(e, FCustomMenuForInsertWords);
            }
        });
        return a;
    };
    // Items at both ends of the menu share a prefix and differ only by the trailing 1 or 2, so
    // InsertWordsText gives them the same text by matching the prefix.
    popInsertSpliterLongEqual1 = add("popInsertSpliterLongEqual1", QStringLiteral("插入分隔符 ===================="));
    popInsertSpliterLongMinus1 = add("popInsertSpliterLongMinus1", QStringLiteral("插入分隔符 --------------------"));
    popInsertSpliterShortMinus1 = add("popInsertSpliterShortMinus1", QStringLiteral("插入分隔符 ----------"));
    PopupMenu_InsertWords->addSeparator();
    popInsertDateTime = add("popInsertDateTime", QStringLiteral("插入日期时间"));
    popInsertDate = add("popInsertDate", QStringLiteral("插入日期"));
    PopupMenu_InsertWords->addSeparator();
    popInsertDateTimeWithBracket = add("popInsertDateTimeWithBracket", QStringLiteral("插入【日期时间】"));
    popInsertDateWithBracket = add("popInsertDateWithBracket", QStringLiteral("插入【日期】"));
    PopupMenu_InsertWords->addSeparator();
    popInsertSpliterShortMinus2 = add("popInsertSpliterShortMinus2", QStringLiteral("插入分隔符 ----------"));
    popInsertSpliterLongMinus2 = add("popInsertSpliterLongMinus2", QStringLiteral("插入分隔符 --------------------"));
    popInsertSpliterLongEqual2 = add("popInsertSpliterLongEqual2", QStringLiteral("插入分隔符 ===================="));
}

TDm007::~TDm007()
{
    delete PopupMenu_InsertWords;
}

void TDm007::Sub_PopupMenu_InsertWords(QWidget* ACustomMemo, QWidget* ASender)
{
    FCustomMenuForInsertWords = ACustomMemo;
    // Focus goes back to the target before the menu opens, so the text lands at its cursor.
    if (ACustomMemo)
        ACustomMemo->setFocus();
    // The menu opens under the sending control when there is one, otherwise under the target.
    TProcedure::PopupUnderControl(PopupMenu_InsertWords, ASender ? ASender : ACustomMemo);
}

QString TDm007::InsertWordsText(const QString& AItemName, TDateTime ANow)
{
    const QString date = TxDateTime::FormatDateTime(QStringLiteral("yyyy-mm-dd"), ANow);
    const QString dateTime = TxDateTime::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), ANow);
    const QString lineBreak = QStringLiteral("\n");
    if (AItemName.startsWith(QLatin1String("popInsertSpliterLongEqual")))
        return QString(100, u'=') + lineBreak;
    if (AItemName.startsWith(QLatin1String("popInsertSpliterLongMinus")))
        return QString(100, u'-') + lineBreak;
    if (AItemName.startsWith(QLatin1String("popInsertSpliterShortMinus")))
        return QString(30, u'-') + lineBreak;
    // The two plain items are crossed over in the menu as it has always been: "插入日期时间"
    // gives the date alone and "插入日期" the date with the time.
    if (AItemName == QLatin1String("popInsertDateTime"))
        return date;
    if (AItemName == QLatin1String("popInsertDate"))
        return dateTime;
    if (AItemName == QLatin1String("popInsertDateTimeWithBracket"))
        return QStringLiteral("【%1】").arg(dateTime) + lineBreak;
    if (AItemName == QLatin1String("popInsertDateWithBracket"))
        return QStringLiteral("【%1】").arg(date) + lineBreak;
    // An unknown object name gives an empty string, which InsertWords leaves out.
    return QString();
}

void TDm007::InsertWords(QAction* AItem)
{
    if (!AItem)
        return;
    // Dates and times are taken from the shared clock at the moment the item is chosen.
    const QString text = InsertWordsText(AItem->objectName(), TxClock::Now());
    if (!text.isEmpty())
        InsertTextInto(FCustomMenuForInsertWords, text);
}

bool TDm007::InsertTextInto(QWidget* ATarget, const QString& AText)
{
    // Without a target nothing is inserted, so an item chosen before any target was set does
    // nothing.
    if (!ATarget)
        return false;
    // Data-aware editors take the text into their row: the row goes into edit mode first.
    if (auto* memo = qobject_cast<TDBMemo*>(ATarget))
        memo->DataLink()->Edit();
    else if (auto* edit = qobject_cast<TDBEdit*>(ATarget))
        edit->DataLink()->Edit();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(ATarget)) {
        // A read-only editor refuses the text and the call returns false.
        if (plain->isReadOnly())
            return false;
        plain->setFocus();
        QTextCursor cursor = plain->textCursor();
        // insertText replaces any selected text; setting the cursor back leaves the caret after
        // the inserted text.
        cursor.insertText(AText);
        plain->setTextCursor(cursor);
        plain->ensureCursorVisible();
        return true;
    }
    if (auto* line = qobject_cast<QLineEdit*>(ATarget)) {
        if (line->isReadOnly())
            return false;
        line->setFocus();
        QString single = AText;
        // A line edit cannot hold line breaks, so they are removed: a bracketed date then goes in
        // without its trailing break; insert also replaces any selection.
        single.remove(u'\n');
        line->insert(single);
        return true;
    }
    // Widgets of any other type get nothing and the call returns false.
    return false;
}
