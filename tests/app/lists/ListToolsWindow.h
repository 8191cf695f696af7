/*
 * Builds a throwaway main window for the list-tool GUI tests. The constructor exports a temporary
 * home directory through FUNDSCORER_HOME, writes a ranked fund table from kTableFunds, empties the
 * shared lists of the app context, and only then creates the MainWindow. Tests reach widgets by
 * object name through control(), which searches only inside the main tab widget, and they capture
 * controller notices with recordNotices(). The free helpers fill a FundList with codes and read
 * the codes back as a space-joined string for comparisons.
 */
#pragma once

// A main window over a small fund table, for the tests of the list tools and
// the batch-query page. Header-only: each GUI test is its own executable.

#include "shell/AppContext.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxes.h"

#include "fund/FundTable.h"
#include "lists/FundList.h"
#include "platform/TableStore.h"
#include "lists/FundListColumns.h"

#include <QString>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace fs::test {

// One record of the ranked table. The code and name point at string literals, so the array below
// owns nothing.
struct TableFund {
    const char* code;
    const char* name;
    double netValue;
};

// In ranked order; 000038 is listed twice so that "the first record" matters.
inline const TableFund kTableFunds[] = {
    {"000038", "华夏大盘", 1.25}, {"000250", "南方成长", 2.5},   {"110011", "易方达中小盘", 5.125},
    {"161725", "招商白酒", 1.0},  {"000038", "later copy", 9.0},
};

// One captured notice: its display time, its text and its sound number, exactly as the controller
// passed them to the sink.
struct RecordedNotice {
    int durationMs = 0;
    QString text;
    int sound = 0;
};

class ListToolsWindow {
public:
    ListToolsWindow() {
        // The variable is set before anything else runs, so the table path and the window both see
        // the temporary home. It is removed with home_ when the fixture is destroyed.
        qputenv("FUNDSCORER_HOME", home_.path().toUtf8());
        FundListColumns::Initialise();
        TableStore store;
        // If the table cannot be opened, the window is still built, just over no table. Each
        // record gets the same net date.
        if (store.Open(FundTable::RankedPath(), FundTable::Layout())) {
            for (const TableFund& fund : kTableFunds) {
                store.AppendBlank();
                store.WriteField(FundTable::Code, fund.code);
                store.WriteField(FundTable::Name, fund.name);
                store.WriteField(FundTable::NetValue, fund.netValue);
                store.WriteField(FundTable::NetDate, "2024-05-10");
            }
            store.CloseAll();
        }
        // The app context is a single instance that outlives each fixture. Its three lists are
        // cleared here so that rows left by an earlier test in the same process cannot leak into
        // this one.
        gui::AppContext& context = gui::AppContext::Instance();
        for (FundList* list : {&context.rankingList(), &context.myQueryList(), &context.stashList()}) {
            list->clear();
        }
        gui::ResetMessageBoxSeam();
        // The window is created last, after the table and the lists are ready.
        window_ = std::make_unique<gui::MainWindow>();
    }

    ~ListToolsWindow() {
        // The window is closed before it is destroyed. The message-box seam is reset afterwards so
        // that answers queued by one test do not reach the next.
        window_->close();
        window_.reset();
        gui::ResetMessageBoxSeam();
    }

    ListToolsWindow(const ListToolsWindow&) = delete;
    ListToolsWindow& operator=(const ListToolsWindow&) = delete;

    gui::MainWindow& window() { return *window_; }
    // Looks the tab widget up by its object name on every call. It returns null if no such child
    // exists, and control() would then dereference that null.
    QTabWidget* tabs() const { return window_->findChild<QTabWidget*>(QStringLiteral("高级选择夹1")); }
    // Gives the absolute path of a file inside the temporary home as a std::string.
    std::string file(const char* name) const {
        return QString(home_.path() + QLatin1Char('/') + QString::fromUtf8(name)).toStdString();
    }

    // Searches only below the tab widget, so controls outside it are not found.
    template <typename T> T* control(const char16_t* name) const {
        return tabs()->findChild<T*>(QString::fromUtf16(name));
    }

    // Routes the notices of the controller of that type into `notices`.
    template <typename Controller> void recordNotices(std::vector<RecordedNotice>& notices) {
        // QVERIFY returns from this void function on failure, so no sink is installed when the
        // controller is missing.
        auto* controller = window_->findChild<Controller*>();
        QVERIFY(controller != nullptr);
        // The lambda keeps a reference to the caller's vector, which must therefore outlive every
        // notice the controller sends.
        controller->setNoticeSink([&notices](int ms, const QString& text, int sound) {
            notices.push_back({ms, text, sound});
        });
    }

private:
    QTemporaryDir home_;
    std::unique_ptr<gui::MainWindow> window_;
};

// Fills a list with the given codes in column 1 and "name of <code>" in
// column 2, numbered from 1.
inline void FillCodes(FundList& list, const std::vector<std::string>& codes) {
    // Clears the list first, so the list holds exactly the given codes in order.
    list.clear();
    for (const std::string& code : codes) {
        const int row = list.insertRow();
        // The number is the returned row plus one. When rows are appended, codes {"a","b"} are
        // numbered "1" and "2".
        list.setCell(row, 0, std::to_string(row + 1));
        list.setCell(row, 1, code);
        list.setCell(row, 2, "name of " + code);
    }
}

// Reads column 1 of every row, top to bottom. An empty list gives an empty vector.
inline std::vector<std::string> CodesOf(const FundList& list) {
    std::vector<std::string> codes;
    for (int row = 0; row < list.rowCount(); ++row) {
        codes.emplace_back(list.cell(row, 1));
    }
    return codes;
}

// Joins the codes with single spaces, so {"000038","000250"} becomes "000038 000250" and an empty
// vector becomes an empty string.
inline QString JoinCodes(const std::vector<std::string>& codes) {
    QStringList parts;
    for (const std::string& code : codes) {
        parts << QString::fromStdString(code);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace fs::test
