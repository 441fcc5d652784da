#pragma once

#include <QStringList>

// The notepad's work without its window:
//   Quillet --import PATH [--again]      imports a document into the notebook
//   Quillet --export-markdown FOLDER     writes every note into a Markdown folder
// The notebook is the one the program would open: the file beside it, or the server's when the
// options name one. One line goes to standard output on success, the reason to standard error
// otherwise.
namespace T007CommandLine {

// Exit codes besides 0.
constexpr int kFailed = 1;          // the notebook could not be opened or written
constexpr int kUsage = 2;           // arguments not understood, as for the program's other options
constexpr int kAlreadyImported = 3; // imported before; --again imports it once more
constexpr int kBadDocument = 65;    // the document is not what it claims (nothing was changed)

// These options' lines for the program's usage text.
QString OptionsUsage();

// Whether the arguments ask for one of these runs.
bool Wants(const QStringList& AArguments);
bool Wants(int argc, char** argv);
// Runs it (making its own application object) and answers the exit code.
int Run(int argc, char** argv);

} // namespace T007CommandLine
