/*
 * Stands in for the ANT stack and turns the calls devices make on it into lines of text. Channel,
 * page, message, firmware and association calls each append one line under a mutex, and a test
 * collects them with `take` or, for sent pages only, `takeSentPages`. Both empty the same list, so
 * what one has returned the other no longer sees. `broadcastPage` covers the opposite direction by
 * building a message to feed to a device.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ANTMsg.h"
#include "IANT.h"

namespace VXCommDeviceFramework::test {

/// An ANT stack that records what devices ask of it. Channel 0 is its search channel.
class FakeAntStack final : public IANT {
public:
    std::string name() const override { return "ANT"; }
    void run() override {}
    void init() override {}
    bool isEnabled() const override { return true; }
    bool isAvailable() const override { return true; }
    bool isType(CommsProtocolId protocol) const override { return protocol == PROTOCOL_ANT; }
    void startScan() override {}
    void stopScan() override {}
    void enable() override {}
    void disable() override {}
    bool isScanning() const override { return false; }
    void setEventDelegate(IVXCommDeviceDelegate*) override {}
    void addUserPreferences(const nlohmann::json&) override {}
    CommsScanErrorCodes scanError() const override { return SCAN_ERROR_NONE; }

    void processMsg(ANTMsg, int) override {}
    void antEventCb(AntEvent, int) override {}
    void antPlusAndroidEventCb(AntEvent, int, int) override {}
    void antPlusAndroidCb(int, int, int, int) override {}
    void antPlusAndroidCb(int, int, CommsSensorType, float) override {}
    nlohmann::json getUserPreferences(int) override { return nullptr; }
    void openChannel(int network, int, int period, int number, int type, IDevice*) override
    {
        // Type and device number are in hexadecimal, network and period in decimal: type 0x78,
        // network 0, period 8070 and number 7 give "open 78 net 0 period 8070 for 0007".
        add(fmt::format("open {:02x} net {} period {} for {:04x}", type, network, period, number));
    }
    void closeChannel(int number, int type) override { add(fmt::format("close {:02x} for {:04x}", type, number)); }
    void requestPageId(int number, int type, int page) override
    {
        add(fmt::format("request page {} on {:02x} for {:04x}", page, type, number));
    }
    void sendMsg(int number, int type, ANTMsg& msg) override
    {
        add(fmt::format("send {} on {:02x} for {:04x}", msg.toString(), type, number));
    }
    void cancelRequestMsg(int number, int page) override { add(fmt::format("cancel {} for {:04x}", page, number)); }
    int lastCommandTx(int, int) override { return 0; }
    bool isScanningChannel(int channel) const override { return channel == 0; }
    void firmwareUpdate(int type) override { add(fmt::format("firmware {}", type)); }
    void associateDevice(int number, IDevice*) override { add(fmt::format("associate for {:04x}", number)); }

    std::vector<std::string> take()
    {
        std::lock_guard guard(m_mutex);
        // Leaves the list empty, so the next call returns only later lines.
        return std::exchange(m_calls, {});
    }

    /// The pages sent since the last take, each as its 8 data bytes in hexadecimal; the other
    /// calls are dropped.
    std::vector<std::string> takeSentPages()
    {
        std::vector<std::string> pages;
        for (const auto& line : take()) {
            if (!line.starts_with("send ")) {
                continue;
            }
            // Skips the five characters of "send ". The first two words of the message text are
            // then read as id and channel and left out.
            std::istringstream in(line.substr(5));
            std::string id;
            std::string channel;
            in >> id >> channel;
            std::string text;
            std::string token;
            // Stops at eight bytes or at the word "on" that follows the message, whichever comes
            // first. From "send a b c d on 11 for 0007" the page is "c d"; a ninth byte would be
            // dropped.
            for (int i = 0; i < 8 && in >> token && token != "on"; ++i) {
                text += (text.empty() ? "" : " ") + token;
            }
            pages.push_back(text);
        }
        return pages;
    }

private:
    void add(std::string line)
    {
        std::lock_guard guard(m_mutex);
        m_calls.push_back(std::move(line));
    }
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

/// A broadcast page of a device of `deviceType` on channel 1 (channel 0 is the stack's search
/// channel): the 8 data bytes, padded with zeros.
inline ANTMsg broadcastPage(std::uint8_t deviceType, std::initializer_list<std::uint8_t> bytes)
{
    std::vector<std::uint8_t> raw{0x01};
    raw.insert(raw.end(), bytes);
    // Byte 0 is the channel, bytes 1 to 8 the data, and byte 12 the device type. Type 0x78 with
    // {0x04, 0x10} gives 01 04 10, nine zeros, then 78. More than eight bytes would spill into 9
    // to 11, and from the twelfth on they are overwritten or cut off.
    raw.resize(13, 0);
    raw[12] = deviceType;
    return {ANTMsg::kBroadcastData, raw.data(), static_cast<int>(raw.size())};
}

} // namespace VXCommDeviceFramework::test
