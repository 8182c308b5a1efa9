// Holds every picture of one folder against the picture of the same name in
// another (scripts/softpipe: what softpipe drew against what llvmpipe drew).
//   compare_pictures REFERENCE_FOLDER FOLDER
// Two pictures match when the largest colour-channel difference of their
// pixels is at most 0.5% on average and more than 6% at no more than 0.5% of
// the pixels: two rasterisers may place an edge or round a blend a little
// differently, never more. Alpha is left out: the window does not show it.
// Exits 1 when a picture does not match or has no twin, or when there is
// none to compare (the drawing tests kept no picture).

#include "support/PictureFile.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr double meanLimit = 0.005;
constexpr double shareLimit = 0.005;
constexpr int apartLimit = 15; // of 255: 6%

struct Difference {
    double mean = 0.0;  // of the largest channel difference, 0 to 1
    double share = 0.0; // of the pixels more than apartLimit apart
};

std::optional<Difference> differenceOf(const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height || a.width == 0 || a.height == 0)
        return std::nullopt;
    double total = 0.0;
    int apart = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            int largest = 0;
            for (int channel = 0; channel < 3; ++channel)
                largest = std::max(largest, std::abs(int(a.at(x, y)[channel]) - int(b.at(x, y)[channel])));
            total += largest / 255.0;
            apart += largest > apartLimit ? 1 : 0;
        }
    }
    const double pixels = double(a.width) * double(a.height);
    return Difference{total / pixels, apart / pixels};
}

std::set<std::string> pictureNames(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".png")
            names.insert(entry.path().filename().string());
    }
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: compare_pictures REFERENCE_FOLDER FOLDER\n");
        return 2;
    }
    const fs::path reference = argv[1];
    const fs::path compared = argv[2];
    const std::set<std::string> referenceNames = pictureNames(reference);
    const std::set<std::string> comparedNames = pictureNames(compared);

    int failures = 0;
    Difference worst;
    for (const std::string& name : comparedNames) {
        if (referenceNames.count(name) == 0) {
            std::printf("%s: no such reference picture\n", name.c_str());
            ++failures;
        }
    }
    for (const std::string& name : referenceNames) {
        const auto expected = readPicture((reference / name).string(), PixelFormat::Rgb, FirstRow::Top);
        const auto drawn = readPicture((compared / name).string(), PixelFormat::Rgb, FirstRow::Top);
        const std::optional<Difference> difference =
            expected && drawn ? differenceOf(*expected, *drawn) : std::nullopt;
        if (!difference) {
            std::printf("%s: missing, unreadable or of another size\n", name.c_str());
            ++failures;
            continue;
        }
        worst.mean = std::max(worst.mean, difference->mean);
        worst.share = std::max(worst.share, difference->share);
        if (difference->mean > meanLimit || difference->share > shareLimit) {
            std::printf("%s: mean difference %.4f, share of pixels apart %.4f\n", name.c_str(), difference->mean,
                        difference->share);
            ++failures;
        }
    }
    std::printf("%zu pictures compared: largest mean difference %.4f, largest share of pixels apart %.4f; %d "
                "failed\n",
                referenceNames.size(), worst.mean, worst.share, failures);
    if (referenceNames.empty()) {
        std::printf("no pictures to compare in %s\n", reference.string().c_str());
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
