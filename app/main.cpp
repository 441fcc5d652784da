#include "host/startup.h"
#include "program_parts.h"

#if KIBLET_APP_ID == 7
#include "kiblets/007/import/note_command_line.h"
#endif

int main(int argc, char** argv)
{
#if KIBLET_APP_ID == 7
    // Moving notes in and out from the command line, without the window.
    if (T007CommandLine::Wants(argc, argv))
        return T007CommandLine::Run(argc, argv);
#endif
    TProgramParts parts;
    return TStartupCode::Sub_Run(argc, argv, parts);
}
