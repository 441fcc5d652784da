#pragma once

#include "kiblets/005/track_store.h"
#include "views/base_frame_data_grid.h"

class QAction;
class QMenu;
class QToolButton;
class TDataSet;
class TDataSetTranslator;

// The courier log: the parcels of a date range, with new parcels, repeats, views, corrections
// and deletion.
class TFrameWxExpressTrackGrid : public TBaseFrameDataGrid {
    Q_OBJECT
public:
    explicit TFrameWxExpressTrackGrid(QWidget* AParent = nullptr);
    ~TFrameWxExpressTrackGrid() override;

    TDataSet* QueryTrack;
    TDataSetTranslator* FTranslator;

    QToolButton* btnAddSF;
    QToolButton* btnAddDB;
    QToolButton* btnAddOther;
    QToolButton* btnDuplicate;
    QToolButton* btnView;
    QToolButton* btnModify;
    QToolButton* btnDelete;
    QMenu* PopupMenuOther;
    QAction* popOther_None;

    // ---- listing: each answers whether the list was opened; a failure has been shown ----
    bool LoadRecords_All();
    // Parcels logged at or after SS and before EE.
    bool LoadRecords_ByDateRange(TDateTime SS, TDateTime EE);

    // ---- commands, as the buttons run them ----
    // The new parcel's identifier, 0 when nothing was logged.
    int Sub_AddRecord(int ACompanyID);
    int Sub_DuplicateRecord();
    bool Sub_ViewRecord();
    bool Sub_ModifyRecord();
    bool Sub_DeleteRecord();
    void btnAddOtherClick();

private:
    void BuildParts();
};
