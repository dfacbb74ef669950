#pragma once
// The analytics service client. The game initialises it once per program run; this build sends
// nothing anywhere and only remembers that it was initialised, for tests and diagnostics.

namespace engine {

class AnalyticsClient {
 public:
  /// Initialises the client; a second call is counted but changes nothing else.
  static void initialize();
  /// Whether initialize() has run in this program run.
  static bool isInitialized();
  /// How many times initialize() was called.
  static int initializeCount();
  /// Forgets every initialisation (tests).
  static void reset();
};

}  // namespace engine
