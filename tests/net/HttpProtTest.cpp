// The HTTP client: address splitting, the answer reader, the exact request bytes, and whole
// requests against real peers on 127.0.0.1 (a scripted server for odd answers, python's
// http.server, nginx).

#include "net/HttpProt.h"

#include "HttpTestSupport.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace nettest;
using namespace std::string_literals;

[[maybe_unused]] ::testing::Environment* const Environment =
    ::testing::AddGlobalTestEnvironment(new nettest::CoreApplicationEnvironment);

TEST(SplitURL, Table) {
    const struct {
        const char* url;
        const char* base;
        TUrlParts parts; // proto, user, pass, host, port, path
    } cases[] = {
        {"http://host/dir/file.ini", "", {"http", "", "", "host", "", "/dir/file.ini"}},
        {"http://host:8080", "", {"http", "", "", "host", "8080", ""}},
        {"http://joe:secret@host/a/b.txt?x=1", "", {"http", "joe", "secret", "host", "", "/a/b.txt?x=1"}},
        {"http://joe@host:81/", "", {"http", "joe", "", "host", "81", "/"}},
        {"/only/path", "", {"http", "", "", "", "", "/only/path"}},
        {"/", "", {"http", "", "", "", "", ""}},
        {"page.html", "", {"", "", "", "page.html", "", ""}},
        {"host?q=1", "", {"", "", "", "host", "", "?q=1"}},
        {"./x.txt", "/a/b/c.html", {"", "", "", "", "", "/a/b/x.txt"}},
        {"../x.txt", "/a/b/c.html", {"", "", "", "", "", "/a/x.txt"}},
        {"../../x.txt", "/a/b/c.html", {"", "", "", "", "", "/x.txt"}},
        {"../../../x.txt", "/a/b/c.html", {"", "", "", "", "", "/x.txt"}},
        {"mailto:joe@host", "", {"mailto", "joe", "", "host", "", ""}},
        {"", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitURL(c.url, c.base), c.parts) << c.url;
}

TEST(DocumentNameOf, Table) {
    const std::pair<const char*, const char*> cases[] = {
        {"/dir/file.ini", "file.ini"}, {"/", "document.htm"}, {"", "document.htm"},
        {"/a/b.txt?x=1", "b.txt"},     {"/x/dir/", "dir"},    {"?q", "document.htm"},
        {"/setup.exe", "setup.exe"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(DocumentNameOf(path), name) << path;
    EXPECT_EQ(ChangeExtension("setup.exe", "htm"), "setup.htm");
    EXPECT_EQ(ChangeExtension("readme", "htm"), "readme.htm");
}

TEST(HttpHelpers, Base64AndDates) {
    EXPECT_EQ(Base64EncodeText(""), "");
    EXPECT_EQ(Base64EncodeText("f"), "Zg==");
    EXPECT_EQ(Base64EncodeText("fo"), "Zm8=");
    EXPECT_EQ(Base64EncodeText("foo"), "Zm9v");
    EXPECT_EQ(Base64EncodeText("Aladdin:open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(HttpDate(QDateTime(QDate(2006, 1, 2), QTime(15, 4, 5))), "Mon, 02 Jan 2006 15:04:05");
    EXPECT_EQ(HttpDate(QDateTime(QDate(1999, 12, 31), QTime(0, 0, 9))), "Fri, 31 Dec 1999 00:00:09");
}

// The reader with a listener that records everything.
struct Recorder : THttpResponseReader::TListener {
    std::string log;
    std::string body;
    bool stopAtEnd = false;
    void HeaderBegin() override { log += "[begin]"; }
    bool Field(const std::string& name, const std::string& value) override {
        log += "[" + name + "=" + value + "]";
        return true;
    }
    THttpResponseReader::TAfterHeader HeaderEnd(bool withoutHeader) override {
        log += withoutHeader ? "[end without header]" : "[end]";
        return stopAtEnd ? THttpResponseReader::TAfterHeader::Stop : THttpResponseReader::TAfterHeader::Body;
    }
    bool Body(const char* data, int length) override {
        body.append(data, static_cast<std::size_t>(length));
        return true;
    }
    void Failed(const std::string& reason) override { log += "[failed " + reason + "]"; }
};

TEST(THttpResponseReader, StatusFieldsAndBody) {
    const struct {
        std::string stream;
        int status;
        std::string reason;
        std::string log;
        std::string body;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "OK", "[begin][content-length=5][end]",
         "hello"},
        {"HTTP/1.0 404 Not Found\nX: a\n\nbody\r\n", 404, "Not Found", "[begin][x=a][end]", "body\r\n"},
        {"HTTP/1.0 200 \r\n\r\n", 200, "", "[begin][end]", ""},
        {"HTTP/1.0 200\r\n\r\n", 200, "", "[begin][end]", ""},
        // A lone CR stays in its line.
        {"HTTP/1.0 200 A\rB\r\n\r\n", 200, "A\rB", "[begin][end]", ""},
        {"<HTML>x</html>\nmore\r\nend", 0, "", "[begin][end without header]", "<HTML>x</html>\nmore\r\nend"},
        {"<html>\r\n", 0, "", "[begin][end without header]", "<html>\r\n"},
        {"HTTP/1.1 2x0 OK\r\n\r\n", 0, "", "[begin][failed Malformed status line]", ""},
        {"HTTP/1.1 2000 OK\r\n\r\n", 0, "", "[begin][failed Malformed status line]", ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\n", 200, "OK",
         "[begin][failed Malformed Content-Length]", ""},
        {"HTTP/1.1 200 OK\r\nA:  spaced\r\nNUL: a\0b\r\n\r\nz"s, 200, "OK",
         "[begin][a=spaced][nul=a\0b][end]"s, "z"},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        THttpResponseReader reader(recorder);
        reader.Feed(c.stream.data(), static_cast<int>(c.stream.size()));
        EXPECT_EQ(reader.StatusCode, c.status) << c.stream;
        EXPECT_EQ(reader.ReasonPhrase, c.reason) << c.stream;
        EXPECT_EQ(recorder.log, c.log) << c.stream;
        EXPECT_EQ(recorder.body, c.body) << c.stream;
    }
}

TEST(THttpResponseReader, FieldsItKeeps) {
    Recorder recorder;
    THttpResponseReader reader(recorder);
    const std::string stream = "HTTP/1.1 206 Partial\r\nContent-Range: bytes 100-199/1000\r\nContent-Type: "
                               "Text/HTML\r\nAccept-Ranges: bytes\r\nWWW-Authenticate: Basic realm=x\r\n\r\n";
    reader.Feed(stream.data(), static_cast<int>(stream.size()));
    EXPECT_EQ(reader.ContentRangeBegin, "100");
    EXPECT_EQ(reader.ContentRangeEnd, "199");
    EXPECT_EQ(reader.ContentType, "text/html");
    EXPECT_EQ(reader.AcceptRanges, "bytes");
    EXPECT_EQ(reader.AuthenticateList, std::vector<std::string>{"Basic realm=x"});
    EXPECT_EQ(reader.ReceivedHeader.size(), 5u);
}

TEST(THttpResponseReader, ALineThatFillsTheBufferIsTooLong) {
    Recorder recorder;
    THttpResponseReader reader(recorder);
    const std::string start = "HTTP/1.0 200 OK\r\nX-Long: ";
    reader.Feed(start.data(), static_cast<int>(start.size()));
    const std::string filler(THttpResponseReader::kBufferSize, 'a');
    reader.Feed(filler.data(), static_cast<int>(filler.size()));
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.Failure(), "HTTP line too long");
    // A line one byte shorter than the buffer still fits.
    Recorder fits;
    THttpResponseReader second(fits);
    const std::string line = "X: " + std::string(THttpResponseReader::kBufferSize - 4, 'b') + "\n\n";
    second.Feed(line.data(), static_cast<int>(line.size()));
    EXPECT_FALSE(second.Failed());
    EXPECT_EQ(fits.log.substr(fits.log.size() - 5), "[end]");
}

TEST(THttpResponseReader, TheResultDoesNotDependOnHowTheStreamIsSplit) {
    const std::string streams[] = {
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 11\r\n\r\nhello\nworld",
        "<html>\r\n<body>\nx</body>\r\n",
        "HTTP/1.0 301 Moved\nLocation: /x\n\n",
    };
    for (const std::string& stream : streams) {
        Recorder whole;
        THttpResponseReader reference(whole);
        reference.Feed(stream.data(), static_cast<int>(stream.size()));
        for (std::size_t split = 1; split < stream.size(); ++split) {
            Recorder parts;
            THttpResponseReader reader(parts);
            reader.Feed(stream.data(), static_cast<int>(split));
            reader.Feed(stream.data() + split, static_cast<int>(stream.size() - split));
            EXPECT_EQ(parts.log, whole.log) << split;
            EXPECT_EQ(parts.body, whole.body) << split;
            EXPECT_EQ(reader.StatusCode, reference.StatusCode) << split;
        }
    }
}

// Runs a synchronous GET of `url` into memory; the text of the EHttpException, or "" on success.
std::string GetInto(THttpCli& client, const std::string& url, QByteArray& received) {
    QBuffer buffer(&received);
    buffer.open(QIODevice::WriteOnly);
    client.URL = url;
    client.ReceiveStream = &buffer;
    std::string failure;
    try {
        client.Get();
    } catch (const EHttpException& e) {
        failure = std::to_string(e.ErrorCode) + " " + e.what();
    }
    client.ReceiveStream = nullptr;
    return failure;
}

TEST(THttpCli, SendsTheExactRequestBytes) {
    LocalPeer peer;
    THttpCli client;
    client.URL = "http://127.0.0.1:" + peer.PortText() + "/download/borvikpro/version.ini";
    bool done = false;
    client.OnRequestDone = [&](THttpCli*, THttpRequest, std::uint16_t) { done = true; };
    client.GetASync();
    ASSERT_TRUE(peer.Accept());
    const std::string expected = "GET /download/borvikpro/version.ini HTTP/1.0\r\n"
                                 "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                                 "User-Agent: Mozilla/3.0 (compatible)\r\n"
                                 "Host: 127.0.0.1\r\n"
                                 "\r\n";
    EXPECT_EQ(peer.ReadSome(expected.size()), expected);
    peer.SendRaw("HTTP/1.0 200 OK\r\n\r\nabc");
    peer.CloseClient();
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(client.StatusCode(), 200);
    EXPECT_EQ(client.RcvdCount(), 3);
    EXPECT_EQ(client.DocName(), "version.ini");
    EXPECT_EQ(client.State(), httpReady);
}

TEST(THttpCli, OptionalHeaderLinesInTheirOrder) {
    LocalPeer peer;
    THttpCli client;
    client.URL = "http://joe:pw@127.0.0.1:" + peer.PortText() + "/a?b";
    client.Sender = "me@example.invalid";
    client.Reference = "http://127.0.0.1/ref";
    client.NoCache = true;
    client.ModifiedSince = QDateTime(QDate(2006, 1, 2), QTime(15, 4, 5));
    client.Cookie = "k=v";
    client.ContentRangeBegin = "100";
    client.OnCommand = [](THttpCli*, std::string& line) {
        if (line.rfind("Pragma", 0) == 0)
            line.clear(); // an emptied line leaves only its line end
    };
    client.GetASync();
    ASSERT_TRUE(peer.Accept());
    const std::string expected = "GET /a?b HTTP/1.0\r\n"
                                 "From: me@example.invalid\r\n"
                                 "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                                 "Referer: http://127.0.0.1/ref\r\n"
                                 "User-Agent: Mozilla/3.0 (compatible)\r\n"
                                 "Host: 127.0.0.1\r\n"
                                 "\r\n"
                                 "If-Modified-Since: Mon, 02 Jan 2006 15:04:05 GMT\r\n"
                                 "Authorization: Basic am9lOnB3\r\n"
                                 "Cookie: k=v\r\n"
                                 "Range: bytes=100-\r\n"
                                 "\r\n";
    EXPECT_EQ(peer.ReadSome(expected.size()), expected);
    EXPECT_TRUE(client.ContentRangeBegin.empty());
    peer.CloseClient();
    client.Abort();
}

TEST(THttpCli, OddAnswersFromAScriptedServer) {
    ScriptedServer server;
    const std::string tooLong = "HTTP/1.0 200 OK\r\nX: " + std::string(9000, 'x') + "\r\n\r\n";
    if (!server.Start({
            {"/ok", {{"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n"}, {"", 0.05}, {"body"}}},
            {"/noheader", {}},
            {"/short", {{"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc"}}},
            {"/badstatus", {{"HTTP/1.0 2x0 OK\r\n\r\nabc"}}},
            {"/toolong", {{tooLong}}},
            {"/gone", {{"HTTP/1.1 410 Gone\r\n\r\nwhatever"}}},
            {"/html", {{"<html><body>hi</body></html>\n"}}},
            {"/empty", {{"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\nignored"}}},
            {"/moved", {{"HTTP/1.0 302 Found\r\nLocation: /ok\r\nContent-Length: 0\r\n\r\n"}}},
            {"/relative", {{"HTTP/1.0 302 Found\r\nLocation: ok\r\n\r\n"}}},
            {"/loop", {{"HTTP/1.0 302 Found\r\nLocation: /loop\r\n\r\n"}}},
            {"/secure", {{"HTTP/1.0 301 Moved\r\nLocation: https://127.0.0.1/x\r\n\r\n"}}},
        }))
        GTEST_SKIP() << "python3 is not installed: the scripted HTTP server cannot run";

    const struct {
        const char* path;
        const char* failure;
        const char* body;
        int relocations;
    } cases[] = {
        {"/ok", "", "body", 0},
        {"/noheader", "404 The connection closed before the end of the header", "", 0},
        {"/short", "404 Incomplete document: 3 of 10 bytes", "abc", 0},
        {"/badstatus", "404 Malformed status line", "", 0},
        {"/toolong", "404 HTTP line too long", "", 0},
        {"/gone", "410 Gone", "", 0},
        {"/html", "", "<html><body>hi</body></html>\n", 0},
        {"/empty", "", "", 0},
        {"/moved", "", "body", 1},
        {"/relative", "", "body", 1},
        // Ten followed, the eleventh refused.
        {"/loop", "404 Too many redirections", "", 11},
        {"/secure", "404 Redirection to a non-http address refused: https://127.0.0.1/x", "", 0},
    };
    THttpCli client;
    for (const auto& c : cases) {
        QByteArray received;
        EXPECT_EQ(GetInto(client, server.Base() + c.path, received), c.failure) << c.path;
        EXPECT_EQ(received.toStdString(), c.body) << c.path;
        EXPECT_EQ(client.State(), httpReady) << c.path;
        // Every request ends with its socket closed.
        EXPECT_EQ(client.CtrlSocket().State(), wsClosed) << c.path;
        EXPECT_EQ(client.Relocations(), c.relocations) << c.path;
    }
}

TEST(THttpCli, RelocationsTable) {
    ScriptedServer server;
    if (!server.Start(
            {
                {"/a/b/start", {{"HTTP/1.0 302 Found\r\nLocation: next.txt\r\n\r\n"}}},
                {"/a/b/dot", {{"HTTP/1.0 302 Found\r\nLocation: ./next.txt\r\n\r\n"}}},
                {"/a/b/up", {{"HTTP/1.0 302 Found\r\nLocation: ../next.txt\r\n\r\n"}}},
                {"/a/b/root", {{"HTTP/1.0 301 Moved\r\nLocation: /next.txt\r\n\r\n"}}},
                {"/a/b/full", {{"HTTP/1.0 301 Moved\r\nLocation: http://localhost:PORT/x/next.txt\r\n\r\n"}}},
                {"/a/b/next.txt", {{"HTTP/1.0 200 OK\r\n\r\nab"}}},
                {"/a/next.txt", {{"HTTP/1.0 200 OK\r\n\r\na"}}},
                {"/next.txt", {{"HTTP/1.0 200 OK\r\n\r\nroot"}}},
                {"/x/next.txt", {{"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nfull"}}},
            },
            true))
        GTEST_SKIP() << "python3 is not installed: the scripted HTTP server cannot run";
    const std::string port = std::to_string(server.Port());
    const struct {
        const char* start;
        const char* body;
        std::string location;
        std::string host;
    } cases[] = {
        {"/a/b/start", "ab", "http://127.0.0.1:" + port + "/a/b/next.txt", "127.0.0.1"},
        {"/a/b/dot", "ab", "http://127.0.0.1:" + port + "/a/b/next.txt", "127.0.0.1"},
        {"/a/b/up", "a", "http://127.0.0.1:" + port + "/a/next.txt", "127.0.0.1"},
        {"/a/b/root", "root", "http://127.0.0.1:" + port + "/next.txt", "127.0.0.1"},
        {"/a/b/full", "full", "http://localhost:" + port + "/x/next.txt", "localhost"},
    };
    THttpCli client;
    for (const auto& c : cases) {
        QByteArray received;
        EXPECT_EQ(GetInto(client, server.Base() + c.start, received), "") << c.start;
        EXPECT_EQ(received.toStdString(), c.body) << c.start;
        EXPECT_EQ(client.Location(), c.location) << c.start;
        EXPECT_EQ(client.DocName(), "next.txt") << c.start;
        // The new request names the document's own host.
        const std::string last = server.Requests().back();
        EXPECT_NE(last.find("\r\nHost: " + c.host + "\r\n"), std::string::npos) << last;
    }
}

TEST(THttpCli, ThroughAProxyTheRequestLineCarriesTheWholeAddress) {
    LocalPeer proxy;
    THttpCli client;
    client.URL = "http://docs.test:8080/dir/setup.exe";
    client.Proxy = "127.0.0.1";
    client.ProxyPort = proxy.PortText();
    client.ProxyUsername = "joe";
    client.ProxyPassword = "pw";
    bool done = false;
    client.OnRequestDone = [&](THttpCli*, THttpRequest, std::uint16_t) { done = true; };
    client.GetASync();
    ASSERT_TRUE(proxy.Accept());
    const std::string expected = "GET http://docs.test:8080/dir/setup.exe HTTP/1.0\r\n"
                                 "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                                 "User-Agent: Mozilla/3.0 (compatible)\r\n"
                                 "Host: docs.test\r\n"
                                 "Proxy-Authorization: Basic am9lOnB3\r\n"
                                 "\r\n";
    EXPECT_EQ(proxy.ReadSome(expected.size()), expected);
    // An installer answered with a page is named as a page.
    proxy.SendRaw("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<p>");
    proxy.CloseClient();
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(client.DocName(), "setup.htm");
    EXPECT_EQ(client.EndPointHost(), "127.0.0.1");
}

TEST(THttpCli, ARefusedConnectionIsAFailure) {
    THttpCli client;
    QByteArray received;
    EXPECT_EQ(GetInto(client, "http://127.0.0.1:" + std::to_string(FreePort()) + "/x", received),
              "404 Connection refused (Error #10061)");
    EXPECT_EQ(client.StatusCode(), 404);
    EXPECT_EQ(client.ReasonPhrase(), "Connection refused (Error #10061)");
    // No host at all: the lookup cannot start and the request ends at once.
    EXPECT_EQ(GetInto(client, "", received), "404 DNS lookup: invalid host name.");
    EXPECT_EQ(client.State(), httpReady);
}

TEST(THttpCli, ASocketLibraryThatCannotBeLoadedFailsTheRequest) {
    UnloadSocketLibrary();
    SetSocketLibraryOpener([](const std::string&, int& error) -> std::unique_ptr<TSocketLibrary> {
        error = 126;
        return nullptr;
    });
    {
        THttpCli client;
        QByteArray received;
        EXPECT_EQ(GetInto(client, "http://127.0.0.1:1/x", received),
                  "404 Unable to load wsock32.dll Error #126");
        EXPECT_EQ(client.State(), httpReady);
    }
    SetSocketLibraryOpener({});
}

TEST(THttpCli, ASecondRequestWhileOneRunsIsRefusedAndLeavesItAlone) {
    LocalPeer peer;
    THttpCli client;
    QByteArray first;
    QBuffer firstBuffer(&first);
    firstBuffer.open(QIODevice::WriteOnly);
    client.URL = "http://127.0.0.1:" + peer.PortText() + "/one";
    client.ReceiveStream = &firstBuffer;
    client.RequestTimeout = 5000;
    std::string busy;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(peer.Accept());
        try {
            client.URL = "http://127.0.0.1:1/two";
            client.Get();
        } catch (const EHttpException& e) {
            busy = std::to_string(e.ErrorCode) + " " + e.what();
        }
        peer.ReadSome(10);
        peer.SendRaw("HTTP/1.0 200 OK\r\n\r\nfirst");
        peer.CloseClient();
    });
    client.Get();
    EXPECT_EQ(busy, "1 HTTP component is busy");
    EXPECT_EQ(first.toStdString(), "first");
}

TEST(THttpCli, ASilentServerMeetsTheTimeOut) {
    LocalPeer peer; // accepts into its backlog and never answers
    THttpCli client;
    client.RequestTimeout = 200;
    QByteArray received;
    EXPECT_EQ(GetInto(client, "http://127.0.0.1:" + peer.PortText() + "/", received),
              "404 Request timed out");
    EXPECT_EQ(client.CtrlSocket().State(), wsClosed);
}

TEST(THttpCli, AWaitingRequestEndsWithTheApplication) {
    LocalPeer peer; // never answers
    THttpCli client;
    client.RequestTimeout = 5000;
    std::string failure;
    // Inside the application's own loop, as in the program; quitting ends the waiting request.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(100, [] { QCoreApplication::quit(); });
        QByteArray received;
        failure = GetInto(client, "http://127.0.0.1:" + peer.PortText() + "/", received);
    });
    QCoreApplication::exec();
    EXPECT_EQ(failure, "404 The program is closing");
    EXPECT_EQ(client.State(), httpReady);
    EXPECT_EQ(client.CtrlSocket().State(), wsClosed);
}

TEST(THttpCli, PostSendsItsBodyAfterTheHeader) {
    LocalPeer peer;
    THttpCli client;
    QByteArray body("a=1&b=2");
    QBuffer post(&body);
    post.open(QIODevice::ReadOnly);
    client.URL = "http://127.0.0.1:" + peer.PortText() + "/form";
    EXPECT_THROW(client.PostASync(), EHttpException); // nothing to post
    client.PostStream = &post;
    bool done = false;
    client.OnRequestDone = [&](THttpCli*, THttpRequest kind, std::uint16_t) { done = kind == httpPOST; };
    client.PostASync();
    ASSERT_TRUE(peer.Accept());
    const std::string expected = "POST /form HTTP/1.0\r\n"
                                 "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                                 "Content-Type: application/x-www-form-urlencoded\r\n"
                                 "User-Agent: Mozilla/3.0 (compatible)\r\n"
                                 "Host: 127.0.0.1\r\n"
                                 "Content-Length: 7\r\n"
                                 "\r\n"
                                 "a=1&b=2";
    EXPECT_EQ(peer.ReadSome(expected.size()), expected);
    peer.SendRaw("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n");
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(client.SentCount(), 7);
}

TEST(THttpCli, FilesFromPythonsHttpServer) {
    PythonHttpServer server;
    if (!server.Start())
        GTEST_SKIP() << "python3 is not installed: python's http.server cannot run";
    const std::string big(100000, 'z');
    WriteFile(server.Root() / "download/borvikpro/version.ini", "[Version]\nNumber=2.5\n");
    WriteFile(server.Root() / "big.bin", big);
    THttpCli client;
    QByteArray received;
    EXPECT_EQ(GetInto(client, server.Base() + "/download/borvikpro/version.ini", received), "");
    EXPECT_EQ(received.toStdString(), "[Version]\nNumber=2.5\n");
    EXPECT_EQ(client.StatusCode(), 200);
    received.clear();
    EXPECT_EQ(GetInto(client, server.Base() + "/big.bin", received), "");
    EXPECT_EQ(received.size(), 100000);
    received.clear();
    EXPECT_EQ(GetInto(client, server.Base() + "/missing.txt", received), "404 File not found");
    // A folder without its final "/" is redirected to it.
    received.clear();
    EXPECT_EQ(GetInto(client, server.Base() + "/download", received), "");
    EXPECT_EQ(client.Relocations(), 1);
    EXPECT_NE(received.toStdString().find("borvikpro/"), std::string::npos);
}

TEST(THttpCli, FilesAndRedirectionsFromNginx) {
    NginxServer server;
    if (!server.Start("  location = /old { return 301 /download/borvikpro/versions.txt; }\n"
                      "  location = /abs { return 302 http://127.0.0.1:$server_port/old; }\n"))
        GTEST_SKIP() << "nginx is not installed or cannot start";
    WriteFile(server.Html() / "download/borvikpro/versions.txt", "2.5 first\n2.4 older\n");
    THttpCli client;
    for (const char* path : {"/download/borvikpro/versions.txt", "/old", "/abs"}) {
        QByteArray received;
        EXPECT_EQ(GetInto(client, server.Base() + path, received), "") << path;
        EXPECT_EQ(received.toStdString(), "2.5 first\n2.4 older\n") << path;
    }
    EXPECT_EQ(client.Relocations(), 2);
    QByteArray received;
    EXPECT_EQ(GetInto(client, server.Base() + "/nothing", received), "404 Not Found");
    std::string big(3 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 % 251);
    WriteFile(server.Html() / "big.bin", big);
    received.clear();
    EXPECT_EQ(GetInto(client, server.Base() + "/big.bin", received), "");
    EXPECT_TRUE(received.toStdString() == big) << received.size();
    EXPECT_EQ(client.ContentLength(), static_cast<std::int64_t>(big.size()));
}

} // namespace
