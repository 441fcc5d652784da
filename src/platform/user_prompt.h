#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

// Message box style flags and answers, with the classic values callers pass around.
namespace MsgFlags {
constexpr int Ok = 0;
constexpr int OkCancel = 1;
constexpr int YesNo = 4;
constexpr int YesNoCancel = 3;
constexpr int IconStop = 16;      // error
constexpr int IconQuestion = 32;
constexpr int IconWarning = 48;
constexpr int IconInformation = 64;
} // namespace MsgFlags

namespace MsgAnswer {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace MsgAnswer

// One button of a question with the caller's own captions: the object name lets the keyboard-
// and mouse-driven tests find it.
struct TPromptChoice {
    QString Name;
    QString Caption;
};

// Everything that asks the user something modally goes through one answerer, so that tests can
// install a scripted one and nothing modal ever blocks a test.
class IUserPrompt {
public:
    virtual ~IUserPrompt() = default;
    // Shows a message box; answers the button pressed (MsgAnswer values).
    virtual int MessageBox(QWidget* AOwner, const QString& AText, int AFlags, const QString& ACaption) = 0;
    // Asks with buttons of the caller's own captions (in order, left to right); answers the index of
    // the button pressed. ADefault is the button Enter presses; AEscape the answer when the box is
    // closed without a button (Esc, its close button). AUnattended is the answer when nobody is
    // there to answer (the program is ending on a signal or a logout): the one that loses nothing
    // and lets the program end; -1 means AEscape.
    virtual int Choose(QWidget* AOwner, const QString& AText, int AIconFlags, const QString& ACaption,
                       const std::vector<TPromptChoice>& AChoices, int ADefault, int AEscape,
                       int AUnattended = -1) = 0;
    // Asks for one line of text; false when cancelled.
    virtual bool InputBox(QWidget* AOwner, const QString& ACaption, const QString& APrompt, QString& AValue) = 0;
    // Asks for a file to open; empty when cancelled.
    virtual QString OpenFileName(QWidget* AOwner, const QString& ATitle, const QString& AStartPath,
                                 const QString& AFilter) = 0;
    // Asks for a file name to save to; empty when cancelled.
    virtual QString SaveFileName(QWidget* AOwner, const QString& ATitle, const QString& AStartPath,
                                 const QString& AFilter) = 0;
    // The same, also telling which of the ";;"-separated filters was chosen (0-based; -1 when the
    // answerer cannot say, as the default that only knows SaveFileName).
    virtual QString SaveFileNameWithFilter(QWidget* AOwner, const QString& ATitle, const QString& AStartPath,
                                           const QString& AFilter, int& AFilterIndex)
    {
        AFilterIndex = -1;
        return SaveFileName(AOwner, ATitle, AStartPath, AFilter);
    }
};

class TxUserPrompt {
public:
    static IUserPrompt& Current();
    // Installs an answerer (not owned); null returns to the real dialogs.
    static void Install(IUserPrompt* APrompt);

    // Nobody is there to answer any more: the program was asked to end by a signal or a logout,
    // and the system kills it if it waits. From now on every question answers at once with its
    // safe answer and is not shown (installed answerers are not asked either), and a box that is
    // open now closes with its safe answer.
    static void BeginUnattended();
    static bool Unattended();
    // Back to asking (tests).
    static void EndUnattended();

    // The answer of a message box that loses nothing: Ok for a plain box, No for a Yes/No
    // question ("delete?", "replace?"), Cancel when there is a Cancel button.
    static int SafeAnswer(int AFlags);
    // The answer of a choice nobody makes: the caller's unattended answer, else its escape answer.
    static int SafeChoice(int AEscape, int AUnattended) { return AUnattended >= 0 ? AUnattended : AEscape; }
};

// Records what was asked and answers from a queue (tests). Without a queued answer a message box
// answers Ok for plain boxes and Yes for questions; inputs and file dialogs answer "cancelled".
class TScriptedPrompt : public IUserPrompt {
public:
    struct Asked {
        QString kind;  // "message", "choice", "input", "open", "save"
        QString text;
        QString caption;
        int flags = 0;
    };

    std::vector<Asked> History;
    std::deque<int> Answers;          // message box answers
    std::deque<QString> TextAnswers;  // input box values and file names ("" = cancel)
    std::deque<int> FilterAnswers;    // filter chosen in a save dialog (none queued: the first)
    std::deque<int> ChoiceAnswers;    // button indexes for Choose (none queued: its default)
    // Called instead of answering from the queues, when set: the program may end meanwhile.
    std::function<int(const Asked&)> OnChoose;

    int MessageBox(QWidget* AOwner, const QString& AText, int AFlags, const QString& ACaption) override;
    int Choose(QWidget* AOwner, const QString& AText, int AIconFlags, const QString& ACaption,
               const std::vector<TPromptChoice>& AChoices, int ADefault, int AEscape,
               int AUnattended = -1) override;
    bool InputBox(QWidget* AOwner, const QString& ACaption, const QString& APrompt, QString& AValue) override;
    QString OpenFileName(QWidget* AOwner, const QString& ATitle, const QString& AStartPath,
                         const QString& AFilter) override;
    QString SaveFileName(QWidget* AOwner, const QString& ATitle, const QString& AStartPath,
                         const QString& AFilter) override;
    QString SaveFileNameWithFilter(QWidget* AOwner, const QString& ATitle, const QString& AStartPath,
                                   const QString& AFilter, int& AFilterIndex) override;

    QStringList Texts() const;
};

// Installs a scripted answerer for the lifetime of the object.
class TScopedPrompt {
public:
    TScopedPrompt() { TxUserPrompt::Install(&Prompt); }
    ~TScopedPrompt() { TxUserPrompt::Install(nullptr); }
    TScriptedPrompt Prompt;
};
