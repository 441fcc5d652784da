// The notepad's screens when another program changes the same notes: the choice after a
// conflicting save in the editor pane, the note dialog and on closing; notes read again when
// they become current; a server that goes away while a note is being edited.

#include "team_fixture.h"

#include "kiblets/007/dlg_007_article.h"
#include "kiblets/007/dlg_007_article_conflict.h"
#include "kiblets/007/note_drafts.h"
#include "views/db_memo.h"
#include "views/note_text.h"

#include <QDir>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

namespace {

QString EditorText(QPlainTextEdit* AEditor)
{
    return TxNoteText::ToStoredText(TxNoteText::EditorText(AEditor));
}

// Another program saves the note: new text and the next edit version, as its save does.
void SaveElsewhere(TFbConnection& AOther, int AArticleID, const QString& AContent)
{
    ASSERT_EQ(AOther.Execute(QStringLiteral("update T_007_ARTICLE set CONTENT=:C, "
                                            "EDITVERSION=coalesce(EDITVERSION, 0) + 1 where ARTICLEID=:ID"),
                             TFbParams{{QStringLiteral("C"), AContent}, {QStringLiteral("ID"), AArticleID}}),
              1)
        << qPrintable(AOther.LastError());
}

// Clicks a button of the conflict dialog once it is up, after checking what it shows.
void ChooseInConflictDialog(const char* AButton, bool* ADone, QString* AMine = nullptr, QString* ATheirs = nullptr)
{
    WhenModal([=](QWidget* w) {
        auto* dlg = qobject_cast<TDlg007ArticleConflict*>(w);
        ASSERT_NE(dlg, nullptr) << qPrintable(w->objectName());
        if (AMine)
            *AMine = EditorText(dlg->MemoMine);
        if (ATheirs)
            *ATheirs = EditorText(dlg->MemoTheirs);
        auto* button = dlg->findChild<QPushButton*>(QLatin1String(AButton));
        ASSERT_NE(button, nullptr);
        button->click();
        *ADone = true;
    });
}

} // namespace

class NotepadConflict : public TNotepadFixture {};

TEST_F(NotepadConflict, LeavingANoteSomeoneElseSavedShowsBothTextsAndTheChoiceIsCarriedOut)
{
    AddNote(1, 1, QStringLiteral("一"), QStringLiteral("甲"));
    AddNote(2, 1, QStringLiteral("二"), QStringLiteral("乙"));
    StartForm();
    ASSERT_EQ(CurrentID(), 2);
    auto other = SecondConnection();

    // Typed here while the other program saves the same note: leaving the row asks.
    TypeInto(Pane->FRichEdit, QStringLiteral("我的"));
    SaveElsewhere(*other, 2, QStringLiteral("对方的"));
    bool done = false;
    QString mine, theirs;
    ChooseInConflictDialog("btnSaveAsNew", &done, &mine, &theirs);
    ClickRow(RowOf(1));
    ASSERT_TRUE(WaitFor([&] { return done; }));
    ProcessPendingEvents();
    EXPECT_EQ(mine, QStringLiteral("我的乙"));
    EXPECT_EQ(theirs, QStringLiteral("对方的"));
    // Neither text is lost: the other's stays the note, this one is a new note, shown.
    EXPECT_EQ(Stored(2).Content, QStringLiteral("对方的"));
    const int added = CurrentID();
    ASSERT_GT(added, 2);
    EXPECT_EQ(Stored(added).Content, QStringLiteral("我的乙"));
    EXPECT_EQ(Stored(added).Title, QStringLiteral("二"));
    EXPECT_EQ(List()->State(), dsBrowse);
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'|'));

    // "保存" on a note changed meanwhile: keep mine writes it over the other's.
    ClickRow(RowOf(1));
    Settle();
    TypeInto(Pane->FRichEdit, QStringLiteral("新"));
    SaveElsewhere(*other, 1, QStringLiteral("对方改了一"));
    done = false;
    ChooseInConflictDialog("btnKeepMine", &done);
    Pane->btnSave->click();
    ASSERT_TRUE(done);
    EXPECT_EQ(Stored(1).Content, QStringLiteral("新甲"));
    EXPECT_EQ(List()->State(), dsBrowse);

    // Put off: nothing is written, the text stays, and closing asks again ("keep theirs").
    TypeInto(Pane->FRichEdit, QStringLiteral("再"));
    SaveElsewhere(*other, 1, QStringLiteral("对方又改"));
    done = false;
    ChooseInConflictDialog("btnLater", &done);
    Pane->btnSave->click();
    ASSERT_TRUE(done);
    EXPECT_EQ(List()->State(), dsEdit);
    EXPECT_EQ(Stored(1).Content, QStringLiteral("对方又改"));
    EXPECT_EQ(EditorText(Pane->FRichEdit), QStringLiteral("新再甲"));
    done = false;
    ChooseInConflictDialog("btnKeepTheirs", &done);
    EXPECT_TRUE(Form->CloseQuery());
    EXPECT_TRUE(done);
    EXPECT_EQ(Stored(1).Content, QStringLiteral("对方又改"));
}

TEST_F(NotepadConflict, TheNoteDialogOffersTheSameChoiceWhenTheNoteChangedWhileItWasOpen)
{
    AddNote(1, 2, QStringLiteral("一"), QStringLiteral("甲"));
    StartForm();
    auto other = SecondConnection();
    bool done = false;
    WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TDlg007Article*>(w);
        ASSERT_NE(dlg, nullptr);
        TypeInto(dlg->MemoContent, QStringLiteral("对话框里写的"));
        SaveElsewhere(*other, 1, QStringLiteral("对方的"));
        ChooseInConflictDialog("btnSaveAsNew", &done);
        dlg->btnOK->click();
    });
    EXPECT_TRUE(Grid->Sub_ModifyRecord());
    EXPECT_TRUE(done);
    EXPECT_EQ(Stored(1).Content, QStringLiteral("对方的"));
    EXPECT_EQ(Count(QStringLiteral("T_007_ARTICLE where CONTENT containing '对话框里写的'")), 1);
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'|'));
}

class TeamNotepadForm : public TTeamNotepadFixture {};

TEST_F(TeamNotepadForm, ANoteChangedByAnotherProgramIsReadAgainWhenItBecomesCurrent)
{
    AddNote(1, 1, QStringLiteral("一"), QStringLiteral("甲"));
    AddNote(2, 1, QStringLiteral("二"), QStringLiteral("乙"));
    StartForm();
    ASSERT_EQ(CurrentID(), 2);
    TOtherProgram other = OtherProgram();
    SaveElsewhere(*other.Connection, 1, QStringLiteral("对方改的甲"));
    ASSERT_GE(other.Connection->Execute(QStringLiteral("update T_007_ARTICLE set TITLE='一（改）', FLAG=1 where ARTICLEID=1")),
              1);
    ClickRow(RowOf(1));
    Settle();
    EXPECT_EQ(Pane->EditTitle->text(), QStringLiteral("一（改）"));
    EXPECT_EQ(EditorText(Pane->FRichEdit), QStringLiteral("对方改的甲"));
    EXPECT_EQ(Grid->CurrentFlag(), 1);

    // Typing into it now and leaving saves without a question: it was read again first.
    TypeInto(Pane->FRichEdit, QStringLiteral("我"));
    ClickRow(RowOf(2));
    Settle();
    EXPECT_EQ(Stored(1).Content, QStringLiteral("我对方改的甲"));

    // A note the other program deleted leaves the list when it becomes current.
    ASSERT_EQ(other.Connection->Execute(QStringLiteral("delete from T_007_ARTICLE where ARTICLEID=1")), 1);
    ClickRow(RowOf(1));
    Settle();
    EXPECT_EQ(ListedIDs(), QList<int>{2});
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'|'));
}

// A server of its own: the test stops it.
class TeamServerGoesAway : public TTeamNotepadFixture {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        TTeamNotepadFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Drafts007->SetDatabasePath(Folder() + QStringLiteral("/mini007.fdb"));
    }
    void TearDown() override
    {
        if (Drafts007) {
            QDir(Drafts007->FallbackFolder()).removeRecursively();
            QDir(Drafts007->TempFolder()).removeRecursively();
        }
        TTeamNotepadFixture::TearDown();
        QStandardPaths::setTestModeEnabled(false);
    }
    TFbTestServer* Server(QString* AWhy) override
    {
        return FOwnServer.Start(AWhy) ? &FOwnServer : nullptr;
    }
    TFbTestServer FOwnServer;
};

TEST_F(TeamServerGoesAway, SavingShowsTheConnectionMessageKeepsTheTextAndWorksOnceTheServerIsBack)
{
    AddNote(1, 1, QStringLiteral("一"), QStringLiteral("甲"));
    StartForm();
    struct TCase {
        const char* Name;
        bool Kill;   // gone at once, or stopped the way a service manager stops it
    };
    for (const TCase& c : {TCase{"stopped", false}, TCase{"killed", true}}) {
        SCOPED_TRACE(c.Name);
        TypeInto(Pane->FRichEdit, QLatin1String(c.Name));
        if (c.Kill)
            FServer->Kill();
        else
            FServer->Stop();
        const size_t asked = FPrompt.Prompt.History.size();
        Pane->btnSave->click();
        ASSERT_EQ(FPrompt.Prompt.History.size(), asked + 1);
        const TScriptedPrompt::Asked& box = FPrompt.Prompt.History.back();
        EXPECT_EQ(box.caption, QStringLiteral("数据库连接失败"));
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("数据库连接失败！"))) << qPrintable(box.text);
        EXPECT_TRUE(box.text.contains(QStringLiteral("%1/%2@%3").arg(FServer->Host()).arg(FServer->Port()).arg(FDatabaseName)))
            << qPrintable(box.text);
        EXPECT_FALSE(box.text.contains(TFbTestServer::TeamPassword()));
        // The text stays in the editor, in the row and in its draft; nothing else happened to the list.
        EXPECT_TRUE(EditorText(Pane->FRichEdit).contains(QLatin1String(c.Name)));
        EXPECT_EQ(List()->State(), dsEdit);
        ASSERT_NE(Drafts007, nullptr);
        Drafts007->Flush();
        bool drafted = false;
        for (const T007Drafts::TFound& f : Drafts007->Scan().Drafts)
            drafted = drafted || (f.Draft.ArticleID == 1 && f.Draft.Content == EditorText(Pane->FRichEdit));
        EXPECT_TRUE(drafted);

        QString why;
        ASSERT_TRUE(FServer->Start(&why)) << qPrintable(why);
        Pane->btnSave->click();
        EXPECT_EQ(FPrompt.Prompt.History.size(), asked + 1) << qPrintable(FPrompt.Prompt.History.back().text);
        EXPECT_EQ(List()->State(), dsBrowse);
        EXPECT_EQ(Stored(1).Content, EditorText(Pane->FRichEdit));
    }
    EXPECT_EQ(Stored(1).Content, QStringLiteral("stoppedkilled甲"));
}
