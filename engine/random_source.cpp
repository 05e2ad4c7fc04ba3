#include "random_source.h"

namespace tavrin {

SystemRandomSource::SystemRandomSource() : SystemRandomSource(std::random_device{}()) {}

SystemRandomSource::SystemRandomSource(std::uint32_t seed) : generator_(seed) {}

float SystemRandomSource::nextUniform()
{
    // 24 random bits scaled by 2^-24: every value is an exact float in [0, 1)
    // and 1.0 cannot come out, whatever the library's distributions do.
    const auto bits = static_cast<std::uint32_t>(generator_()) >> 8;
    return static_cast<float>(bits) * 0x1p-24f;
}

} // namespace tavrin
