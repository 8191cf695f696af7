/*
 * Builds the main window from its generated form, then fills the form's tab control 高级选择夹1 with
 * twenty pages in a fixed order and opens the first. setupUi must run before addPages, because
 * addPages reads the tab control that setupUi creates.
 */
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "pages/HomePage.h"
#include "pages/RankingPage.h"
#include "pages/AnnouncementPage.h"
#include "pages/UsagePage.h"
#include "pages/TianTianLoginPage.h"
#include "pages/ChangeLogPage.h"
#include "pages/SettingsPage.h"
#include "pages/AlgorithmPage.h"
#include "pages/TonghuashunLoginPage.h"
#include "pages/BatchQueryPage.h"
#include "pages/PopularityPage.h"
#include "pages/PortfolioPage.h"
#include "pages/MyQueryPage.h"
#include "pages/HoldingsPage.h"
#include "pages/StockRatingPage.h"
#include "pages/FundTrendPage.h"
#include "pages/CloudStrategyPage.h"
#include "pages/CouponPage.h"
#include "pages/ContactPage.h"
#include "pages/StashPage.h"

namespace fs::gui {

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::MainWindow>()) {
    ui_->setupUi(this);
    addPages();
}

// Defined here rather than in the header because deleting the unique_ptr needs the complete
// Ui::MainWindow type from ui_MainWindow.h.
MainWindow::~MainWindow() = default;

void MainWindow::addPages() {
    // A tab's position is its index, and other code selects pages by index: AlertsController uses
    // 1 for RankingPage and 11 for PortfolioPage. Inserting, removing or reordering a tab here
    // shifts those indices.
    QTabWidget* tabs = ui_->高级选择夹1;
    // The tab control owns its pages (Qt parent ownership).
    tabs->addTab(new HomePage(tabs), QStringLiteral("基金列表"));
    tabs->addTab(new RankingPage(tabs), QStringLiteral("【得分排序】"));
    tabs->addTab(new AnnouncementPage(tabs), QStringLiteral("在线公告"));
    tabs->addTab(new UsagePage(tabs), QStringLiteral("使用说明"));
    tabs->addTab(new TianTianLoginPage(tabs), QStringLiteral("天天基金登录"));
    tabs->addTab(new ChangeLogPage(tabs), QStringLiteral("更新记录"));
    tabs->addTab(new SettingsPage(tabs), QStringLiteral("设置"));
    tabs->addTab(new AlgorithmPage(tabs), QStringLiteral("算法"));
    tabs->addTab(new TonghuashunLoginPage(tabs), QStringLiteral("同花顺登录"));
    tabs->addTab(new BatchQueryPage(tabs), QStringLiteral("批量查询"));
    tabs->addTab(new PopularityPage(tabs), QStringLiteral("关注度排行"));
    tabs->addTab(new PortfolioPage(tabs), QStringLiteral("【我的收益】"));
    tabs->addTab(new MyQueryPage(tabs), QStringLiteral("【我的查询】"));
    tabs->addTab(new HoldingsPage(tabs), QStringLiteral("【基金持仓】"));
    tabs->addTab(new StockRatingPage(tabs), QStringLiteral("股票评级"));
    tabs->addTab(new FundTrendPage(tabs), QStringLiteral("基金走势"));
    tabs->addTab(new CloudStrategyPage(tabs), QStringLiteral("测试云"));
    // CouponPage is the only page added with an empty caption.
    tabs->addTab(new CouponPage(tabs), QStringLiteral(""));
    tabs->addTab(new ContactPage(tabs), QStringLiteral("联系方式"));
    tabs->addTab(new StashPage(tabs), QStringLiteral("待定"));
    // The window opens on HomePage, at index 0.
    tabs->setCurrentIndex(0);
}

} // namespace fs::gui
