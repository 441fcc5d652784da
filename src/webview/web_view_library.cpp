// The web engine, kept in a library of its own that the program loads only when a page answered
// with HTML: linked into the program, the engine would load OpenGL and its own hundred megabytes
// at every start, whether a page is ever shown or not.

#include "online/web_view_hooks.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QWebEnginePage>
#include <QWebEngineView>

QT_BEGIN_NAMESPACE
// Qt's global share context, which the web engine's views render through.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* AContext);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace {

// The web engine expects the global share context to exist before its first view; loaded late,
// it is made here, once.
void EnsureShareContext()
{
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext(qApp);
    context->create();
    qt_gl_set_global_share_context(context);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// Stands in for a new window: its first address goes to the program, then it goes away.
class TNewWindowCatcher : public QWebEnginePage {
public:
    TNewWindowCatcher(QObject* AParent, const TWebViewHooks& AHooks) : QWebEnginePage(AParent), FHooks(AHooks) {}

protected:
    bool acceptNavigationRequest(const QUrl& AUrl, NavigationType, bool) override
    {
        if (FHooks.NewWindow)
            FHooks.NewWindow(AUrl);
        deleteLater();
        return false;
    }

private:
    TWebViewHooks FHooks;
};

// A page whose every navigation is put to the program.
class THookedPage : public QWebEnginePage {
public:
    THookedPage(QObject* AParent, const TWebViewHooks& AHooks) : QWebEnginePage(AParent), FHooks(AHooks) {}

protected:
    bool acceptNavigationRequest(const QUrl& AUrl, NavigationType, bool AIsMainFrame) override
    {
        return FHooks.AcceptNavigation && FHooks.AcceptNavigation(AUrl, AIsMainFrame);
    }
    QWebEnginePage* createWindow(WebWindowType) override { return new TNewWindowCatcher(this, FHooks); }
    // Script errors of the pages are theirs; they are not shown.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    TWebViewHooks FHooks;
};

} // namespace

extern "C" Q_DECL_EXPORT QWidget* KibletsCreateWebView(QWidget* AParent, const TWebViewHooks* AHooks)
{
    EnsureShareContext();
    auto* view = new QWebEngineView(AParent);
    view->setAcceptDrops(false);
    const TWebViewHooks hooks = AHooks ? *AHooks : TWebViewHooks();
    view->setPage(new THookedPage(view, hooks));
    if (hooks.LoadFinished)
        QObject::connect(view, &QWebEngineView::loadFinished, view, hooks.LoadFinished);
    return view;
}
