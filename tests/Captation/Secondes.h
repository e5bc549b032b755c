#pragma once

#include <cstdint>

// Une seconde des horloges de la captation, en nanosecondes.
inline constexpr std::uint64_t s = 1'000'000'000ULL;
