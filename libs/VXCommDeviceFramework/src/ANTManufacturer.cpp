/*
 * Answers questions about a trainer or sensor from two constant tables, one of maker names and one
 * of model rows grouped by maker. Lookups go by number, straight to a row, or by advertised
 * Bluetooth name, walking the rows in ascending order until a pattern fits. Compiled patterns are
 * kept in a process-wide cache, the only state that changes once the tables are built, guarded by
 * its own lock. Unknown makers and models give neutral answers (0, false, an empty or generic
 * text) instead of errors.
 */
#include "ANTManufacturer.h"

#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <shared_mutex>

#include "CommsLog.h"

namespace VXCommDeviceFramework {

namespace {

using ModelTable = std::map<int, ModelProperties>;

// A name does not identify a maker: 121 and 290 both read "Kinetic", and only 121 has a model
// table. A maker may also stand here without any models, as 1 does.
const std::map<int, std::string>& manufacturerNames()
{
    static const std::map<int, std::string> names{
        {1, "Garmin"},       {6, "SRM"},         {7, "Quarq"},      {9, "Saris"},         {13, "Dynastream"},
        {20, "Cardiosport"}, {30, "Lemon"},      {32, "Wahoo"},     {60, "Rotor"},        {67, "Vexlo"},
        {69, "Stages"},      {73, "Wattbike"},   {86, "Elite"},     {89, "Tacx"},         {106, "DCAthletics"},
        {107, "Magene"},     {111, "Technogym"}, {115, "iGPSPORT"}, {121, "Kinetic"},     {123, "Polar"},
        {130, "Korvo"},      {255, "Tyrna"},     {263, "Favero"},   {268, "SRAM"},        {278, "Minoura"},
        {290, "Kinetic"},    {527, "Btwin"},     {767, "Keiser"},   {43690, "Dare2Ride"}, {43691, "Pinnacle"},
        {50001, "BH"},
    };
    return names;
}

// The maps keep makers and models sorted by number, and the searches by name rely on that order
// when several rows match. A new row with a broad pattern and a low number can therefore take
// names away from the rows after it.
const std::map<int, ModelTable>& modelTables()
{
    // A row with an empty pattern can be found by its number but is passed over in searches by
    // name. The direct-drive flag and the distance are independent: 86/20 is direct drive and
    // still has a distance of 0.2941176.
    static const std::map<int, ModelTable> tables{
        {9,
         {{30, {"Wind", "", false, 0.0F}},
          {35, {"Fluid2", "", false, 0.0F}},
          {40, {"Mag", "", false, 0.0F}},
          {45, {"Mag Plus", "", false, 0.0F}},
          {50, {"Super Magneto Pro", "", false, 0.0F}},
          {55, {"Jet Fluid Pro", "", false, 0.0F}},
          {60, {"Silencer", "", false, 0.0F}},
          {320, {"Hammer", "Hammer [0-9A-F]*", true, 0.0F}},
          {321, {"H3", "Hammer [0-9]*", true, 0.0F}},
          {328, {"Magnus", "Magnus [0-9A-F]*", false, 0.05F}}}},
        {32,
         {{1, {"Kickr", "Wahoo KICKR [0-9A-F]*", true, 0.0F}},
          {16, {"Kickr Snap", "KICKR SNAP [0-9A-F]*", false, 0.06F}},
          {32, {"Kickr Bike", "KICKR BIKE [0-9A-F]*", true, 0.0F}},
          {40, {"Kickr Core", "KICKR CORE [0-9A-F]*", true, 0.0F}},
          {46, {"Kickr Rollr", "KICKR ROLLR [0-9A-F]*", true, 0.0F}}}},
        {67,
         {{17, {"Corsa", "", false, 0.05F}},
          {21, {"Corsa 2", "", false, 0.05F}},
          {22, {"Marvo", "VexloSmartMarvo", false, 0.05F}},
          {23, {"Dorvi", "VexloSmartDorvi", false, 0.05F}},
          {24, {"Marvo 2", "VexloSmartMarvo2", false, 0.05F}},
          {25, {"Sifel", "VexloSifel", true, 0.0F}},
          {32, {"Bike v1", "VexloF[itnes]*Bike", true, 0.0F}},
          {33, {"Tyrna", "", false, 0.05F}},
          {34, {"Dorvi 2", "VexloSmartDorvi2", false, 0.05F}},
          {35, {"Marvo 3", "VexloSmartMarvo3", false, 0.05F}},
          {36, {"Sifel Lite", "VexloSifelLite", true, 0.0F}},
          {37, {"Bike v2", "VexloBike2", true, 0.0F}}}},
        {69, {{20, {"SB20", "Stages Bike [0-9]*", true, 0.0F}}}},
        {73, {{26, {"Atom", "WattbikeAtom[0-9]*", true, 0.0F}}}},
        {86,
         {{9, {"Real Axiom", "RX", false, 0.0F}},
          {10, {"Real Power", "", false, 0.0F}},
          {11, {"Real Emotion", "RE", false, 0.0F}},
          {12, {"Real Tour", "RT", false, 0.0F}},
          {13, {"Real Turbo Muin", "TM", false, 0.0F}},
          {14, {"Qubo Fluid", "", false, 0.0F}},
          {20, {"Drivo", "DR", true, 0.2941176F}},
          {21, {"Rampa", "RM", false, 0.02F}},
          {23, {"Direto", "DI", true, 0.08264463F}},
          {26, {"Nero", "Nero", false, 0.0F}},
          {27, {"Direto X", "DIRETO X", true, 0.08264463F}},
          {28, {"Suito", "SUITO", true, 0.04F}},
          {30, {"Tuo", "TUO", false, 0.0F}},
          {32, {"Direto XR", "DIRETO XR", true, 0.08264463F}},
          {34, {"Justo", "JUSTO", true, 0.1040583F}},
          {35, {"Novo Force", "", false, 0.0F}},
          {40, {"Qubo Power Smart", "", false, 0.0F}},
          {45, {"Qubo Power Fluid", "", false, 0.0F}},
          {50, {"Qubo Hydromag", "", false, 0.0F}},
          {55, {"Qubo Digital", "QD", false, 0.05F}},
          {60, {"Turbo Muin", "", false, 0.0F}}}},
        {89,
         {{2, {"Flow", "Tacx Flow [0-9A-F]*", false, 0.04F}},
          {30, {"Blue Twist", "", false, 0.0F}},
          {35, {"Blue Motion", "", false, 0.0F}},
          {45, {"Blue Matic", "", false, 0.0F}},
          {50, {"Booster", "", false, 0.0F}},
          {2080, {"Genius", "Tacx Genius [0-9A-F]*", false, 0.04F}},
          {2180, {"Vortex", "", false, 0.37F}},
          {2400, {"Satori", "Tacx Satori [0-9A-F]*", false, 0.03F}},
          {2780, {"Bushido", "Tacx Bushido [0-9A-F]*", false, 0.04F}},
          {2800, {"Neo", "Tacx Neo [0-9A-F]*", true, 0.0F}},
          {2850, {"Neo 2", "Tacx Neo 2 [0-9A-F]*", true, 0.0F}},
          {2875, {"Neo 2T", "Tacx Neo 2T [0-9A-F]*", true, 0.0F}},
          {2900, {"Flux", "Tacx Flux [0-9A-F]*", true, 0.0F}},
          {2980, {"Flux 2", "Tacx Flux-2 [0-9A-F]*", true, 0.0F}}}},
        {106, {{106, {"Tornado I", "DCAth-[0-9a-zA-Z-_ ]*", true, 0.0F}}}},
        {111, {{1, {"MyCycling", "MYCYCLING [0-9]*", true, 0.0F}}}},
        {121, {{35, {"Road Machine", "eTrainer [0-9A-F:]*", false, 0.0F}}}},
        {130,
         {{35, {"KPro", "[Korvo ]*KPro[0-9a-zA-Z-_ ]*", false, 0.05F}},
          {37, {"KBike", "[Korvo ]*KBike[0-9a-zA-Z-_ ]*", true, 0.0F}},
          {50, {"KDrive", "[Korvo ]*KDrive[0-9a-zA-Z-_ ]*", true, 0.0F}},
          {51, {"KDrive+", "[Korvo ]*KDrive+[0-9a-zA-Z-_ ]*", true, 0.0F}}}},
        {255, {{65535, {"trainer", "Bike Trainer T[0-9]*", true, 0.0F}}}},
        {767, {{1, {"M3i", "M3", false, 0.0F}}}},
        {43690, {{21845, {"Fuego 1.0", "D2RIDE[0-9a-zA-Z-_ ]*", true, 0.0F}}}},
        {43691, {{21845, {"HC", "PINN-HC [0-9]*", true, 0.0F}}}},
        {50001, {{110, {"Nexor Dual", "Bike_[0-9a-zA-Z-_ ]*", true, 0.0F}}}},
    };
    return tables;
}

// Returns a pointer into the static table, or null when either the maker or the model is missing;
// a caller that must tell the two apart has to search the tables itself.
const ModelProperties* findModel(int manufacturer, int model)
{
    const auto& tables = modelTables();
    const auto table = tables.find(manufacturer);
    if (table == tables.end()) {
        return nullptr;
    }
    const auto row = table->second.find(model);
    return row == table->second.end() ? nullptr : &row->second;
}

// Compiled expressions, one per pattern text; a pattern that does not compile is kept as absent.
class RegexCache {
public:
    // Looks first under a shared lock, so threads asking for known patterns do not block each
    // other, and takes the exclusive lock only for a new one. The returned pointer is used after
    // the lock is gone, which holds because entries are neither erased nor changed once inserted.
    const std::regex* get(const std::string& pattern)
    {
        {
            std::shared_lock lock(m_mutex);
            // An entry without an expression records an earlier failed compile; returning null
            // here avoids compiling and logging the same pattern again.
            if (const auto found = m_compiled.find(pattern); found != m_compiled.end()) {
                return found->second ? &*found->second : nullptr;
            }
        }
        // Compiled under the exclusive lock: the standard library's regex compiler shares a
        // character-class cache that is not safe to fill from two threads at once.
        std::unique_lock lock(m_mutex);
        // Second look: between releasing the shared lock and getting this one, another thread may
        // have added the same pattern.
        if (const auto found = m_compiled.find(pattern); found != m_compiled.end()) {
            return found->second ? &*found->second : nullptr;
        }
        std::optional<std::regex> compiled;
        // A throw leaves `compiled` empty, and that empty value is stored below like a good one.
        try {
            compiled.emplace(pattern, std::regex::ECMAScript);
        } catch (const std::regex_error& error) {
            logWarning("Bad device model name {}: {}", pattern, error.what());
        }
        auto [entry, inserted] = m_compiled.try_emplace(pattern, std::move(compiled));
        return entry->second ? &*entry->second : nullptr;
    }

private:
    std::shared_mutex m_mutex;
    std::map<std::string, std::optional<std::regex>> m_compiled; // nodes never move
};

RegexCache& regexCache()
{
    static RegexCache cache;
    return cache;
}

} // namespace

std::string ANTManufacturer::manufacturerName(int manufacturer, int /*model*/)
{
    const auto& names = manufacturerNames();
    if (const auto found = names.find(manufacturer); found != names.end()) {
        return found->second;
    }
    return "Manufacturer(" + std::to_string(manufacturer) + ")";
}

// Searches both levels itself instead of using findModel, because a missing maker and a missing
// model give different answers: for category 16, maker 32 with model 99 gives "heart rate
// monitor", while maker 1, which has no table, gives an empty string.
std::string ANTManufacturer::modelName(int manufacturer, int model, int category)
{
    const auto& tables = modelTables();
    const auto table = tables.find(manufacturer);
    if (table == tables.end()) {
        return {};
    }
    const auto row = table->second.find(model);
    return row == table->second.end() ? modelType(category) : row->second.name;
}

std::string ANTManufacturer::modelType(int category)
{
    switch (category) {
    case 2:
        return "power sensor";
    case 4:
        return "Speed sensor";
    case 8:
        return "Cadence sensor";
    case 12:
        return "Speed&Cadence sensor";
    case 16:
        return "heart rate monitor";
    default:
        return "trainer";
    }
}

// Zero doubles as "not recognised", so no row may use model number 0.
int ANTManufacturer::model(const std::string& name, int manufacturer)
{
    const auto& tables = modelTables();
    const auto table = tables.find(manufacturer);
    if (table == tables.end()) {
        return 0;
    }
    // Matching the whole name separates similar models: "Tacx Neo 2 1A" fails the pattern of 2800,
    // whose character class has no space, and goes on to match 2850.
    for (const auto& [number, row] : table->second) {
        if (regexMatch(row.pattern, name)) {
            return number;
        }
    }
    return 0;
}

// Tries the makers in turn, so the cost grows with the tables. "KICKR CORE 1F" matches nothing of
// maker 9, fails models 1, 16 and 32 of maker 32, then matches model 40 and returns 32.
int ANTManufacturer::manufacturer(const std::string& name)
{
    if (name.empty()) {
        return 0;
    }
    for (const auto& [id, table] : modelTables()) {
        for (const auto& [number, row] : table) {
            if (regexMatch(row.pattern, name)) {
                return id;
            }
        }
    }
    return 0;
}

// False also stands for an unknown model, which wheelDataSensor then treats as wheel-on when the
// category is trainer.
bool ANTManufacturer::isDirectDrive(int manufacturer, int model)
{
    const auto* row = findModel(manufacturer, model);
    return row != nullptr && row->directDrive;
}

float ANTManufacturer::magicNumber(int manufacturer, int model)
{
    const auto* row = findModel(manufacturer, model);
    return row == nullptr ? 0.0F : row->magicNumber;
}

// As trainers, Kickr Snap (32/16) gives SENSOR_SPEED and Kickr Core (32/40) gives
// SENSOR_WHEEL_RATE. A trainer missing from the tables goes to SENSOR_SPEED; any other category
// gives SENSOR_WHEEL_RATE whatever the model.
CommsSensorType ANTManufacturer::wheelDataSensor(int manufacturer, int model, DeviceCategory category)
{
    return category == CATEGORY_TRAINER && !isDirectDrive(manufacturer, model) ? SENSOR_SPEED : SENSOR_WHEEL_RATE;
}

bool ANTManufacturer::regexMatch(const std::string& pattern, const std::string& name)
{
    if (pattern.empty() || name.empty()) {
        return false;
    }
    const std::regex* expression = regexCache().get(pattern);
    if (expression == nullptr) {
        return false;
    }
    // Matching can throw as well as compiling, for instance when it becomes too complex; that
    // counts as no match, so the error does not reach the caller.
    try {
        return std::regex_match(name, *expression);
    } catch (const std::regex_error& error) {
        logWarning("Bad device model name {}: {}", pattern, error.what());
        return false;
    }
}

} // namespace VXCommDeviceFramework
