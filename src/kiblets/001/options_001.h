#pragma once

#include "host/options.h"

// The sum calculator's section of the options file: the sums each input mode showed last.
class TOptions_001_Sum : public TzIniOptionSection {
public:
    TOptions_001_Sum() { SectionName = QStringLiteral("Sum"); }
    int LastMemoSumID = 0;
    int LastGridSumID = 0;
    int LastMoneySumID = 0;
    void AccessIni(TIniDocument& AIni, TReadOrWrite AOperation) override;
};
