// The notepad in the main window, closed by a termination signal while a list waits out its
// pause: the program ends cleanly, the edited note is kept, and the list is never opened again
// on the connection the exit backup has closed.
#include "notepad_fixture.h"

#include "host/main_form.h"
#include "host/program_closing.h"
#include "host/program_context.h"
#include "host/program_parts.h"

#include "support/test_waits.h"

#include <gtest/gtest.h>

namespace {

class TNotepadOnlyParts : public IProgramParts {
public:
    void RegisterClasses() override {}
    TKibletModule* FindModule(int) override { return nullptr; }
    int RunInstaller(const QString&) override { return 0; }
    void CreateProgramObjects(TProgramContext&) override {}
    void CreateMenuBar(QMainWindow*) override {}
    void AfterDatabase() override {}
    QWidget* CreateTopWeb(QWidget*) override { return nullptr; }
    void CheckNewVersion() override {}
    void DeleteUpdateTempFiles(QTimer*) override {}
};

class NotepadClosing : public TNotepadFixture {
protected:
    void TearDown() override
    {
        delete FWindow;
        TxProgramClosing::Reset();
        TNotepadFixture::TearDown();
    }
    TNotepadOnlyParts FParts;
    TProgramContext FWindowContext;
    TMainForm* FWindow = nullptr;
};

} // namespace

TEST_F(NotepadClosing, ASignalDuringAListsPauseEndsCleanlyAndNothingIsReopened)
{
    AddNote(1, 1, QStringLiteral("一"));
    AddNote(2, 2, QStringLiteral("二"), QStringLiteral("正文"));
    FWindow = new TMainForm(FParts, FWindowContext);
    FWindow->resize(1000, 600);
    FWindow->show();
    Form = qobject_cast<TQuilletMainForm*>(FWindow->ChildForms()->ShowMdiChildForm(QStringLiteral("TQuilletMainForm")));
    ASSERT_NE(Form, nullptr);
    Grid = Form->frmGrid;
    Pane = Form->frmDetail;
    Settle();
    ASSERT_EQ(CurrentID(), 2);

    // The user edits the current note and clicks a group: the list closes (writing the note) and
    // waits its 100 ms before it fills again.
    TypeInto(Pane->EditTitle, QStringLiteral("改"));
    Form->frmLeftTree->SetSelectedGroupID(1);
    Form->frmLeftTree->DoAction_BySelecedNode();
    ASSERT_TRUE(Grid->IsReloadPending());
    ASSERT_FALSE(List()->Active());

    // SIGTERM: the signal handler asks the window to close with nobody attending.
    FWindow->RequestClose();
    ASSERT_TRUE(WaitFor([this] { return FWindow->ClosingDone(); }));
    EXPECT_FALSE(FWindow->isVisible());
    EXPECT_EQ(FWindow->ClosingExitCode(), 0);
    // The exit backup detaches the database; the pause runs out after that.
    FDatabase.CloseConnection();
    ProcessEventsFor(400);
    EXPECT_FALSE(List()->Active()) << "the list was opened again while the program ended";
    EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join(u'|'));

    ASSERT_TRUE(FDatabase.OpenConnection());
    EXPECT_TRUE(Stored(2).Title.contains(QStringLiteral("改")));
}
