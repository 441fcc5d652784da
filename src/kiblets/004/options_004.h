#pragma once

#include "host/options.h"

// The drill's section of the options file: the pupil, the exam limit and the speed unit used last.
class TOptions_004_PrimarySchoolMath : public TzIniOptionSection {
public:
    TOptions_004_PrimarySchoolMath() { SectionName = QStringLiteral("PrimarySchoolMath"); }
    int LastStudentID = 0;
    int LastLimitType = 0;
    int LastLimitValue = 0;
    QString SpeedUnitName;
    void AccessIni(TIniDocument& AIni, TReadOrWrite AOperation) override;
};

// The running drill's section (its module's); null when the drill is not running.
extern TOptions_004_PrimarySchoolMath* const& PsmOptions;
