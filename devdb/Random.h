#pragma once

#include <QtGlobal>

namespace devdb {

// SplitMix64: the same numbers from the same seed on every compiler and
// library, which std's distributions do not promise.
class Random
{
public:
    explicit Random(quint64 seed) : m_state(seed) {}

    quint64 next()
    {
        quint64 z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // 0 <= result < bound
    int below(int bound) { return bound <= 1 ? 0 : int(next() % quint64(bound)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    // true with the given chance in percent
    bool percent(int chance) { return below(100) < chance; }

private:
    quint64 m_state;
};

} // namespace devdb
