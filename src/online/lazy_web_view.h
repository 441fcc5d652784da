#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QWebEngineView;
class TWebSitePage;

// A place for a page of the maker's services that costs nothing until there is a page to show.
// Load first asks for the address with the network stack alone; only when it answers with HTML
// is the web engine started (the web view made and the page loaded into it). Until then, and
// when the server never answers, the place stays plain, so a machine offline never pays for the
// web engine's processes and memory.
class TLazyWebView : public QWidget {
    Q_OBJECT
public:
    explicit TLazyWebView(QWidget* parent = nullptr);
    ~TLazyWebView() override;

    // Makes the page the view shows (its link rules); called once, when the view is made.
    std::function<TWebSitePage*(QWebEngineView* AView)> MakePage;
    // The object name the view gets, so it can be found as before.
    QString ViewName;

    // Asks for the address; a later call replaces a request still running.
    void Load(const QUrl& AUrl);
    // The web view, once a page answered; null before.
    QWebEngineView* View() const { return FView; }
    // The address asked last.
    QUrl RequestedUrl() const { return FUrl; }

    // An answer that is a page to show: a success whose type is HTML.
    static bool IsHtmlAnswer(int AHttpStatus, const QString& AContentType);

Q_SIGNALS:
    void ViewCreated(QWebEngineView* AView);
    // The address did not answer with a page (unreachable, an error, not HTML).
    void Unavailable(const QUrl& AUrl);

private:
    void OnReply(QNetworkReply* AReply);
    void MakeView();

    QNetworkAccessManager* FNetwork = nullptr;
    QPointer<QNetworkReply> FReply;
    QWebEngineView* FView = nullptr;
    QUrl FUrl;
};
