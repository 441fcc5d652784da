#pragma once

#include "views/base_frame_data_grid.h"

#include <QDialog>

class QAction;
class QMenu;
class QToolButton;
class TDataSetTranslator;

// The list of saved sums: delete, reopen the input in the review dialog, change title or remark.
class TFrameSumHistoryGrid : public TBaseFrameDataGrid {
    Q_OBJECT
public:
    explicit TFrameSumHistoryGrid(QWidget* AParent = nullptr);
    ~TFrameSumHistoryGrid() override;

    TDataSet* QuerySum;
    TDataSetTranslator* FTranslator;
    QToolButton* btnDelete;
    QToolButton* btnModify;
    QToolButton* btnRemark;
    QToolButton* btnTitle;
    QMenu* PopupMenuRight;
    QAction* popDelete;
    QAction* popModify;
    QAction* popRemark;
    QAction* popRefresh;

    // Every record, the newest current; false (shown) when the list could not be opened.
    bool LoadRecords_All();
    // The list again, staying on the current record.
    void RefreshKeepingRow();

    bool Sub_DeleteRecord();
    bool Sub_ModifyRecord();
    bool Sub_ModifyRemark();
    bool Sub_ModifyTitle();

private:
    bool ModifyText(const QString& AFieldName, const QString& ACaption, const QString& APrompt);
};

// "求和历史记录", opened from the Kiblet's left menu as a modal window.
class TFormSumHistory : public QDialog {
    Q_OBJECT
public:
    explicit TFormSumHistory(QWidget* AOwner = nullptr);

    TFrameSumHistoryGrid* frmGrid;

    static void UI_Show_AsDialog(QWidget* AOwner);

protected:
    void changeEvent(QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    bool FIsFirstActive = true;
    bool FPlaced = false;
};
