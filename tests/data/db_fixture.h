#pragma once

// A temporary folder with a fresh embedded database in it, attached for the test. Reusable by
// any test program: include "data/db_fixture.h" and derive the test from TDbFixture.

#include "data/fb_connection.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TDbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FDb = std::make_unique<TFbConnection>();
        TFbConnectParams params;
        params.DatabasePath = DatabasePath();
        params.Password = QStringLiteral("test");
        ASSERT_TRUE(FDb->CreateDatabase(params)) << qPrintable(FDb->LastError());
    }

    void TearDown() override
    {
        if (FDb)
            FDb->Detach();
    }

    QString Folder() const { return FDir.path(); }
    QString DatabasePath() const { return FDir.filePath(QStringLiteral("test.fdb")); }
    TFbConnection& Db() { return *FDb; }

    // A second attachment to the same file, as another part of the program would see it.
    std::unique_ptr<TFbConnection> SecondConnection()
    {
        auto second = std::make_unique<TFbConnection>();
        TFbConnectParams params;
        params.DatabasePath = DatabasePath();
        params.Password = QStringLiteral("test");
        EXPECT_TRUE(second->Attach(params)) << qPrintable(second->LastError());
        return second;
    }

    // Runs one statement and fails the test when it does not succeed.
    void Exec(const QString& sql, const TFbParams& params = {})
    {
        const int rows = FDb->Execute(sql, params);
        ASSERT_GE(rows, 0) << qPrintable(sql) << "\n" << qPrintable(FDb->LastError());
    }

    QVariant Scalar(const QString& sql, const TFbParams& params = {})
    {
        QVariant value;
        EXPECT_TRUE(FDb->SelectScalar(sql, params, value)) << qPrintable(FDb->LastError());
        return value;
    }

    // The domains every program database carries, so tables can be declared as the scripts do.
    void CreateProgramDomains()
    {
        const char* const domains[] = {
            R"(create domain "_INTEGER" as INTEGER)",
            R"(create domain "_BOOL" as SMALLINT check (value in (1,0)))",
            R"(create domain "_DOUBLE" as DOUBLE PRECISION)",
            R"(create domain "_NUM_15_2" as NUMERIC(15,2))",
            R"(create domain "_NUM_15_5" as NUMERIC(15,5))",
            R"(create domain "_NUM_18_2" as NUMERIC(18,2))",
            R"(create domain "_NUM_18_5" as NUMERIC(18,5))",
            R"(create domain "_TIMESTAMP" as TIMESTAMP)",
            R"(create domain "_VARCHAR_10" as VARCHAR(10) CHARACTER SET UTF8)",
            R"(create domain "_VARCHAR_20" as VARCHAR(20) CHARACTER SET UTF8)",
            R"(create domain "_VARCHAR_30" as VARCHAR(30) CHARACTER SET UTF8)",
            R"(create domain "_VARCHAR_32" as VARCHAR(32) CHARACTER SET UTF8)",
            R"(create domain "_VARCHAR_50" as VARCHAR(50) CHARACTER SET UTF8)",
            R"(create domain "_VARCHAR_100" as VARCHAR(100) CHARACTER SET UTF8)",
            R"(create domain "_VARCHAR_200" as VARCHAR(200) CHARACTER SET UTF8)",
            R"(create domain "_VARCHAR_500" as VARCHAR(500) CHARACTER SET UTF8)",
            R"(create domain "_TEXT_0256" as BLOB SUB_TYPE TEXT SEGMENT SIZE 256 CHARACTER SET UTF8)",
            R"(create domain "_TEXT_1024" as BLOB SUB_TYPE TEXT SEGMENT SIZE 1024 CHARACTER SET UTF8)",
            R"(create domain "_TEXT_4096" as BLOB SUB_TYPE TEXT SEGMENT SIZE 4096 CHARACTER SET UTF8)",
            R"(create domain "_BIN_1024" as BLOB SUB_TYPE 0 SEGMENT SIZE 1024)",
        };
        for (const char* sql : domains)
            Exec(QString::fromUtf8(sql));
    }

    // The notepad's note table, declared with the program's domains.
    void CreateArticleTable()
    {
        CreateProgramDomains();
        Exec(QStringLiteral(R"(create table T_007_ARTICLE (
            ARTICLEID "_INTEGER" not null, GROUPID "_INTEGER", TITLE "_VARCHAR_200", CONTENT "_TEXT_1024",
            FLAG "_INTEGER", CREATIONDATETIME "_TIMESTAMP", UPDATEDATETIME "_TIMESTAMP"))"));
        Exec(QStringLiteral("alter table T_007_ARTICLE add constraint PK_T_007_ARTICLE primary key (ARTICLEID)"));
    }

    QTemporaryDir FDir;
    std::unique_ptr<TFbConnection> FDb;
};
