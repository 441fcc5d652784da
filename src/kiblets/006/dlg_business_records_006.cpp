/*
 * A tabbed dialog of gift lists. The constructor fills pnlClient with the tab widget. AddFrame
 * places each new frame on its own sheet through PlaceFrame. Each Show function builds a modal
 * dialog on the stack with one gift grid, loads its records and runs it.
 */
#include "kiblets/006/dlg_business_records_006.h"

#include "kiblets/006/frame_red_packet_in_out_grid.h"
#include "kiblets/006/red_packet_friend.h"
#include "util/tx_shown_text.h"

#include <QVBoxLayout>

TDlgBusinessRecords::TDlgBusinessRecords(QWidget* AOwner) : TBaseDlgTopBar(AOwner)
{
    setObjectName(QStringLiteral("DlgBusinessRecords"));
    FPageControl = new QTabWidget(pnlClient);
    FPageControl->setObjectName(QStringLiteral("PageControl1"));
    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPageControl);
    resize(900, 520);
}

void TDlgBusinessRecords::PlaceFrame(QWidget* ASheet, QWidget* AFrame, const QString& ATabCaption)
{
    auto* layout = new QVBoxLayout(ASheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AFrame);
    const int index = FPageControl->addTab(ASheet, ATabCaption);
    // Only the first tab added is made current; later tabs leave the current one unchanged.
    if (index == 0)
        FPageControl->setCurrentIndex(0);
}

namespace {

TFrameRedPacketInOutGrid* AddGiftGrid(TDlgBusinessRecords& ADlg)
{
    auto* grid = ADlg.AddFrame<TFrameRedPacketInOutGrid>(QStringLiteral("红包记录"));
    // The toolbar keeps only its refresh tools.
    grid->ToolBar_HideAllButtons_HoldRefreshToolsBox();
    return grid;
}

} // namespace

void TDlgBusinessRecords_006_UI::Show_ByFriendID(QWidget* AOwner, int AFriendID)
{
    TDlgBusinessRecords dlg(AOwner);
    // Without the friend cache the title shows an empty name.
    const QString name = RedPacketFriends ? RedPacketFriends->GetFriendName_ByFriendID(AFriendID) : QString();
    dlg.setWindowTitle(TxShownText::WindowTitle(QStringLiteral("查看红包记录 - 亲友：%1").arg(name)));
    AddGiftGrid(dlg)->LoadRecords_ByFriendID(AFriendID);
    dlg.exec();
}

void TDlgBusinessRecords_006_UI::Show_ByReason(QWidget* AOwner, const QString& AReason, bool AIsIn)
{
    TDlgBusinessRecords dlg(AOwner);
    dlg.setWindowTitle(TxShownText::WindowTitle(QStringLiteral("查看红包记录 - 事项：%1").arg(AReason)));
    AddGiftGrid(dlg)->LoadRecords_ByReason(AReason, AIsIn);
    dlg.exec();
}
