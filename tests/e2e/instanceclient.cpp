// A client of the channel between pelmoru starts that speaks no start's
// part: it sends its standard input, as it is, to the socket given, and says
// what came back.
//
//   instanceclient SOCKET < MESSAGE
//
// Prints "answer: TEXT" and exits 0 when pelmoru answered, prints "closed"
// and exits 3 when pelmoru closed the connection without a word, and exits 4
// when it cannot connect.

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: instanceclient SOCKET < MESSAGE\n");
        return 2;
    }
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    const QByteArray message = input.readAll();

    QLocalSocket socket;
    socket.connectToServer(QFile::decodeName(argv[1]));
    if (!socket.waitForConnected(5000)) {
        std::printf("cannot connect: %s\n", qPrintable(socket.errorString()));
        return 4;
    }
    socket.write(message);
    socket.waitForBytesWritten(5000);
    QByteArray answer;
    while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    answer += socket.readAll();
    if (answer.isEmpty()) {
        std::printf("closed\n");
        return 3;
    }
    std::printf("answer: %s", answer.constData());
    return 0;
}
