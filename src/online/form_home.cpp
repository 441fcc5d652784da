/*
 * Gives the "首页" tab its web place and runs the form's actions that the home page asks for. The
 * constructor builds a hidden toolbar and a TLazyWebView whose Decide judges main-frame links
 * against the home address and the client root, and whose OnAction hands the link to
 * DoAction_ByActionParamsString. FormActivate starts a short single-shot timer, and its tick loads
 * TWebSite::HomePageUrl(), first storing it in FHomeUrl for Decide. Actions come from AddAction,
 * keyed by "Action_" plus the name; a link's ActionName picks one and its Ver decides which error
 * is shown when none matches.
 */
#include "online/form_home.h"

#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/site_links.h"
#include "online/lazy_web_view.h"
#include "online/web_site.h"
#include "platform/user_prompt.h"
#include "views/procedure_messages.h"

#include <QAction>
#include <QVBoxLayout>

TFormHome::TFormHome(QWidget* parent) : TBaseChildForm(parent)
{
    setObjectName(QStringLiteral("TFormHome"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlToolbar = new QWidget(this);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    pnlToolbar->setFixedHeight(39);
    pnlToolbar->hide();  // its actions concern other products and have nothing to show here
    layout->addWidget(pnlToolbar);
    FWeb = new TLazyWebView(this);
    FWeb->setObjectName(QStringLiteral("webMain"));
    FWeb->ViewName = QStringLiteral("wbMain");
    // Main-frame links are judged against the current FHomeUrl, read at each navigation, so this
    // lambda sees the address stored by Sub_Navigate_Home. With no SiteLinks the client root is
    // empty.
    FWeb->Decide = [this](const QUrl& target, bool mainFrame) {
        const QString root = SiteLinks ? SiteLinks->ClientRootUrl : QString();
        return mainFrame ? TWebLinkPolicy::DecideHome(target, FHomeUrl, root)
                         : TWebLinkPolicy::DecideSubFrame(target, root);
    };
    FWeb->OnAction = [this](const QUrl& target) {
        // The whole link, converted to a string, goes through TWebLinkPolicy::ActionParams, and
        // the result is parsed below.
        DoAction_ByActionParamsString(TWebLinkPolicy::ActionParams(target.toString()));
    };
    connect(FWeb, &TLazyWebView::ViewCreated, this, [this](QWidget* AView) { wbMain = AView; });
    // Offline the tab says so rather than stay blank.
    FWeb->UnreachableText = UnreachableText();
    layout->addWidget(FWeb, 1);

    // With the timer, the page is requested on a later pass of the event loop, about 50 ms after
    // FormActivate returns, instead of inside the activation.
    TimerDelayNav.setInterval(50);
    TimerDelayNav.setSingleShot(true);
    connect(&TimerDelayNav, &QTimer::timeout, this, [this] { Sub_Navigate_Home(); });
}

void TFormHome::FormActivate()
{
    // The tab host calls this on the first activation only (it has cleared IsFirstActive by
    // then): the page is asked for once.
    TimerDelayNav.start();
}

void TFormHome::Sub_Navigate_Home()
{
    // Stored before Load so that Decide already compares navigations with this address when the
    // page arrives.
    FHomeUrl = TWebSite::HomePageUrl();
    FWeb->Load(QUrl(FHomeUrl));
}

void TFormHome::AddAction(const QString& AName, std::function<void()> AHandler)
{
    // The action is parented to the form, and its object name is the map key. Adding the same name
    // again replaces the handler in the map but leaves another QAction behind.
    auto* action = new QAction(AName, this);
    action->setObjectName(QStringLiteral("Action_") + AName);
    FActions[action->objectName()] = std::move(AHandler);
}

bool TFormHome::DoAction_ByActionParamsString(const QString& AParams)
{
    QString name;
    double ver = 0;
    // Pairs without '=' are skipped, keys are trimmed and compared ignoring case, and values are
    // percent-decoded. A repeated key keeps its last value. "ActionName=Foo&Ver=1.5" gives name
    // "Foo" and ver 1.5; a Ver that is not a number gives 0.
    for (const QString& pair : AParams.split(u'&')) {
        const int eq = pair.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = pair.left(eq).trimmed();
        const QString value = QUrl::fromPercentEncoding(pair.mid(eq + 1).toUtf8());
        if (key.compare(QLatin1String("ActionName"), Qt::CaseInsensitive) == 0)
            name = value.trimmed();
        else if (key.compare(QLatin1String("Ver"), Qt::CaseInsensitive) == 0)
            ver = value.trimmed().toDouble();
    }
    if (name.isEmpty())
        return false;
    const auto it = FActions.find(QStringLiteral("Action_") + name);
    if (it == FActions.end()) {
        // When the program's version is at least the Ver asked for, the action is simply missing.
        // Otherwise the program is too old. With no CurrentKiblet, current is 0, so any positive
        // Ver shows the upgrade message.
        const double current = CurrentKiblet ? CurrentKiblet->GetVersionAsFloat() : 0;
        const QString text = current >= ver ? QStringLiteral("找不到Action：%1").arg(name)
                                            : QStringLiteral("Zanbu软件版本太低，请升级Zanbu软件！");
        TProcedure::MsgBox(this, text, MsgFlags::IconStop, QStringLiteral("错误"));
        return false;
    }
    // A null handler is one that AddAction was given without code: the action exists but has
    // nothing to run.
    if (!it->second) {
        TProcedure::MsgBox(this, QStringLiteral("未编写Action执行代码：%1").arg(name), MsgFlags::IconStop,
                           QStringLiteral("错误"));
        return false;
    }
    it->second();
    return true;
}
