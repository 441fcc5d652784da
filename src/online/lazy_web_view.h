#pragma once

#include "online/web_site_policy.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// A place for a page of the maker's services that costs nothing until there is a page to show.
// Load first asks for the address with the network stack alone; only when it answers with HTML
// is the web engine loaded (its library, libkib_webview, beside the program) and a web view made
// showing the page. Until then, and when the server never answers, the place stays plain, so a
// machine offline never pays for the web engine's processes and memory.
//
// As root the web engine is not started unless the environment asks for it (TWebViewGate): when
// a page answered, the place then says why.
//
// The place has something to show once the page has loaded (or a text saying why there is none):
// an area that would only be empty space without it can stay hidden until then (HideUntilShown).
//
// Every navigation of the page is put to Decide; what is not loaded inside goes to the user's
// browser, to OnAction, or nowhere. Requests for new windows never open one here.
class TLazyWebView : public QWidget {
    Q_OBJECT
public:
    explicit TLazyWebView(QWidget* parent = nullptr);
    ~TLazyWebView() override;

    std::function<TLinkDecision(const QUrl& ATarget, bool AIsMainFrame)> Decide;
    std::function<void(const QUrl& ATarget)> OnAction;
    // The object name the view gets, so it can be found as before.
    QString ViewName;
    // Said in the place when the address gives no page; empty leaves the place plain.
    QString UnreachableText;

    // Asks for the address; a later call replaces a request still running.
    void Load(const QUrl& AUrl);
    // The web view (properties "url" and "title"), once a page answered; null before.
    QWidget* View() const { return FView; }
    QUrl RequestedUrl() const { return FUrl; }
    // A page is loaded in the view, or a text is there saying why none is.
    bool HasContent() const { return FHasContent; }
    // Hides AArea (the place itself or what holds it) while the place has nothing to show, and
    // shows it once it has.
    void HideUntilShown(QWidget* AArea);

    // An answer that is a page to show: a success whose type is HTML.
    static bool IsHtmlAnswer(int AHttpStatus, const QString& AContentType);
    // Carries out a decision; answers whether the page may load the address itself.
    static bool Carry(TLinkDecision ADecision, const QUrl& ATarget, const std::function<void(const QUrl&)>& AOnAction);
    // Where the web engine's library is: beside the program, or where KIBLETS_WEBVIEW_DIR says.
    static QString LibraryPath();

Q_SIGNALS:
    void ViewCreated(QWidget* AView);
    // The address did not answer with a page (unreachable, an error, not HTML), or the web engine
    // could not be loaded.
    void Unavailable(const QUrl& AUrl);
    void ContentChanged(bool AHasContent);

private:
    void OnReply(QNetworkReply* AReply);
    bool MakeView();
    void OnLoadFinished(bool AOk);
    void SetHasContent(bool AHasContent);
    void ShowNote(const QString& AName, const QString& AText);
    void RemoveNote(const QString& AName);

    QNetworkAccessManager* FNetwork = nullptr;
    QPointer<QNetworkReply> FReply;
    QWidget* FView = nullptr;
    QUrl FUrl;
    bool FHasContent = false;
};
