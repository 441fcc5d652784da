#pragma once

#include <QTimer>
#include <QWidget>

class QFrame;
class QWebEngineView;
class TWebSitePage;

// The strip across the top of the main window that shows the client service's banner page.
// It loads once the window is on screen, so start-up never waits for the network.
class TFrameTopWeb : public QWidget {
    Q_OBJECT
public:
    static constexpr int BannerHeight = 65;

    explicit TFrameTopWeb(QWidget* parent = nullptr);

    QWebEngineView* wbTop = nullptr;
    TWebSitePage* FPage = nullptr;
    QFrame* Bevel1 = nullptr;
    QTimer Timer1;
    bool FUpdateIsAsked = false;

    // The banner page of the running Kiblet on this machine.
    static QString BannerUrl();

private:
    void Timer1Timer();
};
