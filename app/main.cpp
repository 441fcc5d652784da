#include "host/startup.h"
#include "online/online_environment.h"
#include "program_parts.h"

int main(int argc, char** argv)
{
    PrepareWebEngineEnvironment();
    TProgramParts parts;
    return TStartupCode::Sub_Run(argc, argv, parts);
}
