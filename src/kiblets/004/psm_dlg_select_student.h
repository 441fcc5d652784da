#pragma once

#include "views/base_dlg_ok_cancel.h"

class QTreeWidget;

// The login's choice of pupil when there are several. A window of its own (no owner), so that it
// has its own taskbar button before the main window shows.
class TPsmDlgSelectStudent : public TBaseDlgOKCancel {
    Q_OBJECT
public:
    explicit TPsmDlgSelectStudent(QWidget* AOwner = nullptr);

    // The chosen pupil's ID; 0 when cancelled.
    static int UI_Show(QWidget* AOwner);

    QTreeWidget* lvStudents;
    int SelectedStudentID() const;
    void btnOKClick() override;
};
