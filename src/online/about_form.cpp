/*
 * Builds the about tab as a fixed grid. A note line spans both columns, followed by caption and
 * link rows for the QQ number and the website. Clicking the number copies it to the clipboard and
 * confirms; clicking the website opens it in the default browser. Row 4 and column 2 take all the
 * spare space, so the rows stay packed at the top left.
 */
#include "online/about_form.h"

#include "host/globals.h"
#include "host/site_links.h"
#include "online/about_dialog.h"
#include "platform/tx_win.h"
#include "platform/user_prompt.h"
#include "views/procedure_messages.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>

TFormAbout::TFormAbout(QWidget* parent) : TBaseChildForm(parent)
{
    setObjectName(QStringLiteral("TFormAbout"));
    const QString qq = SiteLinks ? SiteLinks->CompanyQQ : QString();
    const QString website = SiteLinks ? SiteLinks->CompanyWebsite : QString();
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("1、本模块正在规划设计中，如有建议，请联系Zanbu"), this), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Zanbu客服QQ号："), this), 1, 0);
    lblQQ = new TVelkLinkLabel(qq, this);
    lblQQ->OnClick = [this, qq] {
        QApplication::clipboard()->setText(qq);
        TProcedure::MsgBox(this, QStringLiteral("QQ号已经复制到剪贴板！"), MsgFlags::IconInformation);
    };
    grid->addWidget(lblQQ, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Zanbu官方网址："), this), 2, 0);
    lblWebsite = new TVelkLinkLabel(website, this);
    lblWebsite->OnClick = [website] { TxWin::Shell_OpenUrl_WithDefaultBrowser(website); };
    grid->addWidget(lblWebsite, 2, 1);
    // This caption row has no value widget beside it.
    grid->addWidget(new QLabel(QStringLiteral("Zanbu官方微信："), this), 3, 0);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(2, 1);
}
