#include "engine/device/SocialClient.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

// The identifier comes from the build (the SKYFIST_SOCIAL_APP_ID cache variable); none is built in.
#ifndef SKYFIST_SOCIAL_APP_ID
#define SKYFIST_SOCIAL_APP_ID ""
#endif

namespace engine {

namespace {

struct SocialState {
  int initializeCalls = 0;
  std::optional<SocialOptions> options;
};

SocialState& state() {
  static SocialState s;
  return s;
}

bool wellFormedAppId(const std::string& id) {
  return id.size() == 15 && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

const std::string& SocialClient::configuredAppId() {
  static const std::string id = SKYFIST_SOCIAL_APP_ID;
  return id;
}

void SocialClient::initialize(SocialOptions options) {
  if (options.appId.empty())
    // A build without one is an ordinary build (a desktop one, say), not a fault.
    log::info("Social client: no application identifier configured for this build");
  else if (!wellFormedAppId(options.appId))
    log::warning("Social client: the application identifier is not 15 decimal digits");
  SocialState& s = state();
  ++s.initializeCalls;
  s.options = std::move(options);
  // A copy: the callback may initialise or reset the client again.
  const std::function<void()> done = s.options->onInitComplete;
  if (done) done();
}

bool SocialClient::isInitialized() { return state().initializeCalls > 0; }

int SocialClient::initializeCount() { return state().initializeCalls; }

const std::optional<SocialOptions>& SocialClient::options() { return state().options; }

void SocialClient::reset() { state() = SocialState{}; }

}  // namespace engine
