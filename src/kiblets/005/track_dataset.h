#pragma once

class TDataSet;

// The log grid's calculated fields, per row.
class T005WxExpressTrackDataSet {
public:
    // The courier's name (empty when unknown).
    static void Calc_CompanyName(TDataSet* ADataSet);
    // The receiver text on one line.
    static void Calc_ReceiverAddress(TDataSet* ADataSet);
    // "yyyy-mm-dd" with "(今天)", "(昨天)" or "(前天)".
    static void Calc_CreationDateTime(TDataSet* ADataSet);
};
