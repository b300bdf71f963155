/*
 * Fills a list with ready-made simulated trainers and bikes, each built from what it advertises,
 * its Device Information texts and a noise seed. Most advertise the Cycling Power service, while
 * the Vexlo and Kinetic trainers advertise a service UUID of their own. The last entry is a plain
 * VirtualPeripheral with no services: its data sits in the advertisement, so it takes neither
 * Information nor a seed. The objects are shared pointers, and the caller's list is their first
 * owner.
 */
#include "VendorPeripherals.h"

#include <string>

#include "CyclingPowerVendorTrainer.h"
#include "EliteTrainerPeripheral.h"
#include "KineticTrainerPeripheral.h"
#include "SimulatedPeripherals.h"
#include "StagesBikePeripheral.h"
#include "TechnogymBikePeripheral.h"
#include "VexloTrainerPeripheral.h"
#include "WahooBikePeripheral.h"
#include "WattbikePeripheral.h"

namespace VXCommDeviceFramework {

// Entries are appended and the list is not cleared or checked for duplicates, so a second call on
// the same list adds the same identifiers again. Each seeded peripheral gets a different offset
// (11, 13, 17 and so on), so their generators start from different seeds, yet one `seed` still
// fixes the whole set.
void addVendorPeripherals(std::vector<std::shared_ptr<VirtualPeripheral>>& peripherals, std::uint32_t seed)
{
    using Ids = SimulatedPeripheralIds;
    using Dialect = CyclingPowerVendorTrainer::Dialect;
    // Becomes "{00001818-0000-1000-8000-00805f9b34fb}", the full brace-enclosed form that UUID
    // comparisons here expect.
    const std::string cyclingPower = VirtualPeripheral::uuid16(0x1818);
    peripherals.push_back(std::make_shared<CyclingPowerVendorTrainer>(
        Dialect::wahoo, VirtualPeripheral::Advertisement{Ids::wahoo, Ids::wahooName, -56, {cyclingPower}, {}},
        VirtualPeripheral::Information{"Wahoo Fitness", "KICKR CORE", "W40-5E1A", "4.2"}, seed + 11));
    peripherals.push_back(std::make_shared<CyclingPowerVendorTrainer>(
        Dialect::saris, VirtualPeripheral::Advertisement{Ids::saris, Ids::sarisName, -59, {cyclingPower}, {}},
        VirtualPeripheral::Information{"Saris", "H3", "H3-5E1A", "3.1"}, seed + 13));
    peripherals.push_back(std::make_shared<EliteTrainerPeripheral>(
        VirtualPeripheral::Advertisement{Ids::elite, Ids::eliteName, -61, {cyclingPower}, {}},
        VirtualPeripheral::Information{"Elite", "Direto XR", "DXR-5E1A", "2.0"}, seed + 17));
    peripherals.push_back(std::make_shared<TechnogymBikePeripheral>(
        VirtualPeripheral::Advertisement{Ids::technogym, Ids::technogymName, -62, {cyclingPower}, {}},
        VirtualPeripheral::Information{"Technogym", "MyCycling", "TG-5801", "1.4"}, seed + 19));
    peripherals.push_back(std::make_shared<WattbikePeripheral>(
        VirtualPeripheral::Advertisement{Ids::wattbike, Ids::wattbikeName, -60, {cyclingPower}, {}},
        VirtualPeripheral::Information{"Wattbike", "Atom", "WA-2601", "3.2"}, seed + 23));
    peripherals.push_back(std::make_shared<StagesBikePeripheral>(
        VirtualPeripheral::Advertisement{Ids::stages, Ids::stagesName, -63, {cyclingPower}, {}},
        VirtualPeripheral::Information{"Stages", "SB20", "SB20-5801", "1.9"}, seed + 29));
    // The advertised UUID must stay equal to kService in VexloTrainerPeripheral.cpp, where it is
    // written out a second time.
    peripherals.push_back(std::make_shared<VexloTrainerPeripheral>(
        VirtualPeripheral::Advertisement{
            Ids::vexlo, Ids::vexloName, -54, {"{f03eee01-4910-473c-be46-960948c2f59c}"}, {}},
        VirtualPeripheral::Information{"Vexlo", "Bike v2", "VB2-5E1A", "2.1"}, seed + 31));
    peripherals.push_back(std::make_shared<KineticTrainerPeripheral>(
        VirtualPeripheral::Advertisement{
            Ids::kinetic, Ids::kineticName, -58, {"{e9410200-b434-446b-b5cc-36592fc4c724}"}, {}},
        VirtualPeripheral::Information{"Kinetic", "Smart Control", "KSC-5E1A", "1.6"}, seed + 37));
    // A separate peripheral from the KICKR CORE above, with its own identifier and seed, though
    // its class builds on the same CyclingPowerVendorTrainer and wahoo dialect.
    peripherals.push_back(std::make_shared<WahooBikePeripheral>(
        VirtualPeripheral::Advertisement{Ids::wahooBike, Ids::wahooBikeName, -57, {cyclingPower}, {}},
        VirtualPeripheral::Information{"Wahoo Fitness", "KICKR BIKE", "WB-5E1A", "1.3"}, seed + 41));
    // The Keiser bike only advertises: its live values (format 6: 77.8 rpm, 66 bpm, 150 W, 12:34)
    // travel in the manufacturer data, after the company identifier 0x0102.
    peripherals.push_back(std::make_shared<VirtualPeripheral>(VirtualPeripheral::Advertisement{
        Ids::keiser,
        Ids::keiserName,
        -66,
        {},
        {0x02, 0x01, 0x06, 0x1E, 0x00, 0x01, 0x0A, 0x03, 0x9A, 0x02, 0x96, 0x00, 0x05, 0x00, 0x0C, 0x22, 0x10, 0x00}}));
}

} // namespace VXCommDeviceFramework
