#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include <VXCommDeviceFramework/MakerSecrets.h>
#include <VXCommDeviceFramework/VXCommDeviceFrameworkExport.h>

namespace VXCommDeviceFramework {

/// The maker's deployment values in a settings file: a JSON object with any of "secretByte"
/// (one byte), "commandGuard" (6 bytes), "maintenanceGuard" (3 bytes), "kineticCipherTable"
/// (256 bytes) and "kineticSeedMask" (one byte), each as hexadecimal text ("a5",
/// "565853494d47"). An absent member leaves its value absent.
/// No state; any thread.
class VXCOMMDEVICEFRAMEWORK_EXPORT MakerSecretsFile {
public:
    /// The file's values, or why it cannot be used (unreadable, not JSON, a member of the wrong
    /// length or not hexadecimal); nothing is taken from a file with any such fault.
    [[nodiscard]] static std::expected<MakerSecrets, std::string> read(const std::filesystem::path& path);
    /// Where the settings live: the file VEXLO_MAKER_SECRETS names, else
    /// "$XDG_CONFIG_HOME/vexlo/maker-secrets.json" (XDG_CONFIG_HOME defaults to ~/.config);
    /// nothing when neither variable nor HOME is set.
    [[nodiscard]] static std::optional<std::filesystem::path> defaultPath();
    /// The values of the file at `defaultPath`; empty when there is none or it is faulty (the
    /// fault is logged).
    [[nodiscard]] static MakerSecrets load();
};

} // namespace VXCommDeviceFramework
