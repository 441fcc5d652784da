#pragma once

#include "views/base_frame_data_grid.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TDataSet;
class TDataSetTranslator;

// The pupils, in StudentID order.
class TPsmFrameStudentGrid : public TBaseFrameDataGrid {
    Q_OBJECT
public:
    explicit TPsmFrameStudentGrid(QWidget* AParent = nullptr);
    TDataSet* QueryStudent;
    TDataSetTranslator* FTranslator;
};

// "多学生账号": the pupils with a detail panel to add, rename and delete them.
class TPsmFormStudent : public QDialog {
    Q_OBJECT
public:
    explicit TPsmFormStudent(QWidget* AOwner = nullptr);
    ~TPsmFormStudent() override;

    // Reloads the program's pupil list when the window closes.
    static void UI_Show(QWidget* AOwner);

    QLabel* lblTitle;
    QPushButton* btnAdd;
    QPushButton* btnModify;
    QPushButton* btnDelete;
    TPsmFrameStudentGrid* frmGrid;
    QWidget* pnlDetail;
    QLineEdit* edtStudentName;
    QLineEdit* edtStudentID;
    QLabel* lblNote;
    QPushButton* btnPost;
    QPushButton* btnCancelEdit;

    TDataSet* Query() const { return frmGrid->QueryStudent; }
    bool IsEditing() const;
    bool LoadRecords();
    void UpdateTitle();

    // ---- handlers ----
    void btnAddClick();
    void btnModifyClick();
    void btnPostClick();
    void btnCancelEditClick();
    void btnDeleteClick();

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    void reject() override;

private:
    void ShowDetail(bool AVisible);
    void CancelEditing();

    int FKeyBeforeAppend = 0;
};
