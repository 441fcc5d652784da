#pragma once

// The notepad as a user meets it: a fresh notepad database (its tables and four default groups),
// the program-wide objects, the main form in a tab host, shown offscreen and activated. Every
// question goes to a scripted answerer; "now" is pinned.

#include "views/group_fixture.h"

#include "data/dataset.h"
#include "data/field.h"
#include "host/app_paths.h"
#include "host/child_form_host.h"
#include "host/tab_modules.h"
#include "kiblets/007/frame_007_article_grid.h"
#include "kiblets/007/frame_007_article_rich_edit.h"
#include "kiblets/007/kiblet_007.h"
#include "kiblets/007/quillet_main_form.h"
#include "kiblets/007/schema_007.h"
#include "util/tdatetime.h"
#include "views/data_grid_model.h"
#include "views/data_grid_view.h"
#include "views/group_menu_tree.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

// Types text into a widget key by key, as the keyboard does.
inline void TypeInto(QWidget* AWidget, const QString& AText)
{
    for (const QChar c : AText) {
        const int key = c == u'\n' ? Qt::Key_Return : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c == u'\n' ? QString() : QString(c));
        QCoreApplication::sendEvent(AWidget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, c == u'\n' ? QString() : QString(c));
        QCoreApplication::sendEvent(AWidget, &release);
    }
}

// One stored note as the database holds it.
struct TStoredNote {
    bool Found = false;
    int GroupID = 0;
    QString Title;
    QString Content;
    int Flag = 0;
    TDateTime Creation = 0;
    TDateTime Update = 0;
};

class TNotepadFixture : public TGroupFixture {
protected:
    void SetUp() override
    {
        TGroupFixture::SetUp();
        if (HasFatalFailure())
            return;
        FContext.Add(&TProgramObjects::App, new TApp(Folder()));
        FModule.CreateObjects(FContext);
        FModule.RegisterClasses();
        ASSERT_DOUBLE_EQ(Day0, EncodeDateTime(2024, 5, 10, 9, 0, 0));
        TxClock::SetFixedNow(Day0);
    }

    // The notepad's tables at their latest version, as the program makes them.
    void CreateTables() override
    {
        CreateProgramDomains();
        TDbError error;
        T007DatabaseUpdate::AlterStruct_All(&Db(), error);
        ASSERT_FALSE(error.IsError()) << qPrintable(error.Text);
    }

    void TearDown() override
    {
        FHost.reset();
        TxClock::ClearFixedNow();
        TGroupFixture::TearDown();
    }

    // Shows the form as the tab strip does the first time and lets the first list settle.
    void StartForm()
    {
        FHost = std::make_unique<TChildFormHost>();
        FHost->resize(1000, 600);
        FHost->show();
        Form = qobject_cast<TQuilletMainForm*>(FHost->ShowMdiChildForm(QStringLiteral("TQuilletMainForm")));
        ASSERT_NE(Form, nullptr);
        Grid = Form->frmGrid;
        Pane = Form->frmDetail;
        Settle();
    }

    // Until the list's after-scroll delay has run out and the pane shows the current note.
    void Settle()
    {
        ProcessPendingEvents();
        // A list that closed for its pause fills again first; then the after-scroll tick.
        EXPECT_TRUE(WaitFor([this] { return !Grid->IsReloadPending() && !Grid->FTimerScroll->isActive(); }))
            << "the pane never followed the list";
        ProcessPendingEvents();
    }

    void AddNote(int AID, int AGroupID, const QString& ATitle, const QString& AContent = QString(), int AFlag = 0,
                 TDateTime AUpdate = 0)
    {
        TFbParams p;
        p.Set(QStringLiteral("ID"), AID);
        p.Set(QStringLiteral("G"), AGroupID);
        p.Set(QStringLiteral("T"), ATitle);
        p.Set(QStringLiteral("C"), AContent.isNull() ? QVariant() : QVariant(AContent));
        p.Set(QStringLiteral("F"), AFlag);
        p.Set(QStringLiteral("CR"), Day0 - 10 + AID / 1000.0);
        p.Set(QStringLiteral("UP"), AUpdate != 0 ? AUpdate : Day0 - 5);
        Exec(QStringLiteral("insert into T_007_ARTICLE (ARTICLEID, GROUPID, TITLE, CONTENT, FLAG, CREATIONDATETIME, "
                            "UPDATEDATETIME) values (:ID, :G, :T, :C, :F, :CR, :UP)"),
             p);
    }

    TStoredNote Stored(int AID)
    {
        TFbRows rows;
        TStoredNote n;
        EXPECT_TRUE(Db().Select(QStringLiteral("select GROUPID, TITLE, CONTENT, FLAG, CREATIONDATETIME, UPDATEDATETIME "
                                               "from T_007_ARTICLE where ARTICLEID=:ID"),
                                TFbParams{{QStringLiteral("ID"), AID}}, rows))
            << qPrintable(Db().LastError());
        if (rows.Rows.isEmpty())
            return n;
        const auto& r = rows.Rows.first();
        n.Found = true;
        n.GroupID = r.value(0).toInt();
        n.Title = r.value(1).toString();
        n.Content = r.value(2).toString();
        n.Flag = r.value(3).toInt();
        n.Creation = r.value(4).toDouble();
        n.Update = r.value(5).toDouble();
        return n;
    }

    TDataSet* List() const { return Grid->QueryArticle; }
    int CurrentID() const
    {
        WaitForList();
        return Grid->GetCurrentArticleID();
    }
    // A list closed for its pause is read once it is filled again.
    void WaitForList() const
    {
        EXPECT_TRUE(WaitFor([this] { return !Grid->IsReloadPending(); })) << "the list was never filled again";
    }
    // The identifiers of the listed notes, in list order.
    QList<int> ListedIDs() const
    {
        WaitForList();
        QList<int> ids;
        TField* f = List()->FindField(QStringLiteral("ArticleID"));
        for (int r = 0; f && r < List()->RecordCount(); ++r)
            ids << List()->ValueAt(r, f).toInt();
        return ids;
    }

    // Clicks a row of the grid, as the mouse does.
    void ClickRow(int ARow)
    {
        QAbstractItemModel* model = Grid->FGrid->model();
        Grid->FGrid->selectionModel()->setCurrentIndex(model->index(ARow, 1),
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    int RowOf(int AArticleID) const { return ListedIDs().indexOf(AArticleID); }

    // Clicks a node of the tree: a group by its identifier, or a fixed node by its caption path.
    void ClickGroup(int AGroupID)
    {
        Form->frmLeftTree->SetSelectedGroupID(AGroupID);
        Form->frmLeftTree->DoAction_BySelecedNode();
        Settle();
    }

    QStringList Messages() const { return MessageTexts(); }

    // 2024-05-10 09:00, a Friday (a constant: the date helpers may not be ready while statics
    // are initialised).
    static constexpr TDateTime Day0 = 45422.375;

    TKibletModule_007 FModule;
    std::unique_ptr<TChildFormHost> FHost;
    TQuilletMainForm* Form = nullptr;
    TFrame007ArticleGrid* Grid = nullptr;
    TFrame007ArticleRichEdit* Pane = nullptr;
};
