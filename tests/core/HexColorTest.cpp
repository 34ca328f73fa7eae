#include "core/HexColor.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct HexCase {
    const char* text;
    int red, green, blue;
};

std::ostream& operator<<(std::ostream& out, const HexCase& c) {
    return out << '"' << c.text << '"';
}

class HexColorTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexColorTest, ReadsTheLowThreeBytesAsOpaqueSrgb) {
    const HexCase& c = GetParam();
    const QColor colour = HexColor::fromHex(QString::fromUtf8(c.text));
    EXPECT_EQ(colour.spec(), QColor::Rgb);
    EXPECT_EQ(colour.red(), c.red);
    EXPECT_EQ(colour.green(), c.green);
    EXPECT_EQ(colour.blue(), c.blue);
    EXPECT_EQ(colour.alpha(), 255);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HexColorTest,
    ::testing::Values(
        HexCase{"#397097", 0x39, 0x70, 0x97}, HexCase{"397097", 0x39, 0x70, 0x97},
        HexCase{"##397097", 0x39, 0x70, 0x97}, HexCase{"#397097#", 0x39, 0x70, 0x97},
        HexCase{"0x397097", 0x39, 0x70, 0x97}, HexCase{"#0X397097", 0x39, 0x70, 0x97},
        HexCase{"  397097", 0x39, 0x70, 0x97}, HexCase{"#9ca3af", 0x9C, 0xA3, 0xAF},
        HexCase{"#9CA3AF", 0x9C, 0xA3, 0xAF},
        // The short form is a number like any other, never expanded.
        HexCase{"#FFF", 0x00, 0x0F, 0xFF},
        // Eight digits: the first two drop out of the low 24 bits; no alpha is read.
        HexCase{"#80397097", 0x39, 0x70, 0x97},
        // Scanning stops at the first non-digit.
        HexCase{"#12G456", 0x00, 0x00, 0x12}, HexCase{"#39#7097", 0x00, 0x00, 0x39},
        // Nothing readable is black.
        HexCase{"", 0, 0, 0}, HexCase{"#", 0, 0, 0}, HexCase{"###", 0, 0, 0},
        HexCase{"#zebra", 0, 0, 0}, HexCase{" #397097", 0, 0, 0}, HexCase{"0x", 0, 0, 0},
        HexCase{"-397097", 0, 0, 0},
        // Past 64 bits the scan saturates, and the low bytes are all ones.
        HexCase{"#12345678901234567", 0xFF, 0xFF, 0xFF}));

TEST(HexColorScan, SaturatesOnlyBeyondSixtyFourBits) {
    EXPECT_EQ(HexColor::scan(QStringLiteral("FFFFFFFFFFFFFFFF")), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(HexColor::scan(QStringLiteral("0000000000000000000001")), 1u);
    EXPECT_EQ(HexColor::scan(QStringLiteral("10000000000000000")), 0xFFFFFFFFFFFFFFFFull);
}

} // namespace
