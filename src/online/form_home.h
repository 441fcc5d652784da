#pragma once

#include "host/child_form_host.h"

#include <QTimer>
#include <functional>
#include <map>

class TLazyWebView;

// The "首页" tab: the client service's home page for this Kiblet. The page may ask the form
// to run one of its actions with "#ActionName=...&Ver=..." links.
class TFormHome : public TBaseChildForm {
    Q_OBJECT
public:
    explicit TFormHome(QWidget* parent = nullptr);

    QWidget* pnlToolbar = nullptr;
    TLazyWebView* FWeb = nullptr;
    QWidget* wbMain = nullptr;   // the web view, made when the home page answered
    QTimer TimerDelayNav;
    QString FHomeUrl;

    // What the tab says when the home page cannot be reached.
    static QString UnreachableText() { return QStringLiteral("首页无法打开：网页无法访问，请检查网络连接后再试。"); }

    void FormActivate() override;
    void Sub_Navigate_Home();
    // "ActionName=Foo&Ver=1.5": runs the form's action "Action_Foo". False (with a message)
    // when there is none, when it has nothing to run, or for an empty name.
    bool DoAction_ByActionParamsString(const QString& AParams);
    // Adds an action the home page may ask for; a null handler makes one that only exists.
    void AddAction(const QString& AName, std::function<void()> AHandler);

private:
    std::map<QString, std::function<void()>> FActions;
};
