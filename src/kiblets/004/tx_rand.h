#pragma once

#include <QtGlobal>

#include <random>

// A source of uniformly drawn integers. The drill's questions come from one; a test seeds its own
// so a run of questions can be repeated exactly.
class TxRand {
public:
    // Seeded from the system's random device.
    TxRand();
    explicit TxRand(quint32 ASeed) : FEngine(ASeed) {}

    void Seed(quint32 ASeed) { FEngine.seed(ASeed); }

    // A whole number from the closed range [lo, hi], each equally likely. A range with nothing in
    // it (hi < lo) yields lo.
    int RandInt(int lo, int hi);

    // The program's own source, seeded once at start-up.
    static TxRand& Default();

private:
    std::mt19937 FEngine;
};
