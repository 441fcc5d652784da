#pragma once

#include "data/fb_connection.h"

#include <QString>

#include <functional>

// The notebook every benchmark measures: 50 groups, notes of about 2 KB of Chinese and English
// text, a marker phrase in 1% of them; and the timing helpers the benchmarks share.
namespace TBenchNotebook {

constexpr int kGroups = 50;

// The text of note AId; AMarker (when given) is in every hundredth note.
QString Content(int AId, const QString& AMarker = {});
// Runs a statement; prints the failure.
bool Exec(TFbConnection& ADb, const QString& ASql, const TFbParams& AParams = {});
// Fills the notepad's tables (made already) with groups 5 to 50 and ANotes notes.
bool Fill(TFbConnection& ADb, int ANotes, const QString& AMarker = {});
// How many of ANotes notes are in group AGroupID.
int NotesInGroup(int ANotes, int AGroupID);

// Milliseconds AWork took.
double TimeMs(const std::function<void()>& AWork);
// Runs the event loop until the condition holds (or 20 s passed).
void WaitFor(const std::function<bool()>& ACondition);

} // namespace TBenchNotebook
