#pragma once

#include <QTimer>
#include <QWidget>

class QFrame;
class TLazyWebView;

// The strip across the top of the main window that shows the client service's banner page.
// It asks for the page once the window is on screen, so start-up never waits for the network,
// and starts the web engine only when the page answered (TLazyWebView): until the page has
// loaded the strip is hidden and takes no room.
class TFrameTopWeb : public QWidget {
    Q_OBJECT
public:
    static constexpr int BannerHeight = 65;

    explicit TFrameTopWeb(QWidget* parent = nullptr);

    TLazyWebView* FWeb = nullptr;
    QWidget* wbTop = nullptr;   // the web view, made when the page answered
    QFrame* Bevel1 = nullptr;
    QTimer FTimer;
    bool FUpdateIsAsked = false;

    // The banner page of the running Kiblet on this machine.
    static QString BannerUrl();

private:
    void Timer1Timer();
};
