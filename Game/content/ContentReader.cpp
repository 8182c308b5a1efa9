/*
 * Decodes or imports on the calling thread at each request and caches nothing; one reader without
 * state, built on first use, serves every caller.
 */
#include "content/ContentReader.hpp"

#include "content/ModelImport.hpp"

namespace {

class OnDemandReader : public ContentReader {
public:
    DecodedPicture takePicture(const std::string& path) override { return decodePicture(path); }
    std::unique_ptr<Assimp::Importer> importModel(const std::string& path) override
    {
        return importModelFile(path);
    }
};

} // namespace

ContentReader& readOnDemand()
{
    static OnDemandReader reader;
    return reader;
}
