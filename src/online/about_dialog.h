#pragma once

#include "views/base_dlg_ok_cancel.h"

#include <QLabel>
#include <functional>

// A label that acts as a link: hand cursor, underlined while the mouse is over it, and a click
// handler.
class TVelkLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TVelkLinkLabel(const QString& AText, QWidget* parent = nullptr);
    std::function<void()> OnClick;

protected:
    void enterEvent(QEnterEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
};

// The about box: name and version, how to reach the maker, and where the program and its data
// file are.
class TDlgAbout : public TBaseDlgOKCancel {
    Q_OBJECT
public:
    explicit TDlgAbout(QWidget* AOwner = nullptr);

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    TVelkLinkLabel* lblQQ = nullptr;
    QLabel* lblTel = nullptr;       // only when the site links name a telephone
    QLabel* lblAddress = nullptr;   // only when they name an address
    TVelkLinkLabel* lblWebsite = nullptr;
    TVelkLinkLabel* lblAppDir = nullptr;
    TVelkLinkLabel* lblFdbFile = nullptr;
    TVelkLinkLabel* lblDataDir = nullptr;  // only when the data is not beside the program
    QWidget* rowAppDir = nullptr;
    QWidget* rowFdbFile = nullptr;
};

class TDlgAbout_UI {
public:
    static void Show(QWidget* AOwner);
};
