#pragma once

#include "lists/FundList.h"
#include "platform/TableStore.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace fs::gui {

// Statement texts waiting to be sent to the cloud database: the download
// appends, the sender thread takes them. Safe from any thread.
class UploadList {
public:
    void append(std::string statement);
    // Empties the list and returns what it held, oldest first.
    std::vector<std::string> takeAll();
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> statements_;
};

// The state that lives as long as the process: the fund table store, the fund
// lists behind the list views, the version text, the upload list and the
// cloud connection handle. The column map and the weight vectors have their
// own process-wide homes (FundListColumns, FundScoring).
//
// The fund lists belong to the UI thread; other threads hand their changes to
// it.
class AppContext {
public:
    static constexpr const char* kVersionText = "2021112101";

    static AppContext& Instance();

    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    TableStore& tables() { return tables_; }

    FundList& homeList() { return homeList_; }             // 超级列表框1
    FundList& rankingList() { return rankingList_; }       // 超级列表框2
    FundList& popularityList() { return popularityList_; } // 超级列表框3
    FundList& myQueryList() { return myQueryList_; }       // 超级列表框4
    FundList& portfolioList() { return portfolioList_; }   // 超级列表框7
    FundList& stashList() { return stashList_; }           // 超级列表框8

    // The list shown by the list view of that object name; nullptr for a
    // name that has no list here.
    FundList* listForView(const QString& objectName);

    // Empty until the main window sets it at start-up.
    std::string versionText() const;
    void setVersionText(std::string text);

    UploadList& uploads() { return uploads_; }

    // 0 while no cloud connection is open.
    int cloudHandle() const { return cloudHandle_.load(); }
    void setCloudHandle(int handle) { cloudHandle_.store(handle); }

    // The local address of the cloud connection ("" without one): it goes
    // into the statements the download queues.
    std::string cloudClientAddress() const;
    void setCloudClientAddress(std::string address);

    // The last downloaded fund-list text (UI thread).
    std::string& responseText() { return responseText_; }

private:
    AppContext();

    TableStore tables_;
    FundList homeList_;
    FundList rankingList_;
    FundList popularityList_;
    FundList myQueryList_;
    FundList portfolioList_;
    FundList stashList_;
    mutable std::mutex versionMutex_;
    std::string versionText_;
    UploadList uploads_;
    std::atomic<int> cloudHandle_{0};
    mutable std::mutex addressMutex_;
    std::string cloudClientAddress_;
    std::string responseText_;
};

} // namespace fs::gui
