/*
 * A dialog that shows a text's numbers sorted in a read-only memo, with two radio buttons for the
 * direction. SetSourceText keeps the text and checks one button; checking a button re-sorts the
 * kept text, so the memo always shows FSourceText sorted in the checked direction. UI_Show returns
 * the memo text on OK.
 */
#include "kiblets/001/dlg_sum1_sort.h"

#include "kiblets/001/sum_text_utils.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

TDlgSum1Sort::TDlgSum1Sort(QWidget* AOwner) : TBaseDlgOKCancel(AOwner)
{
    setObjectName(QStringLiteral("DlgSum1Sort"));
    setWindowTitle(QStringLiteral("排序"));
    FMemo = new QPlainTextEdit(pnlClient);
    FMemo->setObjectName(QStringLiteral("Memo1"));
    FMemo->setReadOnly(true);
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    rbAsc = new QRadioButton(QStringLiteral("排序（从小到大）"), pnlClient);
    rbAsc->setObjectName(QStringLiteral("rbAsc"));
    rbDesc = new QRadioButton(QStringLiteral("排序（从大到小）"), pnlClient);
    rbDesc->setObjectName(QStringLiteral("rbDesc"));
    auto* radios = new QHBoxLayout;
    radios->addWidget(rbAsc);
    radios->addWidget(rbDesc);
    radios->addStretch(1);
    auto* root = new QVBoxLayout(pnlClient);
    root->setContentsMargins(10, 10, 10, 0);
    root->addLayout(radios);
    root->addWidget(FMemo, 1);
    // toggled fires both for the button turning off and for the one turning on. Only the "on"
    // signal re-sorts, so one click sorts once.
    connect(rbAsc, &QRadioButton::toggled, this, [this](bool AOn) {
        if (AOn)
            Resort();
    });
    connect(rbDesc, &QRadioButton::toggled, this, [this](bool AOn) {
        if (AOn)
            Resort();
    });
    resize(360, 460);
}

void TDlgSum1Sort::SetSourceText(const QString& AText, bool AAscending)
{
    FSourceText = AText;
    (AAscending ? rbAsc : rbDesc)->setChecked(true);
    Resort();
}

void TDlgSum1Sort::Resort()
{
    // Sorting always starts from the kept source text, never from what the memo currently shows.
    FMemo->setPlainText(TMyUtils::GetText_Sorted(FSourceText, rbAsc->isChecked()));
}

QString TDlgSum1Sort::SortedText() const
{
    return FMemo->toPlainText();
}

bool TDlgSum1Sort::UI_Show(QWidget* AOwner, const QString& AText, bool AAscending, QString& ASorted)
{
    TDlgSum1Sort dlg(AOwner);
    dlg.SetSourceText(AText, AAscending);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    ASorted = dlg.SortedText();
    return true;
}
