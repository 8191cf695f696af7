/*
 * Formats a fired alert as a notification's title and body, and as one tab-separated line of time,
 * kind caption, code and text.
 */
#include "alerts/AlertDelivery.h"

namespace fs::alerts {

namespace {

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

} // namespace

QString NotificationTitle(const Alert& alert) {
    return QString::fromStdString(alert.Title());
}

QString NotificationBody(const Alert& alert) {
    return QString::fromStdString(alert.text + "\n" + alert.day);
}

// Time, code and text pass through OneLine, so their tabs and line breaks become spaces and cannot
// add fields or lines.
std::string AlertLine(const Alert& alert) {
    const std::string content = alert.name.empty() ? alert.text : alert.name + " " + alert.text;
    return OneLine(alert.time) + '\t' + std::string(KindCaption(alert.kind)) + '\t' + OneLine(alert.code) +
           '\t' + OneLine(content);
}

} // namespace fs::alerts
