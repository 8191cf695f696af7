/*
 * Holds the state that lasts for the whole process. Statements waiting for upload sit in a queue
 * behind a mutex, and the version text and cloud client address each have a mutex of their own.
 * The one instance is built on the first call to Instance(). listForView maps a list view's object
 * name to the fund list behind it.
 */
#include "shell/AppContext.h"

#include "lists/FundListColumns.h"
#include "lists/Stash.h"
#include "portfolio/PortfolioColumns.h"

namespace fs::gui {

void UploadList::append(std::string statement) {
    std::lock_guard lock(mutex_);
    statements_.push_back(std::move(statement));
}

std::vector<std::string> UploadList::takeAll() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> taken;
    // Swapping with an empty vector takes the whole queue under one lock, so an append racing with
    // this call lands in either this batch or the next.
    taken.swap(statements_);
    return taken;
}

std::size_t UploadList::size() const {
    std::lock_guard lock(mutex_);
    return statements_.size();
}

AppContext::AppContext()
    : homeList_(HomeListLayout()), rankingList_(RankingListLayout()), popularityList_(PopularityListLayout()),
      myQueryList_(RankingListLayout()), portfolioList_(portfolio::PortfolioListLayout()),
      stashList_(StashLayoutFrom(PopularityListLayout())) {}

AppContext& AppContext::Instance() {
    // A function-local static is built once, on the first call, even when threads race to make
    // that call.
    static AppContext context;
    return context;
}

FundList* AppContext::listForView(const QString& objectName) {
    struct Entry {
        const char16_t* name;
        FundList AppContext::*list;
    };
    static constexpr Entry kEntries[] = {
        {u"超级列表框1", &AppContext::homeList_},       {u"超级列表框2", &AppContext::rankingList_},
        {u"超级列表框3", &AppContext::popularityList_}, {u"超级列表框4", &AppContext::myQueryList_},
        {u"超级列表框7", &AppContext::portfolioList_},  {u"超级列表框8", &AppContext::stashList_},
    };
    for (const Entry& entry : kEntries) {
        if (objectName == QString::fromUtf16(entry.name)) {
            // Applies the member pointer to this instance; for example, 超级列表框2 yields
            // rankingList_.
            return &(this->*entry.list);
        }
    }
    return nullptr;
}

std::string AppContext::versionText() const {
    std::lock_guard lock(versionMutex_);
    return versionText_;
}

void AppContext::setVersionText(std::string text) {
    std::lock_guard lock(versionMutex_);
    versionText_ = std::move(text);
}

std::string AppContext::cloudClientAddress() const {
    std::lock_guard lock(addressMutex_);
    return cloudClientAddress_;
}

void AppContext::setCloudClientAddress(std::string address) {
    std::lock_guard lock(addressMutex_);
    cloudClientAddress_ = std::move(address);
}

} // namespace fs::gui
