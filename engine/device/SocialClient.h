#pragma once
// The social-network client. The game initialises it once per program run with the application
// identifier of the build; this build sends nothing anywhere and only remembers the options it
// was initialised with, for tests and diagnostics.

#include <functional>
#include <optional>
#include <string>

namespace engine {

/// What the social-network client is initialised with.
struct SocialOptions {
  std::string appId;        ///< the game's application identifier
  std::string clientToken;  ///< empty: none
  bool cookie = true;
  bool logging = true;
  bool status = true;
  bool parseMarkup = false;  ///< whether the client parses social markup in pages
  bool frictionlessRequests = true;
  std::string authResponse;  ///< empty: none
  std::string locale = "en_US";
  std::function<void(bool)> onHide;      ///< told when the game is hidden / shown; may be empty
  std::function<void()> onInitComplete;  ///< called once initialised; may be empty
};

class SocialClient {
 public:
  /// The application identifier this build was configured with (empty when none was set).
  static const std::string& configuredAppId();
  /// Initialises the client. The options are kept; the completion callback, if any, runs at once.
  /// An empty or malformed application identifier is reported in the log but still recorded.
  static void initialize(SocialOptions options);
  /// Whether initialize() has run in this program run.
  static bool isInitialized();
  /// How many times initialize() was called.
  static int initializeCount();
  /// The options of the latest initialize(), if any.
  static const std::optional<SocialOptions>& options();
  /// Forgets every initialisation (tests).
  static void reset();
};

}  // namespace engine
