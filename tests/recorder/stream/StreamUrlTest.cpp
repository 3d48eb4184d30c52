// Which addresses the stream source takes, before anything connects.
#include "sources/stream/StreamUrl.h"
#include "sources/stream/StreamSourceFactory.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

struct Address {
    std::string address;
    bool accepted;
};

TEST(StreamUrl, TakesOnlyHttpAndHttpsAddresses) {
    const Address cases[] = {
        {"url:http://radio.example/live.mp3", true},
        {"url:https://radio.example:8443/live?format=aac#x", true},
        {"url:HTTPS://user:secret@radio.example/hls/master.m3u8", true},
        {"url:http://[::1]:8000/stream", true},
        {"url:file:///etc/passwd", false},
        {"url:pipe:0", false},
        {"url:concat:http://radio.example/a.mp3|http://radio.example/b.mp3", false},
        {"url:data:audio/mpeg;base64,AAAA", false},
        {"url:crypto+http://radio.example/seg.ts", false},
        {"url:ftp://radio.example/live.mp3", false},
        {"url:rtmp://radio.example/live", false},
        {"url:tcp://127.0.0.1:80", false},
        {"url:/var/lib/recording.mp3", false},
        {"url:radio.example/live.mp3", false},
        {"url:http:/radio.example/live.mp3", false},
        {"url:http://:8000/live.mp3", false},
        {"url:http://radio.example:0/live.mp3", false},
        {"url:http://radio.example:65536/live.mp3", false},
        {"url:http://radio.example:80x/live.mp3", false},
        {"url:http://[::1/live.mp3", false},
        {"url:http://radio.example/live.mp3\r\nX-Injected: 1", false},
        {"url:http://radio.example/live stream.mp3", false},
        {"url:http://radio.example/" + std::string(4000, 'a'), false},
        {"url:", false},
        {"http://radio.example/live.mp3", false},
        {"soapy:driver=rtlsdr", false},
    };
    for (const Address& c : cases) {
        SourceError error;
        const std::unique_ptr<AudioSource> source = makeStreamSource(c.address, error);
        EXPECT_EQ(source != nullptr, c.accepted) << c.address << " → " << error.text;
        if (source) {
            EXPECT_STREQ(source->kind(), "stream");
        } else {
            EXPECT_EQ(error.key, "bad-url") << c.address;
            EXPECT_FALSE(error.text.empty()) << c.address;
        }
    }
}

TEST(StreamUrl, RefusalNamesTheSchemeAndHidesControlCharacters) {
    SourceError error;
    EXPECT_FALSE(StreamUrl::check("file:///etc/passwd", error));
    EXPECT_NE(error.text.find("\"file:\""), std::string::npos) << error.text;
    EXPECT_FALSE(StreamUrl::check("http://a.example/\x1b[2J", error));
    EXPECT_EQ(error.text.find('\x1b'), std::string::npos);
}

} // namespace
} // namespace velto
