#include "MessageChannel.h"
#include "RegistryStore.h"
#include "StoreKeys.h"
#include "TempFolder.h"
#include "WindowMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace horalux;

namespace {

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

TEST_F(MessageChannelTest, GarbageFromAPeerIsIgnored)
{
    const auto sendRaw = [&](const QByteArray& bytes) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(receiver.SocketPath());
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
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
