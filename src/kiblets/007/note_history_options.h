#pragma once

#include "host/options.h"
#include "kiblets/007/note_history.h"

// The history settings in the options file (section "NoteHistory"); values left at their
// defaults leave no keys.
class T007HistoryOptions : public TzIniOptionSection {
public:
    T007HistoryOptions() { SectionName = QStringLiteral("NoteHistory"); }
    T007HistorySettings Values;
    void AccessIni(TIniDocument& AIni, TReadOrWrite AOperation) override;
    // Sensible bounds for what a user may set.
    static T007HistorySettings Bounded(const T007HistorySettings& ASettings);
};

// The settings the program uses now (the defaults until the options are read).
T007HistoryOptions& HistoryOptions007();
