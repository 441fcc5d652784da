/*
 * Builds the about box and the link label it uses. TVelkLinkLabel draws its text in blue with a
 * hand cursor, underlines it while the mouse is over it, and runs OnClick on a left-button
 * release. TDlgAbout fills a two-column grid in the client panel, one row at a time. It reads the
 * current Kiblet, the site links, App and AnyDB; any of these may be null, and then its row gets
 * an empty value. TDlgAbout_UI::Show runs the dialog modally from the stack.
 */
#include "online/about_dialog.h"

#include "data/any_db.h"
#include "host/app_paths.h"
#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/site_links.h"
#include "platform/tx_win.h"
#include "platform/user_prompt.h"
#include "views/procedure_messages.h"
#include "views/tx_fonts.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

TVelkLinkLabel::TVelkLinkLabel(const QString& AText, QWidget* parent) : QLabel(AText, parent)
{
    setTextFormat(Qt::PlainText);  // folders, files and addresses, as written
    setCursor(Qt::PointingHandCursor);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    setPalette(p);
}

// Underlining is set on a copy of the label's own font, and leaveEvent clears it again the same
// way.
void TVelkLinkLabel::enterEvent(QEnterEvent* AEvent)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QLabel::enterEvent(AEvent);
}

void TVelkLinkLabel::leaveEvent(QEvent* AEvent)
{
    QFont f = font();
    f.setUnderline(false);
    setFont(f);
    QLabel::leaveEvent(AEvent);
}

void TVelkLinkLabel::mouseReleaseEvent(QMouseEvent* AEvent)
{
    QLabel::mouseReleaseEvent(AEvent);
    // The click fires only when three things hold: the left button was released, the release point
    // is still inside the label (so dragging off cancels it), and a handler is set. Calling an
    // empty std::function would throw.
    if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()) && OnClick)
        OnClick();
}

TDlgAbout::TDlgAbout(QWidget* AOwner) : TBaseDlgOKCancel(AOwner)
{
    setWindowTitle(QStringLiteral("关于软件"));
    const QString name = CurrentKiblet ? CurrentKiblet->GetSoftwareNameWithDot() : QString();
    const QString version = CurrentKiblet ? CurrentKiblet->Version : QString();
    // The program-folder and data-file rows are shown only when the Kiblet uses a database file.
    // With no current Kiblet they stay hidden.
    const bool useFdb = CurrentKiblet && CurrentKiblet->UseFdb;

    auto* grid = new QGridLayout(pnlClient);
    int row = 0;
    lblTitle = new QLabel(QStringLiteral("%1 V%2").arg(name, version), pnlClient);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = TxFonts::Larger(lblTitle->font(), 4);
    big.setBold(true);
    lblTitle->setFont(big);
    grid->addWidget(lblTitle, row++, 0, 1, 2);
    // addRow puts the caption in column 0 and the value in column 1 of the next free row, then
    // returns the caption so a caller can hide both halves later. Example: the title spans row 0,
    // so the version lands on row 1 and the QQ row on row 2.
    auto addRow = [&](const QString& caption, QWidget* value) {
        auto* label = new QLabel(caption, pnlClient);
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
        return label;
    };
    lblVersion = new QLabel(version, pnlClient);
    addRow(QStringLiteral("软件版本："), lblVersion);
    const QString qq = SiteLinks ? SiteLinks->CompanyQQ : QString();
    lblQQ = new TVelkLinkLabel(qq, pnlClient);
    lblQQ->setObjectName(QStringLiteral("lblQQ"));
    // Clicking the number copies it to the clipboard, then confirms with a message. qq is captured
    // by value, so the handler keeps the text it was built with.
    lblQQ->OnClick = [this, qq] {
        QApplication::clipboard()->setText(qq);
        TProcedure::MsgBox(this, QStringLiteral("QQ号已经复制到剪贴板"), MsgFlags::IconInformation);
    };
    addRow(QStringLiteral("联系QQ号："), lblQQ);
    // Telephone and address come from the site links; a row without a value is left out.
    const QString tel = SiteLinks ? SiteLinks->CompanyTel.trimmed() : QString();
    const QString address = SiteLinks ? SiteLinks->CompanyAddress.trimmed() : QString();
    if (!tel.isEmpty()) {
        lblTel = new QLabel(tel, pnlClient);
        lblTel->setObjectName(QStringLiteral("lblTel"));
        lblTel->setTextFormat(Qt::PlainText);
        addRow(QStringLiteral("联系电话："), lblTel);
    }
    if (!address.isEmpty()) {
        lblAddress = new QLabel(address, pnlClient);
        lblAddress->setObjectName(QStringLiteral("lblAddress"));
        lblAddress->setTextFormat(Qt::PlainText);
        addRow(QStringLiteral("联系地址："), lblAddress);
    }
    const QString website = SiteLinks ? SiteLinks->CompanyWebsite : QString();
    lblWebsite = new TVelkLinkLabel(website, pnlClient);
    // The website text is handed to the default browser exactly as it stands.
    lblWebsite->OnClick = [website] { TxWin::Shell_OpenUrl_WithDefaultBrowser(website); };
    addRow(QStringLiteral("官方网站："), lblWebsite);
    // Without App, the row shows the folder that Qt reports for the executable.
    const QString appDir = App ? App->GetExeDir() : QCoreApplication::applicationDirPath();
    lblAppDir = new TVelkLinkLabel(appDir, pnlClient);
    lblAppDir->OnClick = [appDir] { TxWin::Shell_OpenFolder(appDir); };
    QLabel* capAppDir = addRow(QStringLiteral("软件目录："), lblAppDir);
    // An installed program keeps its files in the user's data folder.
    if (App && !App->GetIsPortable()) {
        const QString dataDir = App->GetDataDir();
        lblDataDir = new TVelkLinkLabel(dataDir, pnlClient);
        lblDataDir->setObjectName(QStringLiteral("lblDataDir"));
        lblDataDir->OnClick = [dataDir] { TxWin::Shell_OpenFolder(dataDir); };
        addRow(QStringLiteral("数据目录："), lblDataDir);
    }
    // A notebook on a server is no file of this machine: its place is said, nothing to open.
    const bool onServer = AnyDB && AnyDB->IsRemote();
    // On a server the row shows the connection description. Otherwise it shows the local data file
    // path, which is empty when there is no App.
    const QString fdb = onServer ? AnyDB->ConnectionDescription() : App ? App->fdbFilePath : QString();
    lblFdbFile = new TVelkLinkLabel(fdb, pnlClient);
    // Only a local file gets a click handler, which selects the file or opens its parent folder. A
    // server description looks like a link but does nothing when clicked.
    if (!onServer)
        lblFdbFile->OnClick = [fdb] { TxWin::Shell_SelectFile_OrOpenParentDir(fdb); };
    QLabel* capFdb = addRow(onServer ? QStringLiteral("数据库服务器：") : QStringLiteral("数据文件："), lblFdbFile);
    // useFdb governs both halves of the program-folder and data-file rows. It does not affect the
    // data-folder, telephone or address rows.
    for (QWidget* w : {static_cast<QWidget*>(capAppDir), static_cast<QWidget*>(lblAppDir),
                       static_cast<QWidget*>(capFdb), static_cast<QWidget*>(lblFdbFile)})
        w->setVisible(useFdb);
    // rowAppDir and rowFdbFile point at the value labels of those two rows.
    rowAppDir = lblAppDir;
    rowFdbFile = lblFdbFile;
    resize(460, 300);
}

void TDlgAbout_UI::Show(QWidget* AOwner)
{
    // exec blocks until the dialog closes, and its result is not used.
    TDlgAbout dlg(AOwner);
    dlg.exec();
}
