#pragma once

// A fresh notepad database (the notepad tables with their four default groups) with the
// program's database object on it, the program-wide group objects made and loaded, the notepad's
// group category, and a scripted answerer for every question.

#include "data/any_db_fixture.h"
#include "host/globals.h"
#include "host/program_context.h"
#include "platform/user_prompt.h"
#include "views/group.h"
#include "views/group_category.h"
#include "views/group_globals.h"
#include "views/group_notice.h"

#include "support/test_waits.h"

#include <ostream>

// Readable failure output for text lists.
static inline void PrintTo(const QStringList& AList, std::ostream* AOs)
{
    *AOs << '{' << AList.join(QStringLiteral(" | ")).toStdString() << '}';
}

class TGroupFixture : public TAnyDbFixture {
protected:
    void SetUp() override
    {
        TAnyDbFixture::SetUp();
        CreateTables();
        if (HasFatalFailure())
            return;
        FContext.Use(&TProgramObjects::AnyDB, &FDatabase);
        CreateGroupGlobals(FContext);
        GroupCategories->ReadFromConfigStrings({QStringLiteral("1,t_007_Article,记事文档")});
        ASSERT_TRUE(Groups->LoadRecords_All());
    }

    // The notepad's tables with their four default groups, from the notepad's first script.
    virtual void CreateTables() { CreateNotepadTables(); }

    void TearDown() override
    {
        FContext.Release();
        TAnyDbFixture::TearDown();
    }

    void AddGroupRow(int AID, const QString& AName, int AParentID, int ACategoryID = 1)
    {
        Exec(QStringLiteral("insert into T_007_GROUP (GROUPID, GROUPNAME, CATEGORYID, PARENTGROUPID) "
                            "values (:ID, :NAME, :CAT, :PARENT)"),
             TFbParams{{QStringLiteral("ID"), AID},
                       {QStringLiteral("NAME"), AName},
                       {QStringLiteral("CAT"), ACategoryID},
                       {QStringLiteral("PARENT"), AParentID}});
    }

    void AddArticle(int AID, int AGroupID)
    {
        Exec(QStringLiteral("insert into T_007_ARTICLE (ARTICLEID, GROUPID, TITLE) values (:ID, :G, 'note')"),
             TFbParams{{QStringLiteral("ID"), AID}, {QStringLiteral("G"), AGroupID}});
    }

    // "id:parent" of every stored group in GROUPID order.
    QString StoredParents()
    {
        TFbRows rows;
        EXPECT_TRUE(Db().Select(QStringLiteral("select GROUPID, PARENTGROUPID from T_007_GROUP order by GROUPID"),
                                {}, rows))
            << qPrintable(Db().LastError());
        QStringList list;
        for (const auto& row : rows.Rows)
            list << QStringLiteral("%1:%2").arg(row.value(0).toInt()).arg(row.value(1).toInt());
        return list.join(QLatin1Char(' '));
    }

    QString StoredOrderText()
    {
        TFbRows rows;
        EXPECT_TRUE(Db().Select(QStringLiteral("select LARGETEXT from T_007_LARGETEXT where LARGEID=1"), {}, rows));
        return rows.Rows.isEmpty() ? QStringLiteral("<none>") : rows.Rows.first().value(0).toString();
    }

    QStringList MessageTexts() const { return FPrompt.Prompt.Texts(); }

    TScopedPrompt FPrompt;
    TProgramContext FContext;
};
