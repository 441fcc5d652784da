/*
 * Lets the user settle a note whose save collided with someone else's save or deletion, and then
 * carries out that choice. Resolve reads the stored note again and skips the question when the
 * stored text already equals the user's. Otherwise it shows the side-by-side dialog through Show
 * and applies the answer with T007NoteStore. It repeats when "keep mine" collides once more.
 * Choosing Later, or an unattended close, writes nothing and returns false, so the caller keeps
 * its edit.
 */
#include "kiblets/007/dlg_007_article_conflict.h"

#include "data/dataset.h"
#include "data/field.h"
#include "host/program_closing.h"
#include "host/ui_fonts.h"
#include "util/tdatetime.h"
#include "util/tx_date_time.h"
#include "views/note_text.h"
#include "views/procedure_messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPlainTextEdit* ReadOnlyText(QWidget* AParent, const QString& AName, const QString& AStoredText)
{
    auto* memo = new QPlainTextEdit(AParent);
    memo->setObjectName(AName);
    memo->setReadOnly(true);
    // The stored text goes through TxNoteText, so line breaks appear in editor form.
    TxNoteText::SetEditorText(memo, AStoredText);
    return memo;
}

QLineEdit* ReadOnlyLine(QWidget* AParent, const QString& AName, const QString& AText)
{
    auto* edit = new QLineEdit(AText, AParent);
    edit->setObjectName(AName);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TDlg007ArticleConflict::TDlg007ArticleConflict(const QString& AMyTitle, const QString& AMyContent,
                                               const T007StoredText& ATheirs, QWidget* AOwner)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("Dlg007ArticleConflict"));
    setWindowTitle(QStringLiteral("文档已被其他人修改"));
    setFont(TxUiFonts::Song(9));
    setSizeGripEnabled(true);
    resize(860, 520);

    auto* v = new QVBoxLayout(this);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    // Found false means the stored row no longer exists.
    lblInfo->setText(ATheirs.Found
                         ? QStringLiteral("这篇文档在您编辑期间已被其他人修改并保存。两份内容都在下面，请选择如何保存：")
                         : QStringLiteral("这篇文档在您编辑期间已被其他人删除。您的修改在下面，请选择如何处理："));
    v->addWidget(lblInfo);

    auto* texts = new QGridLayout;
    auto* lblMine = new QLabel(QStringLiteral("我的修改"), this);
    lblMine->setObjectName(QStringLiteral("lblMine"));
    // With no update time above 0, the caption names no time.
    const QString when = ATheirs.UpdateDateTime > 0
        ? TxDateTime::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), ATheirs.UpdateDateTime)
        : QString();
    lblTheirs = new QLabel(ATheirs.Found ? (when.isEmpty() ? QStringLiteral("对方保存的内容")
                                                           : QStringLiteral("对方保存的内容（%1）").arg(when))
                                         : QStringLiteral("对方已删除这篇文档"),
                           this);
    lblTheirs->setObjectName(QStringLiteral("lblTheirs"));
    EditMyTitle = ReadOnlyLine(this, QStringLiteral("EditMyTitle"), AMyTitle);
    EditTheirTitle = ReadOnlyLine(this, QStringLiteral("EditTheirTitle"), ATheirs.Title);
    MemoMine = ReadOnlyText(this, QStringLiteral("MemoMine"), AMyContent);
    MemoTheirs = ReadOnlyText(this, QStringLiteral("MemoTheirs"), ATheirs.Content);
    texts->addWidget(lblMine, 0, 0);
    texts->addWidget(lblTheirs, 0, 1);
    texts->addWidget(EditMyTitle, 1, 0);
    texts->addWidget(EditTheirTitle, 1, 1);
    texts->addWidget(MemoMine, 2, 0);
    texts->addWidget(MemoTheirs, 2, 1);
    texts->setRowStretch(2, 1);
    // For a deleted note, the other side shows only its label.
    EditTheirTitle->setVisible(ATheirs.Found);
    MemoTheirs->setVisible(ATheirs.Found);
    v->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    btnKeepMine = new QPushButton(QStringLiteral("保留我的"), this);
    btnKeepMine->setObjectName(QStringLiteral("btnKeepMine"));
    btnKeepMine->setToolTip(QStringLiteral("用我的修改替换对方保存的内容"));
    // Either caption leads to KeepTheirs; for a deleted note that means dropping the user's
    // changes.
    btnKeepTheirs = new QPushButton(ATheirs.Found ? QStringLiteral("保留对方的") : QStringLiteral("放弃我的修改"), this);
    btnKeepTheirs->setObjectName(QStringLiteral("btnKeepTheirs"));
    btnKeepTheirs->setToolTip(QStringLiteral("放弃我的修改，显示对方保存的内容"));
    btnSaveAsNew = new QPushButton(QStringLiteral("另存为新文档"), this);
    btnSaveAsNew->setObjectName(QStringLiteral("btnSaveAsNew"));
    btnSaveAsNew->setToolTip(QStringLiteral("把我的修改保存为同一分组中的一篇新文档，对方的内容保持不变"));
    btnLater = new QPushButton(QStringLiteral("稍后决定"), this);
    btnLater->setObjectName(QStringLiteral("btnLater"));
    btnLater->setToolTip(QStringLiteral("什么也不保存，修改的内容仍然保留在编辑框中"));
    // A deleted note cannot be written over; its text is saved as a new note instead.
    btnKeepMine->setVisible(ATheirs.Found);
    buttons->addWidget(btnKeepMine);
    buttons->addWidget(btnKeepTheirs);
    buttons->addWidget(btnSaveAsNew);
    buttons->addStretch(1);
    buttons->addWidget(btnLater);
    v->addLayout(buttons);
    // Enter alone never picks a side.
    for (QPushButton* b : {btnKeepMine, btnKeepTheirs, btnSaveAsNew, btnLater})
        b->setAutoDefault(false);

    connect(btnKeepMine, &QPushButton::clicked, this, [this] { Choose(T007ConflictChoice::KeepMine); });
    connect(btnKeepTheirs, &QPushButton::clicked, this, [this] { Choose(T007ConflictChoice::KeepTheirs); });
    connect(btnSaveAsNew, &QPushButton::clicked, this, [this] { Choose(T007ConflictChoice::SaveAsNew); });
    // Later is a plain reject, so Show maps it, like Esc and the close button, to
    // T007ConflictChoice::Later.
    connect(btnLater, &QPushButton::clicked, this, &QDialog::reject);
}

void TDlg007ArticleConflict::Choose(T007ConflictChoice AChoice)
{
    // The choice is recorded before accept, so Show can read it after exec returns.
    FChoice = AChoice;
    accept();
}

T007ConflictChoice TDlg007ArticleConflict_UI::Show(QWidget* AOwner, const QString& AMyTitle, const QString& AMyContent,
                                                   const T007StoredText& ATheirs)
{
    // Nobody is there to choose (the program is ending on a signal or a logout): decided later,
    // nothing written; closing keeps the text as a draft.
    if (TxProgramClosing::Unattended())
        return T007ConflictChoice::Later;
    TDlg007ArticleConflict dlg(AMyTitle, AMyContent, ATheirs, AOwner);
    // Any way of leaving other than the three choice buttons counts as Later.
    if (dlg.exec() != QDialog::Accepted)
        return T007ConflictChoice::Later;
    return dlg.Choice();
}

bool TDlg007ArticleConflict_UI::Resolve(QWidget* AOwner, TDataSet* AQuery, const T007NoteStore& AStore,
                                        int* ANewArticleID)
{
    // The output is reset first, so callers see 0 unless a new note was actually created.
    if (ANewArticleID)
        *ANewArticleID = 0;
    // Without a query in edit state nothing is pending, and that counts as resolved.
    if (!AQuery || AQuery->State() != dsEdit)
        return true;
    // The user's side is read once from the query. Every read of the stored note in the loop is
    // compared against these values.
    const int id = AQuery->FieldByName(T007NoteStore::KeyFieldName())->AsInteger();
    const QString myTitle = AQuery->FieldByName(QStringLiteral("Title"))->AsString();
    const QString myContent = AQuery->FieldByName(QStringLiteral("Content"))->AsString();
    // A conflict again after "keep mine" (a third save in between) asks again with that text.
    for (;;) {
        T007StoredText theirs;
        TDbError error;
        // If the stored note cannot be read, the error is shown and the edit is kept by returning
        // false.
        if (!AStore.ReadStoredText(id, theirs, &error)) {
            TProcedure::ShowDbError(error, AOwner, QStringLiteral("文档保存失败，修改的内容仍然保留在编辑框中："));
            return false;
        }
        // A save whose answer was lost on the way (the server went away at the commit) finds its
        // own text stored: there is nothing to choose.
        if (theirs.Found && theirs.Title == myTitle && TxNoteText::IsSameText(theirs.Content, myContent))
            return T007NoteStore::KeepTheirs(AQuery);
        switch (Show(AOwner, myTitle, myContent, theirs)) {
        case T007ConflictChoice::Later:
            return false;
        case T007ConflictChoice::KeepTheirs:
            // A failed KeepTheirs falls through to the shared error message after the switch.
            if (T007NoteStore::KeepTheirs(AQuery, &error))
                return true;
            break;
        case T007ConflictChoice::KeepMine:
            // On a fresh conflict, meaning another save since the read, the loop reads the stored
            // note again and asks again. Other failures go to the error message.
            if (AStore.KeepMine(AQuery, theirs, TxClock::Now(), &error))
                return true;
            if (error.Kind == TDbErrorKind::Conflict)
                continue;
            break;
        case T007ConflictChoice::SaveAsNew: {
            // A positive ID means success and is reported through ANewArticleID when the caller
            // asked for it.
            const int newID = AStore.SaveMineAsNew(AQuery, TxClock::Now(), &error);
            if (newID > 0) {
                if (ANewArticleID)
                    *ANewArticleID = newID;
                return true;
            }
            break;
        }
        }
        // Every failed choice other than a repeated conflict ends here, with false and the user's
        // text left in the query.
        TProcedure::ShowDbError(error, AOwner, QStringLiteral("文档保存失败，修改的内容仍然保留在编辑框中："));
        return false;
    }
}
