#pragma once
#include <cstddef>
#include <cstdint>

namespace tovik {

// RC4 key stream. State runs on across calls, so a file fed in blocks
// gives the same bytes as one pass over the whole file.
class Rc4 {
public:
    Rc4(const std::uint8_t* key, std::size_t keyLength);
    void apply(std::uint8_t* data, std::size_t length);

private:
    std::uint8_t s_[256];
    std::uint8_t i_ = 0;
    std::uint8_t j_ = 0;
};

} // namespace tovik
