// Nothing typed is lost: drafts of the pane and the note dialog, what the next start offers back,
// discarding only on the user's word, and closing with a change the database refuses.
#include "notepad_fixture.h"

#include "host/program_closing.h"
#include "kiblets/007/dlg_007_article.h"
#include "kiblets/007/dlg_007_article_conflict.h"
#include "kiblets/007/dlg_007_article_property.h"
#include "kiblets/007/draft_recovery.h"
#include "kiblets/007/note_drafts.h"
#include "kiblets/007/note_store.h"
#include "views/db_edit.h"
#include "views/db_memo.h"
#include "views/note_text.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

namespace {

QString EditorText(QPlainTextEdit* AEditor)
{
    return TxNoteText::ToStoredText(TxNoteText::EditorText(AEditor));
}

// Counts the conflict dialog's appearances, however briefly it stays.
struct TShowCounter : QObject {
    TShowCounter() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Show && qobject_cast<TDlg007ArticleConflict*>(AWatched))
            ++Count;
        return false;
    }
    int Count = 0;
};

} // namespace

class NotepadDrafts : public TNotepadFixture {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        TNotepadFixture::SetUp();
        if (HasFatalFailure())
            return;
        Drafts007->SetDatabasePath(Folder() + QStringLiteral("/mini007.fdb"));
        QDir(Drafts007->FallbackFolder()).removeRecursively();
        QDir(Drafts007->TempFolder()).removeRecursively();
    }
    void TearDown() override
    {
        if (Drafts007) {
            QDir(Drafts007->FallbackFolder()).removeRecursively();
            QDir(Drafts007->TempFolder()).removeRecursively();
        }
        TxProgramClosing::Reset();
        TNotepadFixture::TearDown();
        QStandardPaths::setTestModeEnabled(false);
    }

    // The draft on the disk under that key, once everything typed so far has been written.
    std::optional<T007NoteDraft> Draft(const QString& AKey)
    {
        Drafts007->Flush();
        QFile f(Drafts007->Folder() + u'/' + AKey + Tx007DraftFile::Suffix());
        T007NoteDraft d;
        if (!f.open(QIODevice::ReadOnly) || !Tx007DraftFile::Decode(f.readAll(), d))
            return std::nullopt;
        return d;
    }
    QStringList DraftKeys()
    {
        QStringList keys;
        for (const T007Drafts::TFound& f : Drafts007->Scan().Drafts)
            keys << f.Draft.Key;
        return keys;
    }
    // A draft an earlier run of the program left.
    void PutDraft(int AArticleID, int AGroupID, const QString& ATitle, const QString& AContent, TDateTime ASavedAt,
                  const QString& AKey = QString(), const QString& ANotebook = QString())
    {
        T007Drafts earlier;
        earlier.SetDatabasePath(Drafts007->DatabasePath());
        earlier.SetNotebookIdentity(ANotebook);
        T007NoteDraft d;
        d.Key = AKey.isEmpty() ? T007NoteDraft::KeyForNote(AArticleID) : AKey;
        d.ArticleID = AArticleID;
        d.GroupID = AGroupID;
        d.Title = ATitle;
        d.Content = AContent;
        d.SavedAt = ASavedAt;
        d.BaseUpdateDateTime = Day0 - 5;
        d.Origin = QStringLiteral("pane");
        ASSERT_TRUE(earlier.WriteNow(d));
    }
    // The database refuses to change notes from now on, as a full disk would.
    void RefuseNoteWrites()
    {
        Exec(QStringLiteral("create exception E_TEST_NO_SPACE 'could not write: disk full'"));
        Exec(QStringLiteral("create trigger T_TEST_NO_SPACE for T_007_ARTICLE before update as begin "
                            "exception E_TEST_NO_SPACE; end"));
    }
    std::vector<TScriptedPrompt::Asked> Asked() const { return FPrompt.Prompt.History; }
    TScriptedPrompt& Prompt() { return FPrompt.Prompt; }
};

TEST_F(NotepadDrafts, ThePaneKeepsADraftThatSavingOrGivingUpRemoves)
{
    AddNote(1, 2, QStringLiteral("一"), QStringLiteral("甲"));
    StartForm();
    TypeInto(Pane->FRichEdit, QStringLiteral("新\n"));
    auto draft = Draft(QStringLiteral("note-1"));
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->Title, QStringLiteral("一"));
    EXPECT_EQ(draft->Content, QStringLiteral("新\r\n甲"));
    EXPECT_EQ(draft->GroupID, 2);
    EXPECT_DOUBLE_EQ(draft->BaseUpdateDateTime, Day0 - 5);
    // The draft is no save: the note and its time stamp are as they were.
    EXPECT_EQ(Stored(1).Content, QStringLiteral("甲"));
    EXPECT_DOUBLE_EQ(Stored(1).Update, Day0 - 5);

    Pane->btnSave->click();
    EXPECT_EQ(Stored(1).Content, QStringLiteral("新\r\n甲"));
    EXPECT_FALSE(Draft(QStringLiteral("note-1")));

    // "取消修改" asks first: No keeps the text and its draft, Yes gives both up.
    TypeInto(Pane->EditTitle, QStringLiteral("号"));
    Prompt().ChoiceAnswers = {1, 0};   // "继续编辑", then "放弃修改"
    Pane->btnCancelModify->click();
    ASSERT_EQ(Asked().size(), 1);
    EXPECT_TRUE(Asked().back().text.contains(QStringLiteral("放弃"))) << qPrintable(Asked().back().text);
    EXPECT_EQ(Pane->EditTitle->text(), QStringLiteral("号一"));
    ASSERT_TRUE(Draft(QStringLiteral("note-1")));
    Pane->btnCancelModify->click();
    EXPECT_EQ(Pane->EditTitle->text(), QStringLiteral("一"));
    EXPECT_FALSE(Draft(QStringLiteral("note-1")));
    EXPECT_EQ(Stored(1).Title, QStringLiteral("一"));

    // Nothing changed: nothing to ask.
    Pane->btnCancelModify->click();
    EXPECT_EQ(Asked().size(), 2);

    // A title typed in the property dialog and left pending by its "取消" is kept the same way.
    WhenModal([](QWidget* w) {
        auto* dlg = qobject_cast<TDlg007ArticleProperty*>(w);
        ASSERT_NE(dlg, nullptr);
        TypeInto(dlg->EditTitle, QStringLiteral("属"));
        dlg->btnCancel->click();
    });
    Grid->ShowPropertyDialog();
    draft = Draft(QStringLiteral("note-1"));
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->Title, List()->FieldByName(QStringLiteral("Title"))->AsString());
    EXPECT_NE(draft->Title, QStringLiteral("一"));

    // Deleting the note (Yes to the question) takes its draft along: nothing to offer later.
    Prompt().Answers = {MsgAnswer::Yes};
    EXPECT_TRUE(Grid->Sub_DeleteRecord());
    EXPECT_FALSE(Draft(QStringLiteral("note-1")));
}

TEST_F(NotepadDrafts, TheNextStartOffersEachDraftAndDoesWhatTheUserSays)
{
    AddNote(1, 1, QStringLiteral("一"), QStringLiteral("甲"));
    AddNote(2, 1, QStringLiteral("二"), QStringLiteral("乙"));
    AddNote(3, 1, QStringLiteral("三"), QStringLiteral("丙"));
    AddNote(5, 1, QStringLiteral("五"), QStringLiteral("戊\r\n"));
    PutDraft(1, 1, QStringLiteral("一改"), QStringLiteral("甲改"), Day0 - 0.5);     // restored
    PutDraft(2, 1, QStringLiteral("二"), QStringLiteral("乙改"), Day0 - 0.4);       // discarded
    PutDraft(3, 1, QStringLiteral("三"), QStringLiteral("丙改"), Day0 - 0.3);       // left for later
    PutDraft(8, 2, QStringLiteral("八"), QStringLiteral("note deleted since"), Day0 - 0.2);   // a new note, its group
    PutDraft(0, 9, QStringLiteral("新"), QStringLiteral("never saved, group gone"), Day0 - 0.1,
             T007NoteDraft::NewKey());                                                   // a new note, first group
    PutDraft(5, 1, QStringLiteral("五"), QStringLiteral("戊\n"), Day0 - 0.05);      // same as stored: no question
    // A damaged file: reported and kept aside, never read.
    {
        QFile f(Drafts007->Folder() + QStringLiteral("/note-2x.draft"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        T007NoteDraft cut;
        cut.Key = QStringLiteral("note-2x");
        cut.ArticleID = 2;
        f.write(Tx007DraftFile::Encode(cut).left(40));
    }
    const TDateTime now = Day0 + 0.25;
    TxClock::SetFixedNow(now);
    Prompt().ChoiceAnswers = {0, 1, 2, 0, 0};
    StartForm();
    ASSERT_TRUE(WaitFor([this] { return Asked().size() == 6; })) << Asked().size();

    EXPECT_EQ(Asked().front().kind, QStringLiteral("message"));
    EXPECT_TRUE(Asked().front().text.contains(QStringLiteral("damaged/note-2x.draft")))
        << qPrintable(Asked().front().text);
    for (size_t i = 1; i < Asked().size(); ++i)
        EXPECT_EQ(Asked()[i].kind, QStringLiteral("choice"));
    EXPECT_TRUE(Asked()[1].text.contains(QStringLiteral("甲改"))) << qPrintable(Asked()[1].text);
    EXPECT_TRUE(Asked()[4].text.contains(QStringLiteral("已经不存在"))) << qPrintable(Asked()[4].text);
    EXPECT_TRUE(Asked()[5].text.contains(QStringLiteral("公司文档"))) << qPrintable(Asked()[5].text);

    // Restored: an ordinary save with a new time stamp.
    EXPECT_EQ(Stored(1).Title, QStringLiteral("一改"));
    EXPECT_EQ(Stored(1).Content, QStringLiteral("甲改"));
    EXPECT_DOUBLE_EQ(Stored(1).Update, now);
    // Discarded and left for later: the notes as they were.
    EXPECT_EQ(Stored(2).Content, QStringLiteral("乙"));
    EXPECT_EQ(Stored(3).Content, QStringLiteral("丙"));
    EXPECT_DOUBLE_EQ(Stored(3).Update, Day0 - 5);
    // The deleted note's draft and the never-saved one are new notes, in the draft's group or
    // the first one.
    EXPECT_EQ(Stored(6).Title, QStringLiteral("八"));
    EXPECT_EQ(Stored(6).GroupID, 2);
    EXPECT_EQ(Stored(7).Title, QStringLiteral("新"));
    EXPECT_EQ(Stored(7).GroupID, 1);
    EXPECT_DOUBLE_EQ(Stored(7).Creation, now);
    EXPECT_EQ(Stored(5).Content, QStringLiteral("戊\r\n"));
    // Only the draft left for later is still there; the list shows the last restored note.
    EXPECT_EQ(DraftKeys(), QStringList{QStringLiteral("note-3")});
    Settle();
    EXPECT_EQ(CurrentID(), 7);
}

TEST_F(NotepadDrafts, TheNoteDialogKeepsADraftAndAsksBeforeDroppingChangedText)
{
    AddNote(1, 3, QStringLiteral("一"), QStringLiteral("甲"));
    StartForm();
    std::optional<T007NoteDraft> whileOpen;
    bool stayedOpen = false;
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlg007Article*>(w);
        TypeInto(dlg->MemoContent, QStringLiteral("乙"));
        whileOpen = Draft(QStringLiteral("note-1"));
        // Esc on changed text asks; "继续编辑" keeps the dialog with the text.
        Prompt().ChoiceAnswers = {1};
        QTest::keyClick(dlg, Qt::Key_Escape);
        stayedOpen = dlg->isVisible();
        dlg->btnOK->click();
    });
    EXPECT_TRUE(Grid->Sub_ModifyRecord());
    ASSERT_TRUE(whileOpen);
    EXPECT_EQ(whileOpen->Content, QStringLiteral("甲乙"));
    EXPECT_EQ(whileOpen->Origin, QStringLiteral("dialog"));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(Stored(1).Content, QStringLiteral("甲乙"));
    EXPECT_FALSE(Draft(QStringLiteral("note-1")));   // saved: the draft went

    // The window's close button on changed text: "放弃修改" drops it, with its draft.
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlg007Article*>(w);
        TypeInto(dlg->EditTitle, QStringLiteral("号"));
        Drafts007->Flush();
        Prompt().ChoiceAnswers = {0};
        dlg->close();
    });
    EXPECT_FALSE(Grid->Sub_ModifyRecord());
    EXPECT_EQ(Stored(1).Title, QStringLiteral("一"));
    EXPECT_FALSE(Draft(QStringLiteral("note-1")));
    const size_t asked = Asked().size();

    // The program ending while the add dialog is open: the text stays as a draft, unasked.
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlg007Article*>(w);
        TypeInto(dlg->EditTitle, QStringLiteral("写到一半"));
        TxProgramClosing::SetEnding(true);
        dlg->close();
    });
    EXPECT_EQ(Grid->Sub_AddRecord(), 0);
    EXPECT_EQ(Asked().size(), asked);
    const T007Drafts::TScan scan = Drafts007->Scan();
    ASSERT_EQ(scan.Drafts.size(), 1);
    EXPECT_TRUE(scan.Drafts.first().Draft.Key.startsWith(QStringLiteral("new-")));
    EXPECT_EQ(scan.Drafts.first().Draft.ArticleID, 0);
    EXPECT_EQ(scan.Drafts.first().Draft.Title, QStringLiteral("写到一半"));
    EXPECT_EQ(scan.Drafts.first().Draft.GroupID, 3);   // the group the dialog proposed
    EXPECT_EQ(Count(QStringLiteral("T_007_ARTICLE")), 1);
}

TEST_F(NotepadDrafts, AChangeTheDatabaseRefusesIsNeverShownAsSavedAndClosingKeepsIt)
{
    AddNote(1, 1, QStringLiteral("一"), QStringLiteral("甲"));
    AddNote(2, 1, QStringLiteral("二"), QStringLiteral("乙"));
    StartForm();
    Form->resize(1000, 600);
    ClickRow(RowOf(1));
    Settle();
    RefuseNoteWrites();
    TypeInto(Pane->FRichEdit, QStringLiteral("新"));

    // A click on another row: refused, told once; the row, its time and the marked row stay.
    const QModelIndex other = Grid->FGrid->model()->index(RowOf(2), 1);
    auto clickOther = [&] {
        QTest::mouseClick(Grid->FGrid->viewport(), Qt::LeftButton, {}, Grid->FGrid->visualRect(other).center());
        ProcessPendingEvents();
    };
    clickOther();
    ASSERT_TRUE(WaitFor([this] { return !Asked().empty(); }));
    EXPECT_TRUE(Asked().back().text.contains(QStringLiteral("disk full"))) << qPrintable(Asked().back().text);
    EXPECT_EQ(CurrentID(), 1);
    EXPECT_DOUBLE_EQ(List()->FieldByName(QStringLiteral("UpdateDateTime"))->AsDateTime(), Day0 - 5);
    auto markedRows = [this] {
        QList<int> rows;
        for (const QModelIndex& i : Grid->FGrid->selectionModel()->selectedRows())
            rows << i.row();
        return rows;
    };
    ASSERT_TRUE(WaitFor([&] { return markedRows() == QList<int>{RowOf(1)}; })) << markedRows().size();
    EXPECT_EQ(Grid->FGrid->currentIndex().row(), RowOf(1));
    clickOther();
    ProcessEventsFor(50);
    EXPECT_EQ(Asked().size(), 1);   // a hint this time, not the box again
    EXPECT_EQ(EditorText(Pane->FRichEdit), QStringLiteral("新甲"));

    // Closing: "返回编辑" keeps the program and the text.
    Prompt().ChoiceAnswers = {2};
    EXPECT_FALSE(Form->CloseQuery());
    EXPECT_EQ(Asked().back().kind, QStringLiteral("choice"));
    EXPECT_EQ(List()->State(), dsEdit);

    // A second close request while the question is open (nobody answers): kept as a draft.
    Prompt().OnChoose = [](const TScriptedPrompt::Asked&) {
        TxProgramClosing::NoteRequest();
        return 2;
    };
    EXPECT_TRUE(Form->CloseQuery());
    Prompt().OnChoose = nullptr;
    auto draft = Draft(QStringLiteral("note-1"));
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->Content, QStringLiteral("新甲"));
    EXPECT_EQ(List()->State(), dsBrowse);   // given up in the list, not written
    EXPECT_EQ(Stored(1).Content, QStringLiteral("甲"));

    // Saved to a file the user picks instead.
    Settle();
    TypeInto(Pane->EditTitle, QStringLiteral("号"));
    const QString file = Folder() + QStringLiteral("/rescued.txt");
    Prompt().ChoiceAnswers = {1};
    Prompt().TextAnswers = {file};
    EXPECT_TRUE(Form->CloseQuery());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), QStringLiteral("号一\r\n\r\n甲"));
    EXPECT_EQ(Stored(1).Title, QStringLiteral("一"));
}

TEST_F(NotepadDrafts, TheProgramsEndLeavesAConflictUndecidedAndKeepsTheTextAsADraft)
{
    AddNote(1, 1, QStringLiteral("一"), QStringLiteral("甲"));
    StartForm();
    ASSERT_EQ(CurrentID(), 1);
    auto other = SecondConnection();
    TypeInto(Pane->FRichEdit, QStringLiteral("我的"));
    // Another program saves the same note; saving here shows both texts, and the program is
    // asked to end while the user looks at them.
    ASSERT_EQ(other->Execute(QStringLiteral("update T_007_ARTICLE set CONTENT='对方的', "
                                            "EDITVERSION=coalesce(EDITVERSION, 0) + 1 where ARTICLEID=1")),
              1);
    TShowCounter shown;
    WhenModal([](QWidget*) { TxProgramClosing::BeginUnattended(); });   // SIGTERM, a logout
    Pane->btnSave->click();
    EXPECT_EQ(shown.Count, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Decided later: nothing written, the text still in the editor.
    EXPECT_EQ(Stored(1).Content, QStringLiteral("对方的"));
    EXPECT_EQ(List()->State(), dsEdit);
    EXPECT_EQ(EditorText(Pane->FRichEdit), QStringLiteral("我的甲"));

    // The closing steps neither show the two texts again nor ask: the text stays as a draft.
    EXPECT_TRUE(Form->CloseQuery());
    EXPECT_EQ(shown.Count, 1);
    const auto draft = Draft(QStringLiteral("note-1"));
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->Content, QStringLiteral("我的甲"));
    EXPECT_EQ(Stored(1).Content, QStringLiteral("对方的"));
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'|'));
}

TEST_F(NotepadDrafts, ADraftKeptForLaterOutlivesNewEditsAndSavesOfItsNote)
{
    AddNote(1, 1, QStringLiteral("一"), QStringLiteral("甲"));
    PutDraft(1, 1, QStringLiteral("一"), QStringLiteral("killed before saving"), Day0 - 0.5);
    Prompt().ChoiceAnswers = {2};   // "以后再说"
    StartForm();
    ASSERT_TRUE(WaitFor([this] { return Asked().size() == 1; }));
    const auto kept = Draft(QStringLiteral("note-1"));
    ASSERT_TRUE(kept);

    // New text in the same note: a draft of its own, the kept one as it was.
    Settle();
    ASSERT_EQ(CurrentID(), 1);
    TypeInto(Pane->FRichEdit, QStringLiteral("新"));
    const auto mine = Draft(QStringLiteral("note-1-2"));
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->Content, QStringLiteral("新甲"));
    EXPECT_EQ(Draft(QStringLiteral("note-1")), kept);

    // Saved: this run's draft goes, the kept one stays and is offered again (it is not the text
    // the note holds now).
    Pane->btnSave->click();
    EXPECT_EQ(Stored(1).Content, QStringLiteral("新甲"));
    EXPECT_FALSE(Draft(QStringLiteral("note-1-2")));
    EXPECT_EQ(Draft(QStringLiteral("note-1")), kept);
    Prompt().ChoiceAnswers = {1};   // "丢弃草稿"
    const T007DraftRecovery::TResult next = T007DraftRecovery::Run(Form, *Drafts007, T007NoteStore(AnyDB));
    EXPECT_EQ(next.Offered, 1);
    EXPECT_TRUE(Asked().back().text.contains(QStringLiteral("killed before saving"))) << qPrintable(Asked().back().text);
    EXPECT_EQ(next.Discarded, 1);
    EXPECT_FALSE(Draft(QStringLiteral("note-1")));
    EXPECT_EQ(Stored(1).Content, QStringLiteral("新甲"));
}

TEST_F(NotepadDrafts, DraftsAreOfferedOnlyForTheirOwnNotebookAndBothOfTwoAreOffered)
{
    TDbError error;
    const QString notebook = T007NoteStore::ReadNotebookIdentity(&Db(), &error);
    ASSERT_FALSE(notebook.isEmpty()) << qPrintable(error.Text);
    AddNote(1, 1, QStringLiteral("一"), QStringLiteral("甲"));
    AddNote(2, 1, QStringLiteral("二"), QStringLiteral("乙"));
    // The database file was replaced: the old notebook's draft of "its" note 1 is not for this one.
    PutDraft(1, 1, QStringLiteral("别的笔记本"), QStringLiteral("another notebook's text"), Day0 - 0.4, QString(),
             QStringLiteral("an-older-notebook"));
    // Two drafts of note 2 (one from before notebooks had an identity): both are offered.
    PutDraft(2, 1, QStringLiteral("二"), QStringLiteral("the first"), Day0 - 0.3, QStringLiteral("note-2"));
    PutDraft(2, 1, QStringLiteral("二"), QStringLiteral("the second"), Day0 - 0.2, QStringLiteral("note-2-2"), notebook);
    Prompt().ChoiceAnswers = {2, 0};   // the first later, the second restored
    StartForm();
    ASSERT_TRUE(WaitFor([this] { return Asked().size() == 2; })) << Asked().size();
    ProcessEventsFor(50);
    ASSERT_EQ(Asked().size(), 2);
    EXPECT_TRUE(Asked()[0].text.contains(QStringLiteral("the first"))) << qPrintable(Asked()[0].text);
    EXPECT_TRUE(Asked()[0].text.contains(QStringLiteral("2 份草稿"))) << qPrintable(Asked()[0].text);
    EXPECT_TRUE(Asked()[1].text.contains(QStringLiteral("the second"))) << qPrintable(Asked()[1].text);
    EXPECT_EQ(Stored(1).Content, QStringLiteral("甲"));
    EXPECT_EQ(Stored(2).Content, QStringLiteral("the second"));
    // The other notebook's draft is left where it was; the one kept for later too.
    EXPECT_TRUE(QFileInfo::exists(Drafts007->Folder() + QStringLiteral("/note-1.draft")));
    EXPECT_EQ(Draft(QStringLiteral("note-2"))->Content, QStringLiteral("the first"));
    EXPECT_FALSE(Draft(QStringLiteral("note-2-2")));
    // Drafts of this run carry this notebook's identity.
    ClickRow(RowOf(1));
    Settle();
    TypeInto(Pane->FRichEdit, QStringLiteral("新"));
    const auto mine = Draft(Drafts007->FileKey(QStringLiteral("note-1")));
    ASSERT_TRUE(mine);
    EXPECT_NE(mine->Key, QStringLiteral("note-1"));
    EXPECT_EQ(mine->Notebook, notebook);
}
