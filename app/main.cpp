#include "host/startup.h"
#include "program_parts.h"

int main(int argc, char** argv)
{
    TProgramParts parts;
    return TStartupCode::Sub_Run(argc, argv, parts);
}
