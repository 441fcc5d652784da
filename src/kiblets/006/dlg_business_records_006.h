#pragma once

#include "views/base_dlg_top_bar.h"

#include <QTabWidget>

// A window of gift lists, one tab each; the lists work as everywhere (menu, double click), so a
// record window can open another.
class TDlgBusinessRecords : public TBaseDlgTopBar {
    Q_OBJECT
public:
    explicit TDlgBusinessRecords(QWidget* AOwner = nullptr);

    QTabWidget* FPageControl;

    // A tab with that caption holding a new frame of the class (the first tab is made current).
    template <class TFrame>
    TFrame* AddFrame(const QString& ATabCaption)
    {
        auto* sheet = new QWidget(FPageControl);
        auto* frame = new TFrame(sheet);
        PlaceFrame(sheet, frame, ATabCaption);
        return frame;
    }

private:
    void PlaceFrame(QWidget* ASheet, QWidget* AFrame, const QString& ATabCaption);
};

class TDlgBusinessRecords_006_UI {
public:
    // The gifts of one friend.
    static void Show_ByFriendID(QWidget* AOwner, int AFriendID);
    // The gifts of one occasion in one direction.
    static void Show_ByReason(QWidget* AOwner, const QString& AReason, bool AIsIn);
};
