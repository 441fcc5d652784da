// Closing the main window while the user is in a dialog (SIGTERM, a logout): every dialog gives
// way first, the tab forms are asked after them, and no question waits for an answer nobody
// gives. Closing with the window's own button keeps the forms' questions.
#include "host/child_form_host.h"
#include "host/main_form.h"
#include "host/program_closing.h"
#include "host/program_context.h"
#include "host/program_parts.h"
#include "host/tab_modules.h"
#include "platform/user_prompt.h"

#include "support/test_waits.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TNoParts : public IProgramParts {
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

QStringList GEvents;

// A tab form whose CloseQuery asks a question (a dialog of its own) and agrees when the program
// was asked to close again meanwhile.
struct TAskingForm : TBaseChildForm {
    explicit TAskingForm(QWidget* AParent) : TBaseChildForm(AParent) {}
    bool Ask = false;
    bool Refuse = false;
    bool CloseQuery() override
    {
        GEvents << QStringLiteral("forms asked");
        if (Refuse)
            return false;
        if (!Ask)
            return true;
        const int before = TxProgramClosing::Requests();
        QDialog question(this);
        question.setObjectName(QStringLiteral("question"));
        question.exec();
        return TxProgramClosing::RequestedSince(before);
    }
};

class ProgramClosing : public ::testing::Test {
protected:
    void SetUp() override
    {
        GEvents.clear();
        TFormClassRegistry::RegisterClass(QStringLiteral("TAskingForm"), [](QWidget* p) { return new TAskingForm(p); });
        FWindow = new TMainForm(FParts, FContext);
        FWindow->show();
        FForm = static_cast<TAskingForm*>(FWindow->ChildForms()->ShowMdiChildForm(QStringLiteral("TAskingForm")));
        ASSERT_NE(FForm, nullptr);
    }
    void TearDown() override
    {
        delete FWindow;
        TxProgramClosing::Reset();
    }
    TNoParts FParts;
    TProgramContext FContext;
    TMainForm* FWindow = nullptr;
    TAskingForm* FForm = nullptr;
};

} // namespace

TEST_F(ProgramClosing, AnOpenDialogGoesFirstAndTheWindowClosesAfterTheCodeThatOpenedItRan)
{
    bool endingSeenByDialog = false;
    WhenModal([&](QWidget* w) {
        QObject::connect(static_cast<QDialog*>(w), &QDialog::finished, [&] {
            endingSeenByDialog = TxProgramClosing::Ending();
            GEvents << QStringLiteral("dialog closed");
        });
        FWindow->RequestClose();   // as SIGTERM does
        GEvents << QStringLiteral("close returned");
    });
    QDialog dialog(FWindow);
    dialog.exec();
    GEvents << QStringLiteral("code after the dialog");
    ASSERT_TRUE(WaitFor([this] { return !FWindow->isVisible(); }));
    EXPECT_EQ(GEvents, (QStringList{"dialog closed", "close returned", "code after the dialog", "forms asked"}));
    EXPECT_TRUE(endingSeenByDialog);
}

TEST_F(ProgramClosing, TheWindowsButtonKeepsTheFormsQuestionASignalEndsItAtOnce)
{
    FForm->Ask = true;
    // The user goes back to work: the program stays.
    WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    FWindow->close();
    EXPECT_TRUE(FWindow->isVisible());
    EXPECT_FALSE(TxProgramClosing::Ending());

    // The system asks once, and nobody answers: the question gives way at once.
    FWindow->RequestClose();
    EXPECT_FALSE(FWindow->isVisible());
    EXPECT_EQ(GEvents.count(QStringLiteral("forms asked")), 2);
}

TEST_F(ProgramClosing, ASignalWhileTheClosingStepsAskEndsTheQuestion)
{
    FForm->Ask = true;
    WhenModal([this](QWidget* w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("question"));
        FWindow->RequestClose();   // SIGTERM while the user looks at the question
    });
    FWindow->close();
    EXPECT_FALSE(FWindow->isVisible());
    EXPECT_EQ(GEvents.count(QStringLiteral("forms asked")), 1);
}

TEST_F(ProgramClosing, ASignalClosesEveryDialogNestedOnesAndLaterOnesIncludedAndTheirQuestions)
{
    // A dialog, a dialog opened from it, a question in that one; the code behind the outer one
    // opens yet another dialog once it is back.
    int answer = -1;
    WhenModal([&](QWidget*) {
        QDialog inner(QApplication::activeModalWidget());
        inner.setObjectName(QStringLiteral("inner"));
        WhenModal([&](QWidget*) {
            WhenModal([&](QWidget* w) {
                GEvents << QStringLiteral("asked");
                EXPECT_EQ(w->objectName(), QStringLiteral("UserPromptBox"));
                FWindow->RequestClose();   // the one signal
            });
            answer = TxUserPrompt::Current().MessageBox(&inner, QStringLiteral("真的要删除吗？"), MsgFlags::YesNo, {});
            GEvents << QStringLiteral("question answered");
        });
        inner.exec();
        GEvents << QStringLiteral("inner closed");
    });
    QDialog outer(FWindow);
    EXPECT_EQ(outer.exec(), QDialog::Rejected);
    GEvents << QStringLiteral("outer closed");
    QDialog later(FWindow);
    EXPECT_EQ(later.exec(), QDialog::Rejected);
    GEvents << QStringLiteral("later closed");

    ASSERT_TRUE(WaitFor([this] { return !FWindow->isVisible(); }));
    EXPECT_EQ(answer, MsgAnswer::No);
    EXPECT_EQ(GEvents, (QStringList{"asked", "question answered", "inner closed", "outer closed", "later closed",
                                    "forms asked"}));
    // Questions asked from now on answer at once.
    EXPECT_EQ(TxUserPrompt::Current().MessageBox(FWindow, QStringLiteral("替换吗？"), MsgFlags::YesNo, {}),
              MsgAnswer::No);
}

TEST_F(ProgramClosing, AFormThatCannotKeepItsWorkDoesNotKeepTheProgramOnASignal)
{
    FForm->Refuse = true;
    FWindow->close();
    EXPECT_TRUE(FWindow->isVisible());   // from the window: the form has its way
    FWindow->RequestClose();
    EXPECT_FALSE(FWindow->isVisible());
    EXPECT_EQ(GEvents.count(QStringLiteral("forms asked")), 2);
}
