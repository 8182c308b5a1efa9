// libFuzzer target: any bytes as the text of config.txt.

#include "app/Config.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    parseConfig(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
