#include "files/Rc4.h"

#include <utility>

namespace tovik {

Rc4::Rc4(const std::uint8_t* key, std::size_t keyLength)
{
    for (int k = 0; k < 256; ++k)
        s_[k] = static_cast<std::uint8_t>(k);
    std::uint8_t j = 0;
    for (int k = 0; k < 256; ++k) {
        j = static_cast<std::uint8_t>(j + s_[k] + key[k % keyLength]);
        std::swap(s_[k], s_[j]);
    }
}

void Rc4::apply(std::uint8_t* data, std::size_t length)
{
    // Locals and no-alias pointers: data is bytes, so without them the
    // compiler reloads the state after every byte written.
    std::uint8_t* __restrict s = s_;
    std::uint8_t* __restrict out = data;
    std::uint8_t i = i_, j = j_;
    for (std::size_t n = 0; n < length; ++n) {
        i = static_cast<std::uint8_t>(i + 1);
        const std::uint8_t si = s[i];
        j = static_cast<std::uint8_t>(j + si);
        const std::uint8_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        out[n] ^= s[static_cast<std::uint8_t>(si + sj)];
    }
    i_ = i;
    j_ = j;
}

} // namespace tovik
