#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "platform/MessageChannel.h"
#include "platform/WindowMessages.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace horalux;
using horalux::test::Spin;
using horalux::test::SpinUntil;

namespace {

sockaddr_un AddressOf(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(), static_cast<std::size_t>(encoded.size()));
    return address;
}

// A connection that sends nothing. Its connect does not wait: the receiver accepts only while
// the event loop runs, which is this very thread.
int ConnectIdle(const QString& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const sockaddr_un address = AddressOf(path);
    QElapsedTimer timer;
    timer.start();
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EAGAIN || timer.elapsed() > 3000) {
            close(fd);
            return -1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return fd;
}

// Whether the receiver has closed its end of a connection.
bool ClosedByReceiver(int fd)
{
    char byte = 0;
    return recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

// A socket file with no one listening on it, as an ended program leaves it.
void LeaveSocketFile(const std::filesystem::path& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = AddressOf(QString::fromStdString(path.string()));
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    close(fd);
}

pid_t EndedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

class MessageChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        runtime = QString::fromStdString(folder.path().string());
        QObject::connect(&receiver, &MessageReceiver::MessageReceived, [this](int n) { received.push_back(n); });
        QString error;
        ASSERT_TRUE(receiver.Listen(&error)) << error.toStdString();
    }

    // Runs the event loop until `count` messages have come or a generous time has passed.
    void Receive(std::size_t count, int milliseconds = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        while (received.size() < count && timer.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    TempFolder folder;
    QString runtime;
    static constexpr qint32 Handle = 4242;
    MessageReceiver receiver{QString::fromStdString(folder.path().string()), Handle};
    std::vector<int> received;
};

}  // namespace

TEST_F(MessageChannelTest, AllFiveNumbersArriveInOrder)
{
    const std::vector<int> sent = {WindowMessages::Show, WindowMessages::Close, WindowMessages::UpdateTaskView,
                                   WindowMessages::GetMultiExec, WindowMessages::StartSingleExec};
    for (int number : sent)
        PostWindowMessage(runtime, Handle, number);
    Receive(sent.size());
    EXPECT_EQ(received, sent);
}

TEST_F(MessageChannelTest, PostingNeverWaitsAndFailsSilently)
{
    QElapsedTimer timer;
    timer.start();
    PostWindowMessage(runtime, Handle + 1, WindowMessages::Show);  // nobody listens there
    PostWindowMessage(runtime + "/missing", Handle, WindowMessages::Show);
    PostWindowMessage(QString(200, 'x'), Handle, WindowMessages::Show);  // too long for a socket
    // A receiver that is busy and accepts nothing: far more posts than its backlog holds.
    for (int i = 0; i < 200; ++i)
        PostWindowMessage(runtime, Handle, WindowMessages::GetMultiExec);
    EXPECT_LT(timer.elapsed(), 2000);
    Receive(1);
    EXPECT_FALSE(received.empty());
}

// Fifty reminders closed in the same moment while the main program is busy (firing tasks, its list
// refreshing): none of their messages may be lost before it gets back to its event loop.
TEST_F(MessageChannelTest, ABurstWhileTheReceiverIsBusyArrivesWhole)
{
    constexpr std::size_t Burst = 50;
    for (std::size_t i = 0; i < Burst; ++i)
        PostWindowMessage(runtime, Handle, WindowMessages::GetMultiExec);
    Receive(Burst);
    EXPECT_EQ(received.size(), Burst);
}

TEST_F(MessageChannelTest, GarbageFromAPeerIsIgnored)
{
    const auto sendRaw = [&](const QByteArray& bytes) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = AddressOf(receiver.SocketPath());
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())), bytes.size());
        close(fd);
    };
    sendRaw("hello");
    sendRaw(QByteArray(100, '7'));
    sendRaw("36972\n");
    Receive(1);
    Receive(2, 300);  // give anything wrongly accepted the chance to arrive
    EXPECT_EQ(received, std::vector<int>{WindowMessages::Show});
}

TEST_F(MessageChannelTest, PeersOfAnotherUserAreRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to post as another user";
    // Open the way to the socket so that only the peer check stands between it and the sender.
    chmod(folder.path().c_str(), 0777);
    chmod(QFile::encodeName(receiver.SocketPath()).constData(), 0666);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        PostWindowMessage(runtime, Handle, WindowMessages::Close);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    PostWindowMessage(runtime, Handle, WindowMessages::Show);  // ours, as a marker
    Receive(1);
    Receive(2, 300);
    EXPECT_EQ(received, std::vector<int>{WindowMessages::Show});
}

TEST_F(MessageChannelTest, PostingToTheMainProgramUsesTheStoredHandle)
{
    RegistryStore::UseDatabase(folder / "registry.db");
    PostToMainProgram(runtime, WindowMessages::GetMultiExec);  // no Handle yet: nothing
    RegistryStore store;
    ASSERT_TRUE(store.OpenKey(keys::Root, true));
    EXPECT_FALSE(store.ValueExists(AppSettings::Handle));
    store.WriteInteger(AppSettings::Handle, Handle);
    PostToMainProgram(runtime, WindowMessages::StartSingleExec);
    Receive(1);
    EXPECT_EQ(received, std::vector<int>{WindowMessages::StartSingleExec});
}

TEST_F(MessageChannelTest, AConnectionGetsASecondForItsMessage)
{
    const int idle = ConnectIdle(receiver.SocketPath());
    const int slow = ConnectIdle(receiver.SocketPath());
    ASSERT_GE(idle, 0);
    ASSERT_GE(slow, 0);
    Spin(200);  // both are accepted meanwhile; a sender taking a fifth of its second still counts
    ASSERT_EQ(write(slow, "36972\n", 6), 6);
    close(slow);
    Receive(1);
    EXPECT_EQ(received, std::vector<int>{WindowMessages::Show});
    EXPECT_TRUE(SpinUntil([&] { return ClosedByReceiver(idle); }, 5000)) << "an idle connection is kept open";
    close(idle);
}

TEST_F(MessageChannelTest, IdlePeersCannotShutOutASender)
{
    // More idle connections than the receiver keeps: the newest must still get in.
    std::vector<int> idle;
    for (int i = 0; i < 40; ++i) {
        idle.push_back(ConnectIdle(receiver.SocketPath()));
        ASSERT_GE(idle.back(), 0);
    }
    Spin(100);  // all accepted, or turned away
    PostWindowMessage(runtime, Handle, WindowMessages::Show);
    Receive(1);
    EXPECT_EQ(received, std::vector<int>{WindowMessages::Show});
    for (int fd : idle)
        close(fd);
}

TEST(MessageChannel, ListeningRemovesTheSocketsOfEndedPrograms)
{
    TempFolder folder;
    const pid_t ended = EndedProcess();
    const std::filesystem::path stale = folder / (std::to_string(ended) + ".sock");
    const std::filesystem::path ownEarlier = folder / (std::to_string(getpid()) + ".sock");
    const std::filesystem::path living = folder / (std::to_string(getppid()) + ".sock");
    const std::filesystem::path notAMailbox = folder / "notes.sock";
    for (const auto& path : {stale, ownEarlier, living, notAMailbox})
        LeaveSocketFile(path);

    MessageReceiver receiver(QString::fromStdString(folder.path().string()), 4242);
    QString error;
    ASSERT_TRUE(receiver.Listen(&error)) << error.toStdString();
    EXPECT_FALSE(std::filesystem::exists(stale)) << "the socket of an ended program is left";
    EXPECT_FALSE(std::filesystem::exists(ownEarlier)) << "a socket of an earlier run with our process id is left";
    EXPECT_TRUE(std::filesystem::exists(living)) << "the socket of a running program was removed";
    EXPECT_TRUE(std::filesystem::exists(notAMailbox));
}

// What stands at our own socket path: what we left there goes, anything else is reported.
TEST(MessageChannel, OurSocketPathIsClearedOrTheReasonReported)
{
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> plant;
        bool listens;
        const char* reasonMentions;
    };
    const Case cases[] = {
        {"a stale socket", [](const std::filesystem::path& path) { LeaveSocketFile(path); }, true, ""},
        {"an empty folder",
         [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }, true, ""},
        {"a folder with something in it",
         [](const std::filesystem::path& path) {
             std::filesystem::create_directory(path);
             std::ofstream(path / "inside").put('x');
         },
         false, "folder"},
        {"a file", [](const std::filesystem::path& path) { std::ofstream(path).put('x'); }, false, "file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const QString runtime = QString::fromStdString(folder.path().string());
        c.plant(folder / "4242.sock");
        MessageReceiver receiver(runtime, 4242);
        std::vector<int> received;
        QObject::connect(&receiver, &MessageReceiver::MessageReceived, [&](int n) { received.push_back(n); });
        QString error;
        EXPECT_EQ(receiver.Listen(&error), c.listens) << error.toStdString();
        if (c.listens) {
            PostWindowMessage(runtime, 4242, WindowMessages::Show);
            EXPECT_TRUE(SpinUntil([&] { return !received.empty(); }, 3000)) << "listening, but nothing arrives";
        } else {
            EXPECT_TRUE(error.contains(receiver.SocketPath()) && error.contains(c.reasonMentions))
                << error.toStdString();
            EXPECT_TRUE(std::filesystem::exists(folder / "4242.sock")) << "what was found there was removed";
        }
    }
}
