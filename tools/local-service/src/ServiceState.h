/*
 * Holds the configuration, stores and helpers that the route handlers reach through one reference.
 * Service::create builds it once the port is bound, then fills the users, catalogue and tokens
 * before requests are served.
 */
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "AnalyticsSink.h"
#include "CatalogueStore.h"
#include "FaultInjector.h"
#include "MediaLibrary.h"
#include "RequestLog.h"
#include "ServiceClock.h"
#include "ServiceConfig.h"
#include "StopSignal.h"
#include "TokenService.h"
#include "UserDirectory.h"

namespace LocalService {

/// Everything the routes share for the life of the process. Each member guards itself.
struct ServiceState {
    // `media` and `publishedVersion` read the member `config`, not the moved-from parameter, so
    // `config` must stay declared before them.
    ServiceState(ServiceConfig serviceConfig, std::string publicBaseUrl, const StopSignal& stopSignal)
        : config(std::move(serviceConfig)), baseUrl(std::move(publicBaseUrl)), stop(stopSignal),
          media(config.dataDir, config.videoSeconds, config.media), publishedVersion(config.publishedVersion)
    {}

    std::string version() const
    {
        // Returns a copy made under the lock, since setVersion may replace the string from another
        // thread.
        std::lock_guard lock(versionMutex);
        return publishedVersion;
    }
    void setVersion(std::string version)
    {
        std::lock_guard lock(versionMutex);
        publishedVersion = std::move(version);
    }

    const ServiceConfig config;
    const std::string baseUrl; ///< no trailing slash
    const StopSignal& stop;    ///< raised when the service stops
    ServiceClock clock;
    RequestLog requests;
    FaultInjector faults;
    UserDirectory users;
    CatalogueStore catalogue;
    // Null until Service::create assigns it, after the users and catalogue have loaded.
    std::unique_ptr<TokenService> tokens;
    AnalyticsSink analytics;
    MediaLibrary media;

private:
    mutable std::mutex versionMutex;
    std::string publishedVersion;
};

} // namespace LocalService
