#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace fs {

// Passwords (the Tonghuashun login, the cloud database) live in the desktop
// keyring, never in a file. Without a keyring service (no secret service on the session bus, or a
// build without QtKeychain) nothing is remembered; AskLater tells a caller so.
class PasswordKeyring {
public:
    static constexpr int kDefaultWaitMs = 3000;
    // The entries: the Tonghuashun login (the default) and the cloud database.
    static constexpr const char* kTonghuashunKey = "tonghuashun-login-password";
    static constexpr const char* kCloudDatabaseKey = "cloud-database-password";

    // Reads the stored password; `done` runs later on the calling thread's
    // event loop with the text, or is never called when nothing is stored or
    // there is no keyring. `context` ends the request when it is destroyed.
    static void ReadLater(QObject* context, std::function<void(const QString&)> done,
                          const char* key = kTonghuashunKey);

    struct Answer {
        bool usable = false;             // there is a keyring that keeps passwords
        std::optional<QString> password; // the stored one, when there is one
    };
    // Reads the stored password and tells whether a keyring answered at all;
    // `done` runs later on the calling thread's event loop (at once after the
    // event loop's next turn when the build has no keyring support).
    static void AskLater(QObject* context, std::function<void(const Answer&)> done, const char* key);

    // Stores `password` (an empty text removes the entry) and waits, pumping
    // events, until the keyring answers or `waitMs` has passed. True when the
    // keyring confirmed it.
    static bool WriteAndWait(const QString& password, int waitMs = kDefaultWaitMs,
                             const char* key = kTonghuashunKey);

    // Reads the stored password, pumping events until the keyring answers or
    // `waitMs` has passed; nullopt when nothing is stored, there is no keyring
    // or it did not answer in time. For programs without a window.
    static std::optional<QString> ReadAndWait(const char* key, int waitMs = kDefaultWaitMs);

    static bool Available();
};

} // namespace fs
