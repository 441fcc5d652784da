/*
 * Builds the pupil chooser: the constructor fills a list from the global pupil list sorted by ID
 * and preselects the pupil last used, or else the first row. btnOKClick keeps the dialog open
 * while no pupil is selected. UI_Show runs the dialog modally and reads SelectedStudentID
 * afterwards.
 */
#include "kiblets/004/psm_dlg_select_student.h"

#include "kiblets/004/options_004.h"
#include "host/globals.h"
#include "host/options.h"
#include "kiblets/004/psm_exam.h"
#include "kiblets/004/psm_globals.h"
#include "views/procedure_messages.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// The owner argument is dropped and nullptr goes to the base class, so any owner a caller passes
// has no effect.
TPsmDlgSelectStudent::TPsmDlgSelectStudent(QWidget*) : TBaseDlgOKCancel(nullptr)
{
    setObjectName(QStringLiteral("PsmDlgSelectStudent"));
    setWindowTitle(QStringLiteral("请选择学生（只有一名学生时，不显示本窗口）"));
    setWindowFlag(Qt::Window, true);
    resize(460, 360);
    lvStudents = new QTreeWidget(pnlClient);
    lvStudents->setObjectName(QStringLiteral("lvStudents"));
    lvStudents->setRootIsDecorated(false);
    lvStudents->setAllColumnsShowFocus(true);
    lvStudents->setHeaderLabels({QStringLiteral("学生ID"), QStringLiteral("学生姓名")});
    lvStudents->setColumnWidth(0, 100);
    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(10, 10, 10, 0);
    layout->addWidget(lvStudents);

    QList<const TPsmStudent*> students;
    // A null PsmStudents is checked in the loop condition, so it gives an empty list rather than a
    // crash.
    for (int i = 0; PsmStudents && i < PsmStudents->Count(); ++i)
        students << PsmStudents->Items(i);
    // The list shows pupils in ascending ID order, whatever order the global list holds; IDs 3, 1,
    // 2 show as 1, 2, 3.
    std::sort(students.begin(), students.end(),
              [](const TPsmStudent* a, const TPsmStudent* b) { return a->StudentID < b->StudentID; });
    const int last = PsmOptions ? PsmOptions->LastStudentID : 0;
    QTreeWidgetItem* chosen = nullptr;
    for (const TPsmStudent* s : students) {
        auto* item = new QTreeWidgetItem({QString::number(s->StudentID), s->StudentName});
        // The ID is kept in UserRole so SelectedStudentID can read it as an int without parsing
        // the column text.
        item->setData(0, Qt::UserRole, s->StudentID);
        lvStudents->addTopLevelItem(item);
        if (s->StudentID == last)
            chosen = item;
    }
    // This is the fallback when LastStudentID matches no row, as when PsmOptions is null and last
    // is 0.
    if (!chosen && lvStudents->topLevelItemCount() > 0)
        chosen = lvStudents->topLevelItem(0);
    if (chosen)
        lvStudents->setCurrentItem(chosen);
    // A double-click goes through btnOK's click, so it passes the same check in btnOKClick as
    // pressing OK.
    connect(lvStudents, &QTreeWidget::itemDoubleClicked, btnOK, [this] { btnOK->click(); });
}

int TPsmDlgSelectStudent::SelectedStudentID() const
{
    const QTreeWidgetItem* item = lvStudents->currentItem();
    // A current row that has been deselected still counts as no choice and gives 0.
    return item && item->isSelected() ? item->data(0, Qt::UserRole).toInt() : 0;
}

void TPsmDlgSelectStudent::btnOKClick()
{
    TBaseDlgOKCancel::btnOKClick();
    // The base handler runs first, then the result is reset to mrNone when the ID is 0 or
    // negative.
    if (SelectedStudentID() <= 0) {
        TProcedure::ShowHintText(lvStudents, QStringLiteral("请先选中一条记录！"));
        SetModalResult(mrNone);
    }
}

int TPsmDlgSelectStudent::UI_Show(QWidget* AOwner)
{
    TPsmDlgSelectStudent dlg(AOwner);
    // Every result other than Accepted returns 0, the same value as having no selection.
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    return dlg.SelectedStudentID();
}
