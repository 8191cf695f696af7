#include "shell/MainWindow.h"

#include "ui_MainWindow.h"

#include "alerts/AlertsController.h"
#include "analysis/AnalysisControllers.h"
#include "cloud/CloudFeatures.h"
#include "download/DownloadController.h"
#include "estimate/EstimateController.h"
#include "history/HistoryController.h"
#include "lists/ExportController.h"
#include "lists/FundListModel.h"
#include "lists/FundListView.h"
#include "lists/ListInteractions.h"
#include "lists/ListToolControllers.h"
#include "portfolio/PortfolioController.h"
#include "profiles/ProfileController.h"
#include "ranking/FilterWindow.h"
#include "ranking/RankingController.h"
#include "shell/AppContext.h"
#include "shell/NoticePopup.h"
#include "shell/NoticeWindow.h"
#include "shell/ProgramPictures.h"
#include "shell/SettingsBinding.h"
#include "shell/StartupTask.h"
#include "shell/UpdateLauncher.h"
#include "trading/TradingPagesController.h"

#include "fund/FundScoring.h"
#include "fund/FundTable.h"
#include "lists/FundListColumns.h"
#include "platform/DataDirectory.h"
#include "toolkit/NumberText.h"

#include "ranking/AlgorithmPage.h"
#include "shell/AnnouncementPage.h"
#include "lists/BatchQueryPage.h"
#include "shell/ChangeLogPage.h"
#include "cloud/CloudStrategyPage.h"
#include "shell/ContactPage.h"
#include "shell/CouponPage.h"
#include "analysis/FundTrendPage.h"
#include "analysis/HoldingsPage.h"
#include "shell/HomePage.h"
#include "lists/MyQueryPage.h"
#include "cloud/PopularityPage.h"
#include "portfolio/PortfolioPage.h"
#include "ranking/RankingPage.h"
#include "shell/SettingsPage.h"
#include "lists/StashPage.h"
#include "analysis/StockRatingPage.h"
#include "trading/TianTianLoginPage.h"
#include "trading/TonghuashunLoginPage.h"
#include "shell/UsagePage.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <array>
#include <climits>

namespace fs::gui {

namespace {

constexpr int kHomePage = 0;
constexpr int kRankingPage = 1;
constexpr int kAlgorithmPage = 7;
constexpr int kTonghuashunLoginPage = 8;
constexpr int kBatchQueryPage = 9;
constexpr int kPortfolioPage = 11;

constexpr int kClockIntervalMs = 1000;
constexpr int kSmallestTopBarGap = 16;
constexpr int kBatchQueryIntervalMs = 1000;
constexpr int kShortestPortfolioRefreshS = 60;

// The algorithm page's boxes, in weight order.
constexpr std::array<const char16_t*, 8> kScoreWeightBoxes = {
    u"编辑框_周", u"编辑框_月",   u"编辑框_季",   u"编辑框_半年",
    u"编辑框_年", u"编辑框_三年", u"编辑框_成立", u"编辑框_总分大小"};
constexpr std::array<const char16_t*, 8> kAmplitudeWeightBoxes = {
    u"编辑框_周1", u"编辑框_月1",   u"编辑框_季1",   u"编辑框_半年1",
    u"编辑框_年1", u"编辑框_三年1", u"编辑框_成立1", u"编辑框_zf分大小"};

QString Name(const char16_t* name) {
    return QString::fromUtf16(name);
}

QString VersionText() {
    return QString::fromUtf8(AppContext::kVersionText);
}

QString WelcomeText() {
    return QStringLiteral("\r\n\r\n欢迎使用Pindle基金打分器！\r\n\r\n您正在使用的是： 【本地版】") +
           VersionText() + QStringLiteral(" 版本\r\n\r\n鼠标移开小窗口，会自动消失。");
}

// The portfolio refresh period for the refresh box's text: the box counts
// seconds, and anything under a minute counts as a minute.
int PortfolioRefreshMs(const QString& secondsText) {
    const std::int64_t seconds = WholeNumberOf(secondsText.toStdString());
    if (seconds < kShortestPortfolioRefreshS) {
        return kShortestPortfolioRefreshS * 1000;
    }
    return static_cast<int>(std::min<std::int64_t>(seconds * 1000, INT_MAX));
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::MainWindow>()) {
    ui_->setupUi(this);
    addPages();
    holdTopBarInPlace();

    openFundTables();
    ui_->高级选择夹1->setCurrentIndex(kHomePage);
    createCompanionWindows();
    AppContext::Instance().setVersionText(AppContext::kVersionText);
    ui_->透明标签_版本本地->setText(QStringLiteral("当前版本号为： ") + VersionText());

    attachFundLists();
    connectTopBar();
    new RankingController(*this, *ui_->高级选择夹1, *filterWindow_); // owned by this window
    new DownloadController(*this);                                   // owned by this window
    new ProfileController(*this);                                    // owned by this window
    InstallListToolControllers(*this, *ui_->高级选择夹1);
    new ListInteractions(this);                           // owned by this window
    new ExportController(*this, *ui_->高级选择夹1);       // owned by this window
    new PortfolioController(*this, *ui_->高级选择夹1);    // owned by this window; after ListInteractions
    cloud_ = new CloudFeatures(*this, *ui_->高级选择夹1); // owned by this window
    new HistoryController(*this, *ui_->高级选择夹1);      // owned by this window; before the settings binding
    new EstimateController(*this, *ui_->高级选择夹1);     // owned by this window; after the archive's controls
    InstallAnalysisControllers(*this, *ui_->高级选择夹1);
    new AlertsController(*this, *ui_->高级选择夹1); // owned by this window; adds the page 提醒 at the end
    settings_ = std::make_unique<SettingsBinding>(std::vector<QWidget*>{ui_->topBar, ui_->高级选择夹1},
                                                  filterWindow_);
    connect(ui_->高级选择夹1, &QTabWidget::currentChanged, this, &MainWindow::onPageChanged);
    startClock();
    // After the clock, which runs the Tonghuashun check while page 8 shows.
    new TradingPagesController(*this, *ui_->高级选择夹1); // owned by this window
}

MainWindow::~MainWindow() {
    if (startupTask_) {
        startupTask_->cancel();
    }
}

void MainWindow::addPages() {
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
    tabs->addTab(new CouponPage(tabs), QStringLiteral(""));
    tabs->addTab(new ContactPage(tabs), QStringLiteral("联系方式"));
    tabs->addTab(new StashPage(tabs), QStringLiteral("待定"));
    tabs->setCurrentIndex(kHomePage);
}

void MainWindow::holdTopBarInPlace() {
    // The bar is packed from the left and its spare room goes to its end, so
    // resizing the window moves none of its controls. The gap before the
    // download buttons puts them at the right edge of the smallest window
    // the pages allow.
    QHBoxLayout* bar = ui_->topBarLayout;
    QSpacerItem* gap = ui_->topBarSpacer;
    const int content = bar->sizeHint().width() - gap->sizeHint().width();
    // The bar and the tab control share the window's width.
    const int room = ui_->高级选择夹1->minimumSizeHint().width();
    const int width = std::max(kSmallestTopBarGap, room - content);
    gap->changeSize(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    bar->addStretch(1);
    ui_->topBar->setMinimumWidth(content + width);
    bar->invalidate();
}

template <typename T> T* MainWindow::control(const QString& name) const {
    if (T* found = ui_->topBar->findChild<T*>(name)) {
        return found;
    }
    return ui_->高级选择夹1->findChild<T*>(name);
}

QWidget* MainWindow::page(int index) const {
    return ui_->高级选择夹1->widget(index);
}

void MainWindow::openFundTables() {
    // The ranked table is opened last so that it ends up current. A missing
    // or unreadable file is no reason to stop here: the labels then simply
    // show no date and a count of 0.
    TableStore& tables = AppContext::Instance().tables();
    FundTable::Open(tables, FundTable::DownloadPath());
    FundTable::Open(tables, FundTable::RankedPath());
}

void MainWindow::createCompanionWindows() {
    filterWindow_ = new FilterWindow(this);
    filterWindow_->setAttribute(Qt::WA_QuitOnClose, false);
    filterWindow_->hide();
    noticeWindow_ = new NoticeWindow(this);
    noticeWindow_->setAttribute(Qt::WA_QuitOnClose, false);
    noticeWindow_->hide();
    RegisterNoticeWindow(noticeWindow_);
}

void MainWindow::attachFundLists() {
    AppContext& context = AppContext::Instance();
    const QList<QTableView*> views = ui_->高级选择夹1->findChildren<QTableView*>();
    for (QTableView* view : views) {
        FundList* list = context.listForView(view->objectName());
        if (list == nullptr || qobject_cast<FundListModel*>(view->model()) != nullptr) {
            continue;
        }
        auto* model = new FundListModel(*list, view); // owned by the view
        SetUpFundListView(*view, *model);
    }
}

void MainWindow::connectTopBar() {
    // Until the start-up task has filled the column map and the weights, a
    // download or a ranking would write every quantity into column 0 and
    // score every fund 0.
    ui_->按钮_下载数据->setEnabled(false);
    ui_->按钮_得分排序->setEnabled(false);

    connect(ui_->按钮_筛选, &QPushButton::clicked, this, [this] { filterWindow_->showAtTopLeft(); });
    connect(ui_->按钮_更新, &QPushButton::clicked, this,
            [this] { LaunchUpdater(QString::fromStdString(ProgramDirectory()), this); });
}

void MainWindow::startClock() {
    clock_ = findChild<QTimer*>(QStringLiteral("时钟2"));
    if (clock_ == nullptr) {
        clock_ = new QTimer(this);
        clock_->setObjectName(QStringLiteral("时钟2"));
    }
    connect(clock_, &QTimer::timeout, this, &MainWindow::onClockTick);
    clock_->start(kClockIntervalMs);
}

bool MainWindow::isStartupFinished() const {
    return startupTask_ && startupTask_->isFinished();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!startupTask_) {
        startStartupTask();
    }
}

void MainWindow::startStartupTask() {
    using Where = StartupTask::Where;
    std::vector<StartupTask::Step> steps = {
        {Where::UiThread, [this] { showTableSummary(); }},
        {Where::TaskThread, [] { ShowNotice(2000, WelcomeText(), 0); }},
        {Where::UiThread, [this] { showPictures(); }},
        {Where::UiThread, [this] { showUsageHint(); }},
        {Where::UiThread,
         [this] {
             settings_->load();
             settingsLoaded_ = true;
         }},
        {Where::UiThread, [this] { prepareScoring(); }},
    };
    startupTask_ = std::make_unique<StartupTask>(std::move(steps));
    connect(startupTask_.get(), &StartupTask::finished, this, &MainWindow::finishStartup);
    startupTask_->start();
}

void MainWindow::showTableSummary() {
    // Read here rather than on the task's thread: two reads in a row must see
    // the same current record, and the UI thread is the table's other user.
    TableStore& tables = AppContext::Instance().tables();
    std::string date;
    int count = 0;
    {
        const auto hold = tables.Hold();
        date = tables.ReadText(FundTable::NetDate);
        count = tables.RecordCount();
    }
    if (auto* label = control<QLabel>(QStringLiteral("透明标签_数据日期提示"))) {
        label->setText(QStringLiteral("本地数据库数据日期为：") + QString::fromStdString(date));
    }
    if (auto* label = control<QLabel>(QStringLiteral("透明标签_数据数量提示"))) {
        label->setText(QStringLiteral("本地数据库所存数据量： ") + QString::number(count) +
                       QStringLiteral(" 组基金数据。"));
    }
}

void MainWindow::showPictures() {
    ShowPicture(control<QLabel>(QStringLiteral("图片框1")), kDonationPicture);
    ShowPicture(control<QLabel>(QStringLiteral("图片框2")), kContactPicture);
    ShowPicture(control<QLabel>(QStringLiteral("图片框4")), kContactPicture);
}

void MainWindow::showUsageHint() {
    if (AppContext::Instance().cloudHandle() >= 1) {
        ui_->透明标签_使用方法->setText(QStringLiteral("简易使用方法：→"));
    }
}

void MainWindow::prepareScoring() {
    FundListColumns::Initialise();
    // The boxes are read once, now; editing them later changes no score.
    QWidget* algorithmPage = page(kAlgorithmPage);
    auto readBoxes = [algorithmPage](const std::array<const char16_t*, 8>& names) {
        std::array<std::string, 8> texts;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto* box = algorithmPage ? algorithmPage->findChild<QLineEdit*>(Name(names[i])) : nullptr;
            texts[i] = box ? box->text().toStdString() : std::string();
        }
        return WeightsFromTexts(texts);
    };
    FundScoring::SetWeights(readBoxes(kScoreWeightBoxes), readBoxes(kAmplitudeWeightBoxes));
}

void MainWindow::finishStartup() {
    ui_->按钮_下载数据->setEnabled(true);
    ui_->按钮_得分排序->setEnabled(true);
    Q_EMIT startupFinished();
}

void MainWindow::onPageChanged(int page) {
    // Pages 8 and 4 position their browsers themselves (TradingPagesController).
    if (auto* timer = findChild<QTimer*>(QStringLiteral("时钟_批量查询"))) {
        if (page == kBatchQueryPage) {
            timer->start(kBatchQueryIntervalMs);
        } else {
            timer->stop();
        }
    }
    if (auto* timer = findChild<QTimer*>(QStringLiteral("时钟_我的收益"))) {
        if (page != kPortfolioPage) {
            timer->stop();
        } else if (const auto* automatic = control<QRadioButton>(QStringLiteral("单选框_自动刷新"));
                   automatic != nullptr && automatic->isChecked()) {
            const auto* refresh = control<QLineEdit>(QStringLiteral("编辑框_我的收益_刷新"));
            timer->start(PortfolioRefreshMs(refresh ? refresh->text() : QString()));
        }
        // With manual refresh on page 11 the timer is left as it is.
    }
}

void MainWindow::onClockTick() {
    switch (ui_->高级选择夹1->currentIndex()) {
    case kRankingPage:
        if (auto* box = control<QLineEdit>(QStringLiteral("编辑框_列表总数"))) {
            box->setText(QString::number(AppContext::Instance().rankingList().rowCount()));
        }
        break;
    case kHomePage:
        if (auto* label = control<QLabel>(QStringLiteral("透明标签_北京时间"))) {
            label->setText(QStringLiteral("本地时间：") + QDateTime::currentDateTime().toString(
                                                              QStringLiteral("yyyy年MM月dd日 HH时mm分ss秒")));
        }
        cloud_->clockTick();
        break;
    case kTonghuashunLoginPage:
        // The login check is the TradingPagesController's, on this clock.
        break;
    default:
        break;
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A window manager that ignores the minimum size (a tiling one, or none
    // at all) would squeeze the pages until their controls overlap; the
    // window takes its minimum back once the resize is done.
    const QSize least = minimumSize();
    if (event->size().width() < least.width() || event->size().height() < least.height()) {
        QTimer::singleShot(0, this, [this] { resize(size().expandedTo(minimumSize())); });
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    runClosingSequence();
    event->accept();
}

void MainWindow::runClosingSequence() {
    if (closed_) {
        return;
    }
    closed_ = true;
    clock_->stop();
    // Closing within the first second would otherwise save the form's
    // defaults over the user's settings, which were never loaded.
    if (startupTask_) {
        startupTask_->cancel();
    }
    if (settingsLoaded_) {
        settings_->save();
    }
    cloud_->shutdown();
    AppContext::Instance().tables().CloseAll();
    filterWindow_->hide();
    noticeWindow_->hide();
}

} // namespace fs::gui
