#include "host/program_closing.h"

namespace {
int GRequests = 0;
bool GEnding = false;
} // namespace

void TxProgramClosing::NoteRequest() { ++GRequests; }
int TxProgramClosing::Requests() { return GRequests; }
bool TxProgramClosing::Ending() { return GEnding; }
void TxProgramClosing::SetEnding(bool AEnding) { GEnding = AEnding; }
