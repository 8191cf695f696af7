#pragma once

#include <QWidget>

#include <memory>

class QTimer;
class QCloseEvent;
class QResizeEvent;
class QShowEvent;

namespace Ui {
class MainWindow;
}

namespace fs::gui {

class FilterWindow;
class NoticeWindow;
class SettingsBinding;
class StartupTask;

// The main window: the top bar and the 20-page tab control. It owns the
// filter window and the notice window (both hidden until used), runs the
// start-up task when it is first shown and saves the settings and closes the
// fund tables when it closes.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    FilterWindow* filterWindow() const { return filterWindow_; }
    NoticeWindow* noticeWindow() const { return noticeWindow_; }

    // True once every start-up step has run: the column map and the weights
    // are set and the download and ranking buttons are enabled.
    bool isStartupFinished() const;

Q_SIGNALS:
    void startupFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void addPages();
    void holdTopBarInPlace();
    void openFundTables();
    void createCompanionWindows();
    void attachFundLists();
    void connectTopBar();
    void startClock();
    void startStartupTask();

    // The start-up steps that touch the window.
    void showTableSummary();
    void showPictures();
    void showUsageHint();
    void prepareScoring();
    void finishStartup();

    void onPageChanged(int page);
    void onClockTick();
    void runClosingSequence();

    // A control of the window itself (top bar or pages), never one of the
    // companion windows, which reuse some of the names.
    template <typename T> T* control(const QString& name) const;
    QWidget* page(int index) const;

    std::unique_ptr<Ui::MainWindow> ui_;
    FilterWindow* filterWindow_ = nullptr; // owned as child window
    NoticeWindow* noticeWindow_ = nullptr; // owned as child window
    QTimer* clock_ = nullptr;
    std::unique_ptr<SettingsBinding> settings_;
    std::unique_ptr<StartupTask> startupTask_;
    bool settingsLoaded_ = false;
    bool closed_ = false;
};

} // namespace fs::gui
