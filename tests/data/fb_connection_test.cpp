/*
 * Tests the program's Firebird client layer. It covers loading the client library, turning named
 * parameters into placeholders, cutting text to character and byte limits, and converting
 * timestamps. Through the TDbFixture database it also covers attaching and creating,
 * round-tripping every column kind, binding by name, passing engine errors on, transactions and
 * forced writes. The helper tests at the top need no database. The TEST_F cases use the fixture's
 * Db() connection with its Exec and Scalar helpers, and use SecondConnection where another
 * attachment must look at the data. FileHash lets a test prove that a file was left byte for byte
 * as it was.
 */
#include "data/db_fixture.h"

#include "data/fb_client.h"
#include "data/fb_datetime.h"
#include "data/fb_sql_params.h"
#include "data/fb_text.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

#include <cmath>

namespace {

// Returns the SHA-256 of the whole file, or an empty array when the file cannot be opened. Equal
// hashes taken before and after an operation show it wrote nothing. Two unreadable files also
// compare equal.
QByteArray FileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Appends unit the given number of times, so zero or a negative count gives an empty string.
// Repeat("文", 12) is twelve characters, which is two more than a _VARCHAR_10 column takes.
QString Repeat(const QString& unit, int times)
{
    QString s;
    for (int i = 0; i < times; ++i)
        s += unit;
    return s;
}

} // namespace

TEST(FbClient, LoadsTheClientAndFindsTheEngine)
{
    QString error;
    ASSERT_TRUE(FbClientAvailable(&error)) << qPrintable(error);
    EXPECT_TRUE(TFbClient::EnginePluginPath().endsWith(QStringLiteral("libEngine12.so")));
    // Once the client is available, FIREBIRD_LOCK is expected to be set in the process
    // environment.
    EXPECT_FALSE(qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"));
}

TEST(FbSqlParams, NamesAreFoundOnlyOutsideLiteralsAndComments)
{
    // Sql is the input and Expected is the text after every :name became ?. Names lists the names
    // in order of appearance, with repeats kept, one per placeholder.
    struct TCase {
        const char* Sql;
        const char* Expected;
        QStringList Names;
    };
    // The cases cover a repeated name (two entries) and names inside single quotes, inside double
    // quotes and after a doubled quote. They also cover line and block comments and the q'{...}'
    // quoting form, none of which may yield a name.
    const TCase cases[] = {
        {"select * from t where a=:A and b=:b", "select * from t where a=? and b=?", {"A", "b"}},
        {"where (x=:Id) or y in (select y from z where p=:Id)", "where (x=?) or y in (select y from z where p=?)", {"Id", "Id"}},
        {"select ':A', \":B\", 'it''s :C' from t", "select ':A', \":B\", 'it''s :C' from t", {}},
        {"select 1 -- :A\nfrom t /* :B */ where c=:C", "select 1 -- :A\nfrom t /* :B */ where c=? ", {"C"}},
        {"select q'{:A}' from t where x=:X", "select q'{:A}' from t where x=?", {"X"}},
    };
    for (const TCase& c : cases) {
        const TFbSqlText parsed = ParseNamedParams(QString::fromUtf8(c.Sql));
        // Both sides are trimmed because the parser may leave trailing whitespace, as the "where
        // c=? " expectation in the comment case shows.
        EXPECT_EQ(parsed.Sql.trimmed(), QString::fromUtf8(c.Expected).trimmed()) << c.Sql;
        EXPECT_EQ(parsed.ParamNames, c.Names) << c.Sql;
        EXPECT_TRUE(parsed.Error.isEmpty()) << c.Sql;
    }
    // Values of a write are told from its conditions: only values may be cut to fit.
    const TFbSqlText update = ParseNamedParams(QStringLiteral("update t set a=:A, b=:B where c=:C"));
    // ParamIsValue has one entry per placeholder: SET and VALUES targets are true and the WHERE
    // condition is false.
    EXPECT_EQ(update.ParamIsValue, (QList<bool>{true, true, false}));
    const TFbSqlText insert = ParseNamedParams(QStringLiteral("insert into t (a) values (:A)"));
    EXPECT_EQ(insert.ParamIsValue, (QList<bool>{true}));
    const TFbSqlText select = ParseNamedParams(QStringLiteral("select * from t where a=:A"));
    EXPECT_EQ(select.ParamIsValue, (QList<bool>{false}));
    // A bare positional ? is not accepted and leaves a non-empty Error.
    EXPECT_FALSE(ParseNamedParams(QStringLiteral("select * from t where a=?")).Error.isEmpty());
}

TEST(FbText, CutsAtCharacterBoundaries)
{
    const QString emoji = QStringLiteral("\U0001F600");   // two UTF-16 units, one character
    // "ab" plus one emoji is four UTF-16 units but three code points.
    EXPECT_EQ(CodePointCount(QStringLiteral("ab") + emoji), 3);
    // Asking for two code points keeps the surrogate pair of the emoji together instead of
    // splitting it after one unit.
    EXPECT_EQ(LeftCodePoints(QStringLiteral("a") + emoji + QStringLiteral("b"), 2), QStringLiteral("a") + emoji);
    EXPECT_EQ(LeftCodePoints(emoji + emoji, 1), emoji);
    // Byte limits of single-byte columns stop before a character that would not fit whole.
    EXPECT_EQ(Utf8Limited(QStringLiteral("a中b"), -1, 3), QByteArray("a"));
    EXPECT_EQ(Utf8Limited(QStringLiteral("a中b"), -1, 4), QStringLiteral("a中").toUtf8());
    EXPECT_EQ(Utf8Limited(QStringLiteral("中文字"), 2, -1), QStringLiteral("中文").toUtf8());
}

TEST(FbDateTime, FirebirdStampsMatchTheProgramsDateTime)
{
    struct TCase {
        // One calendar moment given as year, month, day, hour, minute, second and millisecond.
        int Y, M, D, H, N, S, Ms;
    };
    // The cases sit on both sides of 1899-12-30 with and without a time part, and include
    // 1970-01-01 and the last millisecond of a leap day. They also include 1800, which lies before
    // the 1858-11-17 day zero and so gives a negative date.
    const TCase cases[] = {
        {1899, 12, 30, 0, 0, 0, 0}, {1899, 12, 30, 6, 0, 0, 0},   {1899, 12, 29, 6, 0, 0, 0},
        {1970, 1, 1, 0, 0, 0, 0},   {2024, 2, 29, 23, 59, 59, 999}, {1800, 1, 1, 12, 30, 0, 250},
    };
    for (const TCase& c : cases) {
        const TDateTime expected = EncodeDateTime(c.Y, c.M, c.D, c.H, c.N, c.S, c.Ms);
        ISC_TIMESTAMP stamp;
        ASSERT_TRUE(DateTimeToFbTimeStamp(expected, stamp));
        // The round trip may differ from the encoded value by at most 1e-9 day, about 0.1 ms.
        EXPECT_NEAR(FbTimeStampToDateTime(stamp), expected, 1e-9) << c.Y << "-" << c.M << "-" << c.D;
        // Firebird counts days from 1858-11-17.
        EXPECT_EQ(stamp.timestamp_date, QDate(1858, 11, 17).daysTo(QDate(c.Y, c.M, c.D)));
        // ISC_TIME counts 1/10000 seconds. For 23:59:59.999 that is 86399 * 10000 + 999 * 10 =
        // 863999990.
        EXPECT_EQ(stamp.timestamp_time, static_cast<ISC_TIME>(((c.H * 60 + c.N) * 60 + c.S) * 10000 + c.Ms * 10));
    }
    // 23:59:59.9996 rounds into the next day, never to 24:00.
    ISC_TIMESTAMP stamp;
    // 0.9999999999 day is 86399.99999136 s, which rounds to 864000000 ten-thousandths, a whole
    // day. The conversion must carry it into the date and leave time 0.
    ASSERT_TRUE(DateTimeToFbTimeStamp(EncodeDate(2024, 1, 1) + 0.9999999999, stamp));
    EXPECT_EQ(stamp.timestamp_time, 0u);
    EXPECT_EQ(FbDateToDateTime(stamp.timestamp_date), EncodeDate(2024, 1, 2));
    // NaN has no timestamp, so the conversion reports failure instead of filling stamp.
    EXPECT_FALSE(DateTimeToFbTimeStamp(std::nan(""), stamp));
}

// Adds nothing to TDbFixture; it only gives these TEST_F cases their suite name.
class FbConnectionTest : public TDbFixture {
};

TEST_F(FbConnectionTest, CreatesAttachesAndListsOnlyUserTables)
{
    Exec(QStringLiteral("create table T_ONE (ID integer not null primary key)"));
    Exec(QStringLiteral("create view V_ONE as select ID from T_ONE"));
    // Detaching and attaching again with only path and password shows that a fresh attach finds
    // what the first connection created.
    ASSERT_TRUE(Db().Detach());
    EXPECT_FALSE(Db().IsConnected());

    TFbConnectParams params;
    params.DatabasePath = DatabasePath();
    params.Password = QStringLiteral("test");
    ASSERT_TRUE(Db().Attach(params)) << qPrintable(Db().LastError());
    QStringList names;
    ASSERT_TRUE(Db().TableNames(names));
    // Views are listed along with tables, while the engine's rdb$ and mon$ system relations are
    // not.
    EXPECT_EQ(names, (QStringList{QStringLiteral("T_ONE"), QStringLiteral("V_ONE")}));
    // The remaining checks read the engine's own catalog and monitoring tables to confirm the
    // character set, page size and forced writes a new database gets.
    EXPECT_EQ(Scalar(QStringLiteral("select rdb$character_set_name from rdb$database")).toString().trimmed(),
              QStringLiteral("UTF8"));
    EXPECT_EQ(Scalar(QStringLiteral("select mon$page_size from mon$database")).toInt(), 16384);
    EXPECT_EQ(Scalar(QStringLiteral("select mon$forced_writes from mon$database")).toInt(), 1);
}

TEST_F(FbConnectionTest, SchemaChangesWorkAfterTheTableWasRead)
{
    // Reads leave nothing behind that would keep a table "in use" for a later schema change.
    Exec(QStringLiteral("create table T_OLD (ID integer not null primary key, TX blob sub_type text)"));
    Exec(QStringLiteral("insert into T_OLD values (1, 'text')"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from T_OLD")).toInt(), 1);
    // Both a count and a blob column are read before the ALTER and DROP, so neither kind of read
    // may leave the table in use.
    EXPECT_EQ(Scalar(QStringLiteral("select TX from T_OLD")).toString(), QStringLiteral("text"));
    Exec(QStringLiteral("alter table T_OLD add NAME varchar(10)"));
    Exec(QStringLiteral("update T_OLD set NAME='x'"));
    Exec(QStringLiteral("drop table T_OLD"));
    QStringList names;
    ASSERT_TRUE(Db().TableNames(names));
    // After the drop no user table remains; system tables never appear in the list.
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(FbConnectionTest, ExistingAndForeignFilesAreRefusedAndLeftAlone)
{
    // Creating over an existing database is refused.
    const QByteArray before = FileHash(DatabasePath());
    // A second, never-attached connection, so the fixture's own attachment stays as it is.
    TFbConnection other;
    TFbConnectParams params;
    params.DatabasePath = DatabasePath();
    EXPECT_FALSE(other.CreateDatabase(params));
    EXPECT_TRUE(other.LastError().contains(QStringLiteral("already exists")));
    EXPECT_FALSE(other.IsConnected());

    // A file that is no database is reported and not touched.
    const QString garbage = FDir.filePath(QStringLiteral("garbage.fdb"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 64 KiB of random bytes, written and closed at the end of the block before the file is
        // hashed.
        QByteArray bytes(64 * 1024, '\0');
        for (char& b : bytes)
            b = static_cast<char>(QRandomGenerator::global()->generate());
        file.write(bytes);
    }
    const QByteArray garbageHash = FileHash(garbage);
    params.DatabasePath = garbage;
    // Both Attach and CreateDatabase must fail on this file, and the hash comparisons after each
    // prove that neither wrote to it.
    EXPECT_FALSE(other.Attach(params));
    EXPECT_TRUE(other.LastError().contains(QStringLiteral("not a valid database"))) << qPrintable(other.LastError());
    EXPECT_EQ(FileHash(garbage), garbageHash);
    EXPECT_FALSE(other.CreateDatabase(params));
    EXPECT_EQ(FileHash(garbage), garbageHash);

    // A missing file is not created by attaching.
    params.DatabasePath = FDir.filePath(QStringLiteral("missing.fdb"));
    EXPECT_FALSE(other.Attach(params));
    EXPECT_FALSE(QFile::exists(params.DatabasePath));
    EXPECT_FALSE(other.LastError().isEmpty());
    ASSERT_TRUE(Db().Detach());
    // The fixture's database is byte-identical to before, so the refused CreateDatabase over it
    // wrote nothing.
    EXPECT_EQ(FileHash(DatabasePath()), before);
}

TEST_F(FbConnectionTest, EveryColumnTypeRoundTripsIncludingNull)
{
    CreateProgramDomains();
    // The quoted domain names come from CreateProgramDomains, called first; the plain SQL types
    // sit beside them so both paths are tested.
    Exec(QStringLiteral(R"(create table T_ALL (ID "_INTEGER" not null primary key, I "_INTEGER", SI smallint,
        BI bigint, B "_BOOL", D "_DOUBLE", N2 "_NUM_15_2", N5 "_NUM_18_5", TS "_TIMESTAMP", DT date, TM time,
        V "_VARCHAR_50", C char(5), TX "_TEXT_1024", BIN "_BIN_1024", FL boolean, OC varchar(8) character set octets))"));
    const TDateTime stamp = EncodeDateTime(2023, 11, 5, 14, 30, 15, 123);
    const QByteArray binary("\x00\x01\xff\xfe", 4);
    // The values are chosen at the edges. 9007199254740993 is 2^53 + 1, which a double cannot
    // hold, so a detour through double would change it. 0.1 + 0.2 is not exactly 0.3, so any
    // rounding shows. N2 uses 13 integer digits of a 15,2 numeric. TM 0.75 is a fraction of a day,
    // i.e. 18:00.
    const TFbParams values{
        {"ID", 1},
        {"I", -2147483647},
        {"SI", -32768},
        {"BI", Q_INT64_C(9007199254740993)},
        {"B", 1},
        {"D", 0.1 + 0.2},
        {"N2", 1234567890123.45},
        {"N5", -0.00001},
        {"TS", stamp},
        {"DT", EncodeDate(1899, 12, 29)},
        {"TM", 0.75},
        {"V", QStringLiteral("Grüße, 世界")},
        {"C", QStringLiteral("ab")},
        {"TX", QStringLiteral("line 1\r\nline 2")},
        {"BIN", binary},
        {"FL", true},
        {"OC", QByteArray("\x01\x02", 2)},
    };
    Exec(QStringLiteral("insert into T_ALL values (:ID, :I, :SI, :BI, :B, :D, :N2, :N5, :TS, :DT, :TM, :V, :C, :TX, :BIN, :FL, :OC)"),
         values);
    // Row 2 gets only its key, so every other column must come back NULL.
    Exec(QStringLiteral("insert into T_ALL (ID) values (2)"));

    TFbRows rows;
    ASSERT_TRUE(Db().Select(QStringLiteral("select * from T_ALL order by ID"), {}, rows)) << qPrintable(Db().LastError());
    ASSERT_EQ(rows.Rows.size(), 2);
    const auto& r = rows.Rows.at(0);
    // Looks a column up by name in row 0, so the checks do not depend on column order.
    auto col = [&](const char* name) { return r.at(rows.ColumnIndex(QString::fromLatin1(name))); };
    EXPECT_EQ(col("I").toInt(), -2147483647);
    EXPECT_EQ(col("SI").toInt(), -32768);
    EXPECT_EQ(col("BI").toLongLong(), Q_INT64_C(9007199254740993));
    EXPECT_EQ(col("B").toInt(), 1);
    // Exact equality for doubles: the value must reach the column and come back bit for bit.
    EXPECT_EQ(col("D").toDouble(), 0.1 + 0.2);
    EXPECT_EQ(col("N2").toDouble(), 1234567890123.45);
    EXPECT_EQ(col("N5").toDouble(), -0.00001);
    EXPECT_NEAR(col("TS").toDouble(), stamp, 1e-9);
    EXPECT_EQ(col("DT").toDouble(), EncodeDate(1899, 12, 29));
    EXPECT_DOUBLE_EQ(col("TM").toDouble(), 0.75);
    EXPECT_EQ(col("V").toString(), QStringLiteral("Grüße, 世界"));
    EXPECT_EQ(col("C").toString(), QStringLiteral("ab"));   // CHAR without its padding
    EXPECT_EQ(col("TX").toString(), QStringLiteral("line 1\r\nline 2"));
    EXPECT_EQ(col("BIN").toByteArray(), binary);
    EXPECT_EQ(col("FL").toBool(), true);
    EXPECT_EQ(col("OC").toByteArray(), QByteArray("\x01\x02", 2));
    const auto& nulls = rows.Rows.at(1);
    // Starts at 1 to skip ID. NULL must arrive as an invalid QVariant, not as 0 or an empty
    // string.
    for (int i = 1; i < nulls.size(); ++i)
        EXPECT_FALSE(nulls.at(i).isValid()) << qPrintable(rows.Columns.at(i).Name);

    // Other value kinds the program hands in: date objects, texts for numbers, empty text.
    Exec(QStringLiteral("update T_ALL set TS=:TS, DT=:DT, N2=:N2, V=:V where ID=2"),
         {{"TS", QDateTime(QDate(2020, 3, 1), QTime(8, 0))}, {"DT", QDate(2020, 3, 1)}, {"N2", QStringLiteral("12.5")},
          {"V", QString(QLatin1String(""))}});
    QVariant v = Scalar(QStringLiteral("select TS from T_ALL where ID=2"));
    EXPECT_NEAR(v.toDouble(), EncodeDateTime(2020, 3, 1, 8, 0, 0), 1e-9);
    EXPECT_EQ(Scalar(QStringLiteral("select N2 from T_ALL where ID=2")).toDouble(), 12.5);
    v = Scalar(QStringLiteral("select V from T_ALL where ID=2"));
    EXPECT_TRUE(v.isValid());   // empty text stays empty text, not NULL
    // QString == compares contents, so an empty non-null string equals QString() here; the isValid
    // check above is what tells it from NULL.
    EXPECT_EQ(v.toString(), QString());
}

TEST_F(FbConnectionTest, UnicodeTitlesAndLargeTextsSurvive)
{
    CreateNotepadTables();
    // 200 characters of 3 UTF-8 bytes each: 600 bytes for a 200-character title.
    const QString title = Repeat(QStringLiteral("记"), 200);
    const QString emoji = QStringLiteral("Notes \U0001F600\U0001F44D done");
    QString content;
    for (int line = 0; content.size() < 700000; ++line)
        content += QStringLiteral("第%1行：内容 content \U0001F600\r\n").arg(line);
    // The content is built until it passes 700000 UTF-16 units. The assertion then makes sure its
    // UTF-8 form exceeds 1 MiB.
    ASSERT_GT(content.toUtf8().size(), 1 << 20);
    Exec(QStringLiteral("insert into t_007_Article (ArticleID, Title, Content) values (1, :T, :C)"),
         {{"T", title}, {"C", content}});
    // The same name used twice binds the same value to both places.
    Exec(QStringLiteral("insert into t_007_Article (ArticleID, Title, Content) values (2, :T, :T)"), {{"T", emoji}});

    EXPECT_EQ(Scalar(QStringLiteral("select Title from t_007_Article where ArticleID=1")).toString(), title);
    EXPECT_EQ(Scalar(QStringLiteral("select char_length(Title) from t_007_Article where ArticleID=1")).toInt(), 200);
    EXPECT_EQ(Scalar(QStringLiteral("select Content from t_007_Article where ArticleID=1")).toString(), content);
    EXPECT_EQ(Scalar(QStringLiteral("select Title from t_007_Article where ArticleID=2")).toString(), emoji);
    EXPECT_EQ(Scalar(QStringLiteral("select Content from t_007_Article where ArticleID=2")).toString(), emoji);
    // The engine sees characters, not UTF-16 units or bytes.
    EXPECT_EQ(Scalar(QStringLiteral("select char_length(Content) from t_007_Article where ArticleID=2")).toInt(),
              CodePointCount(emoji));
}

TEST_F(FbConnectionTest, WrittenTextIsCutToItsColumnButConditionsAreNot)
{
    CreateProgramDomains();
    Exec(QStringLiteral(R"(create table T_CUT (ID "_INTEGER" not null primary key, V "_VARCHAR_10"))"));
    const QString emoji = QStringLiteral("\U0001F600");
    const QString longText = QStringLiteral("123456789") + emoji + QStringLiteral("tail");
    Exec(QStringLiteral("insert into T_CUT (ID, V) values (1, :V)"), {{"V", longText}});
    // The 14 code points are cut to 10. The emoji is the tenth, so it is kept whole and "tail"
    // goes.
    EXPECT_EQ(Scalar(QStringLiteral("select V from T_CUT where ID=1")).toString(), QStringLiteral("123456789") + emoji);

    Exec(QStringLiteral("update T_CUT set V=:V where ID=:ID"), {{"V", Repeat(QStringLiteral("文"), 12)}, {"ID", 1}});
    EXPECT_EQ(Scalar(QStringLiteral("select V from T_CUT where ID=1")).toString(), Repeat(QStringLiteral("文"), 10));

    // A condition is never shortened: it could match a row it does not name.
    EXPECT_EQ(Db().Execute(QStringLiteral("delete from T_CUT where V=:V"), {{"V", Repeat(QStringLiteral("文"), 12)}}), -1);
    EXPECT_TRUE(Db().LastError().contains(QStringLiteral("truncation"))) << qPrintable(Db().LastError());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from T_CUT")).toInt(), 1);
}

TEST_F(FbConnectionTest, NamedParametersBindByName)
{
    Exec(QStringLiteral("create table T_P (ID integer not null primary key, PARENT integer, NAME varchar(20))"));
    Exec(QStringLiteral("insert into T_P values (1, 0, 'one')"));
    Exec(QStringLiteral("insert into T_P values (2, 1, 'two')"));
    Exec(QStringLiteral("insert into T_P values (3, 9, 'three')"));

    // The same name twice; parameters given but not used are ignored; names ignore letter case.
    TFbRows rows;
    // The quoted ':Id' and the names in both comments are not parameters. :Id and :ID both take
    // the value given as "id", and "Unused" is ignored. ID=1 matches row 1 and PARENT=1 matches
    // row 2.
    ASSERT_TRUE(Db().Select(QStringLiteral("select ID, ':Id' as Q from T_P /* :Nothing */ where ID=:Id or PARENT=:ID -- :Other\n order by ID"),
                            {{"id", 1}, {"Unused", QStringLiteral("x")}}, rows))
        << qPrintable(Db().LastError());
    ASSERT_EQ(rows.Rows.size(), 2);
    EXPECT_EQ(rows.Rows.at(0).at(0).toInt(), 1);
    EXPECT_EQ(rows.Rows.at(1).at(0).toInt(), 2);
    EXPECT_EQ(rows.Rows.at(0).at(1).toString(), QStringLiteral(":Id"));

    // A parameter the statement needs but nobody gave is an error that names it.
    EXPECT_EQ(Db().Execute(QStringLiteral("update T_P set NAME=:Name where ID=:Id"), {{"Id", 1}}), -1);
    EXPECT_TRUE(Db().LastError().contains(QStringLiteral(":Name"))) << qPrintable(Db().LastError());
    EXPECT_EQ(Scalar(QStringLiteral("select NAME from T_P where ID=1")).toString(), QStringLiteral("one"));

    // Rows affected.
    EXPECT_EQ(Db().Execute(QStringLiteral("update T_P set NAME=upper(NAME) where ID>:Id"), {{"Id", 1}}), 2);
    // No matching row gives 0, which is distinct from the -1 of a failure.
    EXPECT_EQ(Db().Execute(QStringLiteral("delete from T_P where ID=:Id"), {{"Id", 42}}), 0);
    // NULL parameters.
    EXPECT_EQ(Db().Execute(QStringLiteral("update T_P set PARENT=:P where ID=3"), {{"P", QVariant()}}), 1);
    EXPECT_FALSE(Scalar(QStringLiteral("select PARENT from T_P where ID=3")).isValid());
}

TEST_F(FbConnectionTest, EngineErrorsReachTheCaller)
{
    // The misspelt keyword makes the engine's own text, "Token unknown", reach LastError.
    EXPECT_EQ(Db().Execute(QStringLiteral("selec 1 from rdb$database")), -1);
    EXPECT_TRUE(Db().LastError().contains(QStringLiteral("Token unknown"))) << qPrintable(Db().LastError());
    TFbRows rows;
    EXPECT_FALSE(Db().Select(QStringLiteral("select * from T_NOWHERE"), {}, rows));
    EXPECT_TRUE(Db().LastError().contains(QStringLiteral("T_NOWHERE"))) << qPrintable(Db().LastError());
    Exec(QStringLiteral("create table T_K (ID integer not null primary key)"));
    Exec(QStringLiteral("insert into T_K values (1)"));
    // A second row with key 1 breaks the primary key, and the message names it.
    EXPECT_EQ(Db().Execute(QStringLiteral("insert into T_K values (1)")), -1);
    EXPECT_TRUE(Db().LastError().contains(QStringLiteral("PRIMARY"))) << qPrintable(Db().LastError());
    // A failed statement leaves nothing behind and the connection goes on working.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from T_K")).toInt(), 1);
}

TEST_F(FbConnectionTest, StatementsCommitAsTheyRunExceptInsideATransaction)
{
    Exec(QStringLiteral("create table T_TX (ID integer not null primary key)"));
    // A separate attachment, used to see what other connections can read.
    auto reader = SecondConnection();
    Exec(QStringLiteral("insert into T_TX values (1)"));
    QVariant count;
    ASSERT_TRUE(reader->SelectScalar(QStringLiteral("select count(*) from T_TX"), {}, count));
    // Outside an explicit transaction each statement commits at once.
    EXPECT_EQ(count.toInt(), 1);   // visible to another attachment at once

    ASSERT_TRUE(Db().StartTransaction());
    Exec(QStringLiteral("insert into T_TX values (2)"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from T_TX")).toInt(), 2);   // our own change is seen
    ASSERT_TRUE(reader->SelectScalar(QStringLiteral("select count(*) from T_TX"), {}, count));
    // The uncommitted insert of value 2 is visible to its own connection but not to the reader.
    EXPECT_EQ(count.toInt(), 1);
    ASSERT_TRUE(Db().Rollback());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from T_TX")).toInt(), 1);

    ASSERT_TRUE(Db().StartTransaction());
    Exec(QStringLiteral("insert into T_TX values (3)"));
    ASSERT_TRUE(Db().Commit());
    ASSERT_TRUE(reader->SelectScalar(QStringLiteral("select count(*) from T_TX"), {}, count));
    EXPECT_EQ(count.toInt(), 2);
    // Transaction control goes through StartTransaction, Commit and Rollback; "commit" as a
    // statement is refused with -1.
    EXPECT_EQ(Db().Execute(QStringLiteral("commit")), -1);   // transactions go through the connection
}

TEST_F(FbConnectionTest, ForcedWritesFoundOffAreSwitchedOnWhenAttaching)
{
    bool on = false;
    ASSERT_TRUE(Db().ForcedWrites(on));
    EXPECT_TRUE(on);  // every database this program makes
    Db().Detach();

    // A file whose forced writes were switched off elsewhere (header flag 0x2 at offset 42).
    {
        QFile f(DatabasePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(42);
        char flags = 0;
        ASSERT_TRUE(f.getChar(&flags));
        f.seek(42);
        // Only bit 0x02 is cleared, so the other flag bits in that byte stay as they were.
        f.putChar(char(flags & ~0x02));
    }
    TFbConnectParams params;
    params.DatabasePath = DatabasePath();
    // With EnsureForcedWrites off the database is attached as found, so the cleared flag can be
    // read back.
    params.EnsureForcedWrites = false;
    ASSERT_TRUE(Db().Attach(params)) << Db().LastError().toStdString();
    ASSERT_TRUE(Db().ForcedWrites(on));
    EXPECT_FALSE(on);
    Db().Detach();

    params.EnsureForcedWrites = true;  // how the program attaches
    ASSERT_TRUE(Db().Attach(params)) << Db().LastError().toStdString();
    ASSERT_TRUE(Db().ForcedWrites(on));
    EXPECT_TRUE(on);
}
