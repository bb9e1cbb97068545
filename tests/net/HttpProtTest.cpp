// The HTTP client: address splitting, the answer reader, the exact request bytes, and whole
// requests against real peers on 127.0.0.1 (a scripted server for odd answers, python's
// http.server, nginx).

#include "net/HttpProt.h"

#include "HttpTestSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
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

TEST(THttpResponseReader, TheHeaderIsBoundedInLinesAndBytes) {
    const auto header = [](int lines, std::size_t width) {
        std::string text = "HTTP/1.0 200 OK\r\n";
        for (int i = 1; i < lines; ++i)
            text += "X: " + std::string(width, 'v') + "\r\n";
        return text + "\r\nbody";
    };
    const std::size_t wide = THttpResponseReader::kMaxHeaderBytes / 16;
    const struct {
        std::string stream;
        const char* failure;
    } cases[] = {
        {header(THttpResponseReader::kMaxHeaderLines, 1), ""},
        {header(THttpResponseReader::kMaxHeaderLines + 1, 1), "The header has more than 256 lines"},
        // 16 lines of a sixteenth each, with their line ends, are just over the bound.
        {header(15, wide), ""},
        {header(17, wide), "The header is larger than 65536 bytes"},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        THttpResponseReader reader(recorder);
        reader.Feed(c.stream.data(), static_cast<int>(c.stream.size()));
        EXPECT_EQ(reader.Failure(), c.failure) << c.stream.size();
        EXPECT_EQ(recorder.body, *c.failure == '\0' ? "body" : "") << c.stream.size();
    }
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
    ASSERT_TRUE(server.Start({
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
    })) << server.Failure();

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

TEST(SchemeOf, Table) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://host/x", "http"},
        {"HTTP://host/x", "HTTP"},
        {"http:page.html", "http"},
        {"file:///etc/passwd", "file"},
        {"file:/etc/passwd", "file"},
        {"javascript:alert(1)", "javascript"},
        {"ftp://127.0.0.1/x", "ftp"},
        {"mailto:joe@host", "mailto"},
        {"svn+ssh://host", "svn+ssh"},
        {"localhost:8080", ""},
        {"localhost:8080/x", ""},
        {"host:81?q", ""},
        {"page.html", ""},
        {"/a:b", ""},
        {"./a:b", ""},
        {"//host/x", ""},
        {"1abc:x", ""},
        {"", ""},
    };
    for (const auto& [url, scheme] : cases)
        EXPECT_EQ(SchemeOf(url), scheme) << url;
    EXPECT_EQ(Abridged("abc", 3), "abc");
    EXPECT_EQ(Abridged("abcd", 3), "abc...");
}

// Takes whatever it is given and keeps only the count and the first bytes: a hostile peer's
// document must not fill the test's memory either.
class CountingSink : public QIODevice {
public:
    CountingSink() { open(QIODevice::WriteOnly); }
    qint64 count = 0;
    std::string start;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        if (start.size() < 64)
            start.append(data, static_cast<std::size_t>(std::min<qint64>(length, 64)));
        count += length;
        return length;
    }
};

// Counts a program timer's ticks and the longest time between two of them (or since the last).
class LoopWatch {
public:
    LoopWatch() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(20);
        clock_.start();
        last_ = 0;
    }
    int Ticks() const { return ticks_; }
    qint64 LongestGap() {
        Tick();
        --ticks_;
        return longest_;
    }

private:
    void Tick() {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
        ++ticks_;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    int ticks_ = 0;
};

TEST(THttpCli, HostilePeersEndWithinTheirBoundsAndTheLoopKeepsRunning) {
    ScriptedServer server;
    const std::string ok = "HTTP/1.0 200 OK\r\n";
    const auto raw = [](QJsonObject step) { return ScriptStep{"", 0, std::move(step)}; };
    ASSERT_TRUE(server.Start({
        {"/flood", {{ok}, raw({{"repeat", "X-Flood: 1234567890\r\n"}, {"times", 10000}}), {"\r\nbody"}}},
        {"/lines-for-ever", {{ok}, raw({{"stream", "X-More: x\r\n"}, {"seconds", 120}})}},
        {"/wide-lines",
         {{ok}, raw({{"repeat", "X-Wide: " + QString(4000, 'w') + "\r\n"}, {"times", 100}}), {"\r\n"}}},
        {"/line-without-end", {{ok + "X-Endless: "}, raw({{"stream", "e"}, {"seconds", 120}})}},
        {"/endless-body", {{ok + "\r\n"}, raw({{"stream", "b"}, {"seconds", 120}})}},
        {"/announced-huge", {{ok + "Content-Length: 999999999999\r\n\r\nabc"}}},
        {"/drip-body", {{ok + "\r\n"}, raw({{"stream", "d"}, {"interval", 0.2}, {"seconds", 60}})}},
        {"/drip-header", {raw({{"stream", "H"}, {"interval", 0.2}, {"seconds", 60}})}},
        {"/to-file", {{"HTTP/1.0 302 Found\r\nLocation: file:///etc/passwd\r\n\r\n"}}},
        {"/to-file-path", {{"HTTP/1.0 302 Found\r\nLocation: file:/etc/passwd\r\n\r\n"}}},
        {"/to-script", {{"HTTP/1.0 302 Found\r\nLocation: javascript:alert(1)\r\n\r\n"}}},
        {"/to-ftp", {{"HTTP/1.0 301 Moved\r\nLocation: ftp://127.0.0.1/pub/x\r\n\r\n"}}},
        {"/to-mail", {{"HTTP/1.0 301 Moved\r\nLocation: mailto:joe@127.0.0.1\r\n\r\n"}}},
    })) << server.Failure();

    const struct {
        const char* path;
        int timeout;        // ms
        std::int64_t limit; // MaxDocumentSize
        const char* failure;
        int seconds; // the longest the request may take, generously
    } cases[] = {
        {"/flood", 60000, 0, "404 The header has more than 256 lines", 30},
        {"/lines-for-ever", 60000, 0, "404 The header has more than 256 lines", 30},
        {"/wide-lines", 60000, 0, "404 The header is larger than 65536 bytes", 30},
        {"/line-without-end", 60000, 0, "404 HTTP line too long", 30},
        {"/endless-body", 60000, 4 << 20, "404 The document is larger than 4194304 bytes", 30},
        {"/announced-huge", 60000, 1 << 20, "404 The document is larger than 1048576 bytes", 30},
        // Without a size bound the time-out ends it, on time.
        {"/endless-body", 3000, 0, "404 Request timed out", 3 + 20},
        {"/drip-body", 2000, 0, "404 Request timed out", 2 + 20},
        {"/drip-header", 2000, 0, "404 Request timed out", 2 + 20},
        {"/to-file", 60000, 0, "404 Redirection to a non-http address refused: file:///etc/passwd", 30},
        {"/to-file-path", 60000, 0, "404 Redirection to a non-http address refused: file:/etc/passwd", 30},
        {"/to-script", 60000, 0, "404 Redirection to a non-http address refused: javascript:alert(1)", 30},
        {"/to-ftp", 60000, 0, "404 Redirection to a non-http address refused: ftp://127.0.0.1/pub/x", 30},
        {"/to-mail", 60000, 0, "404 Redirection to a non-http address refused: mailto:joe@127.0.0.1", 30},
    };
    THttpCli client;
    for (const auto& c : cases) {
        const std::size_t requestsBefore = server.Requests().size();
        client.RequestTimeout = c.timeout;
        client.MaxDocumentSize = c.limit;
        CountingSink sink;
        client.URL = server.Base() + c.path;
        client.ReceiveStream = &sink;
        LoopWatch watch;
        QElapsedTimer clock;
        clock.start();
        std::string failure;
        try {
            client.Get();
        } catch (const EHttpException& e) {
            failure = std::to_string(e.ErrorCode) + " " + e.what();
        }
        const qint64 elapsed = clock.elapsed();
        client.ReceiveStream = nullptr;
        EXPECT_EQ(failure, c.failure) << c.path;
        EXPECT_LT(elapsed, c.seconds * 1000) << c.path;
        if (c.timeout < 60000) {
            // Timers may fire a few per cent early.
            EXPECT_GE(elapsed, c.timeout * 9 / 10) << c.path;
        }
        // The program's timers kept firing throughout: no stall of seconds.
        if (elapsed > 500) {
            EXPECT_GT(watch.Ticks(), 0) << c.path;
        }
        EXPECT_LT(watch.LongestGap(), 3000) << c.path;
        if (c.limit > 0) {
            EXPECT_LE(sink.count, c.limit) << c.path;
        }
        EXPECT_EQ(client.State(), httpReady) << c.path;
        EXPECT_EQ(client.CtrlSocket().State(), wsClosed) << c.path;
        // A refused redirection asks nobody for anything more.
        EXPECT_TRUE(PumpUntil([&] { return server.Requests().size() >= requestsBefore + 1; })) << c.path;
        EXPECT_EQ(server.Requests().size(), requestsBefore + 1) << c.path;
    }
}

TEST(THttpCli, ASocksProxyThatClosesDuringItsGreetingEndsTheRequestOnce) {
    ScriptedServer proxy;
    // Reads the greeting, then closes.
    ASSERT_TRUE(proxy.Start({{"*", {}}})) << proxy.Failure();
    THttpCli client;
    int done = 0;
    client.OnRequestDone = [&](THttpCli*, THttpRequest, std::uint16_t) { ++done; };
    client.CtrlSocket().SetSocksServer("127.0.0.1");
    client.CtrlSocket().SetSocksPort(std::to_string(proxy.Port()));
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(GetInto(client, "http://127.0.0.1/x", received), "404 The connection closed while connecting");
    EXPECT_LT(clock.elapsed(), 30000);
    ASSERT_TRUE(PumpUntil([&] { return done > 0; }));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(proxy.Requests(), std::vector<std::string>{"\x05\x01\x00"s});
    EXPECT_EQ(client.CtrlSocket().State(), wsClosed);
}

TEST(THttpCli, AnInvalidPortIsNamed) {
    THttpCli client;
    for (const char* port : {"99999", "65536", "abc"}) {
        QByteArray received;
        EXPECT_EQ(GetInto(client, "http://127.0.0.1:" + std::string(port) + "/x", received),
                  "404 can't connect: invalid port \"" + std::string(port) + "\"")
            << port;
        EXPECT_EQ(client.State(), httpReady);
    }
}

TEST(THttpCli, EveryHeaderLineIsKeptOnce) {
    ScriptedServer server;
    std::string header = "HTTP/1.0 200 OK\r\n";
    for (int i = 0; i < 200; ++i)
        header += "X-Line-" + std::to_string(i) + ": " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(server.Start({{"/many", {{header + "\r\nbody"}}}})) << server.Failure();
    THttpCli client;
    int headerData = 0;
    client.OnHeaderData = [&](THttpCli* sender) {
        ++headerData;
        // The list grows by the line just read.
        EXPECT_EQ(static_cast<int>(sender->RcvdHeader().size()), headerData);
    };
    QByteArray received;
    EXPECT_EQ(GetInto(client, server.Base() + "/many", received), "");
    EXPECT_EQ(received.toStdString(), "body");
    ASSERT_EQ(client.RcvdHeader().size(), 201u);
    EXPECT_EQ(client.RcvdHeader()[0], "HTTP/1.0 200 OK");
    EXPECT_EQ(client.RcvdHeader()[200], "X-Line-199: 199");
    EXPECT_EQ(headerData, 201);
}

TEST(THttpCli, RelocationsTable) {
    ScriptedServer server;
    ASSERT_TRUE(server.Start(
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
        << server.Failure();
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
    ASSERT_TRUE(server.Start()) << server.Failure();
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
    ASSERT_TRUE(server.Start("  location = /old { return 301 /download/borvikpro/versions.txt; }\n"
                             "  location = /abs { return 302 http://127.0.0.1:$server_port/old; }\n"))
        << server.Failure();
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
