#pragma once

#include "host/options.h"

// The amount converter's section of the options file: the last amount and the English grouping.
class TOptions_002_SayMoney : public TzIniOptionSection {
public:
    TOptions_002_SayMoney() { SectionName = QStringLiteral("SayMoney"); }
    QString LastNumber;
    bool IsGroupByComma = true;
    void AccessIni(TIniDocument& AIni, TReadOrWrite AOperation) override;
};
