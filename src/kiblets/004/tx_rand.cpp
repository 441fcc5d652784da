/*
 * Wraps a Mersenne Twister engine behind a closed-range integer draw and one shared default
 * instance.
 */
#include "kiblets/004/tx_rand.h"

TxRand::TxRand()
{
    std::random_device device;
    FEngine.seed(device());
}

int TxRand::RandInt(int lo, int hi)
{
    if (hi <= lo)
        return lo;
    std::uniform_int_distribution<int> range(lo, hi);
    return range(FEngine);
}

TxRand& TxRand::Default()
{
    static TxRand source;
    return source;
}
