#pragma once

#include "trading/BrowserControl.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace fs::gui {

// The trading-site pages: the news browser of page 0, the TianTian login
// page (4) with its holdings timer 时钟4, the Tonghuashun login page (8)
// checked by the window's one-second clock 时钟2, and the TianTian buy
// button of the batch page (9). Held funds found on the sites go to the top
// of 【我的查询】.
class TradingPagesController : public QObject {
    Q_OBJECT

public:
    using NoticeSink = std::function<void(int durationMs, const QString& text, int sound)>;

    // Makes the three browsers (see CreateBrowser) and wires the controls
    // found among `pages`; `owner` owns the controller.
    TradingPagesController(QObject& owner, QTabWidget& pages);
    ~TradingPagesController() override;

    // Where notices go; ShowNotice unless replaced.
    void setNoticeSink(NoticeSink sink);

    BrowserControl* browser(TradingBrowser which) const;

    // The Tonghuashun check (each clock tick while page 8 shows): reads the
    // page, shows whether the user is logged in, keeps the logged-in page
    // source and fills the held-code box once, when it is empty.
    void checkTonghuashun();
    // "登录": fills the login form with the remembered account and password.
    void fillTonghuashunLogin();
    // "查询您的基金" of page 8: the held codes with their account ids.
    void addTonghuashunHoldings();
    // 时钟4: the codes of the TianTian holdings page, when it shows.
    void checkTiantian();
    // "查询您的基金" of page 4.
    void addTiantianHoldings();
    // "天天基金买入": the TianTian buy page of every code of the batch box.
    void openBuyPages();

private:
    void createBrowsers();
    void connectControls();
    void onPageLoaded(TradingBrowser which, const QUrl& url);
    void onPageChanged(int page);
    void applyTonghuashunSource(const QString& source);
    void applyTiantianTables(const QStringList& tableBodies);
    // Hides 超级列表框4, selects page 12, puts the funds on top, shows it again.
    void addToMyQuery(const std::vector<std::string>& codes, const std::vector<std::string>& accountIds);

    template <typename T> T* control(const char16_t* name) const;

    QPointer<QTabWidget> pages_;
    QPointer<BrowserControl> tonghuashun_;
    QPointer<BrowserControl> tiantian_;
    QPointer<BrowserControl> news_;
    QPointer<QTimer> tiantianTimer_;
    NoticeSink notice_;
    // The latest Tonghuashun page source, logged in or not.
    std::string capturedSource_;
    bool tonghuashunReading_ = false;
    bool tiantianReading_ = false;
};

} // namespace fs::gui
