// The data-access base: one connection per object, every failure logged and contained, and
// the placement of the two database files.
#include <filesystem>
#include <fstream>

#include <SQLiteCpp/Database.h>

#include "DatabaseUtils.h"
#include "PlayerState.h"
#include "SaveDataDaoBase.h"
#include "StaticDataDaoBase.h"
#include "Text.h"
#include "dao_support.h"

namespace {

using data_tests::LogCapture;
using data_tests::WritableDirTest;
using testing_support::FixtureDatabase;

// Texts through the base's shared operations.
class ProbeTextsDao : public StaticDataDaoBase<Text> {
public:
    // Columns are read by position, so each SELECT in this class has to list code first and
    // sentence second.
    void setAllValue(Text& entity, SQLite::Statement& statement) override {
        entity.set_code(statement.getColumn(0).getString());
        entity.set_sentence(statement.getColumn(1).getString());
    }
    void one(Text& text, const std::string& code) {
        selectOne(text, "SELECT code, sentence FROM texts WHERE code = ?", code);
    }
    std::vector<Text> all() { return selectAll("SELECT code, sentence FROM texts ORDER BY code"); }
    // Builds one question mark per code, so three codes give IN (?,?,?). The answer follows the
    // ORDER BY, not the order of the argument, and a code without a row is simply absent.
    std::vector<Text> in(const std::vector<std::string>& codes) {
        std::vector<Text> texts;
        guarded([&](SQLite::Database& db) {
            SQLite::Statement statement(db, "SELECT code, sentence FROM texts WHERE code IN (" +
                                                Qel::DatabaseUtils::generatePlaceHolder(codes.size()) + ") order by code");
            // SQLite numbers its parameters from 1 while the vector starts at 0: codes[0] goes to
            // parameter 1.
            for (size_t i = 0; i < codes.size(); ++i) statement.bind(static_cast<int>(i + 1), codes[i]);
            while (statement.executeStep()) {
                texts.emplace_back();
                setAllValue(texts.back(), statement);
            }
        });
        return texts;
    }
    // Tries an UPDATE on the content connection. The result is false when guarded contained a
    // failure, which is what the read-only test relies on.
    bool write(const std::string& code) {
        return guarded([&](SQLite::Database& db) {
            SQLite::Statement update(db, "UPDATE texts SET sentence = 'x' WHERE code = ?");
            update.bind(1, code);
            update.exec();
        });
    }
};

// Borrows Text as a plain carrier for rows of meats, so no entity of the game takes part in these
// tests.
class ProbeSaveDao : public SaveDataDaoBase<Text> {
public:
    void setAllValue(Text& entity, SQLite::Statement& statement) override {
        entity.set_code(statement.getColumn(0).getString());
        // The enable flag travels in the sequence field: wherever a test reads get_sequence() of a
        // meat, it is looking at enable.
        entity.set_sequence(statement.getColumn(1).getInt());
    }
    // Success is any result of save that is not negative, so an UPDATE that matches no row still
    // counts as done.
    bool setEnable(const std::string& code, int enable) {
        return save([&](Qel::SaveWriter& writer) {
                   // The row is named by table, key column and key, apart from the SQL. The values
                   // follow the order of the question marks: enable first, then code.
                   writer.replace(Qel::SaveRows::row("meats", "code", code), "UPDATE meats SET enable = ? WHERE code = ?",
                                  {enable, code});
               }) >= 0;
    }
    // Names the whole table as what is read. Ordering by code makes at(0) in the tests a definite
    // row.
    std::vector<Text> meats() {
        return selectAll(Qel::SaveRows::whole("meats"), "SELECT code, enable FROM meats ORDER BY code");
    }
};

// Inserted as b, a, c on purpose of order: sorted by code the sentences come out as ay, bee, sea,
// so a query that lost its ORDER BY would show.
const char* const TEXT_ROWS =
    "INSERT INTO texts (code, collective, sequence, sentence) VALUES"
    " ('b', 'g', 1, 'bee'), ('a', 'g', 2, 'ay'), ('c', 'g', 3, 'sea');";

TEST(DaoPlaceHolder, JoinsQuestionMarks) {
    const std::pair<unsigned long, std::string> cases[] = {{0, ""}, {1, "?"}, {3, "?,?,?"}};
    for (const auto& [count, expected] : cases) EXPECT_EQ(Qel::DatabaseUtils::generatePlaceHolder(count), expected);
}

class DaoBaseTest : public WritableDirTest {};

TEST_F(DaoBaseTest, MovedPathsAreTheWritableDirectoryAndTheFileName) {
    // The file name is appended directly, so the writable path has to end in a separator. Tests
    // that move it elsewhere add the "/" themselves.
    EXPECT_EQ(Qel::DatabaseUtils::getMovedSaveDataPath(), dir.path() + "save_data.sqlite");
    EXPECT_EQ(Qel::DatabaseUtils::getMovedStaticDataPath(), dir.path() + "static_data.sqlite");
}

TEST_F(DaoBaseTest, MissingRowLogsOnceAndLeavesTheEntity) {
    makeStaticDatabase(TEXT_ROWS);
    LogCapture log;
    Text text;
    // The entity is filled beforehand, so that clearing it or writing it halfway would be noticed
    // as well as overwriting it.
    text.set_code("kept");
    text.set_sentence("as it was");
    ProbeTextsDao().one(text, "zzz");
    EXPECT_EQ(text.get_code(), "kept");
    EXPECT_EQ(text.get_sentence(), "as it was");
    EXPECT_EQ(log.count("exception: "), 1);
}

TEST_F(DaoBaseTest, MultiRowQueries) {
    makeStaticDatabase();
    LogCapture log;
    EXPECT_TRUE(ProbeTextsDao().all().empty());
    EXPECT_TRUE(ProbeTextsDao().in({}).empty());  // an empty IN list matches nothing
    // Finding no rows is an ordinary answer for a query of many rows and logs nothing, whereas the
    // query for one row logs a missing row as an exception.
    EXPECT_TRUE(log.lines().empty());

    FixtureDatabase::exec(Qel::DatabaseUtils::getMovedStaticDataPath(), TEXT_ROWS);
    const auto all = ProbeTextsDao().all();
    // An ASSERT, because the lines below index the vector and must not run when it is shorter.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].get_sentence(), "ay");
    EXPECT_EQ(all[2].get_sentence(), "sea");
}

TEST_F(DaoBaseTest, PlaceHoldersBindAnInList) {
    makeStaticDatabase(TEXT_ROWS);
    // Asked for as c, a, z: two rows come back, a before c, and z, which has no row, is left out
    // without an error.
    const auto texts = ProbeTextsDao().in({"c", "a", "z"});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].get_sentence(), "ay");
    EXPECT_EQ(texts[1].get_sentence(), "sea");
}

TEST_F(DaoBaseTest, ContentDatabaseIsReadOnly) {
    makeStaticDatabase(TEXT_ROWS);
    LogCapture log;
    // The key exists, so a write that was let through would turn "ay" into "x" and the read below
    // would show it.
    EXPECT_FALSE(ProbeTextsDao().write("a"));
    EXPECT_EQ(log.count("exception: "), 1);
    Text text;
    ProbeTextsDao().one(text, "a");
    EXPECT_EQ(text.get_sentence(), "ay");
}

TEST_F(DaoBaseTest, UpdateOfAMissingKeyChangesNothingSilently) {
    makeSaveDatabase("INSERT INTO meats (code, enable) VALUES ('001', 0);");
    LogCapture log;
    EXPECT_TRUE(ProbeSaveDao().setEnable("999", 1));
    EXPECT_TRUE(ProbeSaveDao().setEnable("001", 1));
    EXPECT_TRUE(log.lines().empty());
    const auto meats = ProbeSaveDao().meats();
    // Still one row: updating the unknown key 999 did not insert it.
    ASSERT_EQ(meats.size(), 1u);
    EXPECT_EQ(meats[0].get_sequence(), 1);
}

// A file that cannot be opened is a failed operation, not the end of the program, and the
// save database is never created by opening it.
TEST_F(DaoBaseTest, UnopenableFileIsLoggedAndNothingHappens) {
    // No fixture is created in this test, so neither database file exists when the DAOs try to
    // open them.
    LogCapture log;
    ProbeSaveDao save;
    EXPECT_FALSE(save.setEnable("001", 1));
    EXPECT_TRUE(save.meats().empty());
    Text text;
    text.set_sentence("untouched");
    ProbeTextsDao().one(text, "a");
    EXPECT_EQ(text.get_sentence(), "untouched");
    // The three are setEnable and meats on the save database, and one on the content database. The
    // single save object fails anew at its second operation.
    EXPECT_EQ(log.count("exception: "), 3);  // one per connection that failed to open
    EXPECT_FALSE(std::filesystem::exists(Qel::DatabaseUtils::getMovedSaveDataPath()));
    EXPECT_FALSE(std::filesystem::exists(Qel::DatabaseUtils::getMovedStaticDataPath()));
}

TEST_F(DaoBaseTest, GarbageFileIsLoggedAndNothingHappens) {
    // Here the file exists, unlike in the test above, so what fails is reading it as a database.
    std::ofstream(Qel::DatabaseUtils::getMovedSaveDataPath()) << "not a database at all, just some text";
    LogCapture log;
    EXPECT_TRUE(ProbeSaveDao().meats().empty());
    EXPECT_FALSE(ProbeSaveDao().setEnable("001", 1));
    EXPECT_GE(log.count("exception: "), 2);
}

// Placement of the two files between a packaged resource folder and the writable directory.
class DatabasePlacementTest : public WritableDirTest {
protected:
    void SetUp() override {
        // The base resets FileUtils and sets the writable path, so it has to run before the
        // resource root is set.
        WritableDirTest::SetUp();
        std::filesystem::create_directory(resources);
        engine::FileUtils::getInstance()->setResourceRoot(resources);
        FixtureDatabase::create(resources + "/save_data.sqlite", "save",
                                "INSERT INTO meats (code, enable) VALUES ('001', 0);");
        FixtureDatabase::create(resources + "/static_data.sqlite", "static",
                                "INSERT INTO texts (code, sentence) VALUES ('k', 'first build');");
    }
    // Goes through the game's own Text, not the probe DAO: constructing it with a code has to load
    // that row from the moved content database.
    std::string sentence() {
        Text text("k");
        return text.get_sentence();
    }
    // The initialiser uses dir, which belongs to the base class and is therefore already
    // constructed. SetUp creates the folder itself.
    const std::string resources = dir.file("packaged");
};

TEST_F(DatabasePlacementTest, FirstAndSecondLaunch) {
    EXPECT_EQ(Qel::DatabaseUtils::getResourcesSaveDataPath(), resources + "/save_data.sqlite");
    EXPECT_EQ(Qel::DatabaseUtils::getResourcesStaticDataPath(), resources + "/static_data.sqlite");
    EXPECT_FALSE(Qel::DatabaseUtils::isExistMovedResourcesSaveData());
    ASSERT_TRUE(Qel::DatabaseUtils::initDatabases());
    EXPECT_TRUE(Qel::DatabaseUtils::isExistMovedResourcesSaveData());
    // The packaged fixture holds a meats row but no player row, so a save file can exist while the
    // player's state does not.
    EXPECT_FALSE(Qel::DatabaseUtils::isExistPlayerStateSaveData());
    EXPECT_EQ(sentence(), "first build");

    // Progress made during the first run, then a new build with new content.
    ProbeSaveDao().setEnable("001", 1);
    FixtureDatabase::exec(resources + "/static_data.sqlite", "UPDATE texts SET sentence = 'second build';");
    // The packaged save gets a value of its own, 7, so the check below can tell the sources apart:
    // 1 is the player's progress, 7 would be a fresh copy from the package, 0 the first build's
    // row.
    FixtureDatabase::exec(resources + "/save_data.sqlite", "UPDATE meats SET enable = 7;");

    ASSERT_TRUE(Qel::DatabaseUtils::initDatabases());
    EXPECT_EQ(ProbeSaveDao().meats().at(0).get_sequence(), 1);  // progress kept
    EXPECT_EQ(sentence(), "second build");                       // content replaced
}

TEST_F(DatabasePlacementTest, FailedCopyIsReported) {
    std::filesystem::remove(resources + "/static_data.sqlite");
    LogCapture log;
    EXPECT_FALSE(Qel::DatabaseUtils::initDatabases());
    EXPECT_FALSE(std::filesystem::exists(Qel::DatabaseUtils::getMovedStaticDataPath()));

    // An existing save is kept and needs no copy, so it is removed to make the second call depend
    // on the packaged one. Removing a file that is not there is no error, so this holds whether or
    // not the first call had placed it.
    std::filesystem::remove(Qel::DatabaseUtils::getMovedSaveDataPath());
    std::filesystem::remove(resources + "/save_data.sqlite");
    EXPECT_FALSE(Qel::DatabaseUtils::initDatabases());
    EXPECT_FALSE(Qel::DatabaseUtils::isExistMovedResourcesSaveData());
}

TEST_F(DatabasePlacementTest, TheShippedSaveDatabaseHoldsNoPlayerRow) {
    // Replaces the fixture folder with the game's real resources, so this checks the shipped file
    // itself and not a test database.
    engine::FileUtils::getInstance()->setResourceRoot(GAME_RESOURCE_DIR);
    ASSERT_TRUE(Qel::DatabaseUtils::initDatabases());
    EXPECT_FALSE(Qel::DatabaseUtils::isExistPlayerStateSaveData());
}

// What a kill in the middle of a transaction leaves in the folder `into`: the half-written
// save (its meats' enable set to 5, a table "filler" added) with its journal.
void leaveHotJournal(const std::string& path, const std::string& into) {
    // The folder has to be new to this call, since copy_file throws when its target already
    // exists.
    std::filesystem::create_directory(into);
    SQLite::Database db(path, SQLite::OPEN_READWRITE);
    // With a cache of one page SQLite has to spill changed pages into the file before the commit.
    // That is what makes the file half-written while the transaction is still open.
    db.exec("PRAGMA cache_size = 1; BEGIN; UPDATE meats SET enable = 5;");
    db.exec("CREATE TABLE filler(x); INSERT INTO filler SELECT zeroblob(4000) FROM meats;");
    // Each round doubles the table: from the fixture's one meat, 1 row becomes 64 after six
    // rounds, about 256,000 bytes, far more than the cache holds.
    for (int i = 0; i < 6; ++i) db.exec("INSERT INTO filler SELECT zeroblob(4000) FROM filler;");
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(std::filesystem::exists(path + "-journal"));
    // Both files are copied while the transaction is open, because the rollback below restores the
    // file and removes its journal. No connection holds a lock on the copy, so SQLite will treat
    // the copied journal as a crash's.
    std::filesystem::copy_file(path, into + "/save_data.sqlite");
    std::filesystem::copy_file(path + "-journal", into + "/save_data.sqlite-journal");
    db.exec("ROLLBACK;");
}

// The boot's look at the save database: only real damage counts, and a save that may be
// sound (locked, or with a crash's journal beside it) is never taken for damaged.
TEST_F(DatabasePlacementTest, SaveDataCheckTellsDamageFromLocksAndJournals) {
    using State = Qel::DatabaseUtils::SaveDataState;
    ASSERT_TRUE(Qel::DatabaseUtils::initDatabases());
    const std::string path = Qel::DatabaseUtils::getMovedSaveDataPath();
    std::string reason;
    EXPECT_EQ(Qel::DatabaseUtils::checkMovedSaveData(&reason), State::SOUND);
    EXPECT_EQ(reason, "ok");

    {
        // Another connection holds the file: it may be sound, so it is left alone.
        SQLite::Database other(path, SQLite::OPEN_READWRITE);
        // An exclusive lock shuts out readers too, so the check cannot even look at the contents.
        other.exec("BEGIN EXCLUSIVE;");
        EXPECT_EQ(Qel::DatabaseUtils::checkMovedSaveData(&reason), State::UNCHECKED);
        EXPECT_NE(reason.find("locked"), std::string::npos) << reason;
        other.exec("ROLLBACK;");
    }

    // A crash in the middle of a transaction leaves a hot journal: rolled back, not damage.
    const std::string copy = dir.file("hot");
    leaveHotJournal(path, copy);
    // The check finds the save through the writable path, so pointing that at the folder makes it
    // examine the copy. The path is set back further down, before the original file is used again.
    engine::FileUtils::getInstance()->setWritablePath(copy + "/");
    EXPECT_EQ(Qel::DatabaseUtils::checkMovedSaveData(&reason), State::SOUND) << reason;
    // The check read copies; the game's first read rolls the change in flight back.
    EXPECT_TRUE(std::filesystem::exists(copy + "/save_data.sqlite-journal"));
    EXPECT_FALSE(std::filesystem::exists(copy + "/save_data.sqlite.check"));
    // The half-written file says 5; reading 0 shows that SQLite played the journal back before the
    // DAO saw the row.
    EXPECT_EQ(ProbeSaveDao().meats().at(0).get_sequence(), 0);
    EXPECT_FALSE(std::filesystem::exists(copy + "/save_data.sqlite-journal"));
    engine::FileUtils::getInstance()->setWritablePath(dir.path());

    FixtureDatabase::exec(path, "DROP TABLE deployed_meats; DROP TABLE mens;");
    EXPECT_EQ(Qel::DatabaseUtils::checkMovedSaveData(&reason), State::DAMAGED);
    // The tables are listed in another order than they were dropped in, so the order of this text
    // does not depend on the damage.
    EXPECT_EQ(reason, "missing tables: mens, deployed_meats");

    std::ofstream(path, std::ios::trunc) << std::string(4096, 'x');
    EXPECT_EQ(Qel::DatabaseUtils::checkMovedSaveData(&reason), State::DAMAGED);
    EXPECT_NE(reason.find("file is not a database"), std::string::npos) << reason;
}

// A crash's journal beside a save whose index is damaged: the check mends a copy first, and
// only then the file itself, whose journal is played back before its index is rebuilt.
TEST_F(DatabasePlacementTest, AnIndexIsRebuiltInTheFileOnlyAfterItsJournalIsPlayedBack) {
    ASSERT_TRUE(Qel::DatabaseUtils::initDatabases());
    const std::string path = Qel::DatabaseUtils::getMovedSaveDataPath();
    const std::string hot = dir.file("hot");
    // The root page is where SQLite keeps the index of the meats key; with one entry the index is
    // that single page. The temporary connection closes at the end of this statement, before the
    // next transaction begins.
    const int64_t index =
        SQLite::Database(path)
            .execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_meats_1'")
            .getInt64();
    leaveHotJournal(path, hot);
    // The index's one entry names another key ("000"); the transaction in flight never
    // touched the index.
    {
        // Opening for both reading and writing keeps the contents; writing alone would truncate
        // the file. The block closes the stream, so the changed byte is in the file before the
        // check runs.
        std::fstream file(hot + "/save_data.sqlite", std::ios::binary | std::ios::in | std::ios::out);
        // Pages count from 1, so page n ends at byte n * 4096 - 1; page 5, for example, ends at
        // 20479. SQLite fills a page from its end, and row id 1 takes no bytes of its own in the
        // entry, so the last byte is the last character of the key "001".
        file.seekg(index * 4096 - 1);
        // Stops the test if the layout differs, before some unrelated byte is overwritten. Reading
        // moves the position on by one, hence the second seek.
        ASSERT_EQ(static_cast<char>(file.get()), '1');
        file.seekp(index * 4096 - 1);
        file.put('0');
    }
    engine::FileUtils::getInstance()->setWritablePath(hot + "/");
    std::string reason;
    EXPECT_EQ(Qel::DatabaseUtils::checkMovedSaveData(&reason), Qel::DatabaseUtils::SaveDataState::SOUND);
    EXPECT_EQ(reason, "mended: indexes rebuilt (row 1 missing from index sqlite_autoindex_meats_1)");
    // In the test above a sound copy left the file and its journal untouched. Here the file itself
    // needed mending, so its journal has been used up.
    EXPECT_FALSE(std::filesystem::exists(hot + "/save_data.sqlite-journal"));
    EXPECT_FALSE(std::filesystem::exists(hot + "/save_data.sqlite.check"));
    {
        SQLite::Database db(hot + "/save_data.sqlite", SQLite::OPEN_READONLY);
        EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
        // No filler table and enable at 0 show that the interrupted transaction was undone; a
        // rebuild that kept the half-written pages would leave the table and the value 5.
        EXPECT_EQ(db.execAndGet("SELECT count(*) FROM sqlite_master WHERE name = 'filler'").getInt(), 0);
        EXPECT_EQ(db.execAndGet("SELECT enable FROM meats WHERE code = '001'").getInt(), 0);
    }
    // A second check says plain "ok" and not "mended", so the repair reached the file and not just
    // the copy the check works on.
    EXPECT_EQ(Qel::DatabaseUtils::checkMovedSaveData(&reason), Qel::DatabaseUtils::SaveDataState::SOUND);
    EXPECT_EQ(reason, "ok");
    engine::FileUtils::getInstance()->setWritablePath(dir.path());
}

// Sound pages may still hold a table that lost or renamed a column the game reads: every
// column of the shipped save must be there, in any case of letters; more are allowed.
TEST_F(DatabasePlacementTest, SaveDataCheckComparesTheColumnsWithTheShippedSave) {
    using State = Qel::DatabaseUtils::SaveDataState;
    struct Case {
        const char* what;
        const char* change;
        State state;
        // Compared as a whole, so the wording and the order of the names count. In the last case
        // challenges is changed first, yet mens is reported first.
        const char* reason;
    };
    const Case cases[] = {
        {"a column added", "ALTER TABLE meats ADD COLUMN later INTEGER NOT NULL DEFAULT 0;", State::SOUND, "ok"},
        {"a column's letters in capitals", "ALTER TABLE meats RENAME COLUMN prey_count TO Prey_Count;", State::SOUND,
         "ok"},
        {"a column renamed", "ALTER TABLE girls RENAME COLUMN evolution_count TO evolution_cnt;", State::DAMAGED,
         "missing columns: girls.evolution_count"},
        {"columns dropped in two tables",
         "ALTER TABLE challenges DROP COLUMN success_count; ALTER TABLE mens DROP COLUMN fail_count;", State::DAMAGED,
         "missing columns: mens.fail_count, challenges.success_count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // initDatabases keeps a save that is already there, so without this removal each case
        // would start from the previous one's altered tables.
        std::filesystem::remove(Qel::DatabaseUtils::getMovedSaveDataPath());
        ASSERT_TRUE(Qel::DatabaseUtils::initDatabases());
        FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(), c.change);
        std::string reason;
        EXPECT_EQ(Qel::DatabaseUtils::checkMovedSaveData(&reason), c.state);
        EXPECT_EQ(reason, c.reason);
    }
}

TEST_F(DatabasePlacementTest, SettingAsideTakesTheFirstFreeNameAndTheJournal) {
    ASSERT_TRUE(Qel::DatabaseUtils::initDatabases());
    const std::string path = Qel::DatabaseUtils::getMovedSaveDataPath();
    // Each number is taken in a different way: 1 by a file, 2 by a journal alone, 3 by a folder. A
    // name is free only when neither it nor its journal name is in use, which makes 4 the first.
    std::ofstream(path + ".damaged-1") << "older";
    std::ofstream(path + ".damaged-2-journal") << "older journal";
    std::filesystem::create_directory(path + ".damaged-3");  // a folder takes its name too
    std::ofstream(path + "-journal") << "journal";
    EXPECT_EQ(Qel::DatabaseUtils::setAsideMovedSaveData(), path + ".damaged-4");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged-4-journal"));
    EXPECT_TRUE(std::filesystem::is_directory(path + ".damaged-3"));
    // Five bytes is the length of "older": the save set aside earlier was not overwritten.
    EXPECT_EQ(std::filesystem::file_size(path + ".damaged-1"), 5u);
    // Nothing to move: no new name is claimed.
    EXPECT_EQ(Qel::DatabaseUtils::setAsideMovedSaveData(), "");
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged-5"));
}

}  // namespace
