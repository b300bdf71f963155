#pragma once

#include "HttpHelpers.h"
#include "ServiceState.h"

namespace LocalService {

/// Classes, suggested classes, instructors, history, uploads, bulk delete, documents by URL.
void addTrainingRoutes(Router& router, ServiceState& state);
/// User resources: create, read, update, forgot password.
void addUserRoutes(Router& router, ServiceState& state);
/// The identity server: token, authorization and registration pages, logout, realm key.
void addIdentityRoutes(Router& router, ServiceState& state);
/// External-network links of a rider and the network's own authorisation page.
void addThirdPartyRoutes(Router& router, ServiceState& state);
/// The version endpoint and the legal texts.
void addInfoRoutes(Router& router, ServiceState& state);
/// The analytics sink.
void addAnalyticsRoutes(Router& router, ServiceState& state);
/// Class videos, thumbnails and avatars.
void addMediaRoutes(Router& router, ServiceState& state);
/// Recorded requests, faults, clock, token lifetimes and status.
void addControlRoutes(Router& router, ServiceState& state);

} // namespace LocalService
