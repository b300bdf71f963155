#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/Uuid.h"
#include "TestSupport/Await.h"
#include "TestSupport/LocalService.h"
#include "VexloDezedozApi/ActivityDTO.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/URLSession.h"

namespace VexloDezedozApi::testing {

using TestSupport::await;
using TestSupport::header;
using TestSupport::kOtherRider;
using TestSupport::kOtherRiderPassword;
using TestSupport::kRider;
using TestSupport::kRiderPassword;
using TestSupport::LocalService;

inline constexpr const char* kRiderUuid = "4d88bcec-8ec9-5460-b148-4797504b0703";

/// A client over a real session, the shared local service with its records and faults cleared,
/// and the fixture rider's access token.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service().clearFaults();
        service().clearRecorded();
        m_token = service().accessToken(kRider, kRiderPassword);
        // Signing in is not part of what the tests look at.
        service().clearRecorded();
    }
    void TearDown() override { service().clearFaults(); }

    static LocalService& service() { return LocalService::shared(); }
    const VexloHttpFetcher::Client& client() const { return *m_client; }
    const std::string& token() const { return m_token; }

    /// The recorded requests that are not the service's own sign-in.
    nlohmann::json recorded() const { return service().recorded(); }

    /// A small activity of the fixture rider, as the application writes one.
    static ActivityDTO riderActivity(const Foundation::Uuid& activityUuid)
    {
        ActivityDTO activity;
        activity.classMode = "ERG";
        activity.userUUID = Foundation::Uuid::parse(kRiderUuid).value();
        activity.userUpf = 250.7F;
        activity.classUUID = Foundation::Uuid::parse("03f59550-c8b4-5335-8602-7c670cfd80a2").value();
        activity.className = "Endurance Ride 20'";
        activity.classDuration = 1200000;
        activity.uploadTime = VexloHttpFetcher::Date(std::chrono::milliseconds(1766000060000));
        activity.startTime = VexloHttpFetcher::Date(std::chrono::milliseconds(1766000000000));
        activity.endTime = VexloHttpFetcher::Date(std::chrono::milliseconds(1766000050000));
        activity.percentAchieved = 90;
        activity.calories = 12.5;
        activity.intensityFactor = 0.61F;
        activity.powerDevice = "Virtual Trainer";
        activity.hardwareInfo = HardwareInfoDTO::current();
        activity.samples = {SampleDTO{0, 150, 85, 120, 27.5}, SampleDTO{1000, 152, 86, 121, 27.6}};
        activity.activityUuid = activityUuid;
        activity.distance = 0.0153;
        activity.activityDuration = 2;
        return activity;
    }

private:
    std::shared_ptr<const VexloHttpFetcher::Client> m_client =
        std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>());
    std::string m_token;
};

} // namespace VexloDezedozApi::testing
