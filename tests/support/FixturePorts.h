#pragma once

#include "fixtures/ServiceServers.h"

#include <cstdlib>
#include <string_view>

namespace fs::test {

// How the tests that drive the program through the fixture server spread its
// services: FUNDSCORER_FIXTURE_PORTS=per-service gives every service a port
// of its own (the CI run, so a request sent under the wrong service key
// fails); unset or anything else, one port serves them all. Tests that start
// the fundscorer-fixtures program pass --port-per-service then.
inline bool FixturePortPerService() {
    const char* value = std::getenv("FUNDSCORER_FIXTURE_PORTS");
    return value != nullptr && std::string_view(value) == "per-service";
}

inline fixtures::ServicePorts FixturePorts() {
    return FixturePortPerService() ? fixtures::ServicePorts::PerService : fixtures::ServicePorts::Shared;
}

} // namespace fs::test
