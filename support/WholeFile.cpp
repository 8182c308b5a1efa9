#include "support/WholeFile.hpp"

#include <fstream>
#include <sstream>

// NOTE: through the stream buffer, not istreambuf_iterator, whose inlined
// end-of-stream check trips the null-dereference warning under -Werror.
std::string readWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}
