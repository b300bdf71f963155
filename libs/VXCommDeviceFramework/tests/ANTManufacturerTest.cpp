#include <gtest/gtest.h>

#include "ANTManufacturer.h"

using namespace VXCommDeviceFramework;

namespace {

TEST(ANTManufacturerTest, NamesAndModels)
{
    EXPECT_EQ(ANTManufacturer::manufacturerName(67), "Vexlo");
    EXPECT_EQ(ANTManufacturer::manufacturerName(1234), "Manufacturer(1234)");
    EXPECT_EQ(ANTManufacturer::manufacturerName(121), "Kinetic");
    EXPECT_EQ(ANTManufacturer::manufacturerName(290), "Kinetic");
    EXPECT_EQ(ANTManufacturer::modelName(86, 14, 1), "Qubo Fluid");
    EXPECT_EQ(ANTManufacturer::modelName(86, 99, 12), "Speed&Cadence sensor");
    EXPECT_EQ(ANTManufacturer::modelName(1, 5, 2), "");
    EXPECT_EQ(ANTManufacturer::modelType(1), "trainer");
    EXPECT_EQ(ANTManufacturer::modelType(3), "trainer");
    EXPECT_EQ(ANTManufacturer::modelType(64), "trainer");
    EXPECT_EQ(ANTManufacturer::modelType(16), "heart rate monitor");
    EXPECT_EQ(ANTManufacturer::modelType(2), "power sensor");
}

struct NameCase {
    const char* name;
    int manufacturer;
    int model;
};

TEST(ANTManufacturerTest, AdvertisedNamesGiveMakerAndModel)
{
    const NameCase cases[] = {
        {"KICKR CORE 1A2B", 32, 40},
        {"Wahoo KICKR 3C", 32, 1},
        {"Hammer 0042", 9, 320}, // 321's names are also 320's: never 321
        {"Stages Bike 12", 69, 20},
        {"", 0, 0},
        {"Unknown Trainer", 0, 0},
        {"VexloSmartMarvo2", 67, 24},
        {"VexloSmartMarvo", 67, 22},
        {"VexloFitnesBike", 67, 32},
        {"VexloFBike", 67, 32},
        {"Tacx Neo 2", 89, 2800},
        {"Tacx Neo 2 1A2B", 89, 2850},
        {"Tacx Neo 2T 1A2B", 89, 2875},
        {"Korvo KDriveee 7", 130, 50},
        {"KDrive+ 7", 0, 0},
        {"DCAth-Tornado_1 x", 106, 106},
        {"eTrainer 0A:1B", 121, 35},
        {"M3", 767, 1},
        {"PINN-HC 55", 43691, 21845},
        {"Bike_ Nexor", 50001, 110},
        {"vexlosmartmarvo", 0, 0}, // case-sensitive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ANTManufacturer::manufacturer(c.name), c.manufacturer);
        if (c.manufacturer != 0) {
            EXPECT_EQ(ANTManufacturer::model(c.name, c.manufacturer), c.model);
        }
    }
    EXPECT_EQ(ANTManufacturer::model("Hammer 0042", 1), 0); // maker without a table
}

TEST(ANTManufacturerTest, ModelProperties)
{
    EXPECT_TRUE(ANTManufacturer::isDirectDrive(89, 2800));
    EXPECT_FALSE(ANTManufacturer::isDirectDrive(89, 2400));
    EXPECT_FALSE(ANTManufacturer::isDirectDrive(121, 35));
    EXPECT_FALSE(ANTManufacturer::isDirectDrive(1, 1));
    EXPECT_FLOAT_EQ(ANTManufacturer::magicNumber(86, 20), 0.2941176F);
    EXPECT_FLOAT_EQ(ANTManufacturer::magicNumber(67, 22), 0.05F);
    EXPECT_FLOAT_EQ(ANTManufacturer::magicNumber(67, 99), 0.0F);
}

TEST(ANTManufacturerTest, BadPatternsNeverMatch)
{
    EXPECT_FALSE(ANTManufacturer::regexMatch("", "anything"));
    EXPECT_FALSE(ANTManufacturer::regexMatch("[unclosed", "[unclosed"));
    EXPECT_FALSE(ANTManufacturer::regexMatch("a*", ""));
    EXPECT_TRUE(ANTManufacturer::regexMatch("a*", "aaa"));
    EXPECT_FALSE(ANTManufacturer::regexMatch("RX", "RX2")); // whole name only
}

} // namespace
