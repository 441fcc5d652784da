/*
 * Builds the windows for note history: the saved versions of one note beside its current text, the
 * recently deleted notes, and the dialog for how long and how much history is kept, plus the
 * functions that open them. Every read and write goes through T007NoteStore and
 * T007NoteHistoryStore on the global AnyDB. In the versions window, Reload reads the current note
 * and its version list and selects the newest; the selection signal runs ChooseRow, which loads
 * that version and renders a diff against the current text. A restore first runs the optional
 * BeforeRestore hook, writes through the history store, emits Restored and reloads. The settings
 * dialog replaces the shared HistoryOptions007 values, which later thinning calls read.
 */
#include "kiblets/007/dlg_007_note_history.h"

#include "data/any_db.h"
#include "data/dataset.h"
#include "host/globals.h"
#include "kiblets/007/frame_007_article_grid.h"
#include "kiblets/007/note_history_options.h"
#include "kiblets/007/note_store.h"
#include "kiblets/007/note_text_diff.h"
#include "util/tdatetime.h"
#include "views/procedure_messages.h"

#include <QAction>
#include <QClipboard>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString TimeText(TDateTime AValue)
{
    // A zero time is shown as "-", for example a version that has no replacing save yet.
    return AValue == 0 ? QStringLiteral("-")
                       : TDateTimeToQDateTime(AValue).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool OnServer()
{
    // True only when a database exists and it is remote; the user column is shown only then.
    return AnyDB && AnyDB->IsRemote();
}

QTextBrowser* MakeView(QWidget* AParent, const char* AName)
{
    // Read-only browser holding either the diff HTML or plain preview text; setOpenLinks(false)
    // keeps a click on a link from navigating away from it.
    auto* view = new QTextBrowser(AParent);
    view->setObjectName(QLatin1String(AName));
    view->setOpenLinks(false);
    view->setLineWrapMode(QTextEdit::WidgetWidth);
    return view;
}

} // namespace

// ---- the versions of one note ----

T007NoteHistoryWindow::T007NoteHistoryWindow(QWidget* AOwner, int AArticleID)
    : QDialog(AOwner), FArticleID(AArticleID)
{
    setObjectName(QStringLiteral("T007NoteHistoryWindow"));
    setWindowTitle(QStringLiteral("历史版本"));
    // The window deletes itself when closed, so pointers to it kept elsewhere must be guarded, as
    // the settings callback does with a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(1000, 600);

    auto* layout = new QVBoxLayout(this);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    layout->addWidget(lblTitle);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    lvVersions = new QTreeWidget(splitter);
    lvVersions->setObjectName(QStringLiteral("lvVersions"));
    lvVersions->setRootIsDecorated(false);
    lvVersions->setHeaderLabels({QStringLiteral("保存时间"), QStringLiteral("大小"), QStringLiteral("标题"),
                                 QStringLiteral("用户")});
    // Column 3 holds the saving user's name.
    lvVersions->setColumnHidden(3, !OnServer());
    lvVersions->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lvVersions->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    auto* compare = new QWidget(splitter);
    auto* grid = new QVBoxLayout(compare);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* heads = new QHBoxLayout;
    lblVersion = new QLabel(compare);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblCurrent = new QLabel(compare);
    lblCurrent->setObjectName(QStringLiteral("lblCurrent"));
    heads->addWidget(lblVersion, 1);
    heads->addWidget(lblCurrent, 1);
    grid->addLayout(heads);
    auto* views = new QHBoxLayout;
    txtVersion = MakeView(compare, "txtVersion");
    txtCurrent = MakeView(compare, "txtCurrent");
    views->addWidget(txtVersion, 1);
    views->addWidget(txtCurrent, 1);
    grid->addLayout(views, 1);
    lblSummary = new QLabel(compare);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    grid->addWidget(lblSummary);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 700});
    layout->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    btnRestore = new QPushButton(QStringLiteral("恢复此版本"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnRestore->setToolTip(QStringLiteral("把这个版本保存为文档的新内容（当前内容会留作一个历史版本）"));
    btnCopy = new QPushButton(QStringLiteral("复制此版本的文本"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnSetting = new QPushButton(QStringLiteral("历史版本设置…"), this);
    btnSetting->setObjectName(QStringLiteral("btnSetting"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnCopy);
    buttons->addStretch(1);
    buttons->addWidget(btnSetting);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    // The two sides scroll together.
    connect(txtVersion->verticalScrollBar(), &QScrollBar::valueChanged, txtCurrent->verticalScrollBar(),
            &QScrollBar::setValue);
    // QScrollBar::setValue emits valueChanged only when the value actually changes, so this pair
    // of connections settles after one round instead of looping.
    connect(txtCurrent->verticalScrollBar(), &QScrollBar::valueChanged, txtVersion->verticalScrollBar(),
            &QScrollBar::setValue);
    // Every change of the current row, including the one Reload makes, ends in ChooseRow.
    connect(lvVersions, &QTreeWidget::currentItemChanged, this, [this] {
        ChooseRow(lvVersions->indexOfTopLevelItem(lvVersions->currentItem()));
    });
    connect(btnRestore, &QPushButton::clicked, this, [this] { TProcedure::Guarded(this, [this] { RestoreChosen(); }); });
    connect(btnCopy, &QPushButton::clicked, this, [this] { CopyChosen(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(btnSetting, &QPushButton::clicked, this, [this] {
        // The settings dialog returns at once, so this window may be closed and deleted before OK;
        // the guarded pointer makes the callback do nothing then.
        QPointer<T007NoteHistoryWindow> self(this);
        Tx007History::ShowSetting(this, [self] {
            if (!self)
                return;
            // After new settings are accepted, this note's history is thinned with them at once
            // and the list is read again to show what is left.
            T007NoteHistoryStore(AnyDB).Thin(TxClock::Now(), HistoryOptions007().Values, self->FArticleID);
            self->Reload();
        });
    });
    Reload();
}

void T007NoteHistoryWindow::ShowProblem(const QString& AText)
{
    // The error text is HTML-escaped before it is put in the red span, so characters such as < or
    // & show literally.
    lblSummary->setText(QStringLiteral("<span style=\"color:#c00000;\">%1</span>").arg(AText.toHtmlEscaped()));
}

void T007NoteHistoryWindow::Reload()
{
    T007StoredText stored;
    TDbError error;
    // FNoteFound is true only when the read succeeds and the note exists; it alone decides whether
    // restoring is allowed.
    FNoteFound = T007NoteStore(AnyDB).ReadStoredText(FArticleID, stored, &error) && stored.Found;
    FCurrentTitle = stored.Title;
    FCurrentContent = stored.Content;
    lblTitle->setText(QStringLiteral("文档：%1").arg(FCurrentTitle.isEmpty() ? QStringLiteral("(无标题)") : FCurrentTitle));
    setWindowTitle(QStringLiteral("历史版本 - %1").arg(FCurrentTitle));

    FVersions.clear();
    // The same error object is reused, so the text shown for a listing failure is the listing's.
    const bool listed = T007NoteHistoryStore(AnyDB).ListVersions(FArticleID, FVersions, &error);
    {
        // Signals are blocked while the list is cleared and refilled, so ChooseRow does not run
        // for each added item; the single selection happens below.
        const QSignalBlocker block(lvVersions);
        lvVersions->clear();
        for (const T007NoteVersion& v : FVersions) {
            auto* item = new QTreeWidgetItem(lvVersions);
            item->setText(0, TimeText(v.SavedAt));
            item->setText(1, TxNoteHistory::SizeText(v.Size));
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            item->setText(2, v.Title);
            item->setText(3, v.UserName);
            // The tooltip pairs the time this version was saved with the time of the save that
            // replaced it.
            item->setToolTip(0, QStringLiteral("保存于 %1，被 %2 的保存替换").arg(TimeText(v.SavedAt), TimeText(v.KeptAt)));
        }
    }
    lblCurrent->setText(QStringLiteral("当前内容"));
    if (!listed) {
        ShowProblem(error.Text);
    } else if (FVersions.isEmpty()) {
        // With no versions the chosen version is reset, so Restore and Copy find no valid history
        // id, and the right side shows the plain current text without diff marks.
        FChosen = T007NoteVersion();
        txtVersion->clear();
        txtCurrent->setPlainText(FCurrentContent);
        lblVersion->setText(QString());
        lblSummary->setText(QStringLiteral("这篇文档还没有历史版本：每次保存修改时，修改前的内容会留作一个版本。"));
    }
    if (!FVersions.isEmpty())
        lvVersions->setCurrentItem(lvVersions->topLevelItem(0));
    btnRestore->setEnabled(FNoteFound && !FVersions.isEmpty());
    btnCopy->setEnabled(!FVersions.isEmpty());
}

bool T007NoteHistoryWindow::ChooseRow(int ARow)
{
    // Also rejects -1, which the signal passes when the list has no current item.
    if (ARow < 0 || ARow >= FVersions.size())
        return false;
    // A call with a row that is not current only moves the selection; the signal re-enters with
    // ARow current and does the loading, so the true returned here comes before the version is
    // loaded.
    if (lvVersions->indexOfTopLevelItem(lvVersions->currentItem()) != ARow) {
        lvVersions->setCurrentItem(lvVersions->topLevelItem(ARow));   // comes back here
        return true;
    }
    TDbError error;
    if (!T007NoteHistoryStore(AnyDB).LoadVersion(FVersions.at(ARow).HistoryID, FChosen, &error)) {
        ShowProblem(error.Text);
        return false;
    }
    // The diff is computed once and drawn twice, the old side with true and the current side with
    // false, so both sides mark the same rows.
    const QList<T007DiffRow> rows = TxNoteDiff::Rows(FChosen.Content, FCurrentContent);
    txtVersion->setHtml(TxNoteDiff::SideHtml(rows, true));
    txtCurrent->setHtml(TxNoteDiff::SideHtml(rows, false));
    QString head = QStringLiteral("版本：%1（%2）").arg(TimeText(FChosen.SavedAt), TxNoteHistory::SizeText(FChosen.Size));
    // The version's title is added to the header only when it differs from the current title.
    if (FChosen.Title != FCurrentTitle)
        head += QStringLiteral("  标题：%1").arg(FChosen.Title);
    lblVersion->setText(head);
    const T007DiffCounts n = TxNoteDiff::Count(rows);
    // All four counts zero means the bodies match, and the summary then only says whether the
    // titles differ; otherwise, for example, counts 2, 1, 3 and 0 give "增加 2 行，删除 1 行；修改的行中增加 3
    // 处，删除 0 处".
    if (n.LinesAdded + n.LinesRemoved + n.WordsAdded + n.WordsRemoved == 0)
        lblSummary->setText(FChosen.Title == FCurrentTitle ? QStringLiteral("与当前内容相同。")
                                                           : QStringLiteral("正文相同，只有标题不同。"));
    else
        lblSummary->setText(QStringLiteral("与当前内容相比：增加 %1 行，删除 %2 行；修改的行中增加 %3 处，删除 %4 处。")
                                .arg(n.LinesAdded)
                                .arg(n.LinesRemoved)
                                .arg(n.WordsAdded)
                                .arg(n.WordsRemoved));
    return true;
}

bool T007NoteHistoryWindow::RestoreChosen()
{
    // A non-positive history id means no version has been loaded.
    if (FChosen.HistoryID <= 0)
        return false;
    // The hook lets the list write its pending edit before the note is replaced; when it returns
    // false nothing is written.
    if (BeforeRestore && !BeforeRestore())
        return false;
    TDbError error;
    if (!T007NoteHistoryStore(AnyDB).RestoreVersion(FArticleID, FChosen.HistoryID, TxClock::Now(), &error)) {
        ShowProblem(error.Text);
        return false;
    }
    // The signal goes out before Reload, so listeners can refresh their own view of the note.
    Q_EMIT Restored(FArticleID);
    Reload();
    // Set after Reload because Reload and the ChooseRow it triggers overwrite the summary line.
    lblSummary->setText(QStringLiteral("已恢复：恢复前的内容留作了最新的历史版本，可以再恢复回去。"));
    return true;
}

void T007NoteHistoryWindow::CopyChosen()
{
    if (FChosen.HistoryID <= 0)
        return;
    // The version's plain text is copied, not the diff HTML.
    QGuiApplication::clipboard()->setText(FChosen.Content);
    lblSummary->setText(QStringLiteral("已复制这个版本的文本。"));
}

// ---- recently deleted notes ----

T007DeletedNotesWindow::T007DeletedNotesWindow(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("T007DeletedNotesWindow"));
    setWindowTitle(QStringLiteral("最近删除"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(800, 500);
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    lvNotes = new QTreeWidget(splitter);
    lvNotes->setObjectName(QStringLiteral("lvNotes"));
    lvNotes->setRootIsDecorated(false);
    lvNotes->setHeaderLabels({QStringLiteral("标题"), QStringLiteral("删除时间"), QStringLiteral("大小")});
    txtPreview = MakeView(splitter, "txtPreview");
    splitter->setSizes({420, 380});
    layout->addWidget(splitter, 1);
    lblState = new QLabel(this);
    lblState->setObjectName(QStringLiteral("lblState"));
    layout->addWidget(lblState);
    auto* buttons = new QHBoxLayout;
    btnRestore = new QPushButton(QStringLiteral("恢复此文档"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnRestore);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    connect(lvNotes, &QTreeWidget::currentItemChanged, this, [this] {
        const int row = lvNotes->indexOfTopLevelItem(lvNotes->currentItem());
        T007NoteVersion v;
        // The preview loads the selected version on each selection change; no row, a stale row or
        // a failed load just clears it, without a message.
        if (row >= 0 && row < FNotes.size() && T007NoteHistoryStore(AnyDB).LoadVersion(FNotes.at(row).HistoryID, v))
            txtPreview->setPlainText(v.Content);
        else
            txtPreview->clear();
    });
    connect(btnRestore, &QPushButton::clicked, this,
            [this] { TProcedure::Guarded(this, [this] { RestoreRow(lvNotes->indexOfTopLevelItem(lvNotes->currentItem())); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    Reload();
}

void T007DeletedNotesWindow::Reload()
{
    TDbError error;
    // The keep period from the options both limits the listing and appears in the status message.
    const int days = HistoryOptions007().Values.DeletedKeepDays;
    const bool ok = T007NoteHistoryStore(AnyDB).ListDeleted(TxClock::Now(), days, FNotes, &error);
    // No signal blocker here: FNotes already holds the new list, so the preview handler that fires
    // while items are cleared and added checks its row against the new list.
    lvNotes->clear();
    for (const T007NoteVersion& v : FNotes) {
        auto* item = new QTreeWidgetItem(lvNotes);
        item->setText(0, v.Title.isEmpty() ? QStringLiteral("(无标题)") : v.Title);
        item->setText(1, TimeText(v.KeptAt));
        item->setText(2, TxNoteHistory::SizeText(v.Size));
    }
    if (!ok)
        lblState->setText(error.Text);
    else
        lblState->setText(FNotes.isEmpty() ? QStringLiteral("最近 %1 天没有删除过文档。").arg(days)
                                           : QStringLiteral("删除的文档保留 %1 天，连同它的历史版本。").arg(days));
    if (!FNotes.isEmpty())
        lvNotes->setCurrentItem(lvNotes->topLevelItem(0));
    btnRestore->setEnabled(!FNotes.isEmpty());
}

bool T007DeletedNotesWindow::RestoreRow(int ARow)
{
    if (ARow < 0 || ARow >= FNotes.size())
        return false;
    // A copy is taken because Reload below replaces FNotes, while the title and article id are
    // still needed afterwards.
    const T007NoteVersion note = FNotes.at(ARow);
    TDbError error;
    if (!T007NoteHistoryStore(AnyDB).RestoreDeleted(note.HistoryID, &error)) {
        lblState->setText(error.Text);
        return false;
    }
    Reload();
    lblState->setText(QStringLiteral("“%1”已恢复到原来的分组。").arg(note.Title));
    // The signal follows the reload, so a receiver that reopens or selects the note sees the
    // deleted list already updated.
    Q_EMIT NoteRestored(note.ArticleID);
    return true;
}

// ---- settings ----

TDlg007HistorySetting::TDlg007HistorySetting(QWidget* AOwner) : TBaseDlgOKCancel(AOwner)
{
    setObjectName(QStringLiteral("TDlg007HistorySetting"));
    setWindowTitle(QStringLiteral("历史版本设置"));
    auto* form = new QFormLayout(pnlClient);
    // Makes a named spin box with a range and a unit suffix on the client panel.
    auto spin = [this](const char* AName, int AMin, int AMax, const QString& ASuffix) {
        auto* s = new QSpinBox(pnlClient);
        s->setObjectName(QLatin1String(AName));
        s->setRange(AMin, AMax);
        s->setSuffix(ASuffix);
        return s;
    };
    edtKeepAllDays = spin("edtKeepAllDays", 1, 365, QStringLiteral(" 天"));
    edtKeepDailyDays = spin("edtKeepDailyDays", 1, 3650, QStringLiteral(" 天"));
    edtMaxMegabytes = spin("edtMaxMegabytes", 1, 1024, QStringLiteral(" MB"));
    edtDeletedKeepDays = spin("edtDeletedKeepDays", 1, 3650, QStringLiteral(" 天"));
    form->addRow(QStringLiteral("保留全部版本："), edtKeepAllDays);
    form->addRow(QStringLiteral("之后每天保留一个版本，直到："), edtKeepDailyDays);
    form->addRow(new QLabel(QStringLiteral("更早的版本每月保留一个。"), pnlClient));
    form->addRow(QStringLiteral("每篇文档的历史最多："), edtMaxMegabytes);
    form->addRow(new QLabel(QStringLiteral("超出时先删除最早的版本。"), pnlClient));
    form->addRow(QStringLiteral("删除的文档保留："), edtDeletedKeepDays);
    const T007HistorySettings& s = HistoryOptions007().Values;
    edtKeepAllDays->setValue(s.KeepAllDays);
    edtKeepDailyDays->setValue(s.KeepDailyDays);
    // Stored bytes become whole megabytes by integer division, for example 52428800 gives 50; a
    // value below 1 MB gives 0, which QSpinBox raises to the minimum of 1.
    edtMaxMegabytes->setValue(s.MaxBytesPerNote / (1024 * 1024));
    edtDeletedKeepDays->setValue(s.DeletedKeepDays);
    resize(420, 260);
}

void TDlg007HistorySetting::btnOKClick()
{
    TBaseDlgOKCancel::btnOKClick();
    T007HistorySettings s;
    s.KeepAllDays = edtKeepAllDays->value();
    s.KeepDailyDays = edtKeepDailyDays->value();
    // Megabytes go back to bytes, for example 50 gives 52428800; the maximum of 1024 MB is
    // 1073741824 and still fits in an int.
    s.MaxBytesPerNote = edtMaxMegabytes->value() * 1024 * 1024;
    s.DeletedKeepDays = edtDeletedKeepDays->value();
    // The values pass through Bounded before they replace the shared settings, so every later
    // thinning uses the bounded values.
    HistoryOptions007().Values = T007HistoryOptions::Bounded(s);
    // Without an options object nothing is saved; a failed save is shown as a short hint, and the
    // new values stay in memory for this session.
    if (Options && !Options->SaveToIni())
        TProcedure::ShowHintText(this, QStringLiteral("设置无法写入选项文件。"), 1500, 48);
}

// ---- opening ----

T007NoteHistoryWindow* Tx007History::ShowForCurrentNote(TFrame007ArticleGrid* AGrid)
{
    // Nothing opens without a grid or with an inactive or empty note list.
    if (!AGrid || !AGrid->QueryArticle->Active() || AGrid->QueryArticle->IsEmpty())
        return nullptr;
    if (AGrid->HasPendingChange() && !AGrid->Sub_SaveCurrentRecord_WithErrorBox())
        return nullptr;
    const int id = AGrid->GetCurrentArticleID();
    if (id <= 0)
        return nullptr;
    // The note's history is thinned under the current settings before the window lists it.
    T007NoteHistoryStore(AnyDB).Thin(TxClock::Now(), HistoryOptions007().Values, id);
    auto* window = new T007NoteHistoryWindow(AGrid->window(), id);
    // The window can outlive the grid, so both lambdas hold a guarded pointer; with the grid gone,
    // BeforeRestore allows the restore and the refresh is skipped.
    QPointer<TFrame007ArticleGrid> grid(AGrid);
    window->BeforeRestore = [grid] {
        return !grid || !grid->HasPendingChange() || grid->Sub_SaveCurrentRecord_WithErrorBox();
    };
    QObject::connect(window, &T007NoteHistoryWindow::Restored, AGrid, [grid](int AArticleID) {
        // The row is refreshed only while the grid still shows the restored note and is not
        // editing that row, so text being typed there is not replaced.
        if (!grid || grid->GetCurrentArticleID() != AArticleID || grid->IsEditingRow())
            return;
        // Only the note's row is read again; the pane shows it at once.
        grid->QueryArticle->RefreshRecord();
        if (grid->FAction_AfterScroll)
            grid->FAction_AfterScroll->trigger();
    });
    window->show();
    return window;
}

T007DeletedNotesWindow* Tx007History::ShowDeleted(QWidget* AOwner, const std::function<void(int)>& AAfterRestore)
{
    // The window's parent is the owner's top-level window, or none without an owner.
    auto* window = new T007DeletedNotesWindow(AOwner ? AOwner->window() : nullptr);
    if (AAfterRestore)
        QObject::connect(window, &T007DeletedNotesWindow::NoteRestored, window, AAfterRestore);
    window->show();
    return window;
}

void Tx007History::ShowSetting(QWidget* AOwner, const std::function<void()>& AAccepted)
{
    auto* dlg = new TDlg007HistorySetting(AOwner);
    // The dialog deletes itself when closed; open() returns at once, and AAccepted, copied into
    // the lambda, runs only when OK accepts it.
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dlg, &QDialog::accepted, dlg, [AAccepted] {
        if (AAccepted)
            AAccepted();
    });
    dlg->open();
}

void Tx007History::ThinSoon(QObject* AContext)
{
    // A zero-delay single shot runs once control returns to the event loop, and not at all if
    // AContext is destroyed first.
    QTimer::singleShot(0, AContext, [] {
        if (!AnyDB)
            return;
        TDbError error;
        // Here 0 is passed as the note id, where the other calls pass one note's id; a failure is
        // only logged with qWarning.
        if (!T007NoteHistoryStore(AnyDB).Thin(TxClock::Now(), HistoryOptions007().Values, 0, nullptr, &error))
            qWarning("%s", qUtf8Printable(error.Text));
    });
}
