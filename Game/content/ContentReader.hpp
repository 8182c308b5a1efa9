#pragma once

#include "content/PictureFiles.hpp"

#include <memory>
#include <string>

namespace Assimp {
class Importer;
}

// Where a load gets the decoded pictures and imported model scenes that it
// hands to the GL. The start's loads take them from its read-ahead, which has
// read most of them already on a thread of its own; every other load reads
// its files when it asks (readOnDemand).
class ContentReader {
public:
    virtual ~ContentReader() = default;
    // The picture of `path` as the GL takes it: RGBA, bottom row first.
    virtual DecodedPicture takePicture(const std::string& path) = 0;
    // The importer holding the scene of `path`, or its error when the file
    // does not import; a damaged file is reported on the trace, in the order
    // of the loads.
    virtual std::unique_ptr<Assimp::Importer> importModel(const std::string& path) = 0;
};

// The reader that reads each file on the loading thread when it is asked for.
ContentReader& readOnDemand();
