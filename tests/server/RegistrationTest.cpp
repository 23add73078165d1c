// POST /api/create_player.php: ids, idempotence, decoding, and every way a form is refused.
#include "ServerHarness.h"
#include "TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <regex>

using namespace servertest;

namespace {

// These tests post forms to a running server and check the answer against what was stored. The
// answer is plain text: a positive decimal id, or a negative code for a refused form. Stored
// players are checked in two ways, through the server's own store and by reading the database file
// over a second connection. The fixture gives each test a new database, a server and one client,
// so counts start from zero and ids can be compared within a test.
const std::string kUuid = "3f2b8c1e-9a4d-4e7b-8c2a-1d5e6f708192";
const std::string kOtherUuid = "a0b1c2d3-e4f5-4a6b-9c8d-7e6f5a4b3c2d";

struct StoredRow {
    std::string uuid, version, os, lang;
};

// The order of members matters. The path needs the directory, the server needs the path and the
// client needs the server's port; destruction runs the other way, so the client goes before the
// server and the directory goes last.
class Registration : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    std::string dbPath = dir.file("players.sqlite");
    TestServer server{dbPath};
    std::unique_ptr<httplib::Client> http = client(server.port());

    StoredRow row(std::int64_t id) {
        // Opened anew for each call and read-only, so the check sees what the server has written
        // to the file and cannot change it.
        SQLite::Database db(dbPath, SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT uuid, version, os, lang FROM players WHERE id = ?");
        query.bind(1, static_cast<int64_t>(id));
        // An unknown id gives four empty strings, which then fail the comparisons in the calling
        // test instead of throwing.
        if (!query.executeStep()) return {};
        return {query.getColumn(0).getString(), query.getColumn(1).getString(), query.getColumn(2).getString(),
                query.getColumn(3).getString()};
    }
};

TEST_F(Registration, NewPlayerGetsOnlyADecimalIdAndIsStored) {
    httplib::Result result = http->Post("/api/create_player.php", registrationBody(kUuid), kFormType);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    // The whole body must match, so a line break or a leading zero fails. The ASSERT also protects
    // stoll below, which throws on text that is not a number.
    ASSERT_TRUE(std::regex_match(result->body, std::regex("[1-9][0-9]*"))) << result->body;

    std::int64_t id = std::stoll(result->body);
    EXPECT_EQ(server.store().findPlayer(kUuid), id);
    StoredRow stored = row(id);
    EXPECT_EQ(stored.uuid, kUuid);
    EXPECT_EQ(stored.version, "1.0.0");
    EXPECT_EQ(stored.os, "Android");
    EXPECT_EQ(stored.lang, "ja");
}

TEST_F(Registration, SameUuidAnswersTheFirstIdAndRetriesUseUpNoIds) {
    std::string first = registerPlayer(*http, kUuid);
    EXPECT_EQ(registerPlayer(*http, kUuid), first);
    // A uuid compares regardless of case, and a later version does not make a new player.
    std::string upper = kUuid;
    // toupper needs a value in the range of unsigned char, hence the inner cast; the outer one
    // turns its int result back into a char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(post(*http, "/api/create_player.php", registrationBody(upper, "2.0.0", "iPhone", "en")), first);

    std::string second = registerPlayer(*http, kOtherUuid);
    // Two repeated registrations lie between the first and second player, so a server that spent
    // an id on each attempt would leave a gap here.
    EXPECT_EQ(std::stoll(second), std::stoll(first) + 1);
    EXPECT_EQ(server.store().playerCount(), 2);
    // The repeat was sent with version 2.0.0, so this shows that the first row is kept and not
    // overwritten.
    EXPECT_EQ(row(std::stoll(first)).version, "1.0.0");
}

TEST_F(Registration, StoresFieldValuesDecoded) {
    struct Case {
        std::string version, os, lang;  // as sent
        StoredRow expected;             // uuid unused
    };
    // An escaped plus stays a plus, while a bare plus becomes a space. The last case sits exactly
    // on the limits of 32, 32 and 16 bytes; one byte more is refused in the test of bad forms.
    const Case cases[] = {
        {"", "Android", "ja", {"", "", "Android", "ja"}},  // a host without a version
        {"1.2.3", "iPad", "other", {"", "1.2.3", "iPad", "other"}},
        {"1.0%2Bbeta", "Android", "zh", {"", "1.0+beta", "Android", "zh"}},
        {"1.0+beta", "Android", "ja", {"", "1.0 beta", "Android", "ja"}},
        {"%E6%97%A5%E6%9C%AC", "%E7%AB%AF%E6%9C%AB", "ja", {"", "日本", "端末", "ja"}},
        {std::string(32, '9'), std::string(32, 'o'), std::string(16, 'l'),
         {"", std::string(32, '9'), std::string(32, 'o'), std::string(16, 'l')}},
    };
    std::mt19937_64 random(7);
    for (const Case& c : cases) {
        // Each case needs its own uuid. With a repeated one the server would answer the earlier
        // id, and the row read back would hold the earlier values.
        std::string uuid = randomUuid(random);
        std::string reply = post(*http, "/api/create_player.php", registrationBody(uuid, c.version, c.os, c.lang));
        ASSERT_TRUE(std::regex_match(reply, std::regex("[1-9][0-9]*"))) << c.version << " -> " << reply;
        StoredRow stored = row(std::stoll(reply));
        EXPECT_EQ(stored.uuid, uuid);
        EXPECT_EQ(stored.version, c.expected.version);
        EXPECT_EQ(stored.os, c.expected.os);
        EXPECT_EQ(stored.lang, c.expected.lang);
    }
}

TEST_F(Registration, RefusesBadFormsWithTheirCodeAndStoresNothing) {
    // The uuid pair and the other fields are kept apart so that a case can spoil, repeat or leave
    // out one part while the others stay valid.
    const std::string u = "uuid=" + kUuid;
    const std::string rest = "&version=1.0.0&os=Android&lang=ja";
    struct Case {
        const char* what;
        std::string body;
        // The defaults describe the common case, so most -1 entries give just a name and a body.
        // An entry that expects another code has to spell out the content type and path as well,
        // because the fields are filled in order.
        std::string contentType = kFormType;
        std::string path = "/api/create_player.php";
        const char* expected = "-1";
    };
    // Several wrong uuids still have 36 characters, such as the one in braces, so a length check
    // alone would accept them. Field limits count decoded bytes and not characters: six characters
    // of three bytes each make 18, which is over the 16 allowed for lang.
    const Case cases[] = {
        // -1: not one complete form
        {"empty body", ""},
        {"uuid missing", "version=1.0.0&os=Android&lang=ja"},
        {"lang missing", u + "&version=1.0.0&os=Android"},
        {"uuid twice", u + rest + "&uuid=" + kOtherUuid},
        {"same uuid twice", u + "&" + u + rest},
        {"uuid twice, once escaped", u + rest + "&%75uid=" + kUuid},
        {"os twice", u + rest + "&os=Android"},
        {"pair without =", u + rest + "&debug"},
        {"empty key", u + rest + "&=x"},
        {"second = in a pair", u + "&version=1=0&os=Android&lang=ja"},
        {"empty pair", u + "&&version=1.0.0&os=Android&lang=ja"},
        {"trailing &", u + rest + "&"},
        {"bad escape", u + "&version=1%zz&os=Android&lang=ja"},
        {"cut escape", u + rest + "%4"},
        {"text/plain", u + rest, "text/plain"},
        {"multipart",
         "--x\r\nContent-Disposition: form-data; name=\"uuid\"\r\n\r\n" + kUuid + "\r\n--x\r\n"
         "Content-Disposition: form-data; name=\"version\"\r\n\r\n1\r\n--x\r\n"
         "Content-Disposition: form-data; name=\"os\"\r\n\r\nAndroid\r\n--x\r\n"
         "Content-Disposition: form-data; name=\"lang\"\r\n\r\nja\r\n--x--\r\n",
         "multipart/form-data; boundary=x"},
        {"json", "{\"uuid\":\"" + kUuid + "\"}", "application/json"},
        {"fields in the query", "", kFormType, "/api/create_player.php?" + u + rest},
        {"one field in the query", "version=1.0.0&os=Android&lang=ja", kFormType, "/api/create_player.php?" + u},
        // -2: uuid not in the standard form
        {"empty uuid", "uuid=" + rest, kFormType, "/api/create_player.php", "-2"},
        {"uuid 35 characters", u.substr(0, u.size() - 1) + rest, kFormType, "/api/create_player.php", "-2"},
        {"uuid 37 characters", u + "0" + rest, kFormType, "/api/create_player.php", "-2"},
        {"uuid without hyphens", "uuid=3f2b8c1e09a404e7b08c2a01d5e6f708192" + rest, kFormType,
         "/api/create_player.php", "-2"},
        {"uuid hyphen moved", "uuid=3f2b8c1e9-a4d-4e7b-8c2a-1d5e6f708192" + rest, kFormType,
         "/api/create_player.php", "-2"},
        {"uuid not hex", "uuid=3f2b8c1e-9a4d-4e7b-8c2a-1d5e6f70819g" + rest, kFormType, "/api/create_player.php",
         "-2"},
        {"uuid in braces", "uuid={3f2b8c1e-9a4d-4e7b-8c2a-1d5e6f7081}" + rest, kFormType,
         "/api/create_player.php", "-2"},
        {"uuid not UTF-8", "uuid=3f2b8c1e-9a4d-4e7b-8c2a-1d5e6f7081%FF" + rest, kFormType,
         "/api/create_player.php", "-2"},
        // -3: a field over its limit or not clean UTF-8 text
        {"version 33 bytes", u + "&version=" + std::string(33, '1') + "&os=Android&lang=ja", kFormType,
         "/api/create_player.php", "-3"},
        {"os 33 bytes", u + "&version=1&os=" + std::string(33, 'A') + "&lang=ja", kFormType,
         "/api/create_player.php", "-3"},
        {"lang 17 bytes", u + "&version=1&os=Android&lang=" + std::string(17, 'j'), kFormType,
         "/api/create_player.php", "-3"},
        {"lang over its limit once decoded", u + "&version=1&os=Android&lang=%E6%97%A5%E6%97%A5%E6%97%A5%E6%97%A5%E6%97%A5%E6%97%A5", kFormType,
         "/api/create_player.php", "-3"},
        {"broken sequence", u + "&version=%C3%28&os=Android&lang=ja", kFormType, "/api/create_player.php", "-3"},
        {"overlong slash", u + "&version=%C0%AF&os=Android&lang=ja", kFormType, "/api/create_player.php", "-3"},
        {"surrogate", u + "&version=1&os=%ED%A0%80&lang=ja", kFormType, "/api/create_player.php", "-3"},
        {"beyond U+10FFFF", u + "&version=1&os=Android&lang=%F4%90%80%80", kFormType, "/api/create_player.php",
         "-3"},
        {"cut sequence", u + "&version=1&os=Android&lang=%E6%97", kFormType, "/api/create_player.php", "-3"},
        {"raw latin-1 byte", u + "&version=1\xE9&os=Android&lang=ja", kFormType, "/api/create_player.php", "-3"},
        {"line break", u + "&version=1%0A2&os=Android&lang=ja", kFormType, "/api/create_player.php", "-3"},
        {"NUL", u + "&version=1&os=Android%00&lang=ja", kFormType, "/api/create_player.php", "-3"},
    };
    for (const Case& c : cases) {
        httplib::Result result = http->Post(c.path.c_str(), c.body, c.contentType.c_str());
        ASSERT_TRUE(result) << c.what;
        // A refused form is still a successful HTTP exchange; the refusal is carried by the body
        // alone.
        EXPECT_EQ(result->status, 200) << c.what;
        EXPECT_EQ(result->body, c.expected) << c.what;
    }
    // Counted after all cases, so a form that was answered with an error code but stored anyway is
    // caught as well.
    EXPECT_EQ(server.store().playerCount(), 0);
    // The same connection still registers afterwards.
    EXPECT_NE(registerPlayer(*http, kUuid).front(), '-');
}

}  // namespace
