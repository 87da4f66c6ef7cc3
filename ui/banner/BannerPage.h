#pragma once
#include <QString>
#include <QUrl>
#include <cstdint>
#include <random>

namespace banner {

inline constexpr int FIRST_BANNER_PAGE = 10;
inline constexpr int LAST_BANNER_PAGE = 15;

// A page number from 10 to 15, each equally likely: the next 32-bit output
// of the generator, drawn again while it is 4294967292 or more (so the six
// numbers divide the range evenly), modulo 6, plus 10.
template <class Generator>
int DrawBannerPageNumber(Generator& generator) {
    constexpr std::uint32_t kLimit = 4294967292u;  // largest multiple of 6 not above 2^32
    std::uint32_t value = 0;
    do {
        value = static_cast<std::uint32_t>(generator());
    } while (value >= kLimit);
    return static_cast<int>(value % 6u) + FIRST_BANNER_PAGE;
}

// A new generator seeded with one value from the system's random source.
std::mt19937 NewBannerGenerator();

// The page address: the template (the build's bannerUrlTemplate or
// SEALBROOK_BANNER_URL_TEMPLATE) with its "%d" replaced by the number.
QUrl BannerPageUrl(int pageNumber);

}  // namespace banner
