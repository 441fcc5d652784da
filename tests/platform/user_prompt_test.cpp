// Questions when the program is ending with nobody at the screen (a signal, a logout): none is
// shown or waits, each takes the answer that loses nothing, and a box already open gives way with
// that answer.
#include "platform/user_prompt.h"

#include "support/test_waits.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

namespace {

IUserPrompt& P() { return TxUserPrompt::Current(); }

struct TQuestion {
    const char* Name;
    std::function<int()> Ask;
    int Safe;
};

// Every kind of question, with the answer it must take unattended.
std::vector<TQuestion> Questions()
{
    const std::vector<TPromptChoice> choices = {{QStringLiteral("btnKeepDraft"), QStringLiteral("保存为草稿并关闭")},
                                                {QStringLiteral("btnSaveToFile"), QStringLiteral("另存为文件并关闭…")},
                                                {QStringLiteral("btnBack"), QStringLiteral("返回编辑")}};
    return {
        {"plain box", [] { return P().MessageBox(nullptr, QStringLiteral("已保存"), MsgFlags::IconInformation, {}); },
         MsgAnswer::Ok},
        {"yes/no", [] { return P().MessageBox(nullptr, QStringLiteral("真的要删除吗？"), MsgFlags::YesNo, {}); },
         MsgAnswer::No},
        {"yes/no/cancel",
         [] { return P().MessageBox(nullptr, QStringLiteral("保存吗？"), MsgFlags::YesNoCancel, {}); }, MsgAnswer::Cancel},
        {"ok/cancel", [] { return P().MessageBox(nullptr, QStringLiteral("继续吗？"), MsgFlags::OkCancel, {}); },
         MsgAnswer::Cancel},
        {"choice, the caller's unattended answer",
         [choices] { return P().Choose(nullptr, QStringLiteral("没有保存成功"), 0, {}, choices, 1, 2, 0); }, 0},
        {"choice, its escape answer",
         [choices] { return P().Choose(nullptr, QStringLiteral("没有保存成功"), 0, {}, choices, 0, 2); }, 2},
        {"input box",
         [] {
             QString value = QStringLiteral("原来的");
             const bool ok = P().InputBox(nullptr, QStringLiteral("改名"), QStringLiteral("新名字"), value);
             return ok || value != QStringLiteral("原来的") ? 1 : 0;
         },
         0},
        {"save dialog",
         [] { return P().SaveFileName(nullptr, QStringLiteral("另存为"), QString(), QStringLiteral("*.txt")).isEmpty() ? 0 : 1; },
         0},
    };
}

class UnattendedPrompt : public ::testing::Test {
protected:
    void TearDown() override { TxUserPrompt::EndUnattended(); }
};

} // namespace

TEST_F(UnattendedPrompt, ABoxOpenWhenTheProgramIsAskedToEndClosesWithItsSafeAnswer)
{
    for (const TQuestion& q : Questions()) {
        SCOPED_TRACE(q.Name);
        TxUserPrompt::EndUnattended();
        bool wasShown = false;
        WhenModal([&](QWidget*) {
            wasShown = true;
            TxUserPrompt::BeginUnattended();
        });
        EXPECT_EQ(q.Ask(), q.Safe);
        EXPECT_TRUE(wasShown);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(UnattendedPrompt, OnceTheProgramIsEndingNoQuestionIsShownOrPutToTheInstalledAnswerer)
{
    TxUserPrompt::BeginUnattended();
    for (const bool scripted : {false, true}) {
        TScriptedPrompt script;
        script.Answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
        script.ChoiceAnswers = {1, 1};
        script.TextAnswers = {QStringLiteral("x"), QStringLiteral("/tmp/x.txt")};
        if (scripted)
            TxUserPrompt::Install(&script);
        for (const TQuestion& q : Questions()) {
            SCOPED_TRACE(std::string(q.Name) + (scripted ? ", scripted" : ", real"));
            // A box shown would wait here for good: it fails the test and is closed.
            WhenModal([](QWidget* AWidget) {
                ADD_FAILURE() << "shown: " << qPrintable(AWidget->objectName());
                AWidget->close();
            });
            EXPECT_EQ(q.Ask(), q.Safe);
            ProcessPendingEvents();
        }
        EXPECT_TRUE(script.History.empty());
        TxUserPrompt::Install(nullptr);
    }
}

// Names, titles and paths the user typed reach the boxes inside their texts and captions: each is
// shown exactly as typed, never read as markup, a shortcut letter or the "modified" mark.
TEST(PlainPrompt, EveryQuestionShowsTheUsersTextAsWritten)
{
    const QString text = QStringLiteral("<b>x</b> & <img src=x>");
    const QString caption = text + QStringLiteral(" [*]");
    const std::vector<TPromptChoice> choices = {{QStringLiteral("btnA"), QStringLiteral("甲")},
                                                {QStringLiteral("btnB"), QStringLiteral("乙")}};
    struct TPath {
        const char* Name;
        std::function<void()> Ask;
        bool HasLabel;  // the text is shown in a label of the box (file dialogs show only the title)
    };
    const TPath paths[] = {
        {"plain box", [&] { P().MessageBox(nullptr, text, MsgFlags::IconInformation, caption); }, true},
        {"error box", [&] { P().MessageBox(nullptr, text, MsgFlags::IconStop, caption); }, true},
        {"warning ok/cancel", [&] { P().MessageBox(nullptr, text, MsgFlags::OkCancel | MsgFlags::IconWarning, caption); },
         true},
        {"yes/no question", [&] { P().MessageBox(nullptr, text, MsgFlags::YesNo | MsgFlags::IconQuestion, caption); },
         true},
        {"yes/no/cancel", [&] { P().MessageBox(nullptr, text, MsgFlags::YesNoCancel, caption); }, true},
        {"choice", [&] { P().Choose(nullptr, text, MsgFlags::IconQuestion, caption, choices, 0, 1); }, true},
        {"input box",
         [&] {
             QString value;
             P().InputBox(nullptr, caption, text, value);
         },
         true},
        {"open dialog", [&] { P().OpenFileName(nullptr, caption, QString(), QStringLiteral("*.txt")); }, false},
        {"save dialog", [&] { P().SaveFileName(nullptr, caption, QString(), QStringLiteral("*.txt")); }, false},
    };
    for (const TPath& path : paths) {
        SCOPED_TRACE(path.Name);
        bool seen = false;
        WhenModal([&](QWidget* ABox) {
            seen = true;
            // The title as the window system gets it, after Qt's own reading of "[*]".
            EXPECT_EQ(ABox->windowHandle() ? ABox->windowHandle()->title() : QString(), caption);
            if (path.HasLabel) {
                QLabel* shown = nullptr;
                for (QLabel* label : ABox->findChildren<QLabel*>())
                    if (label->text() == text)
                        shown = label;
                EXPECT_NE(shown, nullptr);
                if (shown) {
                    EXPECT_EQ(shown->textFormat(), Qt::PlainText);
                    EXPECT_EQ(shown->buddy(), nullptr);  // with one, '&' would underline the next letter
                }
            }
            static_cast<QDialog*>(ABox)->reject();
        });
        path.Ask();
        EXPECT_TRUE(seen);
    }
}
