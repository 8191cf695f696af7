#include "shell/SoundCue.h"

#include "platform/DataDirectory.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <string>

namespace fs::gui {

namespace {

// Cues last a second or two; a player that never reports its end is
// dropped after this long so it cannot pile up.
constexpr int kLongestCueMs = 60000;

bool OnUiThread(const QCoreApplication* app) {
    return QThread::currentThread() == app->thread();
}

} // namespace

void PlayCue(int number) {
    if (number < 1) {
        return;
    }
    const std::string path = fs::ResourcePath(std::to_string(number) + ".mp3");
    if (path.empty()) {
        return;
    }
    PlayCueFile(QString::fromStdString(path));
}

void PlayCueFile(const QString& path) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || path.isEmpty() || !QFileInfo(path).isFile()) {
        return;
    }
    if (!OnUiThread(app)) {
        QMetaObject::invokeMethod(
            app, [path] { PlayCueFile(path); }, Qt::QueuedConnection);
        return;
    }
    // No sound card (servers, test runs) is a normal situation, not an error.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        return;
    }
    // The player must outlive this call; it deletes itself once the cue has
    // ended or failed, and the application reclaims any leftover at exit.
    auto* player = new QMediaPlayer(app);
    auto* output = new QAudioOutput(player);
    player->setAudioOutput(output);
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                     [player](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia) {
                             player->deleteLater();
                         }
                     });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, [player] { player->deleteLater(); });
    QTimer::singleShot(kLongestCueMs, player, [player] { player->deleteLater(); });
    player->setSource(QUrl::fromLocalFile(path));
    player->play();
}

} // namespace fs::gui
