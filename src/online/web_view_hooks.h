#pragma once

#include <QUrl>

#include <functional>

class QWidget;

// What the program tells a web view that the web engine library (libkib_webview, loaded only when
// a page is to be shown) makes for it. Both sides are built from this header; it holds no web
// engine type, so nothing else of the program links the web engine.
struct TWebViewHooks {
    // A navigation the page asks for: true lets the page load it; the program itself does what
    // else is to be done (run an action, hand the address to the user's browser).
    std::function<bool(const QUrl& ATarget, bool AIsMainFrame)> AcceptNavigation;
    // The first address of a window the page asked to open (never opened here).
    std::function<void(const QUrl& ATarget)> NewWindow;
    // A load of the view ended: true when the page is there to be seen.
    std::function<void(bool AOk)> LoadFinished;
};

// The one function the library exports: a web view (a QWidget with the properties "url" and
// "title") that asks the hooks about every navigation.
using TCreateWebViewFunction = QWidget* (*)(QWidget* AParent, const TWebViewHooks* AHooks);
#define KIBLETS_CREATE_WEB_VIEW "KibletsCreateWebView"
