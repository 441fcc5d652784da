#include "views/dlg_show_large_message.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include "views/tx_fonts.h"

TDlgShowLargeMessage::TDlgShowLargeMessage(QWidget* AOwner) : QDialog(AOwner), Memo1(new QPlainTextEdit(this))
{
    setFont(TxFonts::Song(9));
    setSizeGripEnabled(true);
    resize(700, 500);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
}

void TDlgShowLargeMessage::SetText(const QString& AText)
{
    QString text = AText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Memo1->setPlainText(text);
}

QString TDlgShowLargeMessage::Text() const { return Memo1->toPlainText(); }

void TDlgShowLargeMessage::setVisible(bool AVisible)
{
    if (AVisible && !FPlaced) {
        FPlaced = true;
        if (QScreen* s = screen()) {
            const QRect area = s->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    QDialog::setVisible(AVisible);
}
