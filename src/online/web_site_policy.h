#pragma once

#include <QString>

class QUrl;

// What a page shown inside the program may do with an address it navigates to. Only pages of
// the client service itself (same scheme, host and port as its root) stay inside the program or
// start program actions; an address that merely contains the service's name is foreign.
// Foreign web addresses go to the user's browser; anything but http and https is refused.
enum class TLinkDecision { LoadInside, RunAction, OpenInBrowser, Refuse };

class TWebLinkPolicy {
public:
    static bool IsClientServiceUrl(const QUrl& AUrl, const QString& AClientRootUrl);
    static bool IsWebUrl(const QUrl& AUrl);  // http or https with a host

    // The banner: "...UpdateNow" from the service starts the update check; other service pages
    // load in the strip.
    static TLinkDecision DecideBanner(const QUrl& ATarget, const QString& AClientRootUrl);
    // The home page: only its own address loads; "#ActionName=..." from the service runs an
    // action of the form.
    static TLinkDecision DecideHome(const QUrl& ATarget, const QString& AHomeUrl, const QString& AClientRootUrl);
    // A frame inside a page: service pages load, everything else is dropped silently (a foreign
    // frame must not pop up browser windows).
    static TLinkDecision DecideSubFrame(const QUrl& ATarget, const QString& AClientRootUrl);
    // A request for a new window.
    static TLinkDecision DecideNewWindow(const QUrl& ATarget);

    // "ActionName=Foo&Ver=1.2" of a home-page target; empty when there is none.
    static QString ActionParams(const QString& ATarget);
};
