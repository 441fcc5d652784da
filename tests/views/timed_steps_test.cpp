// Steps the user watches run from timers on the event loop: in order, each after its pause, with
// the user's clicks and keys kept out of the window meanwhile.
#include "host/program_closing.h"
#include "views/timed_steps.h"

#include "support/test_waits.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TimedSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWindow = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(FWindow.get());
        FEdit = new QLineEdit(FWindow.get());
        layout->addWidget(FEdit);
        FWindow->show();
        FSteps = new TTimedSteps(FWindow.get());
    }
    void TearDown() override
    {
        FWindow.reset();
        TxProgramClosing::Reset();
    }
    void Type(const QString& AText)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, AText);
        QApplication::sendEvent(FEdit, &press);
    }
    std::unique_ptr<QWidget> FWindow;
    QLineEdit* FEdit = nullptr;
    TTimedSteps* FSteps = nullptr;
};

} // namespace

TEST_F(TimedSteps, RunInOrderAfterTheirPausesWithTheUsersKeysKeptOut)
{
    QStringList done;
    FSteps->Then(0, [&] { done << "now"; })
        .Then(60, [&] { done << "after 60"; })
        .Then(0, [&] { done << "straight after"; });
    FSteps->Start();
    // The first step ran within Start; the call is back before the pause.
    EXPECT_EQ(done, QStringList{"now"});
    EXPECT_TRUE(FSteps->Running());
    Type(QStringLiteral("x"));
    EXPECT_TRUE(FEdit->text().isEmpty()) << "a key reached the window between two steps";
    ASSERT_TRUE(WaitFor([&] { return !FSteps->Running(); }));
    EXPECT_EQ(done, (QStringList{"now", "after 60", "straight after"}));
    Type(QStringLiteral("y"));
    EXPECT_EQ(FEdit->text(), QStringLiteral("y"));
}

TEST_F(TimedSteps, ANewStartCancelOrTheProgramsEndDropTheRest)
{
    QStringList done;
    FSteps->Then(30, [&] { done << "old"; });
    FSteps->Start();
    FSteps->Then(30, [&] { done << "new"; });
    FSteps->Start();
    ASSERT_TRUE(WaitFor([&] { return !FSteps->Running(); }));
    EXPECT_EQ(done, QStringList{"new"});

    FSteps->Then(30, [&] { done << "cancelled"; });
    FSteps->Start();
    FSteps->Cancel();
    EXPECT_FALSE(FSteps->Running());
    Type(QStringLiteral("k"));
    EXPECT_EQ(FEdit->text(), QStringLiteral("k"));   // keys come through again at once

    // A step may end its own sequence.
    FSteps->Then(0, [&] {
        done << "first";
        FSteps->Cancel();
    }).Then(0, [&] { done << "never"; });
    FSteps->Start();
    EXPECT_FALSE(FSteps->Running());

    FSteps->Then(30, [&] { done << "while closing"; });
    FSteps->Start();
    TxProgramClosing::SetEnding(true);
    ASSERT_TRUE(WaitFor([&] { return !FSteps->Running(); }));
    ProcessEventsFor(60);
    EXPECT_EQ(done, (QStringList{"new", "first"}));

    // The guarded window goes with its steps.
    TxProgramClosing::SetEnding(false);
    bool ran = false;
    FSteps->Then(30, [&] { ran = true; });
    FSteps->Start();
    FWindow.reset();
    ProcessEventsFor(60);
    EXPECT_FALSE(ran);
}
