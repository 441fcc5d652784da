#include "platform/user_prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QAbstractButton>
#include <QPushButton>

#include <utility>

namespace {

void SetIcon(QMessageBox& ABox, int AFlags)
{
    switch (AFlags & 0xF0) {
    case MsgFlags::IconStop: ABox.setIcon(QMessageBox::Critical); break;
    case MsgFlags::IconQuestion: ABox.setIcon(QMessageBox::Question); break;
    case MsgFlags::IconWarning: ABox.setIcon(QMessageBox::Warning); break;
    case MsgFlags::IconInformation: ABox.setIcon(QMessageBox::Information); break;
    default: break;
    }
}

class TWidgetPrompt : public IUserPrompt {
public:
    int MessageBox(QWidget* AOwner, const QString& AText, int AFlags, const QString& ACaption) override
    {
        QMessageBox box(AOwner ? AOwner : QApplication::activeWindow());
        box.setObjectName(QStringLiteral("UserPromptBox"));
        box.setText(AText);
        box.setWindowTitle(ACaption.isEmpty() ? QApplication::applicationDisplayName() : ACaption);
        SetIcon(box, AFlags);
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
        switch (box.exec()) {
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        case QMessageBox::Cancel: return MsgAnswer::Cancel;
        default: return MsgAnswer::Ok;
        }
    }

    int Choose(QWidget* AOwner, const QString& AText, int AIconFlags, const QString& ACaption,
               const std::vector<TPromptChoice>& AChoices, int ADefault, int AEscape) override
    {
        QMessageBox box(AOwner ? AOwner : QApplication::activeWindow());
        box.setObjectName(QStringLiteral("UserPromptBox"));
        box.setText(AText);
        box.setWindowTitle(ACaption.isEmpty() ? QApplication::applicationDisplayName() : ACaption);
        SetIcon(box, AIconFlags);
        std::vector<QPushButton*> buttons;
        for (const TPromptChoice& c : AChoices) {
            QPushButton* b = box.addButton(c.Caption, QMessageBox::ActionRole);
            b->setObjectName(c.Name);
            buttons.push_back(b);
        }
        const auto at = [&buttons](int AIndex) -> QPushButton* {
            return AIndex >= 0 && AIndex < static_cast<int>(buttons.size()) ? buttons[static_cast<size_t>(AIndex)]
                                                                             : nullptr;
        };
        if (QPushButton* b = at(ADefault))
            box.setDefaultButton(b);
        // Closing the box counts as the escape answer; without an escape button it could not be closed.
        if (QPushButton* b = at(AEscape))
            box.setEscapeButton(b);
        box.exec();
        for (size_t i = 0; i < buttons.size(); ++i)
            if (box.clickedButton() == buttons[i])
                return static_cast<int>(i);
        return AEscape;
    }

    bool InputBox(QWidget* AOwner, const QString& ACaption, const QString& APrompt, QString& AValue) override
    {
        bool ok = false;
        const QString v = QInputDialog::getText(AOwner, ACaption, APrompt, QLineEdit::Normal, AValue, &ok);
        if (ok)
            AValue = v;
        return ok;
    }

    QString OpenFileName(QWidget* AOwner, const QString& ATitle, const QString& AStartPath,
                         const QString& AFilter) override
    {
        return QFileDialog::getOpenFileName(AOwner, ATitle, AStartPath, AFilter);
    }

    QString SaveFileName(QWidget* AOwner, const QString& ATitle, const QString& AStartPath,
                         const QString& AFilter) override
    {
        return QFileDialog::getSaveFileName(AOwner, ATitle, AStartPath, AFilter);
    }

    QString SaveFileNameWithFilter(QWidget* AOwner, const QString& ATitle, const QString& AStartPath,
                                   const QString& AFilter, int& AFilterIndex) override
    {
        QString selected;
        const QString name = QFileDialog::getSaveFileName(AOwner, ATitle, AStartPath, AFilter, &selected);
        AFilterIndex = selected.isEmpty() ? -1 : static_cast<int>(AFilter.split(QStringLiteral(";;")).indexOf(selected));
        return name;
    }
};

IUserPrompt*& Installed()
{
    static IUserPrompt* prompt = nullptr;
    return prompt;
}

} // namespace

IUserPrompt& TxUserPrompt::Current()
{
    static TWidgetPrompt real;
    return Installed() ? *Installed() : real;
}

void TxUserPrompt::Install(IUserPrompt* APrompt) { Installed() = APrompt; }

int TScriptedPrompt::MessageBox(QWidget*, const QString& AText, int AFlags, const QString& ACaption)
{
    History.push_back({QStringLiteral("message"), AText, ACaption, AFlags});
    if (!Answers.empty()) {
        const int a = Answers.front();
        Answers.pop_front();
        return a;
    }
    const int buttons = AFlags & 0x0F;
    return (buttons == MsgFlags::YesNo || buttons == MsgFlags::YesNoCancel) ? MsgAnswer::Yes : MsgAnswer::Ok;
}

int TScriptedPrompt::Choose(QWidget*, const QString& AText, int AIconFlags, const QString& ACaption,
                            const std::vector<TPromptChoice>& AChoices, int ADefault, int AEscape)
{
    History.push_back({QStringLiteral("choice"), AText, ACaption, AIconFlags});
    if (OnChoose)
        return OnChoose(History.back());
    if (!ChoiceAnswers.empty()) {
        const int a = ChoiceAnswers.front();
        ChoiceAnswers.pop_front();
        return a;
    }
    return ADefault >= 0 && ADefault < static_cast<int>(AChoices.size()) ? ADefault : AEscape;
}

bool TScriptedPrompt::InputBox(QWidget*, const QString& ACaption, const QString& APrompt, QString& AValue)
{
    History.push_back({QStringLiteral("input"), APrompt, ACaption, 0});
    if (TextAnswers.empty())
        return false;
    const QString v = TextAnswers.front();
    TextAnswers.pop_front();
    if (v.isNull())
        return false;
    AValue = v;
    return true;
}

QString TScriptedPrompt::OpenFileName(QWidget*, const QString& ATitle, const QString& AStartPath, const QString&)
{
    History.push_back({QStringLiteral("open"), AStartPath, ATitle, 0});
    if (TextAnswers.empty())
        return QString();
    const QString v = TextAnswers.front();
    TextAnswers.pop_front();
    return v;
}

QString TScriptedPrompt::SaveFileName(QWidget*, const QString& ATitle, const QString& AStartPath, const QString&)
{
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
    AFilterIndex = 0;
    if (!FilterAnswers.empty()) {
        AFilterIndex = FilterAnswers.front();
        FilterAnswers.pop_front();
    }
    return SaveFileName(AOwner, ATitle, AStartPath, AFilter);
}

QStringList TScriptedPrompt::Texts() const
{
    QStringList texts;
    for (const auto& a : History)
        texts << a.text;
    return texts;
}
