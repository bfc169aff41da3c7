#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "platform/sqlserver/PasswordHash.h"
#include "SQLServerFixture.h"
#include "support/BoundedWait.h"

using platform::SQLServer;

class SqlServerNameTest : public SqlServerTest,
                          public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(SqlServerNameTest, ConnectsOnlyToThisMachine) {
  const auto [name, accepted] = GetParam();
  SQLServer server;
  if (accepted) {
    server.Connect(name, "sa", "");
    EXPECT_TRUE(server.Connected());
  } else {
    // The binding is captured by name: clang 14 cannot capture it otherwise.
    const auto failure = FailureOf([&, name = name] { server.Connect(name, "sa", ""); });
    EXPECT_EQ(platform::kSqlServerNotFound, failure.Number());
    EXPECT_EQ("SQL Server administration objects", failure.Source());
    EXPECT_FALSE(server.Connected());
  }
}

INSTANTIATE_TEST_SUITE_P(Names, SqlServerNameTest,
                         ::testing::Values(std::pair{"VELMORA01", true},
                                           std::pair{"velmora01", true},
                                           std::pair{"(local)", true}, std::pair{"(LOCAL)", true},
                                           std::pair{".", true}, std::pair{"OTHERHOST", false},
                                           std::pair{"", false},
                                           std::pair{"VELMORA01 ", false}));

TEST_F(SqlServerTest, WrongPasswordFailsAndLoginNamesIgnoreCase) {
  SQLServer server;
  const auto failure = FailureOf([&] { server.Connect("VELMORA01", "sa", "secret"); });
  EXPECT_EQ(platform::kSqlLoginFailed, failure.Number());
  EXPECT_EQ("SQL Server", failure.Source());
  EXPECT_EQ("Login failed for user 'sa'.", failure.Description());
  EXPECT_FALSE(server.Connected());

  EXPECT_EQ(platform::kSqlLoginFailed,
            FailureOf([&] { server.Connect("VELMORA01", "nobody", ""); }).Number());

  server.Connect("VELMORA01", "SA", "");
  EXPECT_TRUE(server.Connected());
}

TEST_F(SqlServerTest, StoppedServiceRefusesEveryConnection) {
  Configure("running=no");
  SQLServer server;
  const auto failure = FailureOf([&] { server.Connect("VELMORA01", "sa", ""); });
  EXPECT_EQ(platform::kSqlServerNotFound, failure.Number());
  EXPECT_EQ("SQL Server administration objects", failure.Source());
  EXPECT_EQ("SQL Server does not exist or access denied.", failure.Description());
}

TEST_F(SqlServerTest, TrustedConnectionIsRefused) {
  SQLServer server;
  EXPECT_EQ(platform::kSqlTrustedLoginFailed,
            FailureOf([&] {
              server.Connect("VELMORA01", "sa", "", std::nullopt, std::nullopt, std::nullopt,
                             true);
            }).Number());
  server.Connect("VELMORA01", "sa", "", 1, std::string("Setup"), std::string("WS1"), false);
  EXPECT_EQ("Setup", server.ApplicationName());
  EXPECT_EQ("WS1", server.HostName());
}

TEST_F(SqlServerTest, SaPasswordComesFromTheEnvironmentOnlyWhenTheCatalogueIsMade) {
  // The machine made its catalogue at first use; start it afresh with the
  // setting in place.
  std::filesystem::remove(platform::Machine::Current().CataloguePath());
  ::setenv("VELMORA_SA_PASSWORD", "Kr3ta!pw", 1);
  SQLServer first;
  EXPECT_EQ(platform::kSqlLoginFailed,
            FailureOf([&] { first.Connect("VELMORA01", "sa", ""); }).Number());
  first.Connect("VELMORA01", "sa", "Kr3ta!pw");

  ::setenv("VELMORA_SA_PASSWORD", "other", 1);
  SQLServer second;
  second.Connect("(local)", "sa", "Kr3ta!pw");
  EXPECT_TRUE(second.Connected());
  ::unsetenv("VELMORA_SA_PASSWORD");

  // The catalogue keeps a salted hash, never the password.
  std::ifstream in(platform::Machine::Current().CataloguePath(), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(std::string::npos, bytes.find("Kr3ta!pw"));
  EXPECT_EQ("sa|16|32|310000\n",
            Catalogue("SELECT name, length(salt), length(hash), iterations FROM logins"));
}

TEST(SqlServerPasswordHash, SaltIsRandomAndTheHashChecksExactly) {
  const platform::PasswordHash first = platform::HashPassword("Kr3ta!pw");
  const platform::PasswordHash second = platform::HashPassword("Kr3ta!pw");
  EXPECT_NE(first.salt, second.salt);
  EXPECT_NE(first.hash, second.hash);
  EXPECT_TRUE(platform::PasswordMatches("Kr3ta!pw", first));
  EXPECT_TRUE(platform::PasswordMatches("Kr3ta!pw", second));
  EXPECT_FALSE(platform::PasswordMatches("kr3ta!pw", first));
  EXPECT_FALSE(platform::PasswordMatches("", first));
}

TEST_F(SqlServerTest, UnconnectedServerRefusesWork) {
  SQLServer server;
  EXPECT_EQ(platform::kSqlNotConnected, FailureOf([&] { server.Devices(); }).Number());
  EXPECT_EQ(platform::kSqlNotConnected, FailureOf([&] { server.Databases(); }).Number());
  EXPECT_EQ(platform::kSqlNotConnected,
            FailureOf([&] { server.ExecuteImmediate("LOAD DATABASE x FROM DISK = 'C:\\x'"); })
                .Number());
}

TEST_F(SqlServerTest, NewCatalogueHoldsTheMasterDeviceAndSystemDatabases) {
  auto server = ConnectedServer();
  const platform::Device master = server->Devices().Item("MASTER");
  EXPECT_EQ("master", master.Name());
  EXPECT_EQ("C:\\MSSQL\\DATA\\MASTER.DAT", master.PhysicalLocation());
  EXPECT_EQ(25, master.Size());
  EXPECT_TRUE(std::filesystem::exists(DataFolder() / "MASTER.DAT"));

  std::vector<std::string> names;
  for (const platform::Database& database : server->Databases()) names.push_back(database.Name());
  EXPECT_EQ((std::vector<std::string>{"master", "model", "tempdb"}), names);
  EXPECT_EQ("master", server->Databases().Item("Master").Name());
}

struct DamagedCatalogue {
  const char* what;
  std::string bytes;   // what the catalogue holds
  std::string reason;  // in the failure and on standard error
};
void PrintTo(const DamagedCatalogue& c, std::ostream* os) { *os << c.what; }

class SqlServerDamagedCatalogue : public SqlServerTest,
                                  public ::testing::WithParamInterface<DamagedCatalogue> {};

// A catalogue that lost its contents is refused, not made anew (that would
// forget every device and give sa the empty password again), and the
// server's reason goes to standard error, once however often the user tries.
TEST_P(SqlServerDamagedCatalogue, IsRefusedWithItsReasonOnStandardError) {
  const DamagedCatalogue& c = GetParam();
  const std::filesystem::path catalogue = platform::Machine::Current().CataloguePath();
  std::ofstream(catalogue, std::ios::binary | std::ios::trunc) << c.bytes;

  ::testing::internal::CaptureStderr();
  SQLServer server;
  const auto first = FailureOf([&] { server.Connect("VELMORA01", "sa", ""); });
  const auto again = FailureOf([&] { server.Connect("VELMORA01", "sa", ""); });
  const std::string printed = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(823, first.Number());
  const std::string expected = "I/O error (" + c.reason +
                               ") detected during access of the catalogue " + catalogue.string() +
                               ".";
  EXPECT_EQ(expected, first.Description());
  EXPECT_EQ(expected, again.Description());
  EXPECT_EQ("velmora: SQL Server: " + expected + "\n", printed);
  EXPECT_FALSE(server.Connected());
  std::ifstream in(catalogue, std::ios::binary);
  EXPECT_EQ(c.bytes, std::string(std::istreambuf_iterator<char>(in), {}));
}

INSTANTIATE_TEST_SUITE_P(
    Damage, SqlServerDamagedCatalogue,
    ::testing::Values(DamagedCatalogue{"Empty", "", "the catalogue is empty"},
                      DamagedCatalogue{"NotADatabase", std::string(4096, 'x'),
                                       "file is not a database"}),
    [](const auto& info) { return std::string(info.param.what); });

// The catalogue is made beside its name and given it only when whole; what
// a dead run left there is cleared by the next one that makes a catalogue.
TEST_F(SqlServerTest, ANewCatalogueIsMadeWholeBesideItsName) {
  const std::filesystem::path catalogue = platform::Machine::Current().CataloguePath();
  std::filesystem::remove(catalogue);
  std::filesystem::path leftover = catalogue;
  leftover += ".new-2147483646";  // no process has this id
  std::ofstream(leftover) << "half";

  auto server = ConnectedServer();
  EXPECT_GT(std::filesystem::file_size(catalogue), 0u);
  EXPECT_FALSE(std::filesystem::exists(leftover));
  for (const auto& entry : std::filesystem::directory_iterator(catalogue.parent_path())) {
    EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos)
        << entry.path();
  }
}

// Two programs that connect at the same moment to a server whose catalogue
// is not made yet both set out to make it: one catalogue stays, whole, and
// what each does through its connection is in it. Two rounds, as the two
// meet at another point of the making each time (a catalogue replaced by the
// second maker loses the first one's device in every round).
TEST_F(SqlServerTest, TwoConnectionsMakingTheCatalogueAtOnceShareOneSoundCatalogue) {
  constexpr int kRounds = 2;
  const std::filesystem::path catalogue = platform::Machine::Current().CataloguePath();
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    std::filesystem::remove(catalogue);
    // Both wait at the gate until it closes, then connect and add a device.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    pid_t programs[2] = {-1, -1};
    std::string devices;
    for (int i = 0; i < 2; ++i) {
      const std::string device = "R" + std::to_string(round) + "D" + std::to_string(i);
      devices += device + "\n";
      programs[i] = ::fork();
      if (programs[i] == 0) {
        ::close(gate[1]);
        char ignored;
        while (::read(gate[0], &ignored, 1) > 0) {
        }
        int code = 0;
        try {
          SQLServer server;
          server.Connect("VELMORA01", "sa", "");
          platform::Device added;
          added.SetName(device);
          added.SetPhysicalLocation("C:\\MSSQL\\DATA\\" + device + ".DAT");
          added.SetSize(1);
          added.SetType(platform::kDatabaseDevice);
          server.Devices().Add(added);
        } catch (...) {  // the copy must never unwind into the test's own frames
          code = 1;
        }
        ::_exit(code);
      }
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t program : programs) {
      ASSERT_GT(program, 0);
      int status = -1;
      EXPECT_TRUE(WaitUntil("a connecting program to end",
                            [&] { return ::waitpid(program, &status, WNOHANG) == program; },
                            std::chrono::seconds(60)));
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    EXPECT_EQ(Catalogue("PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(Catalogue("SELECT name FROM devices WHERE name <> 'master' ORDER BY name"), devices);
    EXPECT_EQ(Catalogue("SELECT count(*) FROM devices WHERE name = 'master'"), "1\n");
    EXPECT_EQ(Catalogue("SELECT name FROM logins"), "sa\n");
    for (const auto& entry : std::filesystem::directory_iterator(catalogue.parent_path())) {
      EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos)
          << entry.path();
    }
    if (HasFailure()) break;
  }
}
