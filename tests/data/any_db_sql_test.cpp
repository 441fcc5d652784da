// The SQL texts the database object builds, checked without a database.

#include "any_db_fixture.h"

#include "platform/user_prompt.h"
#include "util/tdatetime.h"


namespace {

// The statement builder ends every line with CR LF, so expected texts are assembled with it.
const QString CrLf = QStringLiteral("\r\n");

} // namespace

// With no parameters all three texts are empty. In-params give the insert column and :name lists
// and the Update Set list, in adding order, with the Update text ending in a space. Where-params
// appear only in the where text, joined by " and " after a leading " where ".
TEST(AnyDbSql, ParameterListBuildsInsertUpdateAndWhereTexts)
{
    TRecordingAnyDB db;
    EXPECT_EQ(db.Params().GetWhereSqlText(), QString());
    EXPECT_EQ(db.Params().GetInsertSqlText(QStringLiteral("t_007_LargeText")), QString());
    EXPECT_EQ(db.Params().GetUpdateSqlText(QStringLiteral("t_007_LargeText")), QString());

    db.AddInParam(QStringLiteral("LargeID"), 1);
    db.AddInParam(QStringLiteral("LargeName"), QStringLiteral("GroupOrderText"));
    db.AddInParam(QStringLiteral("LargeText"), QStringLiteral("3,1,2"));
    db.AddWhereParam(QStringLiteral("GroupID"), 5);
    db.AddWhereParam(QStringLiteral("CategoryID"), 1);
    EXPECT_EQ(db.Params().GetInsertSqlText(QStringLiteral("t_007_LargeText")),
              QStringLiteral("Insert Into t_007_LargeText(LargeID,LargeName,LargeText) "
                             "Values(:LargeID,:LargeName,:LargeText)"));
    EXPECT_EQ(db.Params().GetUpdateSqlText(QStringLiteral("t_007_LargeText")),
              QStringLiteral("Update t_007_LargeText Set LargeID=:LargeID,LargeName=:LargeName,LargeText=:LargeText "));
    EXPECT_EQ(db.Params().GetWhereSqlText(), QStringLiteral(" where GroupID=:GroupID and CategoryID=:CategoryID"));
}

// In-param names are unique case-insensitively, so "TITLE" overwrites "Title" with b. Where-params
// always append, giving three items: the in-param, then c, then d. Lookups are case-insensitive
// and the where lookup finds c first. Deleting from the back removes d, so c is left last.
TEST(AnyDbSql, InParamsAreUniqueByNameWhereParamsAppend)
{
    TRecordingAnyDB db;
    db.AddInParam(QStringLiteral("Title"), QStringLiteral("a"));
    db.AddInParam(QStringLiteral("TITLE"), QStringLiteral("b"));
    db.AddWhereParam(QStringLiteral("Title"), QStringLiteral("c"));
    db.AddWhereParam(QStringLiteral("Title"), QStringLiteral("d"));
    ASSERT_EQ(db.Params().GetCount(), 3);
    EXPECT_EQ(db.Params().InParamsCount(), 1);
    EXPECT_EQ(db.Params().FindInParam(QStringLiteral("title"))->VariantValue.toString(), QStringLiteral("b"));
    EXPECT_EQ(db.Params().FindWhereParam(QStringLiteral("title"))->VariantValue.toString(), QStringLiteral("c"));
    // DeleteParam works from the last item back and removes one.
    EXPECT_TRUE(db.Params().DeleteParam(QStringLiteral("TITLE")));
    EXPECT_EQ(db.Params().Items(db.Params().GetCount() - 1)->VariantValue.toString(), QStringLiteral("c"));
    EXPECT_FALSE(db.Params().DeleteParam(QStringLiteral("Nothing")));
}

// DoUpdate with a table, key name and key value builds the Set line from the in-params, adds the
// key as a where-param and puts each part on its own CR LF line. After it runs, the text and all
// parameters are cleared, and the row count is the recorder's RowsAnswer of 1.
TEST(AnyDbSql, UpdateOfTheGroupExample)
{
    TRecordingAnyDB db;
    db.AddInParam(QStringLiteral("GroupName"), QStringLiteral("新组"));
    db.AddInParam(QStringLiteral("CategoryID"), 1);
    EXPECT_TRUE(db.DoUpdate(QStringLiteral("t_007_Group"), QStringLiteral("GroupID"), 3));
    ASSERT_EQ(db.Executed.size(), 1);
    EXPECT_EQ(db.Executed[0].Sql, QStringLiteral("Update t_007_Group Set GroupName=:GroupName,CategoryID=:CategoryID ")
                                      + CrLf + QStringLiteral(" where GroupID=:GroupID") + CrLf);
    EXPECT_EQ(db.Executed[0].Params.Find(QStringLiteral("GroupID"))->toInt(), 3);
    EXPECT_EQ(db.SqlText(), QString());
    EXPECT_EQ(db.Params().GetCount(), 0);
    EXPECT_EQ(db.LastUpdateRowCount, 1);
}

// A table name gets a built "delete from" line plus a where line for the key. A text that is
// already a delete statement with its own where clause is kept as it is, with only the key value
// bound. Either way ID is bound to 5.
TEST(AnyDbSql, DeleteTexts)
{
    struct TCase {
        const char* Name;
        std::function<bool(TAnyDB&)> Run;
        QString Expected;
    };
    const QList<TCase> cases{
        {"by key", [](TAnyDB& db) { return db.DoDelete(QStringLiteral("t_x"), QStringLiteral("ID"), 5); },
         QStringLiteral("delete from t_x ") + CrLf + QStringLiteral(" where ID=:ID") + CrLf},
        {"own text kept",
         [](TAnyDB& db) { return db.DoDelete(QStringLiteral("delete from t_x where ID=:ID"), QStringLiteral("ID"), 5); },
         QStringLiteral("delete from t_x where ID=:ID") + CrLf},
    };
    // Each case gets a fresh recorder, so Executed holds only that case's statement.
    for (const TCase& c : cases) {
        TRecordingAnyDB db;
        EXPECT_TRUE(c.Run(db)) << c.Name;
        ASSERT_EQ(db.Executed.size(), 1) << c.Name;
        EXPECT_EQ(db.Executed[0].Sql, c.Expected) << c.Name;
        EXPECT_EQ(db.Executed[0].Params.Find(QStringLiteral("ID"))->toInt(), 5) << c.Name;
    }
}

// An update or delete with no where clause of its own and no where-params is refused, regardless
// of case or leading spaces. A where-param adds a " where F=:F" line unless the statement already
// has its own where clause, on the same line or after a line break. A where inside a string, a
// comment, a quoted name, a subquery or a longer word does not count.
TEST(AnyDbSql, WhereCompletionAndTheGuard)
{
    struct TCase {
        QString Text;
        bool WithWhereParam;
        QString Expected;   // empty: refused
        QString Message;
    };
    const QList<TCase> cases{
        {QStringLiteral("update t set a=1"), false, QString(), QStringLiteral("Update语句中Where条件不能为空")},
        {QStringLiteral("  UPDATE t set a=1"), false, QString(), QStringLiteral("Update语句中Where条件不能为空")},
        {QStringLiteral("delete from t"), false, QString(), QStringLiteral("Delete语句中Where条件不能为空")},
        {QStringLiteral("update t set a=1"), true,
         QStringLiteral("update t set a=1") + CrLf + QStringLiteral(" where F=:F") + CrLf, QString()},
        // A clause of its own: the where-parameters are only bound.
        {QStringLiteral("update t set a=1 where F=:F"), true, QStringLiteral("update t set a=1 where F=:F") + CrLf,
         QString()},
        {QStringLiteral("update t set a=1\r\nWHERE F=:F"), true,
         QStringLiteral("update t set a=1") + CrLf + QStringLiteral("WHERE F=:F") + CrLf, QString()},
        {QStringLiteral("update t set a=1\r\nwhere\r\nF=:F"), true,
         QStringLiteral("update t set a=1") + CrLf + QStringLiteral("where") + CrLf + QStringLiteral("F=:F") + CrLf,
         QString()},
        // A " where " that is not the statement's own clause limits nothing: refused without a
        // key parameter, completed with one.
        {QStringLiteral("update t set a=' where '"), false, QString(), QStringLiteral("Update语句中Where条件不能为空")},
        {QStringLiteral("update t set a=1 -- where x=1"), false, QString(),
         QStringLiteral("Update语句中Where条件不能为空")},
        {QStringLiteral("delete from t /* where */"), false, QString(), QStringLiteral("Delete语句中Where条件不能为空")},
        {QStringLiteral("update \"my where \" set a=1"), false, QString(), QStringLiteral("Update语句中Where条件不能为空")},
        {QStringLiteral("update t set a=(select b from u where u.id=1)"), false, QString(),
         QStringLiteral("Update语句中Where条件不能为空")},
        {QStringLiteral("update t set somewhere=1"), false, QString(), QStringLiteral("Update语句中Where条件不能为空")},
        {QStringLiteral("update t set a=' where '"), true,
         QStringLiteral("update t set a=' where '") + CrLf + QStringLiteral(" where F=:F") + CrLf, QString()},
        {QStringLiteral("update t set a='it''s' where F=:F"), true,
         QStringLiteral("update t set a='it''s' where F=:F") + CrLf, QString()},
    };
    for (const TCase& c : cases) {
        // Each case gets a fresh prompt recorder, whose empty history shows the guard never asked
        // the user anything.
        TScopedPrompt prompt;
        TRecordingAnyDB db;
        db.SetSqlText(c.Text);
        if (c.WithWhereParam)
            db.AddWhereParam(QStringLiteral("F"), 1);
        const bool ok = db.DoUpdate();
        if (c.Expected.isEmpty()) {
            EXPECT_FALSE(ok) << qPrintable(c.Text);
            EXPECT_TRUE(db.Executed.isEmpty()) << qPrintable(c.Text);
            // A refused statement leaves the row count at -1 because nothing ran.
            EXPECT_EQ(db.LastUpdateRowCount, -1);
            // The refusal comes back as a value; the caller shows it.
            EXPECT_TRUE(prompt.Prompt.History.empty()) << qPrintable(c.Text);
            EXPECT_EQ(db.LastError().Kind, TDbErrorKind::WhereGuard);
            EXPECT_EQ(db.LastError().Text, c.Message);
            EXPECT_EQ(db.SqlText(), QString()) << "a refused statement must not linger";
        } else {
            EXPECT_TRUE(ok) << qPrintable(c.Text);
            ASSERT_EQ(db.Executed.size(), 1) << qPrintable(c.Text);
            EXPECT_EQ(db.Executed[0].Sql, c.Expected);
            EXPECT_TRUE(prompt.Prompt.History.empty());
        }
    }

    TScopedPrompt prompt;
    TRecordingAnyDB db;
    // A free statement passes the same guard.
    EXPECT_FALSE(db.DoExecNonQuery(QStringLiteral("delete from t")));
    EXPECT_EQ(db.LastError().Kind, TDbErrorKind::WhereGuard);
    EXPECT_EQ(db.LastError().Text, QStringLiteral("Delete语句中Where条件不能为空"));
    EXPECT_TRUE(prompt.Prompt.History.empty());   // the data layer never shows a box
    // An insert is not under the where guard, so it runs and is recorded once.
    EXPECT_TRUE(db.DoExecNonQuery(QStringLiteral("insert into t values (1)")));
    EXPECT_EQ(db.Executed.size(), 1);
}

// The field list splits on commas and '|'. Names are trimmed, '?' is removed, and empty or
// case-insensitively repeated names are dropped. Each remaining field gets one Upper(F) Like :KeyN
// term, or-joined in one " and" line. The key is trimmed, its '%' signs stripped, ASCII letters
// upper-cased and the result wrapped in '%': " abc% " gives "%ABC%", and "Ünï 记事 x" gives "%ÜNï 记事
// X%". No usable field adds neither a line nor a parameter.
TEST(AnyDbSql, KeyWordConditions)
{
    struct TCase {
        QString Fields;
        QString Key;
        QString Line;   // empty: nothing added
        int ParamCount;
        QString Value;
    };
    const QList<TCase> cases{
        {QStringLiteral("Title,Content,,"), QStringLiteral(" abc% "),
         QStringLiteral(" and ((Upper(Title) Like :Key0) or (Upper(Content) Like :Key1))"), 2, QStringLiteral("%ABC%")},
        {QStringLiteral("Title"), QStringLiteral("%abc%"), QStringLiteral(" and ((Upper(Title) Like :Key0))"), 1,
         QStringLiteral("%ABC%")},
        {QStringLiteral("Title"), QStringLiteral("50%"), QStringLiteral(" and ((Upper(Title) Like :Key0))"), 1,
         QStringLiteral("%50%")},
        {QStringLiteral("Title"), QStringLiteral("Ünï 记事 x"), QStringLiteral(" and ((Upper(Title) Like :Key0))"), 1,
         QStringLiteral("%ÜNï 记事 X%")},
        {QStringLiteral(",,|"), QStringLiteral("abc"), QString(), 0, QString()},
        {QStringLiteral("Title,title"), QStringLiteral("abc"), QStringLiteral(" and ((Upper(Title) Like :Key0))"), 1,
         QStringLiteral("%ABC%")},
        {QStringLiteral(" Ti?tle | Content "), QStringLiteral("a"),
         QStringLiteral(" and ((Upper(Title) Like :Key0) or (Upper(Content) Like :Key1))"), 2, QStringLiteral("%A%")},
    };
    for (const TCase& c : cases) {
        TRecordingAnyDB db;
        // Two starting lines, so any added condition is the third line.
        db.SetSqlNewLine(QStringLiteral("Select * from t_007_Article"));
        db.SetSqlNewLine(QStringLiteral("where 1=1"));
        db.AddSQLText_And_Likes(c.Fields, c.Key);
        const QStringList lines = db.SqlLines();
        if (c.Line.isEmpty()) {
            EXPECT_EQ(lines.size(), 2) << qPrintable(c.Fields);
        } else {
            ASSERT_EQ(lines.size(), 3) << qPrintable(c.Fields);
            EXPECT_EQ(lines[2], c.Line);
        }
        ASSERT_EQ(db.Params().GetCount(), c.ParamCount) << qPrintable(c.Fields);
        for (int i = 0; i < c.ParamCount; ++i) {
            const TAnyFieldParam* p = db.Params().Items(i);
            // The keys are bound as where-params named Key0, Key1 and so on, all with the same
            // value.
            EXPECT_EQ(p->ParamDirection, pdWhere);
            EXPECT_EQ(p->ParamName, QStringLiteral("Key%1").arg(i));
            EXPECT_EQ(p->VariantValue.toString(), c.Value) << qPrintable(c.Key);
        }
    }
}

// Text splits on CR LF or a lone LF with no empty last line, and joins back with CR LF after every
// line. Clearing the text also clears the parameters. SetSqlNewLine turns #39 into a single quote,
// while AddSqlText appends its line unchanged.
TEST(AnyDbSql, StatementTextLines)
{
    TRecordingAnyDB db;
    db.SetSqlText(QStringLiteral("a\r\nb\nc\r\n"));
    EXPECT_EQ(db.SqlLines(), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(db.SqlText(), QStringLiteral("a\r\nb\r\nc\r\n"));
    db.AddWhereParam(QStringLiteral("ID"), 1);
    db.ClearSqlTextAndParams();
    EXPECT_EQ(db.Params().GetCount(), 0);
    db.SetSqlNewLine(QStringLiteral("where Name=#39x#39"));
    db.AddSqlText(QStringLiteral("and #39 stays"));
    EXPECT_EQ(db.SqlLines(), QStringList({QStringLiteral("where Name='x'"), QStringLiteral("and #39 stays")}));
}

// A memo in-param binds as a QString, and an empty memo binds an invalid QVariant. The same bytes
// bind as text under NoteMemo but stay a QByteArray under Raw. A double passes through unchanged.
TEST(AnyDbSql, BindingRules)
{
    TRecordingAnyDB db;
    db.AddInParam_Memo(QStringLiteral("Content"), QStringLiteral("中文 ✓"));
    db.AddInParam_Memo(QStringLiteral("Empty"), QString());
    db.AddInParam(QStringLiteral("NoteMemo"), QByteArray("\xE4\xB8\xAD"));
    db.AddInParam(QStringLiteral("Raw"), QByteArray("\xE4\xB8\xAD"));
    db.AddInParam(QStringLiteral("UpdateDateTime"), 45000.5);
    const TFbParams p = db.BuildBoundParams();
    EXPECT_EQ(p.Find(QStringLiteral("Content"))->typeId(), QMetaType::QString);
    EXPECT_EQ(p.Find(QStringLiteral("Content"))->toString(), QStringLiteral("中文 ✓"));
    EXPECT_FALSE(p.Find(QStringLiteral("Empty"))->isValid());
    // One-byte text for a memo column is the program's UTF-8 text, not bytes of a code page.
    EXPECT_EQ(p.Find(QStringLiteral("NoteMemo"))->toString(), QStringLiteral("中"));
    EXPECT_EQ(p.Find(QStringLiteral("Raw"))->typeId(), QMetaType::QByteArray);
    EXPECT_DOUBLE_EQ(p.Find(QStringLiteral("UpdateDateTime"))->toDouble(), 45000.5);
}

TEST(AnyDbSql, NextKeyTexts)
{
    TRecordingAnyDB db;
    db.ValueAnswer = 41;
    // The table list splits on backslash, semicolon, comma, slash and hyphen, drops '?' and the
    // repeated t_a, and leaves t_a, t_b, t_c and t_d. One Max query runs per table, and the answer
    // is the largest result plus one: every query answers 41, giving 42.
    EXPECT_EQ(db.GetNextKeyID(QStringLiteral(" t_a \\ t_b ;t_a,,-t_c/t_?d"), QStringLiteral("ID")), 42);
    QStringList sqls;
    for (const auto& run : db.Selected)
        sqls << run.Sql;
    EXPECT_EQ(sqls, QStringList({QStringLiteral("Select Max(ID) from t_a"), QStringLiteral("Select Max(ID) from t_b"),
                                 QStringLiteral("Select Max(ID) from t_c"), QStringLiteral("Select Max(ID) from t_d")}));

}

// A local UTF8 connection takes the path as its alias, SYSDBA as user, UTF8 as charset, port 3050
// and the current default password.
TEST(FirebirdConnectionParams, LocalDefaultsAndPasswordSetting)
{
    TFirebirdConnectionParams p;
    p.FromLocal_UTF8(QStringLiteral("/x/mini007.fdb"));
    EXPECT_EQ(p.AliasName, QStringLiteral("/x/mini007.fdb"));
    EXPECT_EQ(p.UserName, QStringLiteral("SYSDBA"));
    EXPECT_EQ(p.lc_ctype, QStringLiteral("UTF8"));
    EXPECT_EQ(p.ServerPort, 3050);
    EXPECT_EQ(p.Password, TFirebirdConnectionParams::DefaultPassword());
    EXPECT_FALSE(p.Password.isEmpty());

    // An empty password falls back to the process-wide default, and the charset is upper-cased.
    // The default is set back at the end so later tests do not see "other".
    TFirebirdConnectionParams::SetDefaultPassword(QStringLiteral("other"));
    p.FromLocal(QStringLiteral("a.fdb"), QStringLiteral("none"), QStringLiteral("U"), QString());
    EXPECT_EQ(p.Password, QStringLiteral("other"));
    EXPECT_EQ(p.UserName, QStringLiteral("U"));
    EXPECT_EQ(p.lc_ctype, QStringLiteral("NONE"));
    TFirebirdConnectionParams::SetDefaultPassword(QString());
    EXPECT_NE(TFirebirdConnectionParams::DefaultPassword(), QStringLiteral("other"));
}
