#pragma once

// A temporary folder with a fresh embedded database in it, attached for the test. Reusable by
// any test program: include "data/db_fixture.h" and derive the test from TDbFixture.

#include "data/database_file.h"
#include "data/database_update.h"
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
        FParams = NewDatabaseParams();
        ASSERT_TRUE(FDb->CreateDatabase(FParams)) << qPrintable(FDb->LastError());
    }

    // Where the test's database is made: a file in the temporary folder, unless a fixture of the
    // shared notebook puts it on a server.
    virtual TFbConnectParams NewDatabaseParams() const
    {
        TFbConnectParams params;
        params.DatabasePath = DatabasePath();
        params.Password = QStringLiteral("test");
        return params;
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
        EXPECT_TRUE(second->Attach(FParams)) << qPrintable(second->LastError());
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

    // Runs a script resource of the program on the test database; every statement must succeed.
    void RunResourceScript(const QString& AResName)
    {
        TSqlScriptResult result;
        TDatabaseUpdateUtils::ExecResSql(FDb.get(), AResName, &result);
        ASSERT_TRUE(result.Ok() && result.ExecutedCount > 0)
            << qPrintable(AResName) << "\n" << qPrintable(result.Errors.join(QLatin1Char('\n')));
    }

    // The domains every program database carries, so tables can be declared as the scripts do.
    void CreateProgramDomains() { RunResourceScript(TDatabaseFileUtils::DomainScriptResName()); }

    // The notepad's tables (group, large-text and article, with the four default groups) as its
    // first script makes them.
    void CreateNotepadTables()
    {
        CreateProgramDomains();
        RunResourceScript(QStringLiteral("SQL_007_001"));
    }

    QTemporaryDir FDir;
    TFbConnectParams FParams;
    std::unique_ptr<TFbConnection> FDb;
};
