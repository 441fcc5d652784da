// What the pupil sees: glyphs and tool-tips on the tool bars and the tree, and given numbers that
// read clearly beside the answer box.

#include "psm_fixture.h"

#include "host/child_form_host.h"
#include "host/program_closing.h"
#include "host/tab_modules.h"
#include "kiblets/004/psm_dlg_examing.h"
#include "kiblets/004/psm_form_exam_grid.h"
#include "kiblets/004/psm_form_exam_wrong_questions.h"
#include "kiblets/004/psm_form_make_questions.h"
#include "kiblets/004/psm_form_student.h"
#include "kiblets/004/psm_main_form.h"
#include "kiblets/004/psm_question.h"
#include "kiblets/004/shell_004.h"
#include "support/glyph_checks.h"
#include "views/general_menu_tree.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <memory>

namespace {

double Luminance(QRgb APixel)
{
    const auto channel = [](int AValue) {
        const double c = AValue / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(APixel)) + 0.7152 * channel(qGreen(APixel)) + 0.0722 * channel(qBlue(APixel));
}

// The contrast of a box's text with its background: the darkest pixel against the colour just
// inside the frame.
double TextContrast(const QImage& AImage)
{
    // The background is sampled at (4, 4), just inside the frame, and the darkest pixel starts
    // there, so a box showing no text gives a ratio of exactly 1.
    const double background = Luminance(AImage.pixel(4, 4));
    double darkest = background;
    // Three columns at each side are skipped so the frame's border pixels are not taken for text,
    // while every row is scanned.
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 3; x < AImage.width() - 3; ++x)
            darkest = std::min(darkest, Luminance(AImage.pixel(x, y)));
    // The contrast ratio adds 0.05 to both luminances: black text on white gives 1.05 / 0.05 = 21,
    // and the test needs 4.5 at least.
    return (background + 0.05) / (darkest + 0.05);
}

class PsmLook : public TPsmFixture {
protected:
    void SetUp() override
    {
        TPsmFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The factory is registered under the class name so ShowMdiChildForm can build the main
        // form from that string; it is skipped when the base SetUp already failed.
        TFormClassRegistry::RegisterClass(QStringLiteral("TPsmMainForm"), [](QWidget* p) { return new TPsmMainForm(p); });
    }

    void TearDown() override
    {
        // The host and its child forms are destroyed first, then the closing flag is reset, and
        // only then does the base fixture tear down.
        FHost.reset();
        TxProgramClosing::Reset();
        TPsmFixture::TearDown();
    }

    // Held by the fixture so TearDown destroys the host even when an ASSERT ends the test early.
    std::unique_ptr<TChildFormHost> FHost;
};

} // namespace

TEST_F(PsmLook, ToolBarsAndTheTreeShowGlyphsAndToolTips)
{
    AddStudent(1, QStringLiteral("Nibbo"));
    ASSERT_TRUE(PsmStudents->LoadFromDB(AnyDB));
    // Login is only tried after the pupils are loaded from the database with one added pupil.
    ASSERT_TRUE(TShell_004_PrimarySchoolMath::Login(nullptr));
    FHost = std::make_unique<TChildFormHost>();
    FHost->resize(1000, 600);
    FHost->show();
    auto* form = qobject_cast<TPsmMainForm*>(FHost->ShowMdiChildForm(QStringLiteral("TPsmMainForm")));
    ASSERT_NE(form, nullptr);
    // Comparing with an empty list makes a failure print the names of every button that lacks a
    // glyph or tool-tip.
    EXPECT_EQ(UndressedButtons(form), QStringList());
    // The tree must have rows, or the glyph check below would pass with nothing to check.
    ASSERT_GT(form->frmLeftTree->tv->topLevelItemCount(), 0);
    EXPECT_EQ(RowsWithoutGlyph(form->frmLeftTree->tv), QStringList());

    TPsmFormExamGrid records(form, 801001003);
    TPsmFormExamWrongQuestions wrong(form, 801001003);
    TPsmFormMakeQuestions make(form, 801001003);
    TPsmFormStudent pupils(form);
    for (QWidget* w : std::initializer_list<QWidget*>{&records, &wrong, &make, &pupils}) {
        w->show();
        EXPECT_EQ(UndressedButtons(w), QStringList()) << w->objectName().toStdString();
    }
    // The pupil form's three buttons are checked one by one, each needing both an icon and a
    // tool-tip, with the button text in the failure message.
    for (QPushButton* b : {pupils.btnAdd, pupils.btnModify, pupils.btnDelete})
        EXPECT_FALSE(b->icon().isNull() || b->toolTip().isEmpty()) << b->text().toStdString();
}

// The given numbers read clearly (4.5:1 at least) and still look unlike the box the answer goes
// into.
TEST_F(PsmLook, TheGivenNumbersAreReadableAndApartFromTheAnswerBox)
{
    TPsmFrameExaming_801 frame;
    frame.resize(600, 300);
    frame.show();
    TPsmQuestion_801 q;
    q.A = 38;
    q.B = 47;
    q.C = 85;
    q.Opt = QStringLiteral("+");
    // With C hidden, 38 + 47 shows A and B as given boxes and C as the answer box.
    q.FMissingField = QStringLiteral("C");
    frame.ShowQuestion(&q);
    // Pending events are run so the boxes are painted before they are grabbed.
    ProcessPendingEvents();
    ASSERT_NE(frame.AnswerBox(), nullptr);
    const QRgb answerBackground = frame.AnswerBox()->grab().toImage().pixel(4, 4);
    for (QLineEdit* given : {frame.edtA, frame.edtB}) {
        // Converted to RGB32 so the pixel values compare in one format.
        const QImage shot = given->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_GE(TextContrast(shot), 4.5) << given->objectName().toStdString();
        EXPECT_NE(shot.pixel(4, 4), answerBackground) << "the given number looks like the answer box";
    }
}
