/*
 * Creates a resizable 700 by 500 dialog filled edge to edge by a non-wrapping plain-text memo;
 * SetText converts line breaks before showing the text, and setVisible centres the window on its
 * screen the first time it is shown.
 */
#include "views/dlg_show_large_message.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include "views/tx_fonts.h"

TDlgShowLargeMessage::TDlgShowLargeMessage(QWidget* AOwner) : QDialog(AOwner), FMemo(new QPlainTextEdit(this))
{
    setFont(TxFonts::Song(9));
    setSizeGripEnabled(true);
    resize(700, 500);
    FMemo->setObjectName(QStringLiteral("Memo1"));
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FMemo);
}

void TDlgShowLargeMessage::SetText(const QString& AText)
{
    QString text = AText;
    // CR LF pairs are replaced before lone CRs; the other order would turn each pair into two line
    // breaks and add blank lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    FMemo->setPlainText(text);
}

QString TDlgShowLargeMessage::Text() const { return FMemo->toPlainText(); }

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
