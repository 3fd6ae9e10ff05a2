#pragma once
// Pearls and the best Endless Tide time, each under a key of its own in the
// key-value store, outside the world record: a new world never resets them
// and every change is on disk at once. No other state; every read goes to
// the store.

namespace qv {

class PlayerWallet {
public:
    static constexpr const char* PearlsKey = "pearls";
    static constexpr const char* BestEndlessKey = "bestEndlessSeconds";

    static int Pearls();
    static float BestEndlessSeconds();
    // A negative amount changes nothing.
    static void AddPearls(int amount);
    // Leaves max(0, Pearls - max(0, amount)); callers check the balance first.
    static void SpendPearls(int amount);
    // Stores and returns true only for a new best.
    static bool RecordEndlessTime(float seconds);
};

}  // namespace qv
