/*
 * Tests connecting a SQLServer object and how its sa password is kept. Server names are checked in
 * a parameterized suite; the other tests use the SqlServerTest fixture, whose Configure and
 * Catalogue helpers change the machine's server setting and query its catalogue. Each failing call
 * is captured by FailureOf so its number, source and description can be checked, and Connected
 * must stay false afterwards. The sa password is shown to be fixed when the catalogue is first
 * made, and a new catalogue is shown to hold the master device and three system databases.
 */
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/sqlserver/PasswordHash.h"
#include "sqlserver_fixture.h"

using platform::SQLServer;

class SqlServerNameTest : public SqlServerTest,
                          public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

// Accepted names are the machine name in any case, "(local)" in any case and "."; another host, an
// empty name or a trailing blank is refused as not found.
TEST_P(SqlServerNameTest, ConnectsOnlyToThisMachine) {
  const auto [name, accepted] = GetParam();
  SQLServer server;
  if (accepted) {
    server.Connect(name, "sa", "");
    EXPECT_TRUE(server.Connected());
  } else {
    const auto failure = FailureOf([&] { server.Connect(name, "sa", ""); });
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
  // The sa password is empty here, so "secret" fails; the description quotes the login as typed.
  const auto failure = FailureOf([&] { server.Connect("VELMORA01", "sa", "secret"); });
  EXPECT_EQ(platform::kSqlLoginFailed, failure.Number());
  EXPECT_EQ("SQL Server", failure.Source());
  EXPECT_EQ("Login failed for user 'sa'.", failure.Description());
  EXPECT_FALSE(server.Connected());

  // An unknown login gives the same number as a wrong password.
  EXPECT_EQ(platform::kSqlLoginFailed,
            FailureOf([&] { server.Connect("VELMORA01", "nobody", ""); }).Number());

  // The login name is matched regardless of case.
  server.Connect("VELMORA01", "SA", "");
  EXPECT_TRUE(server.Connected());
}

TEST_F(SqlServerTest, StoppedServiceRefusesEveryConnection) {
  // With running=no even the local name fails with the same number and source as a foreign server.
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
              // The seventh argument true asks for a trusted connection, which fails with its own
              // number.
              server.Connect("VELMORA01", "sa", "", std::nullopt, std::nullopt, std::nullopt,
                             true);
            }).Number());
  // With trusted set to false, the optional application and host names are kept and read back.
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
  // Each login row holds a 16-byte salt, a 32-byte hash and an iteration count of 310000.
  EXPECT_EQ("sa|16|32|310000\n",
            Catalogue("SELECT name, length(salt), length(hash), iterations FROM logins"));
}

TEST(SqlServerPasswordHash, SaltIsRandomAndTheHashChecksExactly) {
  const platform::PasswordHash first = platform::HashPassword("Kr3ta!pw");
  const platform::PasswordHash second = platform::HashPassword("Kr3ta!pw");
  // Two hashes of one password differ because each gets its own salt, yet PasswordMatches accepts
  // both. It rejects a change of case and an empty password.
  EXPECT_NE(first.salt, second.salt);
  EXPECT_NE(first.hash, second.hash);
  EXPECT_TRUE(platform::PasswordMatches("Kr3ta!pw", first));
  EXPECT_TRUE(platform::PasswordMatches("Kr3ta!pw", second));
  EXPECT_FALSE(platform::PasswordMatches("kr3ta!pw", first));
  EXPECT_FALSE(platform::PasswordMatches("", first));
}

TEST_F(SqlServerTest, UnconnectedServerRefusesWork) {
  SQLServer server;
  // Each listed call fails with not-connected until a Connect succeeds.
  EXPECT_EQ(platform::kSqlNotConnected, FailureOf([&] { server.Devices(); }).Number());
  EXPECT_EQ(platform::kSqlNotConnected, FailureOf([&] { server.Databases(); }).Number());
  EXPECT_EQ(platform::kSqlNotConnected,
            FailureOf([&] { server.ExecuteImmediate("LOAD DATABASE x FROM DISK = 'C:\\x'"); })
                .Number());
}

TEST_F(SqlServerTest, NewCatalogueHoldsTheMasterDeviceAndSystemDatabases) {
  auto server = ConnectedServer();
  // Lookup by "MASTER" finds the device named "master", so names match regardless of case.
  const platform::Device master = server->Devices().Item("MASTER");
  EXPECT_EQ("master", master.Name());
  EXPECT_EQ("C:\\MSSQL\\DATA\\MASTER.DAT", master.PhysicalLocation());
  // The master device reports size 25, and its file exists on the host data folder.
  EXPECT_EQ(25, master.Size());
  EXPECT_TRUE(std::filesystem::exists(DataFolder() / "MASTER.DAT"));

  std::vector<std::string> names;
  for (const platform::Database& database : server->Databases()) names.push_back(database.Name());
  // The databases come back in this order, and Item finds "master" from "Master".
  EXPECT_EQ((std::vector<std::string>{"master", "model", "tempdb"}), names);
  EXPECT_EQ("master", server->Databases().Item("Master").Name());
}
