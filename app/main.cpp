#include "host/startup.h"
#include "kiblets/kiblet_registration.h"

int main(int argc, char** argv)
{
    RegisterKiblets();
    return TStartupCode::Sub_Run(argc, argv);
}
