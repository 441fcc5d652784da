#include "host/main_form.h"

#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/options.h"
#include "host/site_links.h"

#include <QCloseEvent>

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) { resize(1200, 680); }

TMainForm::~TMainForm()
{
    if (IsStartupSuccess && Options) {
        Options->Main->TerminatedDateTime = TxClock::Now();
        Options->Main->LaunchCount += 1;
        Options->SaveToIni();
    }
}

QString TMainForm::MakeCaption(const QString& ASoftwareNameWithDot, const QString& AVersion, const QString& AWebsite)
{
    return QStringLiteral("%1 V%2  Zanbu网址：%3 ").arg(ASoftwareNameWithDot, AVersion, AWebsite);
}

bool TMainForm::StartUp()
{
    CreateGlobalObjects();
    Options->LoadFromIni();
    setWindowTitle(MakeCaption(CurrentKiblet->GetSoftwareNameWithDot(), CurrentKiblet->Version,
                               SiteLinks->CompanyWebsite));
    Options->MainFormPosition->RestoreMainFormPosition(this);
    IsStartupSuccess = true;
    return true;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (Options)
        Options->MainFormPosition->SaveMainFormSize(this, isMaximized());
    QMainWindow::closeEvent(event);
}
