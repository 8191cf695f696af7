/*
 * Connects the cloud widgets of the tab pages to a CloudService and runs the connection's life
 * cycle. The constructor wires the buttons, installs the popularity recorder, starts a one-second
 * status poll and queues connectFromSettings for after the event loop starts. connectFromSettings
 * puts the saved settings into the boxes and connects with a password taken from the environment,
 * from the keyring, or with none once a wait has passed. connectStarted_ lets only the first of
 * these attempts through, until the connect button resets it. shutdown, which the destructor also
 * calls, removes the recorder, joins the upload thread and closes the service.
 */
#include "cloud/CloudFeatures.h"

#include "cloud/CloudService.h"
#include "cloud/CloudStrategies.h"
#include "lists/RecordPopularity.h"
#include "platform/DataDirectory.h"
#include "platform/PasswordKeyring.h"
#include "platform/ServiceAddresses.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

namespace fs::gui {

namespace {

// How long the start-up connection waits for the keyring before it tries
// without a password.
constexpr int kKeyringWaitMs = 3000;
// Period of the followConnection poll.
constexpr int kStatusPeriodMs = 1000;
constexpr const char16_t* kStatusLabel = u"透明标签_云数据库_状态";
constexpr const char16_t* kPasswordBox = u"编辑框_云数据库_密码";

// The settings file in the data directory; onConnectClicked reads it again on each click.
std::string SettingsPath() {
    return DataFilePath(kSettingsFileName);
}

} // namespace

CloudFeatures::CloudFeatures(QWidget& window, QTabWidget& pages)
    : QObject(&window), window_(window), pages_(pages), service_(std::make_unique<CloudService>()) {
    connect(service_.get(), &CloudService::connectionChanged, this, &CloudFeatures::showConnectionState);

    // Each strategy whose button exists on the pages gets a click handler; the button name is
    // captured so that runStrategy knows which strategy was clicked.
    for (const CloudStrategy& strategy : CloudStrategies()) {
        const QString name =
            QString::fromUtf8(strategy.button.data(), static_cast<qsizetype>(strategy.button.size()));
        if (auto* button = pages_.findChild<QPushButton*>(name)) {
            connect(button, &QPushButton::clicked, this, [this, name] { runStrategy(name); });
        }
    }
    if (auto* send = find<QPushButton>(u"按钮_发言")) {
        connect(send, &QPushButton::clicked, this, &CloudFeatures::sendChat);
    }
    if (auto* fetch = find<QPushButton>(u"按钮_关注度排行_获取排行榜")) {
        connect(fetch, &QPushButton::clicked, this, &CloudFeatures::fetchPopularity);
    }
    if (auto* upload = find<QPushButton>(u"按钮36")) {
        connect(upload, &QPushButton::clicked, this, &CloudFeatures::uploadGate);
    }
    if (auto* timer = pages_.findChild<QTimer*>(QStringLiteral("时钟_上传间隔"))) {
        connect(timer, &QTimer::timeout, this, &CloudFeatures::uploadTimerTick);
    }
    if (auto* interval = find<QLineEdit>(u"编辑框_上传间隔")) {
        connect(interval, &QLineEdit::textChanged, this, &CloudFeatures::updateUploadTimer);
    }
    if (auto* connectButton = find<QPushButton>(u"按钮_云数据库_连接")) {
        connect(connectButton, &QPushButton::clicked, this, &CloudFeatures::onConnectClicked);
    }
    // shutdown clears this hook again before the object goes.
    SetPopularityRecorder([this](const std::vector<std::string>& codes) { recordPopularity(codes); });

    auto* statusTimer = new QTimer(this);
    connect(statusTimer, &QTimer::timeout, this, &CloudFeatures::followConnection);
    statusTimer->start(kStatusPeriodMs);

    // After the window is up: reading the keyring and connecting take time.
    QTimer::singleShot(0, this, &CloudFeatures::connectFromSettings);
}

CloudFeatures::~CloudFeatures() {
    shutdown();
}

void CloudFeatures::connectFromSettings() {
    // Loaded settings are kept in settings_ for connectWithPassword.
    settings_ = LoadCloudSettings(SettingsPath());
    auto setBox = [this](const char16_t* name, const std::string& text) {
        if (auto* box = find<QLineEdit>(name)) {
            box->setText(QString::fromStdString(text));
        }
    };
    setBox(u"编辑框_云数据库_主机", settings_.host);
    setBox(u"编辑框_云数据库_端口", std::to_string(settings_.port));
    setBox(u"编辑框_云数据库_数据库", settings_.database);
    setBox(u"编辑框_云数据库_用户", settings_.user);
    // With no server configured, the label shows 未连接 and nothing is tried.
    if (!settings_.IsConfigured()) {
        showConnectionState(false, QString());
        return;
    }
    // A password from the environment comes before the keyring, and the keyring is then not asked
    // at all.
    const std::string fromEnvironment = CloudPasswordFromEnvironment();
    if (!fromEnvironment.empty()) {
        connectWithPassword(QString::fromStdString(fromEnvironment));
        return;
    }
    // Said at once: otherwise the next start fails with "using password: NO"
    // and nobody knows why.
    PasswordKeyring::AskLater(
        this,
        [this](const PasswordKeyring::Answer& answer) {
            // An unusable keyring only adds the notice; the connection still goes ahead with
            // whatever password came.
            if (!answer.usable) {
                showPasswordNotKept();
            }
            if (answer.password) {
                if (auto* box = find<QLineEdit>(kPasswordBox)) {
                    box->setText(*answer.password);
                }
            }
            // Both this answer and the kKeyringWaitMs timer call connectWithPassword. Whichever
            // comes first connects, and the other stops at the connectStarted_ check.
            connectWithPassword(answer.password.value_or(QString()));
        },
        PasswordKeyring::kCloudDatabaseKey);
    // Nothing stored, or no keyring answering: try without a password.
    QTimer::singleShot(kKeyringWaitMs, this, [this] { connectWithPassword(QString()); });
}

void CloudFeatures::connectWithPassword(const QString& password) {
    // After shutdown, or once an attempt has started, further calls do nothing.
    if (connectStarted_ || shutDown_) {
        return;
    }
    connectStarted_ = true;
    // connecting_ holds followConnection back until connectionChanged reaches showConnectionState.
    connecting_ = true;
    // The password is set in settings_ just before the connect.
    settings_.password = password.toStdString();
    if (auto* status = find<QLabel>(kStatusLabel)) {
        status->setText(QStringLiteral("正在连接…"));
    }
    service_->connectTo(settings_);
}

void CloudFeatures::onConnectClicked() {
    auto text = [this](const char16_t* name) {
        const auto* box = find<QLineEdit>(name);
        return box ? box->text().trimmed().toStdString() : std::string();
    };
    // Starting from the file keeps the fields the form lacks; the boxes override the rest.
    CloudSettings settings = LoadCloudSettings(SettingsPath());
    settings.host = text(u"编辑框_云数据库_主机");
    settings.database = text(u"编辑框_云数据库_数据库");
    settings.user = text(u"编辑框_云数据库_用户");
    const std::string port = text(u"编辑框_云数据库_端口");
    // atoi gives 0 for text that is not a number, so "abc" becomes 0 and then the default, as does
    // "70000".
    settings.port = port.empty() ? kDefaultCloudPort : std::atoi(port.c_str());
    if (settings.port < 1 || settings.port > 65535) {
        settings.port = kDefaultCloudPort;
    }
    // The settings are saved before connecting, whether or not the connection later works.
    SaveCloudSettings(SettingsPath(), settings);
    const auto* passwordBox = find<QLineEdit>(kPasswordBox);
    const QString password = passwordBox ? passwordBox->text() : QString();
    // If the keyring is missing or the write fails, the notice is shown, but the typed password is
    // still used for this connection.
    if (!PasswordKeyring::Available() ||
        !PasswordKeyring::WriteAndWait(password, PasswordKeyring::kDefaultWaitMs,
                                       PasswordKeyring::kCloudDatabaseKey)) {
        showPasswordNotKept();
    }
    settings_ = settings;
    // The reset lets a manual connect go through even after the start-up attempt.
    connectStarted_ = false;
    connectWithPassword(password);
}

void CloudFeatures::showConnectionState(bool connected, const QString& error) {
    // Cleared before the label check, so the status poll resumes even without the label.
    connecting_ = false;
    auto* status = find<QLabel>(kStatusLabel);
    if (status == nullptr) {
        return;
    }
    if (connected) {
        status->setText(QStringLiteral("已连接"));
    } else if (error.isEmpty()) {
        status->setText(QStringLiteral("未连接"));
    } else {
        status->setText(QStringLiteral("连接失败：") + error);
    }
}

void CloudFeatures::followConnection() {
    auto* status = find<QLabel>(kStatusLabel);
    // Nothing is done while a connect is pending, after shutdown, or when no connection was asked
    // for; the label then keeps its last text.
    if (status == nullptr || connecting_ || shutDown_ || !service_->isConnected()) {
        return;
    }
    const QString text = QString::fromStdString(CloudLinkStatusText(service_->status()));
    // The label is set only when the text changes.
    if (status->text() != text) {
        status->setText(text);
    }
}

void CloudFeatures::showPasswordNotKept() {
    // The notice is added once: if a label with this name already exists, nothing happens.
    static const QString kName = QStringLiteral("透明标签_云数据库_密码提示");
    auto* box = find<QLineEdit>(kPasswordBox);
    if (box == nullptr || pages_.findChild<QLabel*>(kName) != nullptr) {
        return;
    }
    auto* label = new QLabel(QStringLiteral("此桌面没有可用的密钥环：密码不会被记住，下次启动要重新输入"
                                            "（或在环境变量 FUNDSCORER_DB_PASSWORD 中给出）"));
    label->setObjectName(kName);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Inside a grid layout, the label takes the cell just past the box's span on the same row; a
    // box at row 2, column 1, span 1 puts it at row 2, column 2. Otherwise it is placed 8 pixels
    // right of the box in the same parent.
    auto* grid = box->parentWidget() ? qobject_cast<QGridLayout*>(box->parentWidget()->layout()) : nullptr;
    const int index = grid ? grid->indexOf(box) : -1;
    if (index < 0) {
        label->setParent(box->parentWidget());
        label->move(box->geometry().right() + 8, box->geometry().top());
        label->show();
        return;
    }
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    grid->addWidget(label, row, column + columnSpan);
}

void CloudFeatures::shutdown() {
    // Runs once; a second call, such as the destructor's after an explicit shutdown, returns here.
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    SetPopularityRecorder({});
    // The stop flag is set before the client is abandoned and the thread joined.
    stopUpload_ = true;
    // The upload sender's call in progress gives up at once (what it did
    // not send stays in the backlog), so the wait below is short.
    service_->client()->Abandon();
    // The upload thread is joined before it is released.
    if (uploadThread_) {
        uploadThread_->wait();
        uploadThread_.reset();
    }
    // The service closes last, after the upload thread that shares its client has ended.
    service_->shutdown();
}

bool CloudFeatures::isUploading() const {
    return uploadThread_ && uploadThread_->isRunning();
}

} // namespace fs::gui
