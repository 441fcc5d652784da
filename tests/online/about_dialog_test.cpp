/*
 * Builds the about dialog under the online fixture and checks its labels: the telephone and
 * address rows exist only when the options file's [SiteLinks] section supplies them, and the
 * heading is bold and larger than the other rows.
 */
#include "online_fixture.h"

#include "online/about_dialog.h"

#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QTemporaryDir>

class AboutDialogTest : public OnlineFixture {};

TEST_F(AboutDialogTest, TelephoneAndAddressComeFromTheSiteLinksOrAreLeftOut)
{
    {
        // Built before any overrides are loaded, so both contact labels are null and no label
        // holds their captions or a default number.
        TDlgAbout dlg(nullptr);
        EXPECT_EQ(dlg.lblTel, nullptr);
        EXPECT_EQ(dlg.lblAddress, nullptr);
        for (QLabel* l : dlg.findChildren<QLabel*>()) {
            EXPECT_NE(l->text(), QStringLiteral("联系电话："));
            EXPECT_NE(l->text(), QStringLiteral("联系地址："));
            EXPECT_FALSE(l->text().contains("400-000-0000"));
        }
    }
    QTemporaryDir dir;
    const QString ini = dir.filePath("Options.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString::fromUtf8("[SiteLinks]\r\nCompanyTel=021-5555 0101\r\nCompanyAddress=上海市某路1号\r\n").toUtf8());
    f.close();
    // The second dialog is made after LoadOverrides, so it finds both values and makes the two
    // rows.
    FLinks.LoadOverrides(ini);
    TDlgAbout dlg(nullptr);
    ASSERT_NE(dlg.lblTel, nullptr);
    ASSERT_NE(dlg.lblAddress, nullptr);
    EXPECT_EQ(dlg.lblTel->text(), QStringLiteral("021-5555 0101"));
    EXPECT_EQ(dlg.lblAddress->text(), QString::fromUtf8("上海市某路1号"));
}

TEST_F(AboutDialogTest, TheHeadingIsLargerThanTheRows)
{
    TDlgAbout dlg(nullptr);
    ASSERT_NE(dlg.lblTitle, nullptr);
    EXPECT_EQ(dlg.lblTitle->text(), QStringLiteral("Zanbu·Quillet V1.2.3"));
    const int heading = QFontInfo(dlg.lblTitle->font()).pixelSize();
    const int rows = QFontInfo(dlg.lblVersion->font()).pixelSize();
    // The ordinary rows must be at least 12 pixels before the heading is compared with them.
    EXPECT_GE(rows, 12);
    EXPECT_GT(heading, rows) << heading << " px against " << rows;
    EXPECT_TRUE(dlg.lblTitle->font().bold());
}
