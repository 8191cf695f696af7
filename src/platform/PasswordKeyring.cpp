/*
 * Reads, writes and deletes passwords through QtKeychain jobs under one keyring service, with each
 * entry chosen by a key. Without QtKeychain in the build, every function becomes a stub that
 * reports nothing stored. ReadLater and AskLater start a job and hand its result to a callback on
 * the event loop, bound to a context object. ReadAndWait and WriteAndWait instead run a local
 * QEventLoop until the job finishes or a timer quits it. No state is shared between calls beyond
 * the service name.
 */
#include "platform/PasswordKeyring.h"

#include <QEventLoop>
#include <QTimer>

#include <memory>

#if defined(FUNDSCORER_HAVE_KEYCHAIN)
#include <qt6keychain/keychain.h>
#endif

namespace fs {

namespace {

#if defined(FUNDSCORER_HAVE_KEYCHAIN)
// The keyring service that holds every entry; entries differ only by their key.
const QString kService = QStringLiteral("fundscorer");
#endif

} // namespace

// Decided at build time, not by asking the session whether a secret service is running.
bool PasswordKeyring::Available() {
#if defined(FUNDSCORER_HAVE_KEYCHAIN)
    return true;
#else
    return false;
#endif
}

void PasswordKeyring::ReadLater(QObject* context, std::function<void(const QString&)> done, const char* key) {
#if defined(FUNDSCORER_HAVE_KEYCHAIN)
    // The job deletes itself once it has finished. It must not be deleted
    // earlier (with `context`, say): the keyring backend would still call
    // back into it. A plain-file fallback stays off.
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    // The keys are the ASCII constants from the header, so Latin-1 conversion keeps them
    // unchanged.
    job->setKey(QString::fromLatin1(key));
    // With `context` as receiver the lambda runs in its thread, and destroying `context` first
    // drops the connection, so `done` is never called.
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [done = std::move(done)](QKeychain::Job* finished) {
                         // Any error, including a missing entry or an absent secret service, ends
                         // here silently.
                         if (finished->error() != QKeychain::NoError) {
                             return;
                         }
                         const auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
                         done(read->textData());
                     });
    job->start();
#else
    Q_UNUSED(context);
    Q_UNUSED(done);
    Q_UNUSED(key);
#endif
}

void PasswordKeyring::AskLater(QObject* context, std::function<void(const Answer&)> done, const char* key) {
#if defined(FUNDSCORER_HAVE_KEYCHAIN)
    // Deleted by itself, as ReadLater's job is.
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(QString::fromLatin1(key));
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [done = std::move(done)](QKeychain::Job* finished) {
                         Answer answer;
                         // A missing entry still proves a working keyring, so `usable` is true
                         // with no password; any other error means no keyring can be used.
                         answer.usable = finished->error() == QKeychain::NoError ||
                                         finished->error() == QKeychain::EntryNotFound;
                         if (finished->error() == QKeychain::NoError) {
                             answer.password = static_cast<QKeychain::ReadPasswordJob*>(finished)->textData();
                         }
                         done(answer);
                     });
    job->start();
#else
    Q_UNUSED(key);
    // Queued through `context` so `done` still runs asynchronously, as with a real keyring, and
    // not at all if `context` is gone by then.
    QTimer::singleShot(0, context, [done = std::move(done)] { done(Answer{}); });
#endif
}

std::optional<QString> PasswordKeyring::ReadAndWait(const char* key, int waitMs) {
#if defined(FUNDSCORER_HAVE_KEYCHAIN)
    // Auto-deleted like ReadLater's job; the loop's connection ends with the
    // loop, so a keyring answering after the time-out finds nobody waiting.
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(QString::fromLatin1(key));
    QEventLoop loop;
    std::optional<QString> password;
    // Whichever comes first, this answer or the timer below, quits the loop; a non-NoError result
    // leaves `password` empty.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* finished) {
        if (finished->error() == QKeychain::NoError) {
            password = static_cast<QKeychain::ReadPasswordJob*>(finished)->textData();
        }
        loop.quit();
    });
    // With waitMs 3000 and a keyring that never answers, exec returns after about three seconds
    // and nullopt is returned.
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    job->start();
    loop.exec();
    return password;
#else
    Q_UNUSED(key);
    Q_UNUSED(waitMs);
    return std::nullopt;
#endif
}

bool PasswordKeyring::WriteAndWait(const QString& password, int waitMs, const char* key) {
#if defined(FUNDSCORER_HAVE_KEYCHAIN)
    std::unique_ptr<QKeychain::Job> job;
    // An empty password selects a delete job instead of storing an empty text.
    if (password.isEmpty()) {
        job = std::make_unique<QKeychain::DeletePasswordJob>(kService);
    } else {
        auto write = std::make_unique<QKeychain::WritePasswordJob>(kService);
        write->setTextData(password);
        job = std::move(write);
    }
    // Owned here rather than auto-deleted, so the result can be read after the
    // loop; a job still running at the time-out is left to delete itself.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(QString::fromLatin1(key));

    QEventLoop loop;
    bool answered = false;
    bool stored = false;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&](QKeychain::Job* finished) {
        answered = true;
        // Deleting an entry that does not exist counts as stored, since the end state, no entry,
        // is what was asked for.
        stored = finished->error() == QKeychain::NoError ||
                 (password.isEmpty() && finished->error() == QKeychain::EntryNotFound);
        loop.quit();
    });
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    job->start();
    loop.exec();
    if (!answered) {
        // The lambda refers to this frame's locals by reference; cutting its connection keeps a
        // late answer from reaching them.
        QObject::disconnect(job.get(), nullptr, &loop, nullptr);
        // Released because the unique_ptr would otherwise delete a job the keyring is still
        // running; it now deletes itself once finished.
        QKeychain::Job* pending = job.release();
        QObject::connect(pending, &QKeychain::Job::finished, pending, &QObject::deleteLater);
    }
    return stored;
#else
    Q_UNUSED(password);
    Q_UNUSED(waitMs);
    Q_UNUSED(key);
    return false;
#endif
}

} // namespace fs
