#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "BTLEMsg.h"
#include <VXCommDeviceFramework/MakerSecrets.h>

namespace VXCommDeviceFramework {

/// Traffic of the Kinetic trainers' vendor service, scrambled in both directions with a
/// byte-substitution table: every byte but the last is XOR-ed with the table entry chosen by the
/// previous scrambled byte (the first by the last byte, the seed, XOR the seed mask). Fields are
/// big-endian.
/// - A command (to the control point, written without response): 0x00, its type, its 16-bit
///   values, the seed.
/// - A notification, once descrambled: target resistance (bytes 1-2), power W (3-4), roller
///   period (5-6), calibration state (7), spin-down time (8-11, 1/10000 s), cadence rpm (12),
///   speed km/h x 1000 (13-16, only in notifications of 18 bytes or more), the seed.
/// Accessors answer 0 for a field that lies beyond the message.
/// A value type; any thread.
class BTLEMsgKinetic : public BTLEMsg {
public:
    /// The deployment's table and seed mask.
    struct Cipher {
        std::array<std::uint8_t, 256> table{};
        std::uint8_t seedMask = 0;

        /// Both values of `secrets`, or nothing when either is absent.
        [[nodiscard]] static std::optional<Cipher> from(const MakerSecrets& secrets);
    };

    enum Type { kTargetPower = 0, kBasicResistance = 2, kSimulation = 3 };
    static constexpr int kSimulationValues = 5;

    /// A received notification, descrambled (a message of fewer than 2 bytes stays as it is).
    BTLEMsgKinetic(const BTLEMsg& received, const Cipher& cipher);
    /// A command, scrambled: target power and basic resistance take one value, simulation five
    /// (the low 16 bits of each are sent); any other type, or another count of values, gives an
    /// empty message.
    BTLEMsgKinetic(int type, std::span<const int> values, std::uint8_t seed, const Cipher& cipher);

    /// A command's type (its first byte is scrambled with the seed, so it says nothing of the kind);
    /// a notification's first byte.
    [[nodiscard]] int command() const override;

    /// Scrambles `bytes` in place (the last byte is the seed and stays plain).
    static void scramble(std::span<std::uint8_t> bytes, const Cipher& cipher);
    /// Descrambles `bytes` in place; fewer than 2 bytes are left alone.
    static void descramble(std::span<std::uint8_t> bytes, const Cipher& cipher);

    [[nodiscard]] int targetResistance() const;
    /// W.
    [[nodiscard]] int power() const;
    [[nodiscard]] int calibrationState() const;
    /// s, truncated toward zero.
    [[nodiscard]] int spindownTime() const;
    /// rpm.
    [[nodiscard]] int cadence() const;
    /// km/h: from the 32-bit speed in notifications of 18 bytes or more, else from the roller
    /// period (0 or 0xFFFF: standing still).
    [[nodiscard]] float speedKmh() const;
    /// m/s.
    [[nodiscard]] float speed() const;

private:
    [[nodiscard]] std::int32_t s32be(std::size_t offset) const;

    int m_commandType = -1; ///< -1: a notification, or a command not built
};

} // namespace VXCommDeviceFramework
