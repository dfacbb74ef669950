/*
 * Keeps one process-wide tally of initialisations, from which both queries answer.
 */
#include "engine/device/AnalyticsClient.h"

namespace engine {

namespace {
int initializeCalls = 0;
}  // namespace

void AnalyticsClient::initialize() { ++initializeCalls; }

bool AnalyticsClient::isInitialized() { return initializeCalls > 0; }

int AnalyticsClient::initializeCount() { return initializeCalls; }

// After this, isInitialized() is false until initialize() runs again.
void AnalyticsClient::reset() { initializeCalls = 0; }

}  // namespace engine
