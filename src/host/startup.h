#pragma once

// Entry of every Kiblet executable: decides which kind of run this is and runs it.
class TStartupCode {
public:
    static int Sub_Run(int argc, char** argv);
};
