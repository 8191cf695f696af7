/*
 * Puts estimate moments on Beijing time. The 服务器时间 service's clock is preferred, with the
 * machine's UTC clock as the fallback.
 */
#include "estimate/EstimateDay.h"

#include "platform/ServiceAddresses.h"
#include "toolkit/HttpClient.h"

namespace fs::estimate {

namespace {

constexpr int kBeijingOffset = 8 * 3600;

QDateTime InBeijing(const QDateTime& moment) {
    // Converting to UTC first makes the shift to +08:00 come out the same whatever zone the input
    // carries.
    return moment.toUTC().toOffsetFromUtc(kBeijingOffset);
}

} // namespace

QDateTime EstimateMoment() {
    const QDateTime server = HttpClient::ServerTime(ServiceBaseUrl(service::kServerTime));
    return InBeijing(server.isValid() ? server : QDateTime::currentDateTimeUtc());
}

std::string BeijingDay(const QDateTime& moment) {
    return InBeijing(moment).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

std::string BeijingTime(const QDateTime& moment) {
    return InBeijing(moment).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

} // namespace fs::estimate
