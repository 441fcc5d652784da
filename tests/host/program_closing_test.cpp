// Closing the main window while the user is in a dialog (SIGTERM, a logout): the dialog gives
// way first, the tab forms are asked after it, and a request that comes while a form is asking
// ends the question instead of waiting for an answer nobody gives.
#include "host/child_form_host.h"
#include "host/main_form.h"
#include "host/program_closing.h"
#include "host/program_context.h"
#include "host/program_parts.h"
#include "host/tab_modules.h"

#include "support/test_waits.h"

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
    bool CloseQuery() override
    {
        GEvents << QStringLiteral("forms asked");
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
        TxProgramClosing::SetEnding(false);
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

TEST_F(ProgramClosing, ASecondRequestWhileAFormAsksEndsTheQuestion)
{
    FForm->Ask = true;
    // The user goes back to work: the program stays.
    WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    FWindow->close();
    EXPECT_TRUE(FWindow->isVisible());
    EXPECT_FALSE(TxProgramClosing::Ending());

    // Nobody answers, and the system asks again.
    WhenModal([this](QWidget* w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("question"));
        FWindow->RequestClose();   // as a second SIGTERM does
    });
    FWindow->RequestClose();
    EXPECT_FALSE(FWindow->isVisible());
    EXPECT_EQ(GEvents.count(QStringLiteral("forms asked")), 2);
}
