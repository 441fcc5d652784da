#pragma once

#include <QString>

class TDataSet;

// Calculated fields of note lists.
class T007ArticleDataSet {
public:
    // "yyyy-mm-dd" of CreationDateTime, directly followed by "(今天)", "(昨天)" or "(前天)".
    static void Calc_CreationDateTime(TDataSet* ADataSet);
    // "yyyy-mm-dd hh:nn" of UpdateDateTime with the same suffix.
    static void Calc_UpdateDateTime(TDataSet* ADataSet);
    // The FLAG value when it is a flag with a picture, else -1.
    static void Calc_Image(TDataSet* ADataSet);
};
