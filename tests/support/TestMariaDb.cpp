/*
 * Runs a throwaway MariaDB server for tests. A bootstrapped data folder is built once, shared
 * under a file lock, and copied into this object's temporary folder. A forked mariadbd then serves
 * that copy on a free loopback port and a private socket. Start launches the server, creates the
 * database, loads the schema and unlocks the client account. Statements go through the mariadb
 * command-line client on standard input, either as root over the socket or as a named user over
 * TCP. Pause and Resume freeze and thaw the server with signals, and the Seed helpers build
 * deterministic rows for the strategy table.
 */
#include "TestMariaDb.h"

#include <QProcess>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs::test {

namespace {

namespace fsys = std::filesystem;

// Searches only the four listed folders, not PATH. An empty string means the program was not
// found, which callers report as an error.
std::string Program(const char* name) {
    const QString found = QStandardPaths::findExecutable(
        QString::fromUtf8(name), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                  QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/local/bin")});
    return found.isEmpty() ? std::string() : found.toStdString();
}

// Binding to port 0 lets the kernel choose an unused loopback port, which getsockname reads back.
// The socket is closed before returning, and 0 comes back if any step fails.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return 0;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

// Small InnoDB files: the server is thrown away after a few statements.
const std::vector<std::string> kInnoDbOptions = {"--innodb-log-file-size=4M", "--innodb-buffer-pool-size=16M",
                                                 "--innodb-flush-log-at-trx-commit=0",
                                                 "--innodb-doublewrite=0"};

// Reads the whole file. A missing or unreadable file yields an empty string, so error messages
// that quote the server log just lose that part.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A bootstrapped data folder is made once per server version and machine
// and copied for every server: bootstrapping takes seconds, a copy does not.
std::string TemplateDataDir(std::string* error) {
    const std::string daemon = Program("mariadbd");
    const std::string installer = Program("mariadb-install-db");
    if (daemon.empty() || installer.empty()) {
        *error = "mariadbd or mariadb-install-db not found (install mariadb-server)";
        return {};
    }
    std::error_code ignored;
    // The daemon's modification time keys the folder, so a changed mariadbd binary gets a fresh
    // template rather than data bootstrapped by another build. The uid keeps users' templates
    // apart.
    const auto stamp = fsys::last_write_time(daemon, ignored).time_since_epoch().count();
    const std::string base = QStandardPaths::writableLocation(QStandardPaths::TempLocation).toStdString() +
                             "/fundscorer-test-mariadb-" + std::to_string(getuid()) + "-" +
                             std::to_string(stamp);
    const std::string ready = base + "/data";
    fsys::create_directories(base, ignored);
    const int lock = open((base + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lock < 0) {
        *error = "cannot lock " + base + ".lock";
        return {};
    }
    // The exclusive lock makes concurrent test processes wait while one of them bootstraps.
    // Closing the descriptor releases the lock on each return path below.
    flock(lock, LOCK_EX);
    if (!fsys::exists(ready)) {
        // Bootstrapping goes into a separate folder that is renamed to data only on success, so
        // the existence check above never sees a half-built template. Leftovers of an interrupted
        // run are removed first.
        const std::string building = base + "/building";
        fsys::remove_all(building, ignored);
        QProcess install;
        QStringList args = {QStringLiteral("--no-defaults"),
                            QString::fromStdString("--datadir=" + building),
                            QStringLiteral("--user=") + QString::fromStdString(getuid() == 0 ? "root" : ""),
                            QStringLiteral("--auth-root-authentication-method=normal"),
                            QStringLiteral("--skip-test-db"),
                            QStringLiteral("--skip-name-resolve")};
        // Only a root run keeps the entry at index 2, --user=root. For any other user that entry
        // is the empty --user= and is dropped.
        if (getuid() != 0) {
            args.removeAt(2);
        }
        for (const std::string& option : kInnoDbOptions) {
            args << QString::fromStdString(option);
        }
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QString::fromStdString(installer), args);
        // Two minutes are allowed for the bootstrap. A timeout, a crash or a nonzero exit all
        // count as failure, and the partial folder is discarded.
        const bool done = install.waitForFinished(120000) && install.exitStatus() == QProcess::NormalExit &&
                          install.exitCode() == 0;
        if (!done) {
            *error = "mariadb-install-db failed: " + install.readAll().toStdString();
            fsys::remove_all(building, ignored);
            close(lock);
            return {};
        }
        fsys::rename(building, ready, ignored);
    }
    close(lock);
    return ready;
}

bool RunClient(const QStringList& args, const std::string& sql, std::string* output);

} // namespace

std::unique_ptr<TestMariaDb> TestMariaDb::Start(std::string* error) {
    std::string ignored;
    if (error == nullptr) {
        error = &ignored;
    }
    // dir_ holds this server's data copy, socket, pid file and log. If it could not be created,
    // nothing else can work.
    std::unique_ptr<TestMariaDb> server(new TestMariaDb());
    if (!server->dir_.isValid()) {
        *error = "no temporary folder";
        return nullptr;
    }
    // Each attempt copies the data afresh and asks FreePort for a new port. After the third
    // failure, error holds the reason from the last attempt.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (server->Launch(error)) {
            break;
        }
        if (attempt == 2) {
            return nullptr;
        }
    }
    std::string output;
    const std::string schema = std::string(FUNDSCORER_SOURCE_DIR) + "/resources/cloud/schema.sql";
    // The database does not exist yet, so the first statement runs with no default database. The
    // schema file and the ALTER USER then run inside the new database. output carries the client's
    // error text from whichever step failed.
    if (!server->SqlIn("", "CREATE DATABASE " + database() + " CHARACTER SET utf8mb4", &output) ||
        !server->Sql(ReadFile(schema), &output) ||
        !server->Sql("ALTER USER 'fundscorer_client'@'%' IDENTIFIED BY '" + clientPassword() +
                         "' ACCOUNT UNLOCK",
                     &output)) {
        *error = "loading the schema failed: " + output;
        return nullptr;
    }
    return server;
}

bool TestMariaDb::Launch(std::string* error) {
    // Stopping first means a relaunch never leaves an earlier server running against the same
    // folder.
    Stop();
    const std::string templateDir = TemplateDataDir(error);
    if (templateDir.empty()) {
        return false;
    }
    const std::string root = dir_.path().toStdString();
    const std::string data = root + "/data";
    std::error_code failed;
    // Any old copy is removed so each launch starts from the untouched template. Both the remove
    // and the copy report through the same error_code.
    fsys::remove_all(data, failed);
    fsys::copy(templateDir, data, fsys::copy_options::recursive, failed);
    if (failed) {
        *error = "copying the data folder failed: " + failed.message();
        return false;
    }
    socket_ = root + "/mysqld.sock";
    port_ = FreePort();
    const std::string log = root + "/server.log";
    std::vector<std::string> args = {Program("mariadbd"),
                                     "--no-defaults",
                                     "--datadir=" + data,
                                     "--socket=" + socket_,
                                     "--port=" + std::to_string(port_),
                                     "--bind-address=127.0.0.1",
                                     "--pid-file=" + root + "/mysqld.pid",
                                     "--log-error=" + log,
                                     "--skip-name-resolve",
                                     "--skip-log-bin",
                                     "--character-set-server=utf8mb4",
                                     "--collation-server=utf8mb4_unicode_ci"};
    if (getuid() == 0) {
        args.emplace_back("--user=root");
    }
    args.insert(args.end(), kInnoDbOptions.begin(), kInnoDbOptions.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    // The parent's pid is taken before fork so the child can tell whether it has already been
    // orphaned.
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        *error = "fork failed";
        return false;
    }
    if (child == 0) {
        // The server must not outlive a test process that crashes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // PR_SET_PDEATHSIG only covers a parent that dies after the call. If the parent died
        // between fork and prctl, the child has been reparented, getppid differs, and the child
        // exits rather than start an unwatched server.
        if (getppid() != parent) {
            _exit(127);
        }
        // The server's console output is discarded. Its diagnostics go to the --log-error file,
        // which is quoted when a start fails.
        const int out = open("/dev/null", O_WRONLY);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        // _exit leaves without running the atexit handlers or flushing the stdio buffers the child
        // inherited from the test process, if execv fails.
        _exit(127);
    }
    pid_ = child;
    std::string lastAnswer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Readiness is polled every 50 ms for up to 60 s. A child reaped with WNOHANG means the server
    // quit. An existing socket plus a successful SELECT 1 as root means it accepts statements.
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            *error = "mariadbd ended at start: " + ReadFile(log);
            return false;
        }
        if (fsys::exists(socket_) && SqlIn("", "SELECT 1", &lastAnswer)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    *error = "mariadbd did not get ready: " + lastAnswer + "\n" + ReadFile(log);
    // On timeout the still-running server is killed, so a retry in Start begins with no server
    // running.
    Stop();
    return false;
}

void TestMariaDb::Stop() {
    if (pid_ > 0) {
        // The data is thrown away, so there is nothing to shut down cleanly.
        kill(pid_, SIGKILL);
        int status = 0;
        // Waiting reaps the child so no zombie remains. Setting pid_ to -1 makes later Stop, Pause
        // and Resume calls do nothing.
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
}

void TestMariaDb::Pause() const {
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGSTOP);
    // The signal stops the server's threads a moment later; a statement sent
    // meanwhile would still be answered.
    const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        bool allStopped = true;
        std::error_code failed;
        // Each thread's stat line reads "tid (name) state ...". The name may contain parentheses,
        // so the state is taken two characters after the last ')'. T or t counts as stopped, and a
        // line without a state is ignored. If the threads do not all stop within 5 s, Pause
        // returns anyway.
        for (const auto& task : fsys::directory_iterator(tasks, failed)) {
            const std::string stat = ReadFile(task.path().string() + "/stat");
            const std::size_t end = stat.rfind(')');
            if (end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'T' &&
                stat[end + 2] != 't') {
                allStopped = false;
                break;
            }
        }
        if (allStopped) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void TestMariaDb::Resume() const {
    if (pid_ > 0) {
        // SIGCONT wakes the threads that Pause stopped. On a server that is not paused it changes
        // nothing.
        kill(pid_, SIGCONT);
    }
}

TestMariaDb::~TestMariaDb() {
    Stop();
}

namespace {

bool RunClient(const QStringList& args, const std::string& sql, std::string* output) {
    QProcess client;
    client.start(QString::fromStdString(Program("mariadb")), args);
    if (!client.waitForStarted(10000)) {
        if (output) {
            *output = "mariadb client not found";
        }
        return false;
    }
    // The SQL goes in on standard input. Closing the write channel gives the client end of input,
    // so it runs every statement and exits.
    client.write(sql.data(), static_cast<qint64>(sql.size()));
    client.closeWriteChannel();
    client.waitForFinished(60000);
    const bool ok = client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
    // On success output is the client's standard output: tab-separated rows without column names,
    // because of --batch and --skip-column-names. On failure it is the client's error text
    // instead.
    if (output) {
        *output =
            ok ? client.readAllStandardOutput().toStdString() : client.readAllStandardError().toStdString();
    }
    return ok;
}

} // namespace

bool TestMariaDb::Sql(const std::string& sql, std::string* output) const {
    return SqlIn(database(), sql, output);
}

bool TestMariaDb::SqlIn(const std::string& database, const std::string& sql, std::string* output) const {
    // Root connects over the Unix socket. An empty database leaves the client with no default
    // database, which the CREATE DATABASE in Start needs.
    QStringList args = {QStringLiteral("--no-defaults"),
                        QStringLiteral("--user=root"),
                        QString::fromStdString("--socket=" + socket_),
                        QStringLiteral("--batch"),
                        QStringLiteral("--skip-column-names"),
                        QStringLiteral("--default-character-set=utf8mb4")};
    if (!database.empty()) {
        args << QString::fromStdString(database);
    }
    return RunClient(args, sql, output);
}

bool TestMariaDb::SqlAs(const std::string& user, const std::string& password, const std::string& sql,
                        std::string* output) const {
    return RunClient({QStringLiteral("--no-defaults"), QString::fromStdString("--user=" + user),
                      QString::fromStdString("--password=" + password), QStringLiteral("--host=127.0.0.1"),
                      QString::fromStdString("--port=" + std::to_string(port_)), QStringLiteral("--batch"),
                      QStringLiteral("--skip-column-names"),
                      QStringLiteral("--default-character-set=utf8mb4"), QString::fromStdString(database())},
                     sql, output);
}

std::string TestMariaDb::Scalar(const std::string& sql) const {
    std::string output;
    if (!Sql(sql, &output)) {
        return {};
    }
    // Trailing line breaks are stripped, so a count query printing "3\n" gives "3". A failed
    // statement and an empty result both give an empty string.
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) {
        output.pop_back();
    }
    return output;
}

// There are sixteen columns to match the sixteen primes in SeedValue, so each column gets its own
// multiplier.
const std::vector<std::string>& TestMariaDb::SeedColumns() {
    static const std::vector<std::string> columns = {
        "score_zh",       "fund_rank_now",  "fund_rank_5",     "fund_rank_20",
        "fund_rank_ma5",  "fund_rank_ma20", "fund_rank_ma60",  "fund_rank_ma120",
        "fund_rank_czqs", "duotou",         "pm_kpi_year_ave", "pm_work_days",
        "fund_kpi_zh",    "pm_kpi_zh",      "fund_kpi_kfx",    "pm_kpi_kfx"};
    return columns;
}

std::string TestMariaDb::SeedCode(int i) {
    // i = 7 gives "100007". Codes stay unique and six digits long for i from 0 to 899999.
    return std::to_string(100000 + i);
}

std::string TestMariaDb::SeedType(int i) {
    // The checks run in order, so i = 3 and i = 10 (both 3 mod 7) take the first type and i = 5
    // takes the second. Of the rest, even i such as 4 gets the third type and odd i such as 1 the
    // fourth.
    if (i % 7 == 3) {
        return "债券型";
    }
    if (i % 11 == 5) {
        return "短期理财";
    }
    return i % 2 == 0 ? "混合型" : "股票型";
}

std::string TestMariaDb::SeedName(int i) {
    // Every fifth fund from i = 1 (1, 6, 11, ...) gets the first prefix. The number suffix keeps
    // every name unique.
    return (i % 5 == 1 ? "测试定开" : "测试成长") + std::to_string(i);
}

double TestMariaDb::SeedValue(int i, const std::string& column) {
    // Each column is a different permutation of 0..1008, so no two funds tie
    // on a column, nor on the sums the strategies order by (each addend has
    // its own scale).
    const auto& columns = SeedColumns();
    // k is the column's index in SeedColumns. For example, i = 2 on fund_rank_now (k = 1) gives (2
    // * 19 + 13) % 1009 = 51, returned as 51 / 1009. Values are distinct per column only for i
    // from 0 to 1008.
    int k = 0;
    while (k < static_cast<int>(columns.size()) && columns[static_cast<std::size_t>(k)] != column) {
        ++k;
    }
    static constexpr int kPrimes[] = {17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71, 73, 79};
    const double permuted = static_cast<double>((i * kPrimes[k % 16] + k * 13) % 1009);
    if (column == "fund_rank_now") {
        return permuted / 1009.0;
    }
    // These two columns span 9500 to 10508. The other plain columns stay within 0 to 1008, and the
    // last three are scaled down by 1e3, 1e6 and 1e9.
    if (column == "fund_rank_czqs" || column == "duotou") {
        return 9500.0 + permuted;
    }
    if (column == "pm_kpi_zh") {
        return permuted / 1e3;
    }
    if (column == "fund_kpi_kfx") {
        return permuted / 1e6;
    }
    if (column == "pm_kpi_kfx") {
        return permuted / 1e9;
    }
    return permuted;
}

bool TestMariaDb::SeedStrategyTable(int count) const {
    std::ostringstream sql;
    // Seventeen significant digits let each double read back as the same value, so tiny fractions
    // such as permuted / 1e9 keep their order.
    sql.precision(17);
    // Existing rows are deleted first, so the table holds exactly count rows, none when count is
    // 0. The whole script goes through a single client run.
    sql << "DELETE FROM fund_info_zonghe1;\n";
    for (int i = 0; i < count; ++i) {
        sql << "INSERT INTO fund_info_zonghe1 (code, fundtype, name";
        for (const std::string& column : SeedColumns()) {
            sql << ", " << column;
        }
        sql << ") VALUES ('" << SeedCode(i) << "', '" << SeedType(i) << "', '" << SeedName(i) << "'";
        for (const std::string& column : SeedColumns()) {
            sql << ", " << SeedValue(i, column);
        }
        sql << ");\n";
    }
    return Sql(sql.str());
}

} // namespace fs::test
