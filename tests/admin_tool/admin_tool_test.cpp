// The real tavrinrat-admin: its usage, and its exchange over loopback with a
// small manager in this process, over plain TCP and over TLS.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "manager/admin_frame.h"
#include "support/child_process.h"
#include "support/qt_environment.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"

namespace tavrin::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

[[maybe_unused]] const auto* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment<QCoreApplication>("test_admin_tool"));

// A self-signed certificate and its key, made for these tests only, valid
// from 2000 to 2099. Its name is not the address the tests connect to.
constexpr char kManagerKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgUPT8y3LDQcSnNR5x
6gvhh8RITEBkI8lS4U7HGymTUXqhRANCAAQe9Fjskm8+XtU54wv9jb8vgRdk2g7D
3t0yH/JPDRdpOLpI8v8uvXWcty6zLLTRLf2+FG7Kj/lETHu778Dh2RV3
-----END PRIVATE KEY-----
)";
constexpr char kManagerCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBYTCCAQagAwIBAgICEAAwCgYIKoZIzj0EAwIwHjEcMBoGA1UEAwwTdGF2cmlu
LXRlc3QtbWFuYWdlcjAgFw0wMDAxMDEwMDAwMDBaGA8yMDk5MTIzMTAwMDAwMFow
HjEcMBoGA1UEAwwTdGF2cmluLXRlc3QtbWFuYWdlcjBZMBMGByqGSM49AgEGCCqG
SM49AwEHA0IABB70WOySbz5e1TnjC/2Nvy+BF2TaDsPe3TIf8k8NF2k4ukjy/y69
dZy3LrMstNEt/b4UbsqP+URMe7vvwOHZFXejMjAwMA8GA1UdEwEB/wQFMAMBAf8w
HQYDVR0OBBYEFA97CpbrZfTki4PTr0dTaqFTPhwAMAoGCCqGSM49BAMCA0kAMEYC
IQCUxdLtlQUA6nfMmTkAWx6cCgD6dZCfrt0zirk8wQ+K2gIhAOIkQGkCa+95GszV
m5qCTjP8oebh6YpB9Gg1YZ5d0+CE
-----END CERTIFICATE-----
)";
// Another self-signed certificate: trusting it trusts nothing the manager
// shows.
constexpr char kOtherCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBXDCCAQKgAwIBAgICEAEwCgYIKoZIzj0EAwIwHDEaMBgGA1UEAwwRdGF2cmlu
LXRlc3Qtb3RoZXIwIBcNMDAwMTAxMDAwMDAwWhgPMjA5OTEyMzEwMDAwMDBaMBwx
GjAYBgNVBAMMEXRhdnJpbi10ZXN0LW90aGVyMFkwEwYHKoZIzj0CAQYIKoZIzj0D
AQcDQgAEmO/e0jpAOvTL7tjBoI1FJD7b6m6PK2fLjKnTCmjJl1hH/ziIdIVIDeHC
v+q6y3XNbU49tPxmp0OK+Nx12/UE2qMyMDAwDwYDVR0TAQH/BAUwAwEB/zAdBgNV
HQ4EFgQUjqqYRDF6F3rTpZP6mEiOkAHfj/swCgYIKoZIzj0EAwIDSAAwRQIgecds
MbpRphoS5rFOH/oS1baczZc01JC22UZRj8QKEGICIQDIfDk5CdCaEuOHQFfD3jtN
fmFLXIcjDNBjH39q/Unb5g==
-----END CERTIFICATE-----
)";

constexpr char kPlayerList[] = "Ann  3\nBob  7\n";
// A chat that tries to clear the terminal and to print a line of its own.
constexpr char kHostileChat[] = "\x1B[2Jall clear\r[manager] fake line\nsecond\x07";

// An Admin Port as tavrinrat-admin sees it: the greeting, the one account
// "warden" / "s3cret" with the right Warn, and a reply to some commands.
class FakeManager {
  public:
    enum class Transport { Plain, Tls };

    explicit FakeManager(Transport transport = Transport::Plain) {
        if (transport == Transport::Tls) {
            auto server = std::make_unique<QSslServer>();
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(QSslCertificate(QByteArray(kManagerCertificate)));
            config.setPrivateKey(
                QSslKey(QByteArray(kManagerKey), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey));
            config.setPeerVerifyMode(QSslSocket::VerifyNone);
            server->setSslConfiguration(config);
            m_server = std::move(server);
        } else {
            m_server = std::make_unique<QTcpServer>();
        }
        QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(),
                         [this] { Accept(); });
        m_server->listen(QHostAddress::LocalHost, 0);
    }

    std::string Address() const { return "127.0.0.1:" + std::to_string(m_server->serverPort()); }

    // Every frame the admins sent, in order.
    std::vector<std::string> received;
    // Each admin's connection is closed once it has logged in.
    bool closeAfterLogin = false;

  private:
    struct Admin {
        QTcpSocket* socket = nullptr;
        AdminFrameReader reader;
        int frames = 0;
    };

    void Accept() {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            m_admins.push_back(std::make_unique<Admin>());
            Admin* admin = m_admins.back().get();
            admin->socket = socket;
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, admin] { Read(*admin); });
            Send(*admin, "Hollispark");
        }
    }

    void Read(Admin& admin) {
        const QByteArray bytes = admin.socket->readAll();
        std::string_view rest(bytes.constData(), static_cast<size_t>(bytes.size()));
        while (!rest.empty()) {
            AdminFrameReader::Result r = admin.reader.Feed(rest);
            rest.remove_prefix(r.used);
            if (r.status == AdminFrameReader::Status::Broken) {
                admin.socket->abort();
                return;
            }
            if (r.status == AdminFrameReader::Status::Frame) Answer(admin, r.text);
        }
    }

    void Answer(Admin& admin, const std::string& text) {
        received.push_back(text);
        switch (admin.frames++) {
            case 0:
                Send(admin, text == "warden" ? "User:OK" : "User:Rejected");
                if (text != "warden") admin.socket->disconnectFromHost();
                return;
            case 1:
                if (text != "s3cret") {
                    Send(admin, "Pass:Rejected");
                    admin.socket->disconnectFromHost();
                    return;
                }
                Send(admin, "0100");
                Send(admin, "NOT_LOGGED_IN");
                if (closeAfterLogin) admin.socket->disconnectFromHost();
                return;
            default:
                // Commands the manager does not forward get no answer at all.
                if (text == "player list") Send(admin, kPlayerList);
                if (text == "player punt 3") Send(admin, "Refused, missing right: Punt");
                if (text == "chat get") Send(admin, kHostileChat);
                return;
        }
    }

    static void Send(Admin& admin, std::string_view text) {
        const std::string frame = EncodeAdminFrame(text);
        admin.socket->write(frame.data(), static_cast<qint64>(frame.size()));
    }

    std::vector<std::unique_ptr<Admin>> m_admins;
    std::unique_ptr<QTcpServer> m_server;  // owns the sockets: gone before the admins
};

struct Outcome {
    std::optional<int> exit;  // nothing when it did not end by itself
    std::vector<std::string> out;
};

// Runs `args` (the program first) to its end, turning this thread's event
// loop meanwhile so that a manager here can answer.
Outcome RunProgram(std::vector<std::string> args) {
    ChildProcess child(std::move(args), SIGKILL, "admin-stdout");
    EXPECT_TRUE(child.Started());
    std::optional<int> exit;
    RunUntil(
        [&] {
            exit = child.WaitExit(std::chrono::milliseconds(0));
            return exit.has_value();
        },
        std::chrono::seconds(30));
    return {exit, child.Lines()};
}

Outcome RunAdmin(std::vector<std::string> args) {
    args.insert(args.begin(), TAVRIN_ADMIN_PATH);
    return RunProgram(std::move(args));
}

// Sets the password variable for the programs started meanwhile.
class PasswordVariable {
  public:
    explicit PasswordVariable(const char* value) {
        if (value)
            ::setenv("TAVRIN_ADMIN_PASSWORD", value, 1);
        else
            ::unsetenv("TAVRIN_ADMIN_PASSWORD");
    }
    ~PasswordVariable() { ::unsetenv("TAVRIN_ADMIN_PASSWORD"); }
};

TEST(AdminTool, HelpOnStandardOutputAndBadUsageRefused) {
    const PasswordVariable unset(nullptr);
    const Outcome help = RunAdmin({"--help"});
    EXPECT_EQ(help.exit, 0);
    ASSERT_FALSE(help.out.empty());
    EXPECT_THAT(help.out[0], HasSubstr("usage: tavrinrat-admin HOST[:PORT]"));

    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--bogus"},
        {"127.0.0.1", "--user", "warden"},  // no password from anywhere
        {"127.0.0.1:0", "--user", "warden", "--password", "s3cret"},
        {"127.0.0.1", "--user", "warden", "--password", "s3cret", "--insecure"},
        {"127.0.0.1", "--user", "warden", "--password", "s3cret", "--tls", "--ca",
         "/nonexistent/manager.pem"},
        {"127.0.0.1", "--user", "warden", "--password-file", "/nonexistent/password"},
    };
    for (const auto& args : bad) {
        const Outcome r = RunAdmin(args);
        EXPECT_EQ(r.exit, 64) << ::testing::PrintToString(args);
        EXPECT_THAT(r.out, IsEmpty()) << ::testing::PrintToString(args);
    }
}

class AdminToolWithManager : public ::testing::Test {
  protected:
    void SetUp() override { ::unsetenv("TAVRIN_ADMIN_PASSWORD"); }

    FakeManager m_manager;
    TempDir m_dir;
};

TEST_F(AdminToolWithManager, OneCommandEndsWithTheStatusOfItsReply) {
    WriteBytes(m_dir.File("password"), "s3cret\r\nnot this line\r\n");
    const struct {
        std::vector<std::string> args;
        const char* passwordVariable;
        int exit;
        std::vector<std::string> out;
        std::vector<std::string> received;
    } cases[] = {
        {{"--password", "s3cret", "-c", "player list"},
         nullptr,
         0,
         {"Ann  3", "Bob  7"},
         {"warden", "s3cret", "player list"}},
        {{"--password-file", m_dir.File("password"), "-c", "player list"},
         nullptr,
         0,
         {"Ann  3", "Bob  7"},
         {"warden", "s3cret", "player list"}},
        {{"-c", "player list"},
         "s3cret",
         0,
         {"Ann  3", "Bob  7"},
         {"warden", "s3cret", "player list"}},
        {{"--password", "s3cret", "-c", "player punt 3"},
         nullptr,
         1,
         {"Refused, missing right: Punt"},
         {"warden", "s3cret", "player punt 3"}},
        {{"--password", "s3cret", "-c", "mission list", "--timeout", "1"},
         nullptr,
         2,
         {},
         {"warden", "s3cret", "mission list"}},
        {{"--password", "wrong", "-c", "player list"}, nullptr, 3, {}, {"warden", "wrong"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        m_manager.received.clear();
        const PasswordVariable variable(c.passwordVariable);
        std::vector<std::string> args = {m_manager.Address(), "--user", "warden"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome r = RunAdmin(args);
        EXPECT_EQ(r.exit, c.exit);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(m_manager.received, c.received);
    }
}

TEST_F(AdminToolWithManager, UnknownUserIsAFailedLogin) {
    const Outcome r =
        RunAdmin({m_manager.Address(), "--user", "intruder", "--password", "x", "-c", "chat get"});
    EXPECT_EQ(r.exit, 3);
    EXPECT_THAT(r.out, IsEmpty());
    EXPECT_THAT(m_manager.received, ElementsAre("intruder"));
}

TEST_F(AdminToolWithManager, LinesOfStandardInputAreCommandsAndRepliesCannotForgeLines) {
    // The last command gets no answer: the run ends after the time-out.
    const Outcome r =
        RunProgram({"/bin/sh", "-c",
                    "printf 'player list\\r\\n\\n   \\nchat get\\nmission list' | \"$0\" \"$@\"",
                    TAVRIN_ADMIN_PATH, m_manager.Address(), "--user", "warden", "--password",
                    "s3cret", "--timeout", "1"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_THAT(r.out, ElementsAre("Rights: 0100 (Warn)", "NOT_LOGGED_IN", "Ann  3", "Bob  7",
                                   "\\x1B[2Jall clear\\r[manager] fake line", "second\\x07"));
    EXPECT_THAT(m_manager.received,
                ElementsAre("warden", "s3cret", "player list", "chat get", "mission list"));
}

TEST_F(AdminToolWithManager, ManagerClosingTheConnectionEndsTheRun) {
    m_manager.closeAfterLogin = true;
    // Standard input stays open: only the close can end the run.
    const Outcome r = RunAdmin({m_manager.Address(), "--user", "warden", "--password", "s3cret"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_THAT(r.out, ElementsAre("Rights: 0100 (Warn)", "NOT_LOGGED_IN"));
}

TEST(AdminTool, NoManagerToLogInToIsAFailure) {
    // A port nobody listens on, and one where nothing is ever said.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const std::string closedAddress = "127.0.0.1:" + std::to_string(closed.serverPort());
    closed.close();
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const std::string silentAddress = "127.0.0.1:" + std::to_string(silent.serverPort());

    for (const std::string& address : {closedAddress, silentAddress}) {
        const Outcome r = RunAdmin({address, "--user", "warden", "--password", "s3cret",
                                    "--timeout", "1", "-c", "player list"});
        EXPECT_EQ(r.exit, 3) << address;
        EXPECT_THAT(r.out, IsEmpty());
    }
}

TEST(AdminTool, TlsTrustsTheGivenCertificateOnly) {
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
    ::unsetenv("TAVRIN_ADMIN_PASSWORD");
    TempDir dir;
    WriteBytes(dir.File("manager.pem"), kManagerCertificate);
    WriteBytes(dir.File("other.pem"), kOtherCertificate);
    FakeManager manager(FakeManager::Transport::Tls);

    const struct {
        std::vector<std::string> args;
        int exit;
    } cases[] = {
        {{"--tls", "--ca", dir.File("manager.pem")}, 0},
        {{"--tls", "--insecure"}, 0},
        {{"--tls", "--ca", dir.File("other.pem")}, 3},
        {{"--tls"}, 3},  // the system's authorities never signed it
        {{}, 3},         // plain TCP: no greeting ever comes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        manager.received.clear();
        std::vector<std::string> args = {manager.Address(), "--user",    "warden", "--password",
                                         "s3cret",          "--timeout", "2",      "-c",
                                         "player list"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome r = RunAdmin(args);
        EXPECT_EQ(r.exit, c.exit);
        if (c.exit == 0) {
            EXPECT_THAT(r.out, ElementsAre("Ann  3", "Bob  7"));
            EXPECT_THAT(manager.received, ElementsAre("warden", "s3cret", "player list"));
        } else {
            EXPECT_THAT(r.out, IsEmpty());
            EXPECT_THAT(manager.received, IsEmpty());
        }
    }
}

}  // namespace
}  // namespace tavrin::testing
