// The courier list, the waybill helpers and the WeChat message, byte for byte.

#include "wx_express_fixture.h"

#include "kiblets/005/wx_express_track.h"
#include "kiblets/005/wx_express_utils.h"

#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

namespace {

QString Lines(const QStringList& ALines)
{
    // Every line, the last included, ends in CRLF. For example, Lines({"a", QString()}) gives
    // "a\r\n\r\n".
    return ALines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Seventy-two asterisks, the frame of the short-waybill warning.
const QString kStars(72, u'*');

} // namespace

TEST(ExpressCompanies, ReadingTakesWellFormedSectionsInOrder)
{
    T005ExpressCompanyList list;
    // The BOM and comment line are skipped. Spaces around the ID, the name, the equals sign and
    // the value are trimmed. Sections with ID 0, a negative or non-numeric ID, no name, no ID or
    // no dash are dropped. A second dash stays in the name.
    EXPECT_TRUE(list.ReadFromText(QStringLiteral("\xEF\xBB\xBF; comment\n[ 3 - 三号快递 ]\nurl=https://x/%s\n"
                                                 "[0-零号]\nurl=a\n[-1-负数]\n[x-字母]\n[4-]\n[-无号]\n[无横线]\n"
                                                 "[5-五-号]\n[1-顺丰快递]\nurl = https://a.example/p?k=%s \n"
                                                 "[7-没有网址]\n")));
    struct Case {
        int id;
        const char* name;
        const char* url;
    };
    // Kept sections stay in text order, not ID order. A section without url gets an empty
    // template.
    const std::vector<Case> expected = {{3, "三号快递", "https://x/%s"},
                                        {5, "五-号", ""},
                                        {1, "顺丰快递", "https://a.example/p?k=%s"},
                                        {7, "没有网址", ""}};
    ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.Items(i)->CompanyID, expected[i].id);
        EXPECT_EQ(list.Items(i)->CompanyName, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(list.Items(i)->LinkUrlTemplate, QString::fromUtf8(expected[i].url));
    }
    EXPECT_EQ(list.GetCompanyName_ByCompanyID(5), QStringLiteral("五-号"));
    EXPECT_EQ(list.GetCompanyName_ByCompanyID(2), QString());
    EXPECT_EQ(list.Find_ByCompanyID(0), nullptr);
    // A failed read returns false and leaves the list empty, dropping the four couriers read
    // before.
    EXPECT_FALSE(list.ReadFromText(QStringLiteral("not an ini")));
    EXPECT_EQ(list.Count(), 0);
}

TEST(ExpressCompanies, TheProgramCarriesBothCouriersWithTheirOrderFormPaths)
{
    T005ExpressCompanyList list;
    // Built-in list. Its first two items carry each courier's order-form path with the waybill as
    // a query value.
    ASSERT_TRUE(list.ReadFromRes());
    ASSERT_EQ(list.Count(), 2);
    const QUrl sf(list.Items(0)->GetLinkUrl(QStringLiteral("SF1234567890123")));
    EXPECT_EQ(list.Items(0)->CompanyName, QStringLiteral("顺丰快递"));
    EXPECT_EQ(sf.path(), QStringLiteral("/service/weixin/activity/wx_b2sf_order"));
    EXPECT_EQ(QUrlQuery(sf).queryItemValue(QStringLiteral("p1")), QStringLiteral("SF1234567890123"));
    const QUrl db(list.Items(1)->GetLinkUrl(QStringLiteral("DPK123")));
    EXPECT_EQ(list.Items(1)->CompanyName, QStringLiteral("德邦快递"));
    EXPECT_EQ(db.path(), QStringLiteral("/otherlogin/autnQrCodeWeixin.action"));
    EXPECT_EQ(QUrlQuery(db).queryItemValue(QStringLiteral("waybillNumber")), QStringLiteral("DPK123"));
}

TEST(ExpressCompanies, TheRootIsASettingAndTheWaybillStaysOneEncodedValue)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Options.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The SiteLinks key for courier 2 replaces only that courier's root; the path stays the
    // built-in one.
    f.write("[SiteLinks]\r\nExpressCompanyRoot2=http://127.0.0.1:8080/\r\n");
    f.close();
    T005ExpressCompanyList list;
    ASSERT_TRUE(list.ReadFromRes());
    list.LoadRootOverrides(ini);
    const QString url = list.Find_ByCompanyID(2)->GetLinkUrl(QStringLiteral("a&b=c #d"));
    // The waybill is percent-encoded as one value, so &, =, space and # cannot start new
    // parameters or a fragment.
    EXPECT_EQ(url, QStringLiteral("http://127.0.0.1:8080/otherlogin/autnQrCodeWeixin.action"
                                  "?waybillNumber=a%26b%3Dc%20%23d"));
    EXPECT_EQ(QUrlQuery(QUrl(url)).queryItemValue(QStringLiteral("waybillNumber"), QUrl::FullyDecoded),
              QStringLiteral("a&b=c #d"));
    // Courier 1 has no setting and keeps its own server.
    EXPECT_TRUE(list.Find_ByCompanyID(1)->GetLinkUrl(QStringLiteral("x")).startsWith(QStringLiteral("https://")));
}

TEST(WxExpressUtils, NamesWaybillsAndReceiverLines)
{
    // The second case ends up empty, so trailing suffixes are removed repeatedly. A name without
    // one is unchanged.
    EXPECT_EQ(T005WxExpressUtils::RemoveRightChars_ForCompanyName(QStringLiteral("顺丰快递")), QStringLiteral("顺丰"));
    EXPECT_EQ(T005WxExpressUtils::RemoveRightChars_ForCompanyName(QStringLiteral("快递速运快递")), QString());
    EXPECT_EQ(T005WxExpressUtils::RemoveRightChars_ForCompanyName(QStringLiteral("德邦物流")), QStringLiteral("德邦物流"));

    struct Masked {
        const char* waybill;
        const char* xxx;
        const char* xxxx;
    };
    // The xxx form masks the last three characters and the xxxx form the last four. Waybills of
    // six characters or fewer give an empty string, as does an empty one.
    for (const Masked& m : std::vector<Masked>{{"SF1234567890123", "SF1234567890***", "SF123456789****"},
                                               {"1234567", "1234***", "123****"},
                                               {"123456", "", ""},
                                               {"", "", ""}}) {
        SCOPED_TRACE(m.waybill);
        EXPECT_EQ(T005WxExpressUtils::WaybillNoToxxx(QString::fromUtf8(m.waybill)), QString::fromUtf8(m.xxx));
        EXPECT_EQ(T005WxExpressUtils::WaybillNoToxxxx(QString::fromUtf8(m.waybill)), QString::fromUtf8(m.xxxx));
    }

    struct Clean {
        const char* typed;
        const char* used;
    };
    // ASCII and ideographic spaces and tabs are removed and full-width digits become ASCII. Other
    // characters, such as '*', are kept. An all-space entry gives an empty string.
    for (const Clean& c : std::vector<Clean>{{" SF 1234\u3000５６７８９０ \t", "SF1234567890"},
                                             {"０１２３４５６７８９", "0123456789"},
                                             {"ab*c", "ab*c"},
                                             {" \u3000 ", ""}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(T005WxExpressUtils::CleanWaybillNo(QString::fromUtf8(c.typed)), QString::fromUtf8(c.used));
    }

    struct Receiver {
        const char* text;
        const char* line;
    };
    // CR, LF and CRLF each count as one break. Outer spaces are trimmed and a blank inner line
    // leaves an empty part. A comma already before a break is not doubled, and a text of only
    // breaks gives an empty string.
    for (const Receiver& r : std::vector<Receiver>{{"张三\r\n北京市\r\n13800000000", "张三，北京市，13800000000"},
                                                   {"  a\rb\nc  ", "a，b，c"},
                                                   {"a\r\n\r\nb", "a，，b"},
                                                   {"a，\nb", "a，b"},
                                                   {"\r\n", ""}}) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(TMyUtil::GetLine_ReceiverAddress(QString::fromUtf8(r.text)), QString::fromUtf8(r.line));
    }

    // True only for courier 1 with a 14-character waybill starting with "SF" in either case. The
    // fix upper-cases the prefix and inserts "1" after it, giving 15 characters.
    EXPECT_TRUE(T005WxExpressUtils::IsShortSfWaybillNo(1, QStringLiteral("sf123456789012")));
    EXPECT_FALSE(T005WxExpressUtils::IsShortSfWaybillNo(2, QStringLiteral("SF123456789012")));
    EXPECT_FALSE(T005WxExpressUtils::IsShortSfWaybillNo(1, QStringLiteral("SF1234567890123")));
    EXPECT_FALSE(T005WxExpressUtils::IsShortSfWaybillNo(1, QStringLiteral("XF123456789012")));
    EXPECT_EQ(T005WxExpressUtils::FixShortSfWaybillNo(QStringLiteral("sf123456789012")),
              QStringLiteral("SF1123456789012"));
}

class WxExpressText : public TWxExpressFixture {
protected:
    // Builds a record in memory only, dated Day0, with no database row behind it.
    T005WxExpressTrack Track(int ACompany, const QString& AWaybill, const QString& AReceiver,
                             const QString& ARemark = QString())
    {
        T005WxExpressTrack t;
        t.CompanyID = ACompany;
        t.WayBillNo = AWaybill;
        t.ReceiverAddress = AReceiver;
        t.Remark = ARemark;
        t.CreationDateTime = Day0;
        return t;
    }
    QString SfLink(const QString& AWaybill) const
    {
        // Reads the program-wide courier list that the module's CreateObjects filled in SetUp.
        return ExpressCompanies->Find_ByCompanyID(1)->GetLinkUrl(AWaybill);
    }
};

TEST_F(WxExpressText, MessagesAsTheyAreSent)
{
    const QString dbLink = ExpressCompanies->Find_ByCompanyID(2)->GetLinkUrl(QStringLiteral("DPK300"));
    struct Case {
        const char* name;
        T005WxExpressTrack track;
        QString text;
    };
    // Parts are separated by empty lines: heading, receiver line, waybill as typed, link, the
    // warning frame for a short courier-1 waybill, and the date. A receiver that is blank after
    // trimming drops its line. An unknown courier gives an empty string.
    const std::vector<Case> cases = {
        {"receiver of three lines on one",
         Track(1, QStringLiteral("SF1234567890123"), QStringLiteral("张三\r\n北京市\r\n13800000000")),
         Lines({QStringLiteral("【Zanbu - 顺丰微信填单】"), QString(), QStringLiteral("张三，北京市，13800000000"), QString(),
                QStringLiteral("顺丰快递单号：SF1234567890123"), QString(),
                QStringLiteral("微信填单网址：") + SfLink(QStringLiteral("SF1234567890123")), QString(),
                QStringLiteral("寄件日期：2024-05-10")})},
        {"no receiver, other courier", Track(2, QStringLiteral("DPK300"), QStringLiteral(" \r\n ")),
         Lines({QStringLiteral("【Zanbu - 德邦微信填单】"), QString(), QStringLiteral("德邦快递单号：DPK300"), QString(),
                QStringLiteral("微信填单网址：") + dbLink, QString(), QStringLiteral("寄件日期：2024-05-10")})},
        {"14-character SF waybill warns", Track(1, QStringLiteral("sf123456789012"), QString()),
         Lines({QStringLiteral("【Zanbu - 顺丰微信填单】"), QString(), QStringLiteral("顺丰快递单号：sf123456789012"),
                QString(), QStringLiteral("微信填单网址：") + SfLink(QStringLiteral("sf123456789012")), QString(), kStars,
                QStringLiteral("***** 您填写的顺丰快递单号为14位，正确的快递单号为15位，请检查修正 *****"), kStars,
                QString(), QStringLiteral("寄件日期：2024-05-10")})},
        {"the warning is courier 1's only", Track(2, QStringLiteral("SF123456789012"), QString()),
         Lines({QStringLiteral("【Zanbu - 德邦微信填单】"), QString(), QStringLiteral("德邦快递单号：SF123456789012"),
                QString(),
                QStringLiteral("微信填单网址：")
                    + ExpressCompanies->Find_ByCompanyID(2)->GetLinkUrl(QStringLiteral("SF123456789012")),
                QString(), QStringLiteral("寄件日期：2024-05-10")})},
        {"unknown courier", Track(9, QStringLiteral("X1"), QStringLiteral("a")), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.track.MakeText_WxCode(), c.text);
    }
}

TEST_F(WxExpressText, TheRemarkFollowsTheMessageOnItsLineOrBelowWhenItHasLines)
{
    const QString body = Track(2, QStringLiteral("DPK300"), QString()).MakeText_WxCode();
    // The remark text always starts with CRLF. An empty remark adds nothing more.
    EXPECT_EQ(Track(2, QStringLiteral("DPK300"), QString()).MakeText_WxCodeWithRemark(), QStringLiteral("\r\n") + body);
    EXPECT_EQ(Track(2, QStringLiteral("DPK300"), QString(), QStringLiteral("易碎")).MakeText_WxCodeWithRemark(),
              QStringLiteral("\r\n") + body + QStringLiteral("\r\n备注：易碎\r\n"));
    EXPECT_EQ(Track(2, QStringLiteral("DPK300"), QString(), QStringLiteral("一\r\n二")).MakeText_WxCodeWithRemark(),
              QStringLiteral("\r\n") + body + QStringLiteral("\r\n备注：\r\n一\r\n二\r\n"));
}
