#include "support/fb_test_server.h"

#include <gtest/gtest.h>

namespace {

TFbTestServer* Shared = nullptr;
QString SharedFailure;
bool SharedTried = false;

// Stops the shared server when the tests are done, while the application object still exists.
class TSharedServerEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        delete Shared;
        Shared = nullptr;
    }
};

const bool Registered = (::testing::AddGlobalTestEnvironment(new TSharedServerEnvironment), true);

} // namespace

TFbTestServer* SharedTestServer(QString* AError)
{
    if (!SharedTried) {
        SharedTried = true;
        auto* s = new TFbTestServer;
        if (s->Start(&SharedFailure))
            Shared = s;
        else
            delete s;
    }
    if (!Shared && AError)
        *AError = SharedFailure;
    return Shared;
}
