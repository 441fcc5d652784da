#pragma once

#include "online/web_site_policy.h"

#include <QWebEnginePage>
#include <functional>

// A page of the client service shown inside the program. Every navigation is put to Decide;
// what is not loaded inside goes to the user's browser, to OnAction, or nowhere. Requests for
// new windows never open one here.
class TWebSitePage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit TWebSitePage(QObject* parent = nullptr);

    std::function<TLinkDecision(const QUrl& ATarget, bool AIsMainFrame)> Decide;
    std::function<void(const QUrl& ATarget)> OnAction;

    // Carries out a decision; answers whether the page may load the address itself.
    static bool Carry(TLinkDecision ADecision, const QUrl& ATarget, const std::function<void(const QUrl&)>& AOnAction);

protected:
    bool acceptNavigationRequest(const QUrl& AUrl, NavigationType AType, bool AIsMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType AType) override;
    // Script errors of the pages are theirs; they are not shown.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};
