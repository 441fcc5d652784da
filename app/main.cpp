#include "host/startup.h"

int main(int argc, char** argv)
{
    return TStartupCode::Sub_Run(argc, argv);
}
