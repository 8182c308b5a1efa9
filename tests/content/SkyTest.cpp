// The six sky faces as the cube texture uploads them (positive X, negative X,
// positive Y, negative Y, positive Z, negative Z; lower-left image origin, so
// the first row uploaded is the bottom row of each file). Sampled with the
// GL cube-map face rules, neighbouring faces must agree along their shared
// edges, and the moon must hang above the horizon.
#include "support/PictureFile.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

const char* const faceFiles[6] = {"moon_posx.png", "moon_negx.png", "moon_posy.png",
                                  "moon_negy.png", "moon_posz.png", "moon_negz.png"};

struct Vec3 {
    double x, y, z;
    double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
};

struct FaceSample {
    int face;
    double s, t;
};

// GL's cube-map face selection: the major axis picks the face, the other two
// components give (s, t) by the table for that face.
FaceSample cubeLookup(Vec3 d)
{
    const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    int face;
    double sc, tc, ma;
    if (ax >= ay && ax >= az) {
        face = d.x > 0 ? 0 : 1;
        sc = d.x > 0 ? -d.z : d.z;
        tc = -d.y;
        ma = ax;
    } else if (ay >= az) {
        face = d.y > 0 ? 2 : 3;
        sc = d.x;
        tc = d.y > 0 ? d.z : -d.z;
        ma = ay;
    } else {
        face = d.z > 0 ? 4 : 5;
        sc = d.z > 0 ? d.x : -d.x;
        tc = -d.y;
        ma = az;
    }
    return {face, (sc / ma + 1.0) / 2.0, (tc / ma + 1.0) / 2.0};
}

// Inverse of the table: the direction of a face texel.
Vec3 texelDirection(int face, double s, double t)
{
    const double sc = 2 * s - 1, tc = 2 * t - 1;
    switch (face) {
    case 0: return {1, -tc, -sc};
    case 1: return {-1, -tc, sc};
    case 2: return {sc, 1, tc};
    case 3: return {sc, -1, -tc};
    case 4: return {sc, -tc, 1};
    default: return {-sc, -tc, -1};
    }
}

class SkyFaces : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (int i = 0; i < 6; ++i) {
            auto picture = readPicture(std::string("Quillmoor/Content/Textures/Skybox/") + faceFiles[i],
                                       PixelFormat::Rgba, FirstRow::Bottom);
            ASSERT_TRUE(picture) << faceFiles[i];
            faces[i] = std::move(*picture);
        }
    }

    static const std::uint8_t* sample(Vec3 direction)
    {
        FaceSample where = cubeLookup(direction);
        const Picture& face = faces[where.face];
        const int x = std::min(face.width - 1, int(where.s * face.width));
        const int y = std::min(face.height - 1, int(where.t * face.height));
        return face.at(x, y);
    }

    static std::array<Picture, 6> faces;
};

std::array<Picture, 6> SkyFaces::faces;

TEST_F(SkyFaces, AreSquareAndOfOneSize)
{
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(faces[i].width, faces[i].height) << faceFiles[i];
        EXPECT_EQ(faces[i].width, faces[0].width) << faceFiles[i];
    }
}

// Every one of the twelve cube edges, sampled just inside each of its two
// faces: a face stored turned or mirrored shows as a jump in colour there.
TEST_F(SkyFaces, MeetWithoutSeams)
{
    const double inside = 1.0 - 3.0 / faces[0].width;
    for (int a = 0; a < 3; ++a) {
        for (int b = a + 1; b < 3; ++b) {
            const int c = 3 - a - b;
            for (double signA : {-1.0, 1.0}) {
                for (double signB : {-1.0, 1.0}) {
                    double difference = 0.0;
                    const int samples = 64;
                    for (int i = 0; i < samples; ++i) {
                        const double along = -0.95 + 1.9 * i / (samples - 1);
                        double onA[3], onB[3];
                        onA[a] = signA;
                        onA[b] = signB * inside;
                        onA[c] = along;
                        onB[a] = signA * inside;
                        onB[b] = signB;
                        onB[c] = along;
                        const std::uint8_t* p = sample({onA[0], onA[1], onA[2]});
                        const std::uint8_t* q = sample({onB[0], onB[1], onB[2]});
                        for (int k = 0; k < 3; ++k)
                            difference += std::abs(int(p[k]) - int(q[k]));
                    }
                    EXPECT_LT(difference / (samples * 3), 4.0)
                        << "edge between axis " << a << " (" << signA << ") and axis " << b
                        << " (" << signB << ")";
                }
            }
        }
    }
}

// The moon's disc outweighs every star, so the mean direction of all bright
// texels points at the moon.
TEST_F(SkyFaces, ShowTheMoonAboveTheHorizon)
{
    Vec3 sum{0, 0, 0};
    int bright = 0;
    for (int i = 0; i < 6; ++i) {
        const Picture& face = faces[i];
        for (int y = 0; y < face.height; ++y) {
            for (int x = 0; x < face.width; ++x) {
                if (face.luminance(x, y) < 200)
                    continue;
                Vec3 d = texelDirection(i, (x + 0.5) / face.width, (y + 0.5) / face.height);
                const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                sum = {sum.x + d.x / length, sum.y + d.y / length, sum.z + d.z / length};
                ++bright;
            }
        }
    }
    ASSERT_GT(bright, 100) << "no moon in the sky";
    const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
    EXPECT_GT(length / bright, 0.9) << "bright texels are scattered, not one moon";
    EXPECT_GT(sum.y / length, 0.2) << "the moon hangs low or below the horizon";
}

}  // namespace
