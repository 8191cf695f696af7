#pragma once

#include "cloud/CloudSettings.h"

namespace fs::cli {

// Sets the password of `settings` as a script expects: $FUNDSCORER_DB_PASSWORD
// when set, else the desktop keyring's entry (the one the settings page
// stores), else none. The keyring is asked only when there is a server to
// connect to.
void FillCloudPassword(CloudSettings& settings);

} // namespace fs::cli
