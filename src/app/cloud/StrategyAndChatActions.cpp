#include "cloud/CloudFeatures.h"

#include "cloud/CloudChat.h"
#include "cloud/CloudPageTexts.h"
#include "cloud/CloudService.h"
#include "cloud/CloudStrategies.h"
#include "lists/CodeBox.h"
#include "lists/MyQueryFill.h"
#include "shell/NoticePopup.h"
#include "toolkit/NumberText.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace fs::gui {

void CloudFeatures::runStrategy(const QString& button) {
    const CloudStrategy* strategy = CloudStrategyOfButton(button.toStdString());
    if (strategy == nullptr) {
        return;
    }
    ShowNotice(1000, QStringLiteral("加载云策略中！请稍后！"), 0);
    service_->run<CloudStrategyAnswer>(
        this, [strategy](CloudClient& client) { return RunCloudStrategy(client, *strategy); },
        [this, strategy](CloudStrategyAnswer answer) {
            // Whatever was typed into the box gives way to the strategy's
            // codes, also when there are none.
            if (QPlainTextEdit* box = FindCodeBox(pages_)) {
                SetCodeBoxText(*box, StrategyBoxText(answer.codes));
            }
            FillMyQuery(pages_);
            if (answer.waiting) {
                ShowNotice(4000, QString::fromStdString(StrategyWaitingNotice(*strategy)), 0);
            }
        });
}

void CloudFeatures::sendChat() {
    auto* nickname = find<QLineEdit>(u"编辑框_首页_昵称");
    auto* message = find<QLineEdit>(u"编辑框_首页_发言框");
    if (nickname == nullptr || message == nullptr) {
        return;
    }
    const std::string nick = nickname->text().toStdString();
    const QString typed = message->text();
    const std::string words = typed.toStdString();
    service_->run<ChatSendResult>(
        this, [nick, words](CloudClient& client) { return SendChatMessage(client, nick, words); },
        [this, typed](ChatSendResult result) {
            if (result.status != ChatSendStatus::NothingToSend) {
                ShowNotice(1000, QString::fromStdString(ChatSendNotice(result)),
                           result.status == ChatSendStatus::Sent ? 1 : 2);
            }
            // A message that did not go out stays in the box to send again;
            // one that did is cleared unless the user typed on meanwhile.
            auto* box = find<QLineEdit>(u"编辑框_首页_发言框");
            if (result.status == ChatSendStatus::Sent && box != nullptr && box->text() == typed) {
                box->clear();
            }
            refreshChat();
        });
}

void CloudFeatures::clockTick() {
    // An empty (or not positive) interval refreshes on every tick.
    const auto* intervalBox = find<QLineEdit>(u"编辑框_聊天设置_刷新间隔");
    const std::int64_t interval = intervalBox ? WholeNumberOf(intervalBox->text().toStdString()) : 0;
    ++chatTicks_;
    if (interval > 1 && chatTicks_ % interval != 0) {
        return;
    }
    refreshChat();
}

void CloudFeatures::refreshChat() {
    // A refresh still on its way makes this one needless.
    if (chatRefreshing_ || !service_->isConnected()) {
        return;
    }
    const auto* limitBox = find<QLineEdit>(u"编辑框_聊天设置_获取条数");
    const std::string limit = limitBox ? limitBox->text().toStdString() : std::string();
    chatRefreshing_ = true;
    service_->run<ChatReadResult>(
        this, [limit](CloudClient& client) { return ReadChat(client, limit); },
        [this](ChatReadResult read) {
            chatRefreshing_ = false;
            auto* display = find<QPlainTextEdit>(u"编辑框_首页_聊天窗口");
            if (display == nullptr) {
                return;
            }
            const std::string line = chatFailures_.LineFor(read);
            if (read.status == ChatReadStatus::Read) {
                // Untouched when nothing changed: no flicker, no jump.
                const QString text = BoxText(read.text);
                if (chatShown_ != text) {
                    chatShown_ = text;
                    display->clear();
                    AppendToBox(*display, read.text);
                }
            }
            if (!line.empty()) {
                AppendToBox(*display, line);
            }
        });
}

} // namespace fs::gui
