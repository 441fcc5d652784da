/*
 * Routes every modal question through TxUserPrompt::Current. That is a gate which forwards the
 * question to an installed answerer or to built-in Qt dialogs, unless the program is in unattended
 * mode. In that mode the gate answers each question at once with its safe answer and logs it,
 * while BeginUnattended rejects every box still on screen, innermost first. The built-in dialogs
 * list themselves in a shared stack through TOpenBox for as long as their exec runs. RunBox reads
 * the unattended flag after exec returns, so a box closed from outside yields the safe answer
 * instead of what it reported. TScriptedPrompt answers from queues and records each question for
 * tests.
 */
#include "platform/user_prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>

#include "util/tx_shown_text.h"

#include <utility>
#include <vector>

namespace {

// Shared flag, read by the gate before each question and by RunBox after each exec; only
// BeginUnattended and EndUnattended change it.
bool GUnattended = false;

// The boxes on screen now, the innermost last, so that the program's end can close them.
std::vector<QPointer<QDialog>>& OpenBoxes()
{
    // Used as a stack: TOpenBox pushes on entry and pops on exit. A QPointer entry reads as null
    // once its dialog is destroyed, which BeginUnattended checks before touching it.
    static std::vector<QPointer<QDialog>> boxes;
    return boxes;
}

// Counts a box as open while it runs.
class TOpenBox {
public:
    explicit TOpenBox(QDialog* ABox) { OpenBoxes().emplace_back(ABox); }
    // pop_back relies on boxes ending in the reverse order they began, which holds because each
    // exec is a nested call that returns before the exec below it can.
    ~TOpenBox() { OpenBoxes().pop_back(); }
    TOpenBox(const TOpenBox&) = delete;
    TOpenBox& operator=(const TOpenBox&) = delete;
};

// Runs the box; false when it was ended because nobody is there to answer (then the caller
// answers its safe answer, whatever the box said, and the log says what was left unanswered).
bool RunBox(QDialog& ABox, const QString& AText)
{
    // Listed before exec so that BeginUnattended, which can run from inside this exec's event
    // loop, finds and rejects it.
    TOpenBox open(&ABox);
    ABox.exec();
    // The flag is read after exec, not before: a box rejected by BeginUnattended returns from exec
    // normally, and only this check tells its caller to ignore the result.
    if (!GUnattended)
        return true;
    // Cut to 200 characters with line breaks flattened, so one box gives one log line.
    qInfo("Left unanswered, the program is ending: %s", qUtf8Printable(QString(AText).left(200).replace(u'\n', u' ')));
    return false;
}

void SetIcon(QMessageBox& ABox, int AFlags)
{
    // Only bits 0xF0 choose the icon; e.g. flags 36 (IconQuestion plus YesNo) give 32, a question
    // icon. Any other value leaves the box without an icon.
    switch (AFlags & 0xF0) {
    case MsgFlags::IconStop: ABox.setIcon(QMessageBox::Critical); break;
    case MsgFlags::IconQuestion: ABox.setIcon(QMessageBox::Question); break;
    case MsgFlags::IconWarning: ABox.setIcon(QMessageBox::Warning); break;
    case MsgFlags::IconInformation: ABox.setIcon(QMessageBox::Information); break;
    default: break;
    }
}

// Every text of a box is shown as written: names, titles and file paths in it are the user's,
// and "<b>" or "&" in them is no markup.
void SetPlainText(QMessageBox& ABox, const QString& AText, const QString& ACaption)
{
    // An empty caption falls back to the application's display name before it goes through
    // TxShownText::WindowTitle.
    ABox.setTextFormat(Qt::PlainText);
    ABox.setText(AText);
    ABox.setWindowTitle(
        TxShownText::WindowTitle(ACaption.isEmpty() ? QApplication::applicationDisplayName() : ACaption));
}

class TWidgetPrompt : public IUserPrompt {
public:
    int MessageBox(QWidget* AOwner, const QString& AText, int AFlags, const QString& ACaption) override
    {
        // Without an owner the box is parented to the active window, which can itself be null when
        // no window is active.
        QMessageBox box(AOwner ? AOwner : QApplication::activeWindow());
        // A fixed object name for the box, as each button below also gets one.
        box.setObjectName(QStringLiteral("UserPromptBox"));
        SetPlainText(box, AText, ACaption);
        SetIcon(box, AFlags);
        // The low four bits pick the buttons; e.g. 3 gives Yes, No and Cancel. Values with no
        // case, such as 0 or 2, get a single Ok.
        switch (AFlags & 0x0F) {
        case MsgFlags::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MsgFlags::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MsgFlags::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
        }
        // The program speaks Chinese whatever the desktop's language is.
        struct TCaption {
            QMessageBox::StandardButton Button;
            const char* Text;
            const char* Name;
        };
        // The table covers all four standard buttons used above. button() is null for those not on
        // this box, so the loop only renames buttons that exist.
        const TCaption captions[] = {{QMessageBox::Yes, "是", "btnYes"},
                                     {QMessageBox::No, "否", "btnNo"},
                                     {QMessageBox::Ok, "确定", "btnOk"},
                                     {QMessageBox::Cancel, "取消", "btnCancel"}};
        for (const TCaption& c : captions) {
            if (QAbstractButton* b = box.button(c.Button)) {
                b->setText(QString::fromUtf8(c.Text));
                b->setObjectName(QLatin1String(c.Name));
            }
        }
        // If unattended mode began while the box was open, its result is ignored; e.g. YesNo flags
        // then give No.
        if (!RunBox(box, AText))
            return TxUserPrompt::SafeAnswer(AFlags);
        // Any result other than Yes, No or Cancel counts as Ok.
        switch (box.result()) {
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        case QMessageBox::Cancel: return MsgAnswer::Cancel;
        default: return MsgAnswer::Ok;
        }
    }

    int Choose(QWidget* AOwner, const QString& AText, int AIconFlags, const QString& ACaption,
               const std::vector<TPromptChoice>& AChoices, int ADefault, int AEscape, int AUnattended) override
    {
        QMessageBox box(AOwner ? AOwner : QApplication::activeWindow());
        box.setObjectName(QStringLiteral("UserPromptBox"));
        SetPlainText(box, AText, ACaption);
        SetIcon(box, AIconFlags);
        std::vector<QPushButton*> buttons;
        for (const TPromptChoice& c : AChoices) {
            // Every button gets the same role, so none is treated as the accept or reject button
            // by its role.
            QPushButton* b = box.addButton(c.Caption, QMessageBox::ActionRole);
            b->setObjectName(c.Name);
            buttons.push_back(b);
        }
        // Maps an index to a button, or to null when it is outside the list, so a default or
        // escape of -1 sets nothing.
        const auto at = [&buttons](int AIndex) -> QPushButton* {
            return AIndex >= 0 && AIndex < static_cast<int>(buttons.size()) ? buttons[static_cast<size_t>(AIndex)]
                                                                             : nullptr;
        };
        if (QPushButton* b = at(ADefault))
            box.setDefaultButton(b);
        // Closing the box counts as the escape answer; without an escape button it could not be closed.
        if (QPushButton* b = at(AEscape))
            box.setEscapeButton(b);
        // SafeChoice picks AUnattended when it is 0 or more, else AEscape; e.g. AEscape 2 with
        // AUnattended -1 gives 2.
        if (!RunBox(box, AText))
            return TxUserPrompt::SafeChoice(AEscape, AUnattended);
        // The answer is the position of the clicked button among those made here; with no match,
        // AEscape is returned.
        for (size_t i = 0; i < buttons.size(); ++i)
            if (box.clickedButton() == buttons[i])
                return static_cast<int>(i);
        return AEscape;
    }

    // The dialogs are objects of their own rather than Qt's static helpers, so that the program's
    // end can close them like the boxes.
    bool InputBox(QWidget* AOwner, const QString& ACaption, const QString& APrompt, QString& AValue) override
    {
        // Unlike the message boxes, a null owner is passed on unchanged.
        QInputDialog dialog(AOwner);
        dialog.setWindowTitle(TxShownText::WindowTitle(ACaption));
        dialog.setLabelText(APrompt);
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setTextValue(AValue);
        // The prompt is shown as written: no markup, and no '&' taken for the input's shortcut
        // letter, as a label with a buddy would. The dialog gives its label the input as buddy
        // when it lays itself out, which asking its size does now.
        dialog.sizeHint();
        // When no label is found, the prompt keeps the dialog's own handling.
        if (auto* label = dialog.findChild<QLabel*>()) {
            label->setTextFormat(Qt::PlainText);
            label->setBuddy(nullptr);
        }
        // An unattended end and a plain cancel both leave AValue untouched and return false.
        if (!RunBox(dialog, APrompt) || dialog.result() != QDialog::Accepted)
            return false;
        AValue = dialog.textValue();
        return true;
    }

    QString OpenFileName(QWidget* AOwner, const QString& ATitle, const QString& AStartPath,
                         const QString& AFilter) override
    {
        QFileDialog dialog(AOwner, TxShownText::WindowTitle(ATitle), AStartPath, AFilter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // ExistingFile mode above lets the dialog accept only a file that already exists.
        if (!RunBox(dialog, ATitle) || dialog.result() != QDialog::Accepted)
            return QString();
        // value(0) gives an empty string when nothing was selected, the same as a cancel.
        return dialog.selectedFiles().value(0);
    }

    QString SaveFileName(QWidget* AOwner, const QString& ATitle, const QString& AStartPath,
                         const QString& AFilter) override
    {
        // The index found by the full version is dropped.
        int filter = -1;
        return SaveFileNameWithFilter(AOwner, ATitle, AStartPath, AFilter, filter);
    }

    QString SaveFileNameWithFilter(QWidget* AOwner, const QString& ATitle, const QString& AStartPath,
                                   const QString& AFilter, int& AFilterIndex) override
    {
        // Set first so that every early return reports -1.
        AFilterIndex = -1;
        QFileDialog dialog(AOwner, TxShownText::WindowTitle(ATitle), AStartPath, AFilter);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!RunBox(dialog, ATitle) || dialog.result() != QDialog::Accepted)
            return QString();
        const QString selected = dialog.selectedNameFilter();
        // The index comes from splitting the caller's filter string on ";;": with "Text
        // (*.txt);;All (*)" and "All (*)" selected it is 1. A selected filter not found verbatim
        // gives -1.
        AFilterIndex = selected.isEmpty() ? -1 : static_cast<int>(AFilter.split(QStringLiteral(";;")).indexOf(selected));
        return dialog.selectedFiles().value(0);
    }
};

// The pointer given to Install is stored as is; null means the built-in dialogs answer.
IUserPrompt*& Installed()
{
    static IUserPrompt* prompt = nullptr;
    return prompt;
}

IUserPrompt& Answerer()
{
    // The built-in dialogs are made once, on first use, and answer whenever nothing is installed.
    static TWidgetPrompt real;
    return Installed() ? *Installed() : real;
}

// Said in the log, so that what was decided without the user can be found afterwards.
void NoteUnasked(const QString& AText, const QString& AAnswer)
{
    // Same 200-character, one-line form as RunBox's log, with the answer given in brackets.
    qInfo("Not asked, the program is ending (%s): %s", qUtf8Printable(AAnswer),
          qUtf8Printable(AText.left(200).replace(u'\n', u' ')));
}

// What every caller talks to: the answerer, unless nobody is there to answer.
class TUnattendedGate : public IUserPrompt {
public:
    int MessageBox(QWidget* AOwner, const QString& AText, int AFlags, const QString& ACaption) override
    {
        // Checked here before showing and again in RunBox after, since the mode can begin while a
        // box is open.
        if (!GUnattended)
            return Answerer().MessageBox(AOwner, AText, AFlags, ACaption);
        // e.g. OkCancel flags give Cancel, logged as its number 2.
        const int answer = TxUserPrompt::SafeAnswer(AFlags);
        NoteUnasked(AText, QString::number(answer));
        return answer;
    }

    int Choose(QWidget* AOwner, const QString& AText, int AIconFlags, const QString& ACaption,
               const std::vector<TPromptChoice>& AChoices, int ADefault, int AEscape, int AUnattended) override
    {
        if (!GUnattended)
            return Answerer().Choose(AOwner, AText, AIconFlags, ACaption, AChoices, ADefault, AEscape, AUnattended);
        const int answer = TxUserPrompt::SafeChoice(AEscape, AUnattended);
        // The log names the chosen button by its object name when the answer is a valid index,
        // otherwise by the number, e.g. -1.
        NoteUnasked(AText, answer >= 0 && answer < static_cast<int>(AChoices.size())
                               ? AChoices[static_cast<size_t>(answer)].Name
                               : QString::number(answer));
        return answer;
    }

    bool InputBox(QWidget* AOwner, const QString& ACaption, const QString& APrompt, QString& AValue) override
    {
        if (!GUnattended)
            return Answerer().InputBox(AOwner, ACaption, APrompt, AValue);
        // Answered as a cancel, with AValue left as it was.
        NoteUnasked(APrompt, QStringLiteral("cancel"));
        return false;
    }

    QString OpenFileName(QWidget* AOwner, const QString& ATitle, const QString& AStartPath,
                         const QString& AFilter) override
    {
        if (!GUnattended)
            return Answerer().OpenFileName(AOwner, ATitle, AStartPath, AFilter);
        NoteUnasked(ATitle, QStringLiteral("cancel"));
        return QString();
    }

    QString SaveFileName(QWidget* AOwner, const QString& ATitle, const QString& AStartPath,
                         const QString& AFilter) override
    {
        if (!GUnattended)
            return Answerer().SaveFileName(AOwner, ATitle, AStartPath, AFilter);
        NoteUnasked(ATitle, QStringLiteral("cancel"));
        return QString();
    }

    QString SaveFileNameWithFilter(QWidget* AOwner, const QString& ATitle, const QString& AStartPath,
                                   const QString& AFilter, int& AFilterIndex) override
    {
        if (!GUnattended)
            return Answerer().SaveFileNameWithFilter(AOwner, ATitle, AStartPath, AFilter, AFilterIndex);
        // Set as the real dialog does on a cancel, so callers see -1 in every unattended case.
        AFilterIndex = -1;
        NoteUnasked(ATitle, QStringLiteral("cancel"));
        return QString();
    }
};

} // namespace

IUserPrompt& TxUserPrompt::Current()
{
    // Callers always get the gate and never the answerer directly, so unattended mode also
    // bypasses an installed scripted answerer.
    static TUnattendedGate gate;
    return gate;
}

// Takes effect from the next question; a box already running keeps the answerer it started with.
void TxUserPrompt::Install(IUserPrompt* APrompt) { Installed() = APrompt; }

void TxUserPrompt::BeginUnattended()
{
    // Set before any reject, so each RunBox coming back from exec already sees it.
    GUnattended = true;
    // The innermost first: each box's caller then runs on with the safe answer. A box stays in
    // the list until its exec has returned, so it is taken from a copy.
    const std::vector<QPointer<QDialog>> open = OpenBoxes();
    // Walks from the last entry, the innermost box. Entries whose dialog is gone read as null and
    // are skipped, as are boxes no longer visible.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (QDialog* box = it->data(); box && box->isVisible())
            box->reject();
}

bool TxUserPrompt::Unattended() { return GUnattended; }

// Only the flag is cleared; boxes rejected earlier stay closed.
void TxUserPrompt::EndUnattended() { GUnattended = false; }

int TxUserPrompt::SafeAnswer(int AFlags)
{
    // e.g. YesNoCancel (3) and OkCancel (1) both give Cancel, and so does any other low-bit value
    // besides 0 and 4.
    switch (AFlags & 0x0F) {
    case MsgFlags::Ok: return MsgAnswer::Ok;
    case MsgFlags::YesNo: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
    }
}

int TScriptedPrompt::MessageBox(QWidget*, const QString& AText, int AFlags, const QString& ACaption)
{
    // Recorded before answering, so History holds the question however it is answered.
    History.push_back({QStringLiteral("message"), AText, ACaption, AFlags});
    // Queued answers are used in order and returned as they are, without checking them against the
    // box's buttons.
    if (!Answers.empty()) {
        const int a = Answers.front();
        Answers.pop_front();
        return a;
    }
    const int buttons = AFlags & 0x0F;
    // With nothing queued, e.g. YesNoCancel flags give Yes and OkCancel gives Ok.
    return (buttons == MsgFlags::YesNo || buttons == MsgFlags::YesNoCancel) ? MsgAnswer::Yes : MsgAnswer::Ok;
}

int TScriptedPrompt::Choose(QWidget*, const QString& AText, int AIconFlags, const QString& ACaption,
                            const std::vector<TPromptChoice>& AChoices, int ADefault, int AEscape, int)
{
    History.push_back({QStringLiteral("choice"), AText, ACaption, AIconFlags});
    // When set, OnChoose decides every choice and the ChoiceAnswers queue is left untouched.
    if (OnChoose)
        return OnChoose(History.back());
    if (!ChoiceAnswers.empty()) {
        const int a = ChoiceAnswers.front();
        ChoiceAnswers.pop_front();
        return a;
    }
    // Falls back to the default when it lies inside the list, else to AEscape; e.g. 3 choices with
    // ADefault 5 and AEscape 1 give 1. AUnattended plays no part here.
    return ADefault >= 0 && ADefault < static_cast<int>(AChoices.size()) ? ADefault : AEscape;
}

bool TScriptedPrompt::InputBox(QWidget*, const QString& ACaption, const QString& APrompt, QString& AValue)
{
    History.push_back({QStringLiteral("input"), APrompt, ACaption, 0});
    if (TextAnswers.empty())
        return false;
    const QString v = TextAnswers.front();
    TextAnswers.pop_front();
    // Only a null QString in the queue cancels; any other value, even an empty one, is written to
    // AValue.
    if (v.isNull())
        return false;
    AValue = v;
    return true;
}

QString TScriptedPrompt::OpenFileName(QWidget*, const QString& ATitle, const QString& AStartPath, const QString&)
{
    // The start path is recorded as the text. The queued name is returned as is, and an empty one
    // reads as cancelled.
    History.push_back({QStringLiteral("open"), AStartPath, ATitle, 0});
    if (TextAnswers.empty())
        return QString();
    const QString v = TextAnswers.front();
    TextAnswers.pop_front();
    return v;
}

QString TScriptedPrompt::SaveFileName(QWidget*, const QString& ATitle, const QString& AStartPath, const QString&)
{
    // Takes from the same TextAnswers queue as InputBox and OpenFileName, so queued values must
    // follow the order of the questions.
    History.push_back({QStringLiteral("save"), AStartPath, ATitle, 0});
    if (TextAnswers.empty())
        return QString();
    const QString v = TextAnswers.front();
    TextAnswers.pop_front();
    return v;
}

QString TScriptedPrompt::SaveFileNameWithFilter(QWidget* AOwner, const QString& ATitle, const QString& AStartPath,
                                                const QString& AFilter, int& AFilterIndex)
{
    // Defaults to 0, the first filter, where the real dialog reports -1; a queued index is taken
    // as is.
    AFilterIndex = 0;
    if (!FilterAnswers.empty()) {
        AFilterIndex = FilterAnswers.front();
        FilterAnswers.pop_front();
    }
    // The question is recorded as "save" through SaveFileName, which also takes the name from
    // TextAnswers.
    return SaveFileName(AOwner, ATitle, AStartPath, AFilter);
}

QStringList TScriptedPrompt::Texts() const
{
    QStringList texts;
    // One text per question, in the order asked.
    for (const auto& a : History)
        texts << a.text;
    return texts;
}
